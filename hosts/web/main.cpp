// The phone build's host: the game core in the page. The browser owns the waiting: the hosts' loop
// (hosts/common/host_loop.h) says when the game is next due, and the page calls back on the
// display's next refresh while frames come at the stage's rate, or after a timeout for a timer
// (the background, or a title where nothing moves). Input, lifecycle and key events arrive from
// the page's listeners and go through the loop at once, between frames.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hosts/common/accessibility.h"
#include "hosts/common/host_loop.h"
#include "hosts/common/session.h"
#include "hosts/web/page.h"
#include "hosts/web/web_platform.h"
#include "runtime/display.h"
#include "runtime/events.h"
#include "runtime/stage.h"
#include "runtime/store.h"
#include "scenes/tap_targets.h"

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

// The keys that move the focus ring (Enter and Space tap through it, F fast-forwards: page.js).
const std::pair<const char*, NavKey> kNavKeys[] = {
    {"Tab", NavKey::Next},       {"Tab+Shift", NavKey::Previous}, {"ArrowUp", NavKey::Up},
    {"ArrowDown", NavKey::Down}, {"ArrowLeft", NavKey::Left},     {"ArrowRight", NavKey::Right},
};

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
        m_start = emscripten_get_now();
        m_loop = std::make_unique<HostLoop>(p, now(), true);
        m_loop->setRepaint([this](const DrawList& list) { m_platform.present(list); });
        m_platform.setPresentHook([this](const DrawList& list) { updateAccess(list); });
        for (auto& [name, code] : kKeys)
            mgWebListenKey(name, code);
        for (auto& [name, key] : kNavKeys)
            mgWebListenNav(name, static_cast<int>(key));
        mgWebListen();
        afterEvents();
        mgWebReady();
        return true;
    }

    // The page's call back: what is due now, then the next call.
    void frame() {
        if (m_ended || m_manualClock) return;
        int before = m_platform.presents();
        m_loop->step(now());
        if (m_platform.presents() != before) markTitle();
        afterEvents();
    }

    // With ?clock=manual the game's time moves only here, a frame period per tick, as the
    // headless driver's `tick` moves it (and input then comes at no time of its own): a test
    // plays the same frames on both.
    void step(int ticks) {
        if (m_ended || !m_manualClock) return;
        Player& p = player();
        for (int i = 0; i < ticks && !m_ended; ++i) {
            p.advanceClock(p.stage().framePeriodMs());
            p.runFramePeriod();
            afterEvents();
        }
    }

    WebPlatform& platform() { return m_platform; }

    // kind: 0 down, 1 up, 2 cancelled (lifted off every button), 3 moved, 4 left the page.
    void pointer(int kind, float x, float y) {
        static constexpr HostInput::Kind kKinds[] = {
            HostInput::Kind::PointerDown, HostInput::Kind::PointerUp, HostInput::Kind::PointerCancel,
            HostInput::Kind::PointerMove, HostInput::Kind::PointerLeave};
        if (kind < 0 || kind > 4) return;
        input({kKinds[kind], x, y});
    }

    // The comforts' input: the focus ring's keys (a NavKey; the activation key down or up), the
    // fast-forward key, the wheel (stage pixels), the browser's reduced-motion setting.
    void navigate(int key) {
        if (key >= static_cast<int>(NavKey::Next) && key <= static_cast<int>(NavKey::Right))
            input({HostInput::Kind::Navigate, 0, 0, key});
    }
    void focusKey(bool down) { input({down ? HostInput::Kind::FocusPress : HostInput::Kind::FocusRelease}); }
    void fastForward(bool held) {
        input({held ? HostInput::Kind::FastForwardDown : HostInput::Kind::FastForwardUp});
    }
    void wheel(float dy) { input({HostInput::Kind::Wheel, 0, dy}); }
    void reducedMotion(bool on) {
        if (m_ended) return;
        player().setSystemReducedMotion(on);
        afterEvents();
    }

    // A button of the screen-reader layer took the focus, or was activated (a screen reader's
    // double tap, a click): the same button on the stage takes the ring, or is tapped through it.
    void accessFocus(int index) {
        if (m_ended || index < 0 || index >= static_cast<int>(m_access.size())) return;
        player().focus().focusTarget(m_access[size_t(index)].serial, m_access[size_t(index)].name);
        afterEvents();
    }
    void accessTap(int index) {
        if (m_ended || index < 0 || index >= static_cast<int>(m_access.size())) return;
        if (!player().focus().focusTarget(m_access[size_t(index)].serial, m_access[size_t(index)].name))
            return;
        focusKey(true);
        focusKey(false);
    }

    void key(int code) { input({HostInput::Kind::Key, 0, 0, code}); }
    // Text the player handed over: a paste, a file picked or dropped on the page.
    void text(std::string t) { input({HostInput::Kind::Text, 0, 0, 0, std::move(t)}); }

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
        input({active ? HostInput::Kind::Activate : HostInput::Kind::Deactivate});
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
        s["scaleMode"] = scaleModeName(p.stage().scaleMode());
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
                Transform t = b.globalTransform();
                const Rect& rc = b.rect();
                buttons.push_back({{"name", b.name()},
                                   {"path", b.path()},
                                   {"x", t.mapX(rc.x)},
                                   {"y", t.mapY(rc.y)},
                                   {"w", rc.w * t.a},
                                   {"h", rc.h * t.d},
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
        // The comforts, and every text as drawn (a size on the stage), from a fresh draw: the
        // list of the last frame may point into fields that have gone since.
        auto focus = p.focus().current();
        s["comforts"] = {{"focus", focus && p.focus().visible() ? json(focus->name) : json(nullptr)},
                         {"reducedMotion", p.reducedMotion()},
                         {"fastForward", m_session->comforts() && m_session->comforts()->fastForwarding()},
                         {"frameRate", p.stage().frameRate()}};
        json access = json::array();
        for (const AccessibleButton& b : m_access)
            access.push_back({{"name", b.name}, {"label", b.label}, {"main", isMainAction(b.name)}});
        s["comforts"]["access"] = std::move(access);
        s["comforts"]["tapRule"] = {{"mainAction", kTapTargets.mainAction},
                                    {"otherControl", kTapTargets.otherControl},
                                    {"text", kTapTargets.text}};
        p.draw();
        json drawn = json::array();
        for (const DrawItem& d : p.drawList().items)
            if (d.op == DrawOp::Text && !d.text.empty())
                drawn.push_back(
                    {{"text", std::string(d.text)}, {"size", d.style.size}, {"y", d.y}, {"h", d.h}});
        s["drawnTexts"] = std::move(drawn);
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
        mgWebCallBack(-1);
        m_session->end();
    }

  private:
    Player& player() const { return *m_session->player(); }
    // The host's clock; with the manual clock it stands still and only step() moves the game.
    double now() const { return m_manualClock ? m_start : emscripten_get_now(); }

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

    // Delivered inside the browser's own event, so a link a tap opens counts as the player's
    // gesture and is not blocked as a pop-up.
    void input(const HostInput& in) {
        if (m_ended) return;
        m_loop->input(in, now());
        afterEvents();
    }

    // After anything the game did: the page calls back when the game is next due. While frames
    // come at the stage's rate that is the display's next refresh, which keeps them in step with
    // it; otherwise a timeout (the browser runs no animation frames for a hidden page).
    void afterEvents() {
        if (m_ended) return;
        if (m_platform.takeExitRequest()) {
            exitApp();
            if (m_ended) return;
        }
        double now = this->now(), wake = m_loop->wakeAt(now);
        if (m_loop->foreground() && wake - now < 1000)
            mgWebCallBack(0);
        else
            mgWebCallBack(std::isinf(wake) ? -1 : std::max(1.0, wake - now));
    }

    // After each frame shown: the page's buttons follow the stage's live ones, the page's focus
    // follows the ring, and new lines of text go to the live region.
    void updateAccess(const DrawList& frame) {
        Player& p = player();
        std::vector<AccessibleButton> buttons = accessibleButtons(p, frame);
        if (buttons != m_access) {
            nlohmann::json list = nlohmann::json::array();
            for (const AccessibleButton& b : buttons)
                list.push_back(
                    {{"label", b.label}, {"x", b.rect.x}, {"y", b.rect.y}, {"w", b.rect.w}, {"h", b.rect.h}});
            m_access = std::move(buttons);
            mgWebAccessButtons(list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
            m_accessFocus = -2;
        }
        int focus = -1;
        if (auto t = p.focus().current(); t && p.focus().visible())
            for (size_t i = 0; i < m_access.size(); ++i)
                if (m_access[i].serial == t->serial && m_access[i].name == t->name)
                    focus = static_cast<int>(i);
        if (focus != m_accessFocus) {
            m_accessFocus = focus;
            mgWebAccessFocus(focus);
        }
        std::vector<std::string> lines = m_narration.next(frame, m_access);
        if (!lines.empty()) {
            std::string said;
            for (const std::string& l : lines)
                said += (said.empty() ? "" : "\n") + l;
            mgWebAnnounce(said.c_str());
        }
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
        mgWebCallBack(-1);
        mgWebClose();
    }

    WebPlatform m_platform;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<HostLoop> m_loop;
    std::string m_debugText;
    std::vector<AccessibleButton> m_access; // what the page's buttons stand for, in their order
    int m_accessFocus = -2;
    Narration m_narration;
    bool m_hidden = false, m_blurred = false;
    bool m_titleMarked = false, m_ended = false;
    bool m_manualClock = false;
    double m_start = 0;
};

WebHost* g_host = nullptr;

} // namespace
} // namespace mg::web

