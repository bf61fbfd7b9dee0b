// The comforts' own screens: the settings over the title, the progress counts in the medals
// screen's header and the story map over the medals screen.
#pragma once
#include "content/validator.h"
#include "runtime/display.h"

namespace mg {

// Registers the family's clip classes and says what its scripts expect of the content.
void registerComfortScreens(ClassRegistry& reg);
void expectComfortScreens(content::Expectations& e);

} // namespace mg
