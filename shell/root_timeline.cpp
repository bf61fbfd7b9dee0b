/*
 * Runs the game's main timeline by hanging scripts on frame numbers and tap handlers on the
 * buttons of those frames. The constructor sets the language source and services and then calls
 * initGame, which registers the scripts; each of them stops the playhead, sends it to a label or
 * wires the buttons that will. Title buttons and story choices detach their taps before they move
 * on. Medals go through award, which writes to the same save data that the title frame opens.
 * expectRootTimeline states the frames, labels and buttons all this relies on, so it must follow
 * any change here.
 */
#include "shell/root_timeline.h"

#include <stdexcept>

#include "runtime/player.h"
#include "runtime/trace.h"
#include "services/moxane.h"
#include "settings.h"
#include "shell/languages.h"
#include "shell/story_graph.h"

namespace mg {

namespace {
// Paired by index with the handler names below. Both must match what frame19 attaches, since
// detachTitleButtons finds the taps by these names.
constexpr std::array<std::string_view, 4> kTitleButtons = {"playbutton", "medalsbutton", "creditsbutton",
                                                           "tollbridge"};
constexpr std::array<std::string_view, 4> kTitleHandlers = {
    "playbuttonClicked", "medalsbuttonClicked", "creditsbuttonClicked", "tollbridgebuttonClicked"};
} // namespace

RootTimeline::RootTimeline(const ClipInit& init) : Clip(init) {
    StageHolder::set(&player().stage());
    // The game's texts are in the language the player chose, or the device's until then.
    player().setTextLanguageSource([&platform = player().platform()] {
        // Read at every call, so a language picked later counts from the next lookup without
        // setting the source again. An empty choice is treated like none.
        const std::optional<std::string>& chosen = MoxAne::getIns().SpecifiedLanguage;
        return chosen && !chosen->empty() ? *chosen : platform.deviceLanguage();
    });
    MoxAne::getIns().initUnityAds(settings::androidGameID, "");
    MoxAne::getIns().RateBox(settings::appleID);
    initGame();
}

// Reaches the root from any clip. A root of another class is an error in the setup, so it throws
// instead of returning null.
RootTimeline& RootTimeline::of(const DisplayObject& c) {
    auto* r = dynamic_cast<RootTimeline*>(c.player().root());
    if (!r) throw std::logic_error("the root timeline is not a RootTimeline");
    return *r;
}

// Runs from the constructor and again after each language choice, so anything added here has to
// bear being repeated.
void RootTimeline::initGame() {
    player().sound().stopAll();
    addFrameScript(10, [this] { gotoAndPlay("menu"); });
    addFrameScript(kTitleFrame, [this] { frame19(); });
    addFrameScript(59, [this] { gotoAndPlay("start"); });
    for (int f : kMenuStopFrames)
        addFrameScript(f, [this] { stop(); });
    // The play button brings the game to this frame, and it waits until afterAdBtn is tapped.
    addFrameScript(kHoldGateFrame, [this] {
        stop();
        attachTap("afterAdBtn", "afterAdBtnClicked", [this] { afterAdBtnClicked(); });
    });
    for (auto& cp : kChoicePoints)
        addFrameScript(cp.frame, [this, f = cp.frame] { wireChoicePoint(f); });
    for (int f : kStoryStopFrames)
        addFrameScript(f, [this] { stop(); });
}

void RootTimeline::frame19() {
    stop();
    SoundClass = player().sound().findClass("paintingpress");
    newSound = SoundClass.create();
    pickskip = 0;
    // The stores are handed over before initialise runs; award later reads and writes through this
    // same object.
    sd.open(player().stores());
    sd.initialise();
    attachTap("playbutton", "playbuttonClicked", [this] { playbuttonClicked(); });
    attachTap("medalsbutton", "medalsbuttonClicked", [this] { medalsbuttonClicked(); });
    attachTap("creditsbutton", "creditsbuttonClicked", [this] { creditsbuttonClicked(); });
    for (int i = 1; i <= 16; ++i) {
        // The number in the name is all that tells the buttons apart, and langBtnHandler reads it
        // back. The handler holds its own copy because this string ends with the loop pass.
        std::string name = "langBtn" + std::to_string(i);
        attachTap(name, "langBtnHandler", [this, name] { langBtnHandler(name); });
    }
    attachTap("tollbridge", "tollbridgebuttonClicked", [this] { tollbridgebuttonClicked(); });
    player().app().addEventListener(EventType::Deactivate, this, "handleDeactivate",
                                    [this](Event&) { handleDeactivate(); });
    player().app().addEventListener(EventType::Activate, this, "handleActivate",
                                    [this](Event&) { handleActivate(); });
}

// Wires each row of the choice table that belongs to this frame. The handlers run long after this
// method has returned, so they hold copies of the frame and label.
void RootTimeline::wireChoicePoint(int frame) {
    stop();
    for (const ChoiceRow& row : kChoiceRows) {
        if (row.frame != frame) continue;
        std::string label(row.label);
        attachTap(std::string(row.button), std::string(row.handler), [this, frame, label] {
            // One tap settles the choice, so the buttons not taken lose their handlers too, not
            // just the one pressed.
            for (const ChoiceRow& r : kChoiceRows)
                if (r.frame == frame) detachTap(std::string(r.button), std::string(r.handler));
            gotoAndPlay(label);
        });
    }
}

void RootTimeline::handleDeactivate() { player().sound().setVolume(0); }
// Sets full volume, whatever it was before the app went to the background.
void RootTimeline::handleActivate() { player().sound().setVolume(1); }

void RootTimeline::afterAdBtnClicked() {
    detachTap("afterAdBtn", "afterAdBtnClicked");
    gotoAndPlay("playhit");
}

void RootTimeline::detachTitleButtons() {
    for (size_t i = 0; i < kTitleButtons.size(); ++i)
        detachTap(std::string(kTitleButtons[i]), std::string(kTitleHandlers[i]));
}

// The gate on "holdgame" keeps the story from starting under the ad; afterAdBtnClicked goes on
// from there.
void RootTimeline::playbuttonClicked() {
    MoxAne::getIns().showUnityAdVideo();
    detachTitleButtons();
    gotoAndStop("holdgame");
    player().sound().stopAll();
}

void RootTimeline::medalsbuttonClicked() {
    detachTitleButtons();
    gotoAndPlay("medals");
}

void RootTimeline::creditsbuttonClicked() {
    detachTitleButtons();
    gotoAndPlay("menucredits");
}

// The title buttons stay attached, since the playhead does not leave the title frame.
void RootTimeline::tollbridgebuttonClicked() {
    std::string url = settings::storePageUrl;
    // Only secure web links leave the game.
    if (url.rfind("https://", 0) != 0) {
        trace("Warning: store page link refused (not https): " + url);
        return;
    }
    player().platform().openUrl(url);
}

const std::optional<std::string>& RootTimeline::chosenLanguage() const {
    return MoxAne::getIns().SpecifiedLanguage;
}

// Button numbers start at 1 and the table at 0: "langBtn3" picks entry 2. atoi gives 0 for a name
// without digits, which the range test turns away.
void RootTimeline::langBtnHandler(const std::string& buttonName) {
    const std::string prefix = "langBtn";
    if (buttonName.rfind(prefix, 0) != 0) return;
    int n = std::atoi(buttonName.c_str() + prefix.size());
    if (n < 1 || n > static_cast<int>(kLanguageCodes.size())) return;
    MoxAne::getIns().SpecifiedLanguage = std::string(kLanguageCodes[static_cast<size_t>(n - 1)]);
    // Starting over from frame 1 leads through the script on frame 10 to "menu".
    gotoAndPlay(1);
    initGame();
}

void RootTimeline::playAch(const std::string& label) {
    // Set even when the pop-up clip is not there, so it tells the last one asked for and not the
    // last one shown.
    lastPopup = label;
    if (Clip* a = ach())
        a->gotoAndPlay(label);
    else
        trace("Warning: no medal pop-up \"ach\" on frame " + std::to_string(currentFrame()));
}

// Gives a flag once: anything but 0 counts as already held, and then nothing is written or shown.
// The flag is flushed before the pop-up plays. True means newly given, even if the pop-up clip was
// missing.
bool RootTimeline::award(std::string_view flagField, const std::string& popupLabel) {
    if (sd.get(flagField) != 0) return false;
    sd.set(flagField, 1);
    sd.flush();
    playAch(popupLabel);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Registration and what the root's scripts expect of the content

void registerRootTimeline(ClassRegistry& reg) { reg.add<RootTimeline>("RootTimeline"); }

// Each entry mirrors something the code above takes for granted. The button names, the 16
// languages and the frame count are written out again here, so they need changing in both places.
void expectRootTimeline(content::Expectations& e) {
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
    for (int i = 1; i <= 16; ++i)
        e.instance(root, kTitleFrame, "langBtn" + std::to_string(i), PlacementKind::Button);
    e.instance(root, kHoldGateFrame, "afterAdBtn", PlacementKind::Button);
    for (auto& row : kChoiceRows)
        e.instance(root, row.frame, std::string(row.button), PlacementKind::Button);
    // playAch looks for this clip on whatever frame is current, so it has to stand on all of them.
    e.instanceSpan(root, 1, 822, "ach", PlacementKind::Clip);
    // The clip under each label stands on the frame the label plays into.
    for (auto& s : kStoryLabels)
        e.placedOn(root, s.stopFrame, std::string(s.clip));
    // Some title labels name no clip; those are checked only for the frame they reach.
    for (auto& t : kTitleLabels)
        if (!t.clip.empty()) e.placedOn(root, t.stopFrame, std::string(t.clip));
}

} // namespace mg
