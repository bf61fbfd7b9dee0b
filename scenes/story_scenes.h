// Story scenes: the clips that carry the story from label to label between the choice points.
//
// Most are end-jump scenes: one script, on their last scripted frame, plays the root from the
// next label. The others have buttons or hidden deeds of their own: the pick transition (three
// options for a limited time, a skip of its opening), the sleeping guard (a choice with no time
// limit), the liquid scene (a skip and a hidden button), the opening (a skip), and the two scenes
// that award a medal before their nested fail screen enters.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "content/validator.h"
#include "runtime/display.h"

namespace mg {

struct EndJumpSpec {
    std::string className;
    int frame = 0;     // the one scripted frame
    std::string label; // the root label it plays
    bool stopsSounds = false;
    int rootFrame = 0; // the root frame the scene is placed on (the first, for a span)
};

const std::vector<EndJumpSpec>& endJumpTable();

struct ChoiceOption;
// The options of the pick transition (gun, plane, bomb) and of the sleeping guard.
std::span<const ChoiceOption> pickOptions();
std::span<const ChoiceOption> sleepingOptions();

class EndJumpScene : public Clip {
  public:
    EndJumpScene(const ClipInit& init, const EndJumpSpec& spec);
};

// Under "picktrans" and "picktrans2": gun, plane or bomb while frames 452 to 1121 show; then
// the scene plays on into its nested time-out fail screen and stops on 1168.
class PickTransScene : public Clip {
  public:
    static constexpr int kWiringFrame = 452;
    static constexpr int kClosingFrame = 1122;
    static constexpr int kStopFrame = 1168;
    explicit PickTransScene(const ClipInit& init);

  private:
    void take(int option);
};

// Under "sleepingstart": two press options from frame 74 on, looping until one is pressed.
class SleepingScene : public Clip {
  public:
    static constexpr int kWiringFrame = 74;
    static constexpr int kLoopFrame = 171;
    explicit SleepingScene(const ClipInit& init);
};

// Under "liquid": a skip to "skipped" live from 89 to 462, and the hidden `mispel` button.
class LiquidScene : public Clip {
  public:
    static constexpr int kWiringFrame = 89;
    static constexpr int kSkipClosesFrame = 463;
    static constexpr int kStopFrame = 585;
    explicit LiquidScene(const ClipInit& init);

  private:
    void skipbuttonClicked();
    void mispelbuttonClicked();
};

// Under "start": skip straight to the first choice from frame 28; "museumintro" on 508.
class TVIntro : public Clip {
  public:
    static constexpr int kWiringFrame = 28;
    static constexpr int kEndFrame = 508;
    explicit TVIntro(const ClipInit& init);

  private:
    void skipbuttonClicked();
};

// Under "jumble": every pass adds 2 to `likead6`; the pass that makes it 6 awards "d6".
class JumbleHopperScene : public Clip {
  public:
    static constexpr int kCountFrame = 288;
    static constexpr int kStopFrame = 344;
    explicit JumbleHopperScene(const ClipInit& init);
};

// Under "neck": the "bunp" medal on 187.
class NeckScene : public Clip {
  public:
    static constexpr int kMedalFrame = 187;
    static constexpr int kStopFrame = 206;
    explicit NeckScene(const ClipInit& init);
};

// Registers the family's clip classes and says what its scripts expect of the content.
void registerStoryScenes(ClassRegistry& reg);
void expectStoryScenes(content::Expectations& e);

} // namespace mg
