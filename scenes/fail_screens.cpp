// The forty fail screens: one behaviour, configured by each screen's row of the catalogue.
//
// A fail screen plays its little disaster, then on its counting frame records the fail in the
// save record, asks the services facade for an ad, shows the two counters and awards the two
// fail medals when their thresholds are hit exactly. On its wiring frame it makes its buttons live
// and on its holding frame it stops and waits for a tap. Everything it touches of the game goes
// through the root, so a screen nested inside a scene behaves like one placed on the root.
#include "scenes/fail_screens.h"

#include <string>

#include "runtime/player.h"
#include "runtime/trace.h"
#include "services/moxane.h"
#include "shell/root_timeline.h"
#include "shell/save_record.h"

namespace mg {
namespace {

using namespace fail;

constexpr const char* kReturnStartLabel = "firstchoice";
constexpr const char* kMenuLabel = "menu";
constexpr const char* kAdLogLine = "show interstitial ad...............";
constexpr int kUniqueMedalAt = 40;
constexpr int kFailsMedalAt = 55;

// Grouped by the choice point that retry leads to, in story order.
constexpr std::array<FailRow, 40> kCatalogue{{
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

// The catalogue and the save record name the same forty fields.
static_assert(namesEachOnce(kCatalogue, &FailRow::flag, kFailFlagFields),
              "the catalogue's flags must be the save record's fail flags, each once");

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

std::span<const fail::FailRow> failCatalogue() { return kCatalogue; }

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