extern "C" {
EMSCRIPTEN_KEEPALIVE void mg_web_pointer(int kind, float x, float y) { mg::web::g_host->pointer(kind, x, y); }
EMSCRIPTEN_KEEPALIVE void mg_web_key(int code) { mg::web::g_host->key(code); }
// The page's string (malloc'd) becomes the game's; it is freed here.
EMSCRIPTEN_KEEPALIVE void mg_web_text(char* text) { mg::web::g_host->text(mg::web::takeString(text)); }
EMSCRIPTEN_KEEPALIVE void mg_web_navigate(int key) { mg::web::g_host->navigate(key); }
EMSCRIPTEN_KEEPALIVE void mg_web_focus_key(int down) { mg::web::g_host->focusKey(down != 0); }
EMSCRIPTEN_KEEPALIVE void mg_web_fast_forward(int held) { mg::web::g_host->fastForward(held != 0); }
EMSCRIPTEN_KEEPALIVE void mg_web_wheel(float dy) { mg::web::g_host->wheel(dy); }
EMSCRIPTEN_KEEPALIVE void mg_web_reduced_motion(int on) { mg::web::g_host->reducedMotion(on != 0); }
EMSCRIPTEN_KEEPALIVE void mg_web_access_focus(int index) { mg::web::g_host->accessFocus(index); }
EMSCRIPTEN_KEEPALIVE void mg_web_access_tap(int index) { mg::web::g_host->accessTap(index); }
EMSCRIPTEN_KEEPALIVE void mg_web_lifecycle(int what) { mg::web::g_host->lifecycle(what); }
EMSCRIPTEN_KEEPALIVE void mg_web_redraw() { mg::web::g_host->redraw(); }
EMSCRIPTEN_KEEPALIVE void mg_web_frame() { mg::web::g_host->frame(); }
EMSCRIPTEN_KEEPALIVE void mg_web_step(int ticks) { mg::web::g_host->step(ticks); }
EMSCRIPTEN_KEEPALIVE const char* mg_web_debug_state() { return mg::web::g_host->debugStateText(); }
// The page's audio pump: the next n samples of the mix.
EMSCRIPTEN_KEEPALIVE const float* mg_web_audio(int n) { return mg::web::g_host->platform().renderAudio(n); }
}

int main() {
    // Lives as long as the page: the runtime never exits, and the page's listeners call into it.
    mg::web::g_host = new mg::web::WebHost();
    mg::web::g_host->start();
    return 0;
}
