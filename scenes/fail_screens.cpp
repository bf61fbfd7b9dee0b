// The forty fail screens: one behaviour, configured by each screen's row of the catalogue.
//
// A fail screen plays its little disaster, then on its counting frame records the fail in the
// save record, asks the services facade for an ad, shows the two counters and awards the two
// fail medals when their thresholds are hit exactly. On its wiring frame it makes its buttons live
// and on its holding frame it stops and waits for a tap. Everything it touches of the game goes
// through the root, so a screen nested inside a scene behaves like one placed on the root.
#include "scenes/fail_screens.h"

#include <array>
#include <cstdint>
#include <string>

#include "runtime/player.h"
#include "runtime/trace.h"
#include "services/moxane.h"
#include "shell/root_timeline.h"

namespace mg {
namespace {

// The four navigation controls, in the order the wiring script attaches them.
enum class Nav { Retry, ReturnStart, StepBack, Menu };
constexpr int kNavCount = 4;

struct NavButton {
    const char* button;
    const char* handler;
};
constexpr std::array<NavButton, kNavCount> kNavButtons{{
    {"retry", "retrybuttonClicked"},
    {"returnstart", "returnstartbuttonClicked"},
    {"stepback", "stepbackbuttonClicked"},
    {"menubutton", "menubuttonClicked"},
}};

constexpr uint8_t bit(Nav n) { return uint8_t(1u << int(n)); }

// Which handlers stop all sounds before they navigate.
constexpr uint8_t kStopNone = 0;
constexpr uint8_t kStopOnStepBack = bit(Nav::StepBack);
constexpr uint8_t kStopAll = bit(Nav::Retry) | bit(Nav::ReturnStart) | bit(Nav::StepBack) | bit(Nav::Menu);

// What each handler writes into the root's pickskip before it navigates, indexed by Nav;
// -1 leaves it alone. Retry of the bomb and gun screens asks the pick transition to skip its
// opening; every other button of the pick route clears the request.
using PickSkip = std::array<int8_t, kNavCount>;
constexpr PickSkip kPickKeep{-1, -1, -1, -1};
constexpr PickSkip kPickOnRetry{1, 0, 0, 0};
constexpr PickSkip kPickCleared{0, 0, 0, 0};

struct Frames {
    int count, wire, hold;
};
constexpr Frames kUsual{5, 17, 35};
constexpr Frames kLate{17, 22, 62}; // the great ball's longer animation

struct FailRow {
    const char* cls;
    const char* flag;     // save field that marks this fail as seen
    const char* retry;    // root label of retry
    const char* stepback; // root label of step back; nullptr: the screen has no step-back button
    int rootFrame;        // root frame the screen is placed on; 0: nested inside its scene
    uint8_t stops = kStopNone;
    PickSkip pickskip = kPickKeep;
    Frames frames = kUsual;
    int tldrFrame = 0; // wiring frame of the hidden medal button; 0: none
};

constexpr const char* kReturnStartLabel = "firstchoice";
constexpr const char* kMenuLabel = "menu";
constexpr const char* kAdLogLine = "show interstitial ad...............";
constexpr int kUniqueMedalAt = 40;
constexpr int kFailsMedalAt = 55;

// Grouped by the choice point that retry leads to, in story order.
const std::array<FailRow, 40> kCatalogue{{
    {"FAILTimed1", "timed1miss", "timed1", nullptr, 155},
    {"FAILTimedJump", "timedjump", "timed1", nullptr, 146},
    {"FAILTimedKick", "timedkick", "timed1", nullptr, 135},
    {"FAILLance", "lance", "timed2", "timed1", 181},
    {"FAILMace", "mace", "timed2", "timed1", 192},
    {"FAILTimed2Miss", "timed2miss", "timed2", "timed1", 199},
    {"FAILBasket", "basket", "timed3", "timed2", 221, kStopAll},
    {"FAILTimed3", "timed3miss", "timed3", "timed2", 231},
    {"FAILBranch", "branch", "timed4", "timed3", 255},
    {"FAILTimed4", "timed4miss", "timed4", "timed3", 264},
    {"FAILSnade", "snade", "timed5", "timed4", 285, kStopOnStepBack},
    {"FAILTimed5", "timed5miss", "timed5", "timed4", 293, kStopOnStepBack},
    {"FAILBribe", "timedbribe", "tfinal", "timed5", 348},
    {"FAILFinalDrive", "timeddrive", "tfinal", "timed5", 322},
    {"FAILT6", "timed6miss", "tfinal", "timed5", 332},
    {"FAILAntiGrav", "gravity", "sneakinstart", nullptr, 405},
    {"FAILJumble", "jumble", "sneakinstart", nullptr, 0},
    {"FAILLiquidifiator", "liquid", "sneakinstart", nullptr, 0},
    {"FAILShrinkRay", "shrink", "sneakinstart", nullptr, 413},
    {"FAILBomb", "bomb", "picktrans", "sneakinstart", 666, kStopNone, kPickOnRetry},
    {"FAILGun", "gun", "picktrans", "sneakinstart", 674, kStopNone, kPickOnRetry},
    {"FAILDebrisTimeOut", "timedpick", "picktrans2", "sneakinstart", 0, kStopNone, kPickCleared},
    {"FAILSleep", "sleep", "sleepingstart", "picktrans", 701},
    {"FAILCrowbae", "crowbar", "retrochoice", "sleepingstart", 747},
    {"FAILMetroid", "metroid", "retrochoice", "sleepingstart", 739},
    {"FAILPokeball", "pokeball", "retrochoice", "sleepingstart", 755, kStopNone, kPickKeep, kLate},
    {"FAILNuke", "nuke", "chaos", "retrochoice", 792},
    {"FAILSatellite", "sat", "chaos", "retrochoice", 799},
    {"FAILZero", "zero", "chaos", "retrochoice", 786},
    {"FAILFalconPunch", "fpunch", "roofchoice", "sneakinstart", 458},
    {"FAILInvisible", "invisible", "roofchoice", "sneakinstart", 466},
    {"FAILTranquilizer", "tranq", "roofchoice", "sneakinstart", 451},
    {"FAILDrop", "drop", "dabovechoice", "roofchoice", 501},
    {"FAILPGun", "pgun", "dabovechoice", "roofchoice", 507, kStopNone, kPickKeep, kUsual, 9},
    {"FAILLasercut", "lasercut", "ddiamond", "dabovechoice", 537},
    {"FAILCannon", "cannon", "boxchoice", "ddiamond", 571},
    {"FAILCheese", "cheese", "boxchoice", "ddiamond", 579},
    {"FAILJump", "jump", "sfinalchoice", "boxchoice", 625},
    {"FAILNeck", "neck", "sfinalchoice", "boxchoice", 0},
    {"FAILRifle", "rifle", "sfinalchoice", "boxchoice", 620},
}};

class FailScreen : public Clip {
  public:
    FailScreen(const ClipInit& init, const FailRow& row) : Clip(init), m_row(row) {
        addFrameScript(row.frames.count, [this] { countFail(); });
        if (row.tldrFrame)
            addFrameScript(row.tldrFrame, [this] {
                attachTap("tldrbutton", "tldrbuttonClicked", [this] { tldrbuttonClicked(); });
            });
        addFrameScript(row.frames.wire, [this] { wireButtons(); });
        addFrameScript(row.frames.hold, [this] { stop(); });
    }

