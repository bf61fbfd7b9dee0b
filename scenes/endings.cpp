// The credits rolls of the three endings: one behaviour, configured by each ending's row.
//
// On its wiring frame a roll makes its three buttons live and awards its ending's medal (only the
// first completion finds the flag at 0); on its last frame it shows the fail totals and holds.
#include "scenes/endings.h"

#include <string>

#include "runtime/player.h"
#include "runtime/trace.h"
#include "shell/root_timeline.h"
#include "shell/save_record.h"

namespace mg {
namespace {

using namespace credits;

// Evaluated at compile time: a row whose flag is missing from kMedalFlagFields stops the build
// instead of awarding a medal under a name outside that list.
constexpr bool flagsAreMedalFlags() {
    for (const CreditsRow& row : kCredits)
        if (!isOneOf(row.flag, kMedalFlagFields)) return false;
    return true;
}
static_assert(flagsAreMedalFlags(), "each ending's medal flag must be one of the save record's medal flags");

struct CreditsButton {
    const char* button;
    const char* handler;
};
// The order matters: wireAndAward pairs these with its labels by index, so a button added or moved
// here needs the same change there.
constexpr std::array<CreditsButton, 3> kButtons{{
    {"stepback", "stepbackbuttonClicked"},
    {"returnstart", "returnstartbuttonClicked"},
    {"menubutton", "menubuttonClicked"},
}};

class CreditsClip : public Clip {
  public:
    CreditsClip(const ClipInit& init, const CreditsRow& row) : Clip(init), m_row(row) {
        addFrameScript(row.wireFrame, [this] { wireAndAward(); });
        addFrameScript(row.lastFrame, [this] { showTotals(); });
    }

  private:
    void wireAndAward() {
        const char* labels[] = {m_row.stepback, "firstchoice", "menu"};
        for (size_t i = 0; i < kButtons.size(); ++i) {
            // Copied into a string the handler owns, since the labels array is gone once this
            // method returns.
            std::string label = labels[i];
            attachTap(kButtons[i].button, kButtons[i].handler, [this, label] { navigate(label); });
        }
        RootTimeline::of(*this).award(m_row.flag, m_row.popup);
    }

    // Comes well after the award: BustCredits wires and awards on frame 110 and gets here on 726.
    // The counters are only read, as an ending adds no fail.
    void showTotals() {
        const SaveRecord& sd = RootTimeline::of(*this).sd;
        setText("failcount", numberText(sd.get("totalfails")));
        setText("unique", numberText(sd.get("uniquefails")));
        stop();
    }

    // stepbackbuttonClicked, returnstartbuttonClicked and menubuttonClicked.
    void navigate(const std::string& label) {
        // All three go, whichever was tapped, and before the root moves, so a further tap cannot
        // start a second move.
        for (const CreditsButton& b : kButtons)
            detachTap(b.button, b.handler);
        player().sound().stopAll();
        RootTimeline::of(*this).playRoot(label);
    }

    const CreditsRow& m_row;
};

} // namespace

void registerEndings(ClassRegistry& reg) {
    // The factory and each clip keep a reference to the row, not a copy; this holds because
    // kCredits lasts for the whole program.
    for (const CreditsRow& row : kCredits)
        reg.add(row.cls, [&row](const ClipInit& init) { return std::make_unique<CreditsClip>(init, row); });
}

void expectEndings(content::Expectations& e) {
    const std::string root = "RootTimeline";
    for (const CreditsRow& row : kCredits) {
        e.minFrames(row.cls, row.lastFrame);
        e.scriptedFrame(row.cls, row.wireFrame);
        e.scriptedFrame(row.cls, row.lastFrame);
        // The taps are attached once, on the wiring frame, so the buttons must stay placed from
        // there to the last frame, 110 to 726 for BustCredits.
        for (const CreditsButton& b : kButtons)
            e.instanceSpan(row.cls, row.wireFrame, row.lastFrame, b.button, PlacementKind::Button);
        e.instance(row.cls, row.lastFrame, "failcount", PlacementKind::Text);
        e.instance(row.cls, row.lastFrame, "unique", PlacementKind::Text);
        e.placedOn(root, row.rootFrame, row.cls);
        e.label(root, row.stepback);
        e.label("AchPopup", row.popup);
    }
    e.label(root, "firstchoice");
    e.label(root, "menu");
}

} // namespace mg
