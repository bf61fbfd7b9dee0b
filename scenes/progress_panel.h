// The progress panel over the title: the player's record as a code to copy or a file to keep, and
// a code or a file taken back in, shown and confirmed before it replaces the record.
//
//   frame 1 "closed"   nothing shown; a code pasted or a file dropped on the window opens the
//                      confirmation (or says what is wrong with it)
//   frame 2 "export"   the code, copy, save as a file
//   frame 3 "import"   paste a code, choose a file
//   frame 4 "confirm"  what the code holds against what the record holds now; replace or keep
//   frame 5 "message"  what went wrong, or that it worked
//
// It changes the record only by the replace button, and then as a whole, flushed as every other
// change is. Nothing else of the game is touched: the settings, the language and the mute switch
// stay as they are.
#pragma once
#include <optional>
#include <string>

#include "content/validator.h"
#include "runtime/display.h"
#include "shell/progress_code.h"

namespace mg {

class ProgressPanel : public Clip {
  public:
    explicit ProgressPanel(const ClipInit& init);
    ~ProgressPanel() override;

    // The settings' row opens these.
    void openExport() { gotoAndStop("export"); }
    void openImport() { gotoAndStop("import"); }
    // The panel on the title, if it is on stage.
    static ProgressPanel* on(Clip& anyClipOfTheGame);

  private:
    void listen();
    void received(const std::string& text);
    void showSummary();
    // The message page with the message clip's frame `label` and the player's own line under it.
    void showMessage(const char* label, std::string detail, const char* afterOk);
    void showMessageClip();
    // The note under the export or import page's buttons.
    void note(const char* label, const std::string& detail = {});
    void close() { gotoAndStop("closed"); }

    std::optional<progress::Snapshot> m_pending; // decoded, waiting for the player's answer
    std::string m_code;                          // the export page's code
    std::string m_message, m_messageDetail;
    std::string m_afterMessage = "closed";
};

void registerProgressPanel(ClassRegistry& reg);
void expectProgressPanel(content::Expectations& e);

} // namespace mg