  private:
    bool has(Nav n) const { return n != Nav::StepBack || m_row.stepback != nullptr; }

    const char* labelOf(Nav n) const {
        switch (n) {
        case Nav::Retry:
            return m_row.retry;
        case Nav::ReturnStart:
            return kReturnStartLabel;
        case Nav::StepBack:
            return m_row.stepback;
        case Nav::Menu:
            return kMenuLabel;
        }
        return kMenuLabel;
    }

    void countFail() {
        RootTimeline& root = RootTimeline::of(*this);
        SaveRecord& sd = root.sd;
        sd.add("totalfails", 1);
        MoxAne::getIns().showUnityAdVideo(2);
        trace(kAdLogLine);
        if (sd.get(m_row.flag) == 0) {
            sd.add("uniquefails", 1);
            sd.set(m_row.flag, 1);
        }
        setText("failcount", numberText(sd.get("totalfails")));
        setText("unique", numberText(sd.get("uniquefails")));
        // Equality, tested on every showing: a counter already past its value awards nothing.
        if (sd.get("uniquefails") == kUniqueMedalAt) root.award("uniqueach", "unique");
        if (sd.get("totalfails") == kFailsMedalAt) root.award("failsach", "fails");
        sd.flush();
    }

    void wireButtons() {
        for (int i = 0; i < kNavCount; ++i) {
            Nav n = Nav(i);
            if (has(n)) attachTap(kNavButtons[i].button, kNavButtons[i].handler, [this, n] { navigate(n); });
        }
    }

