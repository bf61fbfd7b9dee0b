// Everything a host needs to run the game: options, content loading and checking, the class
// registry and the player. Each host owns one Session and drives its player.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/clipdef.h"
#include "runtime/display.h"
#include "runtime/platform.h"
#include "runtime/player.h"
#include "scenes/comforts.h"

namespace mg {

struct HostOptions {
    bool headless = false;
    std::string dataDir;              // empty: the host's default
    std::string deviceLang;           // empty: what the platform reports
    std::string os;                   // empty: what the platform reports
    std::string ads = "";             // unsupported, empty, ready, test; empty: the host's default
    std::string contentDir;           // empty: defaultContentDir()
    std::string audioOut;             // headless: the WAV file the mix is written to; empty: none
    std::string filesDir;             // exported files and shared pictures; empty: the host's default
    int width = 0, height = 0;        // desktop window size; 0: default
    std::vector<std::string> unknown; // arguments not understood
    std::string error;                // a bad value
};

// Parses argv; unknown options and bad values are reported in `unknown` / `error`.
HostOptions parseHostOptions(int argc, char** argv);
std::string hostUsage();

// The folder the content is read from when none is given: $MARROWGATE_CONTENT, else
// share/marrowgate/content found beside the program (installed or in the build tree), else
// content/data of the current folder.
std::string defaultContentDir();

class Session {
  public:
    // Loads and validates the content; on failure `errors` says why and player() is null.
    Session(Platform& platform, const HostOptions& options);
    // From content texts already in memory (the browser build embeds them).
    Session(Platform& platform, const HostOptions& options,
            const std::vector<std::pair<std::string, std::string>>& contentFiles);
    ~Session();

    bool ok() const { return m_errors.empty(); }
    const std::vector<std::string>& errors() const { return m_errors; }
    // Creates the root (the game starts: construction, frame 1). Call once after ok().
    void start();
    // Ends the app cleanly: the exiting event, unflushed changes written, services ended.
    void end();
    Player* player() const { return m_player.get(); }
    // The comforts around the game (fast-forward, timer assist, reduced motion); null before
    // start(). A host runs each frame period through it.
    ComfortPacer* comforts() const { return m_comforts.get(); }
    const ContentLibrary& content() const { return m_content; }

  private:
    void init(const HostOptions& options);
    Platform& m_platform;
    ContentLibrary m_content;
    ClassRegistry m_classes;
    std::unique_ptr<Player> m_player;
    std::unique_ptr<ComfortPacer> m_comforts;
    std::vector<std::string> m_errors;
    bool m_started = false, m_ended = false;
};

} // namespace mg
