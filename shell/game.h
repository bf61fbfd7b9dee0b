// Wiring the game into a player: the clip classes and what the code expects of the content.
#pragma once
#include <string>
#include <vector>

#include "content/validator.h"
#include "runtime/display.h"

namespace mg {

// Every clip class of the game, RootTimeline included.
void registerGameClasses(ClassRegistry& reg);
// Every label, instance, frame and length that the game's scripts rely on.
void addGameExpectations(content::Expectations& e);

// The forty fail screens as the comforts see them: class, the save flag that marks the fail as
// seen, and the frame the screen holds on (its punchline).
struct FailScreenInfo {
    std::string cls;
    std::string flag;
    std::string retry; // the label of the choice its retry goes back to
    int holdFrame = 0;
};
std::vector<FailScreenInfo> failScreens();
// The credits roll of each ending and the flag of its medal.
struct EndingInfo {
    std::string credits;
    std::string flag;
};
std::vector<EndingInfo> endings();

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
// The comforts' own screens (settings, progress counts, the story map).
void registerComfortScreens(ClassRegistry& reg);
void expectComfortScreens(content::Expectations& e);

} // namespace mg
