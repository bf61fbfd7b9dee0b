// The root timeline's controller: start-up, the root's frame scripts, the title's handlers and
// the values that scene clips share through the root.
#pragma once
#include <optional>
#include <string>

#include "content/validator.h"
#include "runtime/display.h"
#include "runtime/sound.h"
#include "shell/save_record.h"

namespace mg {

class RootTimeline : public Clip {
  public:
    explicit RootTimeline(const ClipInit& init);

    // Shared with scene clips.
    SaveRecord sd;
    mg::SoundClass SoundClass; // the library sound "paintingpress"
    Sound newSound;
    int pickskip = 0;
    int mutedornot = 0;
    // The label the medal pop-up was last played from (for the driver and tests).
    std::optional<std::string> lastPopup;

    // The language the player chose with a language button; empty until one is tapped.
    const std::optional<std::string>& chosenLanguage() const;

    // The medal pop-up on the root; null if absent.
    Clip* ach() const { return childClip("ach"); }
    // Plays the medal pop-up from one of its labels.
    void playAch(const std::string& label);
    // The award rule: if the flag is 0, set it to 1, flush, and play the pop-up from its label.
    // Returns true when it awarded.
    bool award(std::string_view flagField, const std::string& popupLabel);
    // Play the root timeline from a label.
    void playRoot(const std::string& label) { gotoAndPlay(label); }

    // The root of the player that owns `c`.
    static RootTimeline& of(const DisplayObject& c);

    // Handlers (public for tests and the driver).
    void handleDeactivate();
    void handleActivate();
    void afterAdBtnClicked();
    void playbuttonClicked();
    void medalsbuttonClicked();
    void creditsbuttonClicked();
    void tollbridgebuttonClicked();
    void langBtnHandler(const std::string& buttonName);

  private:
    void initGame();
    void frame19();
    void wireChoicePoint(int frame);
    void detachTitleButtons();
};

// Registers the root's class and says what its scripts expect of the root timeline's content.
void registerRootTimeline(ClassRegistry& reg);
void expectRootTimeline(content::Expectations& e);

} // namespace mg
