// The phone build's host: the game core in the page. The browser owns the loop: every animation
// frame (or every quarter second while the frame rate is next to nothing) moves the player's
// clock on and ticks the game when the stage's frame period has passed. Input, lifecycle and
// key events arrive from the page's listeners and are delivered at once, between frames.
#include <emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hosts/common/session.h"
#include "hosts/web/page.h"
#include "hosts/web/web_platform.h"
#include "runtime/display.h"
#include "runtime/events.h"
#include "runtime/stage.h"
#include "runtime/store.h"

namespace mg::web {

std::vector<std::pair<std::string, std::string>> embeddedContent();

namespace {

const char* kSaveStore = "Marrowgate";

// The page's keys the game listens for. Backspace stands in for a phone's Back key on a keyboard.
const std::pair<const char*, int> kKeys[] = {
    {"Home", KeyCode::Home},
    {"Backspace", KeyCode::Backspace},
    {"BrowserBack", KeyCode::Back},
    {"GoBack", KeyCode::Back},
};

void frameThunk();

class WebHost {
  public:
    bool start() {
        mgWebMark("mg-main");
        HostOptions options = optionsFromPage();
        m_manualClock = takeString(mgWebQuery("clock")) == "manual";
        m_session = std::make_unique<Session>(m_platform, options, embeddedContent());
        mgWebMark("mg-content");
        if (!m_session->ok()) {
            for (const std::string& e : m_session->errors())
                m_platform.debugOutput(e);
            mgWebFatal(("The game could not start: " + m_session->errors().front()).c_str());
            m_ended = true;
            return false;
        }
        Player& p = player();
        m_platform.attach(&p.stage());
        m_session->start();
        if (m_platform.presents() > 0) mgWebMark("mg-first-frame");
        m_last = emscripten_get_now();
        emscripten_set_main_loop(frameThunk, 0, 0);
        rearm(m_last);
        for (auto& [name, code] : kKeys)
            mgWebListenKey(name, code);
        mgWebListen();
        afterEvents();
        mgWebReady();
        return true;
    }

    void frame() {
        if (m_ended || m_manualClock) return;
        Player& p = player();
        double now = emscripten_get_now();
        p.advanceClock(now - m_last);
        m_last = now;
        if (p.stage().takeRearm()) rearm(now);
        if (now >= m_due) {
            int before = m_platform.presents();
            p.tick();
            double period = p.stage().framePeriodMs();
            m_due += period;
            // After a stall the game goes on from now, without a burst of frames to catch up.
            if (m_due < now) m_due = now + period;
            if (m_platform.presents() != before) markTitle();
        } else if (p.hasPending()) {
            p.dispatchPending(); // timers that fell due between frames
        }
        // A full-screen ad covers the game like another app and keeps its own time: while the
        // game is in the background and ticks no frames, the layers over it are still shown as
        // they change (the test video's countdown).
        if (m_slowLoop && !p.overlayIds().empty()) {
            p.draw();
            m_platform.present(p.drawList());
        }
        afterEvents();
    }

    // With ?clock=manual the game's time moves only here, a frame period per tick, as the
    // headless driver's `tick` moves it: a test plays the same frames on both.
    void step(int ticks) {
        if (m_ended || !m_manualClock) return;
        Player& p = player();
        for (int i = 0; i < ticks && !m_ended; ++i) {
            p.advanceClock(p.stage().framePeriodMs());
            p.tick();
            afterEvents();
        }
    }

    // kind: 0 down, 1 up, 2 cancelled (lifted off every button).
    void pointer(int kind, float x, float y) {
        if (m_ended) return;
        Player& p = player();
        if (kind == 0)
            p.postPointerDown(x, y);
        else if (kind == 1)
            p.postPointerUp(x, y);
        else
            p.postPointerUp(-1e9f, -1e9f);
        // Delivered inside the browser's own event, so a link the tap opens counts as the
        // player's gesture and is not blocked as a pop-up.
        p.dispatchPending();
        afterEvents();
    }

    void key(int code) {
        if (m_ended) return;
        player().postKeyDown(code);
        player().dispatchPending();
        afterEvents();
    }

    // 0 hidden, 1 visible, 2 blur, 3 focus, 4 the page goes away.
    void lifecycle(int what) {
        if (m_ended) return;
        switch (what) {
        case 0:
            m_hidden = true;
            break;
        case 1:
            m_hidden = false;
            m_blurred = false;
            break;
        case 2:
            m_blurred = true;
            break;
        case 3:
            m_blurred = false;
            break;
        case 4:
            end();
            return;
        }
        bool active = !m_hidden && !m_blurred;
        if (active == m_active) return;
        m_active = active;
        Player& p = player();
        if (active)
            p.postActivate();
        else
            p.postDeactivate();
        p.dispatchPending();
        afterEvents();
    }

    // The page changed size: the stage shown again, without a tick. The draw list is made anew
    // first, since events delivered since the last frame may have removed instances whose texts
    // it still points into.
    void redraw() {
        if (m_ended || !player().root()) return;
        player().draw();
        m_platform.present(player().drawList());
    }

