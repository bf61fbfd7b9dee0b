// The title's options: the mute switch, the clear-data control and the credits menu.
#pragma once
#include <string>

#include "content/validator.h"
#include "runtime/display.h"

namespace mg {

class Platform;

// `MuteButtonMain`: frame 1 the button `sound` (sound on), frame 2 the button `nosound` (muted).
// It shows the root's `mutedornot` each time it is created; the handlers are never detached.
class MuteButtonMain : public Clip {
  public:
    explicit MuteButtonMain(const ClipInit& init);
    void soundClicked();
    void nosoundClicked();

  private:
    void frame1();
    void frame2();
};

// `CleardataMain`: frame 1 the button `cleardata`, frames 2 to 7 the confirmation coming up, frame 8
// the question with `clearyes` and `clearno`, label "deleted" the confirmation of the deletion up to
// frame 24, which returns to frame 1.
class CleardataMain : public Clip {
  public:
    explicit CleardataMain(const ClipInit& init);
    void cleardatabuttonClicked();
    void clearyesbuttonClicked();
    void clearnobuttonClicked();

  private:
    void frame1();
    void frame8();
};

// `CreditsMenu`: three links to outside pages and the way back to the menu.
class CreditsMenu : public Clip {
  public:
    explicit CreditsMenu(const ClipInit& init);
    void creditsbackClicked();
    void quillnewsClicked();
    void twitterClicked();
    void cobblebayClicked();

  private:
    void frame1();
};

// Opens a link in the system browser when it is an https address; anything else (a plain http
// address, a mistyped setting, another scheme) is refused with a debug line. Returns whether it
// was opened.
bool openHttpsLink(Platform& platform, const std::string& url);

// Registers the family's clip classes and says what its scripts expect of the content.
void registerOptions(ClassRegistry& reg);
void expectOptions(content::Expectations& e);

} // namespace mg
