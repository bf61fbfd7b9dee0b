/*
 * Walks one constant table of function pairs twice: once to register the clip classes, once to
 * collect what their scripts expect of the content. A family added to the table takes part in both
 * walks, in table order, so its classes cannot be registered while its expectations are forgotten.
 */
#include "scenes/game.h"

#include "i18n/captions.h"
#include "scenes/collectibles.h"
#include "scenes/comfort_screens.h"
#include "scenes/endings.h"
#include "scenes/fail_screens.h"
#include "scenes/medals.h"
#include "scenes/options.h"
#include "scenes/progress_panel.h"
#include "scenes/share.h"
#include "scenes/story_scenes.h"
#include "scenes/timed_choices.h"
#include "shell/root_timeline.h"

namespace mg {

namespace {

// The loops call both pointers without a check, so a row must fill in both.
struct Family {
    void (*registerClasses)(ClassRegistry&);
    void (*expect)(content::Expectations&);
};

constexpr Family kFamilies[] = {
    {registerRootTimeline, expectRootTimeline},
    {registerFailScreens, expectFailScreens},
    {registerTimedChoices, expectTimedChoices},
    {registerStoryScenes, expectStoryScenes},
    {registerMedals, expectMedals},
    {registerEndings, expectEndings},
    {registerCollectibles, expectCollectibles},
    {registerOptions, expectOptions},
    {registerCaptions, expectCaptions},
    {registerProgressPanel, expectProgressPanel},
    {registerShare, expectShare},
    {registerComfortScreens, expectComfortScreens},
};

} // namespace

void registerGameClasses(ClassRegistry& reg) {
    for (const Family& f : kFamilies)
        f.registerClasses(reg);
}

void addGameExpectations(content::Expectations& e) {
    for (const Family& f : kFamilies)
        f.expect(e);
}

} // namespace mg
