// The timed-choice pattern and the bust-in chain's six timed choices.
#include "scenes/timed_choices.h"

#include "runtime/player.h"
#include "shell/root_timeline.h"

namespace mg {

// Each handler holds a copy of `take` but only a reference to its option, so the options must
// outlive the attachment. A span over a temporary list would leave the handlers dangling.
void attachOptions(Clip& clip, ButtonEvent event, std::span<const ChoiceOption> options,
                   const std::function<void(const ChoiceOption&)>& take) {
    for (const ChoiceOption& o : options) {
        auto fn = [&o, take] { take(o); };
        if (event == ButtonEvent::Tap)
            clip.attachTap(o.button, o.handler, fn);
        else
            clip.attachPress(o.button, o.handler, fn);
    }
}

// A handler is found again by its button and handler name, so the event and options must be the
// ones given to attachOptions. A list attached on Tap and detached on Press would leave its tap
// handlers in place.
void detachOptions(Clip& clip, ButtonEvent event, std::span<const ChoiceOption> options) {
    for (const ChoiceOption& o : options) {
        if (event == ButtonEvent::Tap)
            clip.detachTap(o.button, o.handler);
        else
            clip.detachPress(o.button, o.handler);
    }
}

namespace {

// The handler name is built from the button's: "kick" gives "kickbuttonClicked". The content
// checks look up the plain button name.
ChoiceOption option(const char* button, const char* label, bool stopsSounds = true) {
    return {button, std::string(button) + "buttonClicked", label, stopsSounds};
}

} // namespace

// Built on the first call and kept for the whole run. Clips, handlers and factories hold
// references to its rows, so the vector must not be copied per caller or changed after it is
// built.
const std::vector<TimedChoiceSpec>& timedChoiceTable() {
    using E = ButtonEvent;
    // clang-format off
    static const std::vector<TimedChoiceSpec> table = {
        // scene, options, event, W, E, miss label, miss stops sounds, root frame
        {"bustinFirstScene",
         {option("kick", "timedkick"), option("ram", "timedram"), option("jump", "timedjump")},
         E::Tap, 39, 90, "timed1miss", false, 128},
        {"timed2scene",
         {option("lance", "lance"), option("shield", "shield"), option("mace", "mace")},
         E::Tap, 53, 97, "timed2miss", true, 174},
        {"timed3Scene",
         {option("towcable", "towcable"), option("basket", "basket")},
         E::Tap, 50, 150, "timed3fail", true, 213},
        // The rock lets the scene's sound run on into the climb out of the pit.
        {"Timed4Scene",
         {option("branch", "branch"), option("rock", "rock", false)},
         E::Press, 144, 173, "timed4fail", true, 247},
        {"timed5Scene",
         {option("bubble", "bubble"), option("snade", "snade")},
         E::Press, 41, 70, "t5fail", false, 277},
        {"TFinalScene",
         {option("drive", "finaldrive"), option("bribe", "bribe"), option("diamondkick", "diamondkick")},
         E::Tap, 38, 253, "t6time", false, 315},
    };
    // clang-format on
    return table;
}

// Keeps a reference to the spec, not a copy, so the spec must outlive the clip. For
// bustinFirstScene the options go live on frame 39 and close() runs on frame 90, which leaves 51
// frames (39 to 89) to choose in.
TimedChoice::TimedChoice(const ClipInit& init, const TimedChoiceSpec& spec) : Clip(init), m_spec(spec) {
    addFrameScript(m_spec.wiringFrame, [this] {
        attachOptions(*this, m_spec.event, m_spec.options, [this](const ChoiceOption& o) { take(o); });
    });
    addFrameScript(m_spec.closingFrame, [this] { close(); });
}

// Detaches before the root moves, so no second option can answer the same scene. `option` refers
// to a row of the spec, not to the handler's own storage, so it can still be read after the
// detach. Sounds stop before playRoot, so the stop cannot cut off what the new root frame starts.
void TimedChoice::take(const ChoiceOption& option) {
    detachOptions(*this, m_spec.event, m_spec.options);
    if (option.stopsSounds) player().sound().stopAll();
    RootTimeline::of(*this).playRoot(option.label);
}

// The same order as take(), but whether sounds stop is decided by the scene's own flag instead of
// an option's.
void TimedChoice::close() {
    detachOptions(*this, m_spec.event, m_spec.options);
    if (m_spec.missStopsSounds) player().sound().stopAll();
    RootTimeline::of(*this).playRoot(m_spec.missLabel);
}

void registerTimedChoices(ClassRegistry& reg) {
    // The factory captures the row by reference, which holds because the table is static.
    for (const TimedChoiceSpec& spec : timedChoiceTable())
        reg.add(spec.className,
                [&spec](const ClipInit& i) { return std::make_unique<TimedChoice>(i, spec); });
}

void expectTimedChoices(content::Expectations& e) {
    for (const TimedChoiceSpec& spec : timedChoiceTable()) {
        // The closing frame must exist, or its script would never run and the scene would have no
        // miss.
        e.minFrames(spec.className, spec.closingFrame);
        e.scriptedFrame(spec.className, spec.wiringFrame);
        e.scriptedFrame(spec.className, spec.closingFrame);
        // One instance per button from the wiring frame to the closing frame, so the handlers
        // attached on W are still there to be tapped on E-1 and detached on E.
        for (const ChoiceOption& o : spec.options) {
            e.instanceSpan(spec.className, spec.wiringFrame, spec.closingFrame, o.button,
                           PlacementKind::Button);
            e.label("RootTimeline", o.label);
        }
        e.label("RootTimeline", spec.missLabel);
        e.placedOn("RootTimeline", spec.rootFrame, spec.className);
    }
}

} // namespace mg
