// Timed choices: scenes whose option buttons are live for a window of the scene's own frames.
//
// Frames before the wiring frame W only animate. The script of W attaches one handler per
// option; an option taken while frames W to E-1 are shown detaches them all and plays the root
// from its label. Entering the closing frame E untouched detaches them and plays the miss label.
// The window is counted in frames, so it lasts as long as the stage's frame rate makes it.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "content/validator.h"
#include "runtime/display.h"

namespace mg {

// How an option button answers: a tap (down and up on it) or a press (the moment of touch).
enum class ButtonEvent { Tap, Press };

struct ChoiceOption {
    std::string button;  // instance name in the scene
    std::string handler; // the handler's name, as the driver shows it
    std::string label;   // the root label the option plays
    bool stopsSounds = true;
};

// Attaches every option's handler to its button on `event`; `take` runs with the option tapped.
void attachOptions(Clip& clip, ButtonEvent event, std::span<const ChoiceOption> options,
                   const std::function<void(const ChoiceOption&)>& take);
// Detaches the handlers that attachOptions attached for the same options.
void detachOptions(Clip& clip, ButtonEvent event, std::span<const ChoiceOption> options);

struct TimedChoiceSpec {
    std::string className;
    std::vector<ChoiceOption> options; // in the order their handlers are attached
    ButtonEvent event = ButtonEvent::Tap;
    int wiringFrame = 0;  // W: the window opens
    int closingFrame = 0; // E: the window has closed; the miss is played
    std::string missLabel;
    bool missStopsSounds = false;
    int rootFrame = 0; // the root frame the scene is placed on
};

// The six timed choices of the bust-in chain, in story order.
const std::vector<TimedChoiceSpec>& timedChoiceTable();

class TimedChoice : public Clip {
  public:
    TimedChoice(const ClipInit& init, const TimedChoiceSpec& spec);

  private:
    void take(const ChoiceOption& option);
    void close();
    const TimedChoiceSpec& m_spec;
};

// Registers the family's clip classes and says what its scripts expect of the content.
void registerTimedChoices(ClassRegistry& reg);
void expectTimedChoices(content::Expectations& e);

} // namespace mg
