// Plays the game without a window: the engine of the headless driver, and the fixture that game
// tests use. Input goes in as a person's would (pointer down/up at a button's centre), frames
// advance one tick at a time.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/audio_out.h"
#include "hosts/common/session.h"
#include "hosts/headless/headless_platform.h"

namespace mg {

class RootTimeline;

class GameHarness {
  public:
    // options.contentDir empty: the game's own content. dataDir empty: in-memory storage.
    explicit GameHarness(HostOptions options = {});
    ~GameHarness();

    bool ok() const; // content loaded and valid
    // Why --audio-out cannot be written, or empty.
    const std::string& audioError() const { return m_audioError; }
    const std::vector<std::string>& errors() const;
    Player& player() const;
    HeadlessPlatform& platform() const { return *m_platform; }
    RootTimeline* root() const; // null if the root is not the game's

    // n frame periods: one frame each, or more while fast-forward runs.
    void tick(int n = 1);
    ComfortPacer* comforts() const;
    // Pointer down and up at the centre of the topmost button on stage named `name`.
    // Returns an error text, or empty on success.
    std::string tap(const std::string& name);
    std::string press(const std::string& name); // pointer down; the pointer comes up off every button
    // Runs frames until cond holds, at most max; returns the ticks run, or nullopt at the limit.
    std::optional<int> until(const std::function<bool()>& cond, int max = 100000);
    std::optional<int> untilLabel(const std::string& label, int max = 100000);
    std::optional<int> untilFrame(int rootFrame, int max = 100000);
    // A button of that name on stage with at least one handler (tap or press).
    std::optional<int> untilButton(const std::string& name, int max = 100000);
    // A clip of that class (content name) on stage on its frame `frame`.
    std::optional<int> untilClip(const std::string& cls, int frame, int max = 100000);

    // Lookups on the current stage.
    Button* findButton(const std::string& name) const; // topmost of that name
    Clip* findClip(const std::string& cls) const;      // first of that class, depth first
    std::vector<Clip*> findClips(const std::string& cls) const;
    int rootFrame() const;
    std::string rootLabel() const; // "" when none on this frame

    void activate();
    void deactivate();
    void key(int keyCode);
    // Text handed to the game: a paste, or a file dropped on the window.
    void textIn(std::string text);
    // The focus ring: move it, and press and release the activation key on it.
    void navigate(NavKey key);
    void activateFocused();
    // Ends the app cleanly and starts it again with the same data folder and options.
    void relaunch();
    // The full state as the driver's `state` reply (a JSON object, as text).
    std::string stateJson() const;

  private:
    void boot();
    std::string aim(const std::string& name, const char* verb, float& x, float& y) const;
    HostOptions m_options;
    std::unique_ptr<HeadlessPlatform> m_platform;
    std::unique_ptr<Session> m_session;
    std::string m_audioError;
};

} // namespace mg
