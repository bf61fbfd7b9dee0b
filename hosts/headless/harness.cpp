/*
 * Drives a game session by hand, with no window: time moves only through tick, and input goes in
 * as posted events that are dispatched at once, without a frame. The constructor sets up the
 * platform and boots a session on it, and the until calls alternate a test with single ticks. The
 * platform outlives the session, so relaunch can replace the session while storage, recording and
 * text sink stay in place. Check ok() before calls that reach the player, because player()
 * dereferences the session and its player unchecked.
 */
#include "hosts/headless/harness.h"

#include "runtime/trace.h"
#include "shell/root_timeline.h"

namespace mg {

GameHarness::GameHarness(HostOptions options) : m_options(std::move(options)) {
    m_platform = std::make_unique<HeadlessPlatform>(m_options.dataDir, m_options.filesDir);
    // The sink looks the player up on each call instead of capturing it, so it stays valid across
    // relaunch. Text that arrives while no good session exists is dropped.
    m_platform->setTextSink([this](std::string text) {
        if (ok()) player().postTextIn(std::move(text));
    });
    if (!m_options.deviceLang.empty()) m_platform->language = m_options.deviceLang;
    if (!m_options.os.empty()) m_platform->os = m_options.os;
    // Recording opens before boot, so sounds from the very start of the game reach it. A failure
    // is only noted, and the session still boots.
    if (!m_options.audioOut.empty() && !m_platform->recordAudio(m_options.audioOut))
        m_audioError = "--audio-out: \"" + m_options.audioOut + "\" cannot be written";
    boot();
}

GameHarness::~GameHarness() {
    // Ends the session while the platform it refers to is alive; m_session is declared after
    // m_platform, so it is also destroyed first.
    if (m_session) m_session->end();
}

void GameHarness::boot() {
    m_session = std::make_unique<Session>(*m_platform, m_options);
    // A session that failed to load is kept but not started, so errors() can still tell why.
    if (m_session->ok()) m_session->start();
}

bool GameHarness::ok() const { return m_session && m_session->ok(); }
const std::vector<std::string>& GameHarness::errors() const { return m_session->errors(); }
Player& GameHarness::player() const { return *m_session->player(); }

RootTimeline* GameHarness::root() const {
    if (!ok() || !player().root()) return nullptr;
    return dynamic_cast<RootTimeline*>(player().root());
}

void GameHarness::tick(int n) {
    for (int i = 0; i < n; ++i) {
        Player& p = player();
        // The period is read on each turn because a frame may change the rate. Clock, frame and
        // audio share it: at 40 ms the clock moves 40 ms, the frame runs, then 40 ms of audio
        // follow, with sounds started by that frame already in the engine.
        double period = p.stage().framePeriodMs();
        p.advanceClock(period);
        p.runFramePeriod();
        if (AudioOut* a = m_platform->audio()) a->frame(period);
    }
}

ComfortPacer* GameHarness::comforts() const { return m_session ? m_session->comforts() : nullptr; }

Button* GameHarness::findButton(const std::string& name) const {
    Button* found = nullptr;
    player().walk([&](DisplayObject& o) {
        // The walk does not stop at a match, so among buttons of the same name the last one walked
        // wins.
        if (o.kind() == Kind::Button && o.onStage() && o.name() == name) found = static_cast<Button*>(&o);
    });
    return found;
}

Clip* GameHarness::findClip(const std::string& cls) const {
    auto all = findClips(cls);
    return all.empty() ? nullptr : all.front();
}

std::vector<Clip*> GameHarness::findClips(const std::string& cls) const {
    std::vector<Clip*> out;
    player().walk([&](DisplayObject& o) {
        if (o.kind() == Kind::Clip && static_cast<Clip&>(o).className() == cls)
            out.push_back(static_cast<Clip*>(&o));
    });
    return out;
}

namespace {
bool centreOf(const Button& b, float& x, float& y) {
    // The local centre goes through the global transform, so nested or scaled buttons still give
    // stage coordinates. A rect with x 10 and width 40 has its local centre at x 30. An empty rect
    // returns false, although x and y are set.
    Point c = b.globalTransform().map(b.rect().x + b.rect().w / 2, b.rect().y + b.rect().h / 2);
    x = c.x;
    y = c.y;
    return b.rect().w > 0 && b.rect().h > 0;
}
} // namespace

// Finds the button and the stage point at its centre; an error text when it cannot be touched.
std::string GameHarness::aim(const std::string& name, const char* verb, float& x, float& y) const {
    // A service's layer over the game (rating prompt, test ad) takes every touch: its own
    // controls can be named; anything under it is covered.
    if (!player().overlayIds().empty()) {
        if (const Overlay::Hot* hot = player().overlayControl(name)) {
            x = hot->rect.x + hot->rect.w / 2;
            y = hot->rect.y + hot->rect.h / 2;
            return {};
        }
        std::string names;
        for (auto& h : player().overlayIds())
            names += (names.empty() ? "" : ", ") + h;
        return "\"" + name + "\" is covered by " + names + " (answer it first)";
    }
    Button* b = findButton(name);
    if (!b) return "no button \"" + name + "\" on stage";
    if (!centreOf(*b, x, y)) return "button \"" + name + "\" has no area to " + verb;
    // Asks the player what a pointer at this point would really hit. Another button there, or
    // none, refuses the aim, so the input never lands on a different target.
    Button* hit = player().hitTest(x, y);
    if (hit != b)
        return "button \"" + name + "\" is covered at its centre by " +
               (hit ? "button \"" + hit->name() + "\"" : std::string("something that takes no input"));
    return {};
}

std::string GameHarness::tap(const std::string& name) {
    float x, y;
    if (std::string err = aim(name, "tap", x, y); !err.empty()) return err;
    // Down and up are queued at the same point and dispatched together, which makes the pair a
    // click.
    player().postPointerDown(x, y);
    player().postPointerUp(x, y);
    player().dispatchPending();
    return {};
}

std::string GameHarness::press(const std::string& name) {
    float x, y;
    if (std::string err = aim(name, "press", x, y); !err.empty()) return err;
    // The down event is dispatched before the release is queued, so its handlers run while the
    // pointer is still on the button.
    player().postPointerDown(x, y);
    player().dispatchPending();
    // The pointer comes up away from every button, so the press never becomes a tap.
    player().postPointerUp(-10000, -10000);
    player().dispatchPending();
    return {};
}

std::optional<int> GameHarness::until(const std::function<bool()>& cond, int max) {
    // The condition is tested before the first tick, so one that already holds returns 0. With max
    // 3 there are up to four tests and three ticks; the break avoids a last tick whose result
    // nobody would test.
    for (int n = 0; n <= max; ++n) {
        if (cond()) return n;
        if (n == max) break;
        tick();
    }
    return std::nullopt;
}

int GameHarness::rootFrame() const { return player().root() ? player().root()->currentFrame() : 0; }

std::string GameHarness::rootLabel() const {
    if (!player().root()) return {};
    const std::string* l = player().root()->currentLabel();
    return l ? *l : std::string();
}

std::optional<int> GameHarness::untilLabel(const std::string& label, int max) {
    return until([&] { return rootLabel() == label; }, max);
}

std::optional<int> GameHarness::untilFrame(int f, int max) {
    return until([&] { return rootFrame() == f; }, max);
}

std::optional<int> GameHarness::untilButton(const std::string& name, int max) {
    return until(
        [&] {
            // Waits for a Click or MouseDown listener, not just for the button to appear. With
            // several buttons of that name, one with a listener is enough.
            bool live = false;
            player().walk([&](DisplayObject& o) {
                if (o.kind() == Kind::Button && o.name() == name) {
                    auto& b = static_cast<Button&>(o);
                    if (b.hasEventListener(EventType::Click) || b.hasEventListener(EventType::MouseDown))
                        live = true;
                }
            });
            return live;
        },
        max);
}

std::optional<int> GameHarness::untilClip(const std::string& cls, int frame, int max) {
    return until(
        [&] {
            // With several clips of the class, one on the wanted frame is enough.
            for (Clip* c : findClips(cls))
                if (c->currentFrame() == frame) return true;
            return false;
        },
        max);
}

void GameHarness::activate() {
    player().postActivate();
    player().dispatchPending();
}

void GameHarness::deactivate() {
    player().postDeactivate();
    player().dispatchPending();
}

void GameHarness::key(int keyCode) {
    player().postKeyDown(keyCode);
    player().dispatchPending();
}

void GameHarness::textIn(std::string text) {
    player().postTextIn(std::move(text));
    player().dispatchPending();
}

void GameHarness::navigate(NavKey key) {
    player().postNavigate(key);
    player().dispatchPending();
}

void GameHarness::activateFocused() {
    player().postFocusPress(true);
    player().dispatchPending();
    player().postFocusPress(false);
    player().dispatchPending();
}

void GameHarness::relaunch() {
    if (m_session) m_session->end();
    // The old session is destroyed before boot() builds the next, so two never share the platform
    // at once. Assigning straight over the pointer would construct the new one first.
    m_session.reset();
    if (AudioOut* a = m_platform->audio()) a->restart();
    boot();
}

} // namespace mg
