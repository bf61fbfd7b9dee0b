// The credits rolls of the three endings: one behaviour, configured by each ending's row.
//
// On its wiring frame a roll makes its three buttons live and awards its ending's medal (only the
// first completion finds the flag at 0); on its last frame it shows the fail totals and holds.
#include "scenes/endings.h"

#include <array>
#include <string>

#include "runtime/player.h"
#include "runtime/trace.h"
#include "shell/root_timeline.h"

namespace mg {
namespace {

struct CreditsRow {
    const char* cls;
    int wireFrame;        // buttons live and the medal awarded
    int lastFrame;        // counters shown, stop
    const char* stepback; // the ending's final choice point
    const char* flag;     // the ending's medal
    const char* popup;
    int rootFrame; // placed on the root under its label
};

const std::array<CreditsRow, 3> kCredits{{
    {"BustCredits", 110, 726, "tfinal", "aggressiveach", "aggressive", 368},
    {"SneakCredits", 110, 726, "sfinalchoice", "sneakyach", "sneaky", 640},
    {"EpicCredits", 271, 960, "chaos", "epicach", "epic", 822},
}};

struct CreditsButton {
    const char* button;
    const char* handler;
};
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
            std::string label = labels[i];
            attachTap(kButtons[i].button, kButtons[i].handler, [this, label] { navigate(label); });
        }
        RootTimeline::of(*this).award(m_row.flag, m_row.popup);
    }

    void showTotals() {
        const SaveRecord& sd = RootTimeline::of(*this).sd;
        setText("failcount", numberText(sd.get("totalfails")));
        setText("unique", numberText(sd.get("uniquefails")));
        stop();
    }

    // stepbackbuttonClicked, returnstartbuttonClicked and menubuttonClicked.
    void navigate(const std::string& label) {
        for (const CreditsButton& b : kButtons)
            detachTap(b.button, b.handler);
        player().sound().stopAll();
        RootTimeline::of(*this).playRoot(label);
    }

    const CreditsRow& m_row;
};

} // namespace

std::vector<EndingInfo> endings() {
    std::vector<EndingInfo> out;
    for (const CreditsRow& row : kCredits)
        out.push_back({row.cls, row.flag});
    return out;
}

void registerEndings(ClassRegistry& reg) {
    for (const CreditsRow& row : kCredits)
        reg.add(row.cls, [&row](const ClipInit& init) { return std::make_unique<CreditsClip>(init, row); });
}

void expectEndings(content::Expectations& e) {
    const std::string root = "RootTimeline";
    for (const CreditsRow& row : kCredits) {
        e.minFrames(row.cls, row.lastFrame);
        e.scriptedFrame(row.cls, row.wireFrame);
        e.scriptedFrame(row.cls, row.lastFrame);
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
