/*
 * Gathers the clip classes and the content requirements of the whole game by calling each family
 * in turn, with the root timeline handled here. Most of the root's requirements come from shared
 * tables of labels, choice points and button rows, so a new row there is covered without a change
 * here. A new family needs its call in both registerGameClasses and addGameExpectations.
 */
#include "shell/game.h"

#include "shell/root_timeline.h"
#include "shell/story_graph.h"

namespace mg {

void registerGameClasses(ClassRegistry& reg) {
    reg.add<RootTimeline>("RootTimeline");
    registerFailScreens(reg);
    registerTimedChoices(reg);
    registerStoryScenes(reg);
    registerMedals(reg);
    registerEndings(reg);
    registerCollectibles(reg);
    registerOptions(reg);
    registerCaptions(reg);
    registerComfortScreens(reg);
}

namespace {

void expectRoot(content::Expectations& e) {
    const std::string root = "RootTimeline";
    for (int f : rootScriptedFrames())
        e.scriptedFrame(root, f);
    e.minFrames(root, 822);
    for (auto& t : kTitleLabels)
        e.labelReaches(root, std::string(t.label), t.stopFrame);
    for (auto& cp : kChoicePoints)
        e.labelReaches(root, std::string(cp.label), cp.frame);
    for (auto& s : kStoryLabels)
        e.labelReaches(root, std::string(s.label), s.stopFrame);
    // Frames the code names by number.
    e.labelReaches(root, "holdgame", kHoldGateFrame);
    for (const char* b : {"playbutton", "medalsbutton", "creditsbutton", "tollbridge"})
        e.instance(root, kTitleFrame, b, PlacementKind::Button);
    // One button for each entry of kLanguageCodes. The bound is written out, so a longer list
    // needs it changed too.
    for (int i = 1; i <= 16; ++i)
        e.instance(root, kTitleFrame, "langBtn" + std::to_string(i), PlacementKind::Button);
    e.instance(root, kHoldGateFrame, "afterAdBtn", PlacementKind::Button);
    for (auto& row : kChoiceRows)
        e.instance(root, row.frame, std::string(row.button), PlacementKind::Button);
    // The span runs to the same 822 that is the minimum length above, so the two numbers have to
    // change together.
    e.instanceSpan(root, 1, 822, "ach", PlacementKind::Clip);
    // The clip under each label stands on the frame the label plays into.
    for (auto& s : kStoryLabels)
        e.placedOn(root, s.stopFrame, std::string(s.clip));
    for (auto& t : kTitleLabels)
        if (!t.clip.empty()) e.placedOn(root, t.stopFrame, std::string(t.clip));
}

} // namespace

void addGameExpectations(content::Expectations& e) {
    expectRoot(e);
    expectFailScreens(e);
    expectTimedChoices(e);
    expectStoryScenes(e);
    expectMedals(e);
    expectEndings(e);
    expectCollectibles(e);
    expectOptions(e);
    expectCaptions(e);
    expectComfortScreens(e);
}

} // namespace mg