    // The body of retrybuttonClicked, returnstartbuttonClicked, stepbackbuttonClicked and
    // menubuttonClicked: they differ only in their label and in the catalogue's sound and
    // pickskip columns.
    void navigate(Nav n) {
        for (int i = 0; i < kNavCount; ++i)
            if (has(Nav(i))) detachTap(kNavButtons[i].button, kNavButtons[i].handler);
        RootTimeline& root = RootTimeline::of(*this);
        if (m_row.stops & bit(n)) player().sound().stopAll();
        // Before the move: the scene under the label reads pickskip as it starts.
        if (int8_t skip = m_row.pickskip[int(n)]; skip >= 0) root.pickskip = skip;
        root.playRoot(labelOf(n));
    }

    // Neither navigates nor detaches: the screen carries on and a second tap finds the medal won.
    void tldrbuttonClicked() { RootTimeline::of(*this).award("tldrach", "tldr"); }

    const FailRow& m_row;
};

} // namespace

std::vector<FailScreenInfo> failScreens() {
    std::vector<FailScreenInfo> out;
    for (const FailRow& row : kCatalogue)
        out.push_back({row.cls, row.flag, row.retry, row.frames.hold});
    return out;
}

void registerFailScreens(ClassRegistry& reg) {
    for (const FailRow& row : kCatalogue)
        reg.add(row.cls, [&row](const ClipInit& init) { return std::make_unique<FailScreen>(init, row); });
}

void expectFailScreens(content::Expectations& e) {
    const std::string root = "RootTimeline";
    for (const FailRow& row : kCatalogue) {
        const Frames& f = row.frames;
        e.minFrames(row.cls, f.hold);
        for (int frame : {f.count, f.wire, f.hold})
            e.scriptedFrame(row.cls, frame);
        e.instanceSpan(row.cls, f.count, f.hold, "failcount", PlacementKind::Text);
        e.instanceSpan(row.cls, f.count, f.hold, "unique", PlacementKind::Text);
        e.instanceSpan(row.cls, f.wire, f.hold, "retry", PlacementKind::Button);
        e.instanceSpan(row.cls, f.wire, f.hold, "returnstart", PlacementKind::Button);
        e.instanceSpan(row.cls, f.wire, f.hold, "menubutton", PlacementKind::Button);
        if (row.stepback) {
            e.instanceSpan(row.cls, f.wire, f.hold, "stepback", PlacementKind::Button);
            e.label(root, row.stepback);
        }
        if (row.tldrFrame) {
            e.scriptedFrame(row.cls, row.tldrFrame);
            e.instanceSpan(row.cls, row.tldrFrame, f.hold, "tldrbutton", PlacementKind::Button);
        }
        e.label(root, row.retry);
        if (row.rootFrame) e.placedOn(root, row.rootFrame, row.cls);
    }
    e.label(root, kReturnStartLabel);
    e.label(root, kMenuLabel);
}

} // namespace mg
