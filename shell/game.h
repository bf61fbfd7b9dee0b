// Wiring the game into a player: the clip classes and what the code expects of the content.
#pragma once
#include "content/validator.h"
#include "runtime/display.h"

namespace mg {

// Every clip class of the game, RootTimeline included.
void registerGameClasses(ClassRegistry& reg);
// Every label, instance, frame and length that the game's scripts rely on.
void addGameExpectations(content::Expectations& e);

// Each family registers its classes and its expectations.
void registerFailScreens(ClassRegistry& reg);
void expectFailScreens(content::Expectations& e);
void registerTimedChoices(ClassRegistry& reg);
void expectTimedChoices(content::Expectations& e);
void registerStoryScenes(ClassRegistry& reg);
void expectStoryScenes(content::Expectations& e);
void registerMedals(ClassRegistry& reg);
void expectMedals(content::Expectations& e);
void registerEndings(ClassRegistry& reg);
void expectEndings(content::Expectations& e);
void registerCollectibles(ClassRegistry& reg);
void expectCollectibles(content::Expectations& e);
void registerOptions(ClassRegistry& reg);
void expectOptions(content::Expectations& e);
void registerCaptions(ClassRegistry& reg);
void expectCaptions(content::Expectations& e);

} // namespace mg