    // The debug hook: what is on stage, with each button's rectangle in stage coordinates, for
    // a test to know where to touch.
    std::string debugState() {
        using json = nlohmann::ordered_json;
        json s = json::object();
        if (m_ended || !m_session || !m_session->player()) {
            s["ended"] = true;
            m_debugText = s.dump();
            return m_debugText;
        }
        Player& p = player();
        Clip* r = p.root();
        s["frame"] = r ? r->currentFrame() : 0;
        s["label"] = r && r->currentLabel() ? json(*r->currentLabel()) : json(nullptr);
        s["playing"] = r ? r->isPlaying() : false;
        s["frameRate"] = p.stage().frameRate();
        s["scaleMode"] = p.stage().scaleMode();
        s["autoOrients"] = p.stage().autoOrients();
        s["stage"] = {p.stage().width(), p.stage().height()};
        s["lang"] = m_platform.deviceLanguage();
        s["os"] = m_platform.osDescription();
        s["volume"] = p.sound().volume();
        json clips = json::array(), buttons = json::array(), texts = json::object();
        p.walk([&](DisplayObject& o) {
            if (o.kind() == Kind::Clip) {
                auto& c = static_cast<Clip&>(o);
                clips.push_back({{"path", c.path()}, {"class", c.className()}, {"frame", c.currentFrame()}});
            } else if (o.kind() == Kind::Button) {
                auto& b = static_cast<Button&>(o);
                Transform t = b.parent() ? b.parent()->globalTransform() : Transform{};
                if (b.placement()) t = t.then(b.placement()->at);
                const Rect& rc = b.rect();
                buttons.push_back({{"name", b.name()},
                                   {"path", b.path()},
                                   {"x", t.mapX(rc.x)},
                                   {"y", t.mapY(rc.y)},
                                   {"w", rc.w * t.sx},
                                   {"h", rc.h * t.sy},
                                   {"hit", b.hitTestable()},
                                   {"tap", b.listenerNames(EventType::Click)},
                                   {"press", b.listenerNames(EventType::MouseDown)}});
            } else {
                texts[o.path()] = static_cast<TextField&>(o).text();
            }
        });
        s["clips"] = std::move(clips);
        s["buttons"] = std::move(buttons);
        s["texts"] = std::move(texts);
        LocalStore* save = p.stores().find(kSaveStore);
        s["save"] = save ? json::parse(save->serialize(), nullptr, false) : json(nullptr);
        s["overlays"] = p.overlayIds();
        m_debugText = s.dump(-1, ' ', false, json::error_handler_t::replace);
        return m_debugText;
    }
    const char* debugStateText() {
        debugState();
        return m_debugText.c_str();
    }

    // The page goes away: the exiting event, unflushed changes written.
    void end() {
        if (m_ended) return;
        m_ended = true;
        emscripten_cancel_main_loop();
        m_session->end();
    }

  private:
    Player& player() const { return *m_session->player(); }

    // Settings a page address may carry: ?ads=unsupported|empty|ready|test picks the ad
    // client's mode, and ?clock=manual stops the game's own clock for a test that steps it.
    HostOptions optionsFromPage() {
        std::string ads = takeString(mgWebQuery("ads"));
        if (ads.empty()) return {};
        std::string a0 = "marrowgate", a1 = "--ads";
        char* argv[] = {a0.data(), a1.data(), ads.data()};
        HostOptions o = parseHostOptions(3, argv);
        if (!o.error.empty()) {
            m_platform.debugOutput(o.error);
            return {};
        }
        return o;
    }

    // The tick timer follows the stage's frame rate at once. A frame period of more than a
    // second (1e-7 fps in the background) moves the loop off the display's refresh onto a
    // quarter-second timer, which keeps the game's timers running at little cost.
    void rearm(double now) {
        double period = player().stage().framePeriodMs();
        m_due = now + period;
        bool slow = period > 1000;
        if (slow == m_slowLoop) return;
        m_slowLoop = slow;
        if (slow)
            emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 250);
        else
            emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }

    void afterEvents() {
        if (m_ended) return;
        Player& p = player();
        if (p.stage().takeRearm()) rearm(emscripten_get_now());
        if (m_platform.takeExitRequest()) exitApp();
    }

    void markTitle() {
        if (m_titleMarked) return;
        Clip* r = player().root();
        if (r && r->currentLabel() && *r->currentLabel() == "menu") {
            m_titleMarked = true;
            mgWebMark("mg-title");
        }
    }

    // The game asked to end. A page cannot close itself unless a script opened it; it stops
    // playing either way. A handler that cancels the exiting event keeps the game running.
    void exitApp() {
        if (!player().shutdown()) return;
        m_ended = true;
        emscripten_cancel_main_loop();
        mgWebClose();
    }

    WebPlatform m_platform;
    std::unique_ptr<Session> m_session;
    std::string m_debugText;
    double m_last = 0, m_due = 0;
    bool m_hidden = false, m_blurred = false, m_active = true;
    bool m_slowLoop = false, m_titleMarked = false, m_ended = false;
    bool m_manualClock = false;
};

WebHost* g_host = nullptr;

void frameThunk() { g_host->frame(); }

} // namespace
} // namespace mg::web

extern "C" {
EMSCRIPTEN_KEEPALIVE void mg_web_pointer(int kind, float x, float y) { mg::web::g_host->pointer(kind, x, y); }
EMSCRIPTEN_KEEPALIVE void mg_web_key(int code) { mg::web::g_host->key(code); }
EMSCRIPTEN_KEEPALIVE void mg_web_lifecycle(int what) { mg::web::g_host->lifecycle(what); }
EMSCRIPTEN_KEEPALIVE void mg_web_redraw() { mg::web::g_host->redraw(); }
EMSCRIPTEN_KEEPALIVE void mg_web_step(int ticks) { mg::web::g_host->step(ticks); }
EMSCRIPTEN_KEEPALIVE const char* mg_web_debug_state() { return mg::web::g_host->debugStateText(); }
}

int main() {
    // Lives as long as the page: the runtime never exits, and the page's listeners call into it.
    mg::web::g_host = new mg::web::WebHost();
    mg::web::g_host->start();
    return 0;
}
