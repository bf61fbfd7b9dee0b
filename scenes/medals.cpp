// Medals: the pop-up clip the root shows over every scene, the eleven medal clips and the medals
// screen that shows them earned or not.
//
// The award rule itself is RootTimeline::award; every award site calls it.
#include "scenes/medals.h"

#include <cmath>
#include <string>

#include "runtime/player.h"
#include "shell/root_timeline.h"
#include "shell/save_record.h"

namespace mg {
namespace {

using namespace medal;

// The medals and the save record name the same eleven flags.
static_assert(namesEachOnce(kMedals, &Medal::flag, kMedalFlagFields),
              "the medals' flags must be the save record's medal flags, each once");

class AchPopup : public Clip {
  public:
    explicit AchPopup(const ClipInit& init) : Clip(init) {
        addFrameScript(1, [this] { stop(); });
        for (size_t i = 0; i < kMedals.size(); ++i)
            addFrameScript(popupEnd(i), [this] { gotoAndStop(1); });
    }
};

// A medal on the medals screen: frame 1 the not-earned look, frame 2 the earned one. It reads its
// flag once, as it enters frame 1, so it never changes its look while on screen.
class MedalClip : public Clip {
  public:
    MedalClip(const ClipInit& init, const Medal& medal) : Clip(init), m_medal(medal) {
        addFrameScript(1, [this] {
            stop();
            // Earned is the 1 the award writes. A stored value that is not a number counts as
            // set, as it does for the award rule; any other number is not an earned medal.
            const double flag = RootTimeline::of(*this).sd.get(m_medal.flag);
            if (flag == 1 || std::isnan(flag)) gotoAndStop(2);
        });
        addFrameScript(2, [this] { stop(); });
    }

  private:
    const Medal& m_medal;
};

class MedalScreen : public Clip {
  public:
    explicit MedalScreen(const ClipInit& init) : Clip(init) {
        addFrameScript(
            1, [this] { attachTap("medalback", "medalbackClicked", [this] { medalbackClicked(); }); });
    }

  private:
    void medalbackClicked() {
        detachTap("medalback", "medalbackClicked");
        player().sound().stopAll();
        RootTimeline::of(*this).playRoot("medalstrans");
    }
};

} // namespace

void registerMedals(ClassRegistry& reg) {
    reg.add<AchPopup>(kPopupClass);
    reg.add<MedalScreen>(kScreenClass);
    for (const Medal& m : kMedals)
        reg.add(m.clip, [&m](const ClipInit& init) { return std::make_unique<MedalClip>(init, m); });
}

void expectMedals(content::Expectations& e) {
    e.minFrames(kPopupClass, popupEnd(kMedals.size() - 1));
    e.scriptedFrame(kPopupClass, 1);
    for (size_t i = 0; i < kMedals.size(); ++i) {
        e.label(kPopupClass, kMedals[i].popup);
        e.labelReaches(kPopupClass, kMedals[i].popup, popupEnd(i));
        e.scriptedFrame(kPopupClass, popupEnd(i));
    }

    e.minFrames(kScreenClass, 1);
    e.scriptedFrame(kScreenClass, 1);
    e.instance(kScreenClass, 1, "medalback", PlacementKind::Button);
    e.placedOn("RootTimeline", kScreenRootFrame, kScreenClass);
    e.label("RootTimeline", "medalstrans");
    for (const Medal& m : kMedals) {
        e.minFrames(m.clip, 2);
        e.scriptedFrame(m.clip, 1);
        e.scriptedFrame(m.clip, 2);
        e.placedOn(kScreenClass, 1, m.clip);
    }
}

} // namespace mg
