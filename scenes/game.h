// The whole game wired into a player: the root and every family of clip classes (the scene
// families in this folder, the caption family in i18n/), and everything their scripts expect of
// the content. The one place that lists the families.
#pragma once
#include "content/validator.h"
#include "runtime/display.h"

namespace mg {

// Every clip class of the game, RootTimeline included.
void registerGameClasses(ClassRegistry& reg);
// Every label, instance, frame and length that the game's scripts rely on.
void addGameExpectations(content::Expectations& e);

} // namespace mg
