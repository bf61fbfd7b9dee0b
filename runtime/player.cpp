/*
 * Runs a clip tree frame by frame: input becomes closures in one queue, and a tick delivers them,
 * advances the playing clips, sends the enter-frame event, delivers what that queued, and redraws
 * if something was marked changed. Stepping in real time wraps this with a clock and decides
 * between a frame, a delivery alone and nothing. A pressed button is remembered by serial number
 * rather than pointer, since scripts may remove it before the release. Retired objects wait in a
 * graveyard until the outermost tick or delivery ends. Starting comes first, because a tick
 * without a root does nothing.
 */
#include "runtime/player.h"

#include <algorithm>
#include <cmath>

#include "runtime/art.h"
#include "runtime/effects.h"
#include "runtime/timer.h"
#include "runtime/trace.h"

namespace mg {

namespace {
// The player constructed last, or null; not owned. It lets code without a player reference reach
// the application object.
Player* g_current = nullptr;
}

Application* Application::current() { return g_current ? &g_current->app() : nullptr; }

Player::Player(Platform& platform, const ContentLibrary& content, const ClassRegistry& classes)
    : m_platform(platform), m_content(content), m_classes(classes),
      m_stage(*this, content.stageWidth, content.stageHeight, content.frameRate), m_app(*this),
      m_sound(*this), m_stores(platform), m_lifeline(std::make_shared<Player*>(this)) {
    g_current = this;
    // The sink captures this player, so the destructor has to put the previous one back before the
    // object is gone.
    m_previousSink = setTraceSink([this](const std::string& line) { m_platform.debugOutput(line); });
}

Player::~Player() {
    // Children may refer to the player while they go; take the tree down first.
    m_root.reset();
    m_graveyard.clear();
    // Timers are held by raw pointer and not owned here. They are marked stopped so that one that
    // outlives the player does not count as running.
    for (Timer* t : m_timers)
        t->m_running = false;
    m_timers.clear();
    *m_lifeline = nullptr;
    setTraceSink(std::move(m_previousSink));
    // A player created later may have taken this place; its pointer is left alone.
    if (g_current == this) g_current = nullptr;
}

void Player::start() {
    const ClipDef* d = m_content.clip(m_content.rootClass);
    // With no root clip the player stays rootless: ticks return at once and no frames are asked
    // for.
    if (!d) {
        trace("Error: the content has no root clip \"" + m_content.rootClass + "\"");
        return;
    }
    // Marks the setup as a tick, so a delivery started by a first-frame script is a nested one and
    // does not empty the graveyard under that script.
    m_inTick = true;
    m_root = m_classes.create(ClipInit{*this, *d});
    for (const Placement& p : d->placements) {
        // The root enters frame 1 without an advance, so the placements that cover frame 1 are
        // instantiated here by hand, before its scripts run.
        if (!p.spans(1)) continue;
        auto child = m_root->instantiate(p);
        if (!child) continue;
        if (child->kind() == Kind::Clip) m_root->m_bornWith.push_back(static_cast<Clip*>(child.get()));
        m_root->m_children.push_back(std::move(child));
    }
    m_root->runFirstFrameScripts();
    m_inTick = false;
    m_graveyard.clear();
    // Forces the first picture to be drawn and presented even if no script marked a change.
    m_changed = true;
    finishFrame();
    m_stage.takeRearm(); // the first frame's period starts now, whatever frame 1 set
    m_nextFrame = m_clock + m_stage.framePeriodMs();
}

bool Player::shutdown() {
    // Dispatched directly rather than queued, because the handlers' answer decides the return
    // value. After a cancelled exit nothing is flushed.
    Event e(EventType::Exiting, false, true);
    m_app.dispatchEvent(e);
    if (e.isDefaultPrevented()) return false;
    m_stores.flushAllChanged();
    return true;
}

void Player::postPointerDown(float x, float y) {
    // The observer hears of input when it is posted, while the effect waits in the queue. The
    // frame number it gets is therefore the count at arrival, not at delivery.
    observe({InputEvent::Kind::PointerDown, x, y, 0, {}});
    m_queue.emplace_back([this, x, y] { pointerDown(x, y); });
}
void Player::postPointerUp(float x, float y) {
    observe({InputEvent::Kind::PointerUp, x, y, 0, {}});
    m_queue.emplace_back([this, x, y] { pointerUp(x, y); });
}
void Player::postKeyDown(int keyCode) {
    observe({InputEvent::Kind::Key, 0, 0, keyCode, {}});
    m_queue.emplace_back([this, keyCode] {
        Event e(EventType::KeyDown, false, true);
        e.keyCode = keyCode;
        m_app.dispatchEvent(e);
    });
}
void Player::postActivate() {
    observe({InputEvent::Kind::Activate, 0, 0, 0, {}});
    m_queue.emplace_back([this] {
        Event e(EventType::Activate);
        m_app.dispatchEvent(e);
    });
}
void Player::postDeactivate() {
    observe({InputEvent::Kind::Deactivate, 0, 0, 0, {}});
    m_queue.emplace_back([this] {
        Event e(EventType::Deactivate);
        m_app.dispatchEvent(e);
    });
}
void Player::postInvoke() {
    m_queue.emplace_back([this] {
        Event e(EventType::Invoke);
        m_app.dispatchEvent(e);
    });
}
void Player::postTextIn(std::string text) {
    observe({InputEvent::Kind::TextIn, 0, 0, 0, text});
    m_queue.emplace_back([this, text = std::move(text)] {
        Event e(EventType::TextIn);
        e.text = text;
        m_app.dispatchEvent(e);
    });
}
void Player::postCall(std::function<void()> fn) { m_queue.push_back(std::move(fn)); }

void Player::postPointerMove(float x, float y) {
    m_queue.emplace_back([this, x, y] {
        // The hovered button is compared before and after the move, so a pointer gliding within
        // one button, or over empty stage, costs no redraw.
        uint64_t before = hoveredSerial();
        m_pointerX = x;
        m_pointerY = y;
        m_hovering = true;
        if (hoveredSerial() != before) m_changed = true;
        Event e(EventType::StageMove);
        e.stageX = x;
        e.stageY = y;
        m_stage.dispatchEvent(e);
    });
}

// The runner receives the frame as a function and decides how often to call it; without a runner
// it is exactly one tick.
void Player::runFramePeriod() {
    if (m_frameRunner)
        m_frameRunner([this] { tick(); });
    else
        tick();
}

void Player::postFastForwardKey(bool held) {
    m_queue.emplace_back([this, held] { m_fastForwardKey = held; });
}

void Player::postPointerLeave() {
    m_queue.emplace_back([this] {
        // Has to be read before the flag is cleared, since nothing counts as hovered afterwards
        // and the change would go unnoticed.
        if (hoveredSerial() != 0) m_changed = true;
        m_hovering = false;
    });
}

void Player::postWheel(float deltaY) {
    m_queue.emplace_back([this, deltaY] {
        Event e(EventType::Wheel);
        e.deltaY = deltaY;
        e.stageX = m_pointerX;
        e.stageY = m_pointerY;
        m_stage.dispatchEvent(e);
    });
}

void Player::postNavigate(NavKey key) {
    m_queue.emplace_back([this, key] {
        Event e(EventType::Navigate, false, true);
        e.keyCode = static_cast<int>(key);
        // Listeners on the stage see the key first; the ring moves only when the dispatch returns
        // true.
        if (m_stage.dispatchEvent(e)) m_focus.navigate(key);
    });
}

void Player::postFocusPress(bool down) {
    m_queue.emplace_back([this, down] {
        if (down)
            m_focus.press();
        else
            m_focus.release();
    });
}

// Searches the whole tree for the serial, so the answer is null once the button has left it. Zero
// means no button and is answered without a walk.
Button* Player::buttonBySerial(uint64_t serial) const {
    Button* found = nullptr;
    if (serial == 0) return nullptr;
    walk([&](DisplayObject& o) {
        if (!found && o.kind() == Kind::Button && o.serial() == serial) found = static_cast<Button*>(&o);
    });
    return found;
}

void Player::pressButton(uint64_t serial) {
    Button* b = buttonBySerial(serial);
    if (!b || !b->onStage()) return;
    m_downSerial = serial;
    m_changed = true;
    Event e(EventType::MouseDown);
    e.target = b;
    b->dispatchEvent(e);
}

void Player::releaseButton() {
    uint64_t down = m_downSerial;
    // Cleared before the click goes out, so handlers already see nothing pressed, and the redraw
    // happens even if the button is gone.
    m_downSerial = 0;
    m_changed = true;
    Button* b = buttonBySerial(down);
    if (!b || !b->onStage()) return;
    Event e(EventType::Click);
    e.target = b;
    b->dispatchEvent(e);
}

uint64_t Player::hoveredSerial() const {
    // While an overlay is up the buttons beneath it cannot be hovered, just as they cannot be
    // pressed.
    if (!m_hovering || !m_overlays.empty()) return 0;
    Button* b = hitTest(m_pointerX, m_pointerY);
    return b ? b->serial() : 0;
}

void Player::setSystemReducedMotion(bool on) {
    if (on == m_systemReducedMotion) return;
    m_systemReducedMotion = on;
    m_changed = true;
}

void Player::setMotionPreference(std::optional<bool> reduced) {
    if (reduced == m_motionPreference) return;
    m_motionPreference = reduced;
    m_changed = true;
}

// An id already present is replaced in place and keeps its position in the drawing order; a new id
// is drawn after the others.
void Player::setDecoration(const std::string& id, DrawList list) {
    for (auto& [k, v] : m_decorations)
        if (k == id) {
            v = std::move(list);
            m_changed = true;
            return;
        }
    m_decorations.emplace_back(id, std::move(list));
    m_changed = true;
}

void Player::clearDecoration(const std::string& id) {
    auto n = m_decorations.size();
    std::erase_if(m_decorations, [&](auto& p) { return p.first == id; });
    if (n != m_decorations.size()) m_changed = true;
}

void Player::dispatchPending() {
    // A handler may call this again, or a tick may be running. Only the outermost call, outside a
    // tick, reports the delivery to the observer and frees retired objects; a nested one could
    // free an object whose script is still on the call stack.
    bool outer = !m_inTick;
    if (m_undelivered) {
        if (outer) observe({InputEvent::Kind::Delivered, 0, 0, 0, {}});
        m_undelivered = false;
    }
    m_inTick = true;
    while (!m_queue.empty()) {
        // Taken off the queue before it runs, because the function may post more events or deliver
        // the queue itself. Events posted meanwhile are delivered in this same loop.
        std::function<void()> fn = std::move(m_queue.front());
        m_queue.pop_front();
        fn();
    }
    if (outer) {
        m_inTick = false;
        m_graveyard.clear();
    }
}

// Lists the clip and all clips below it, parents before children, and clears their jump marks so
// that a mark seen later in the tick was set during it.
void Player::snapshot(Clip* c) {
    c->m_jumped = false;
    m_snapshot.push_back(c);
    for (auto& child : c->m_children)
        if (child->kind() == Kind::Clip) snapshot(static_cast<Clip*>(child.get()));
}

void Player::tick() {
    if (!m_root) return;
    m_inTick = true;
    m_snapshot.clear();
    snapshot(m_root.get());
    dispatchPending();
    // The list was taken before the events were delivered, so a clip created by a handler does not
    // advance in the tick that made it. A retired clip is still allocated here and is passed over
    // by the stage test. A clip that jumped is already on its new frame and must not move one
    // further.
    for (Clip* c : m_snapshot)
        if (c->onStage() && c->m_playing && !c->m_jumped) c->advance();
    m_sound.expire(m_clock);
    // Counted before the enter-frame event, so its listeners read a number that includes this
    // frame.
    ++m_ticks;
    Event enter(EventType::EnterFrame);
    m_stage.dispatchEvent(enter);
    // Events queued by the advancing clips or the enter-frame listeners are delivered now, so
    // their effects show in this frame's picture.
    dispatchPending();
    m_inTick = false;
    m_snapshot.clear();
    m_graveyard.clear();
    finishFrame();
}

void Player::finishFrame() {
    // Kept apart from the change flag, which is reset below, so the host can still ask afterwards
    // whether the frame changed anything.
    m_lastDirty = m_changed;
    if (m_changed) {
        draw();
        m_platform.present(m_draw);
    }
    m_changed = false;
}

void Player::advanceClock(double ms) {
    // Written this way round so that NaN is refused along with zero and negative times; the clock
    // never runs backwards.
    if (!(ms > 0)) return;
    m_clock += ms;
    // Timers that fell behind (a long stall, the background) fire once and re-align, as a
    // starved timer does, rather than queueing every missed period.
    auto timers = m_timers;
    for (Timer* t : timers) {
        if (!t->m_running || t->m_due > m_clock) continue;
        // With a period of 100 and due at 1000, a clock at 1030 gives 1100, which keeps the
        // rhythm. A clock at 1350 leaves 1100 in the past, so the next firing is put at 1450.
        t->m_due += t->m_period;
        if (t->m_due <= m_clock) t->m_due = m_clock + t->m_period;
        m_queue.emplace_back([this, t] {
            // An earlier event in the queue may have stopped or unregistered the timer. The list
            // is searched by address first, so the pointer is not followed unless the timer is
            // still registered.
            if (std::find(m_timers.begin(), m_timers.end(), t) != m_timers.end() && t->m_running) t->fire();
        });
    }
    m_sound.expire(m_clock);
}

StepDue Player::step(double elapsedMs) {
    advanceClock(elapsedMs);
    // A frame-rate write since the last step restarts the period from now, before the test below
    // can run a frame on the old schedule.
    if (m_stage.takeRearm()) m_nextFrame = m_clock + m_stage.framePeriodMs();
    bool framed = false, delivered = false;
    if (m_clock >= m_nextFrame) {
        // A frame of the cadence. When nothing would change it is not run; the cadence goes on.
        if (needsFrames()) {
            runFramePeriod();
            framed = true;
        } else if (hasPending()) {
            dispatchPending();
            delivered = true;
        }
        // Read after the frame, since its scripts may have changed the rate.
        double period = m_stage.framePeriodMs();
        if (m_stage.takeRearm()) {
            m_nextFrame = m_clock + period;
        } else {
            // Adding to the planned time rather than the clock stops small delays from piling up:
            // with a period of 40 and a frame planned at 100, a step at 105 plans 140. A step at
            // 300 would find 140 already past and plans 340.
            m_nextFrame += period;
            if (m_nextFrame <= m_clock) m_nextFrame = m_clock + period;
        }
    } else if (hasPending()) {
        dispatchPending(); // timers that fell due between frames
        delivered = true;
        if (m_stage.takeRearm()) m_nextFrame = m_clock + m_stage.framePeriodMs();
    }
    StepDue d = due();
    d.framed = framed;
    d.delivered = delivered;
    return d;
}

StepDue Player::due() const {
    StepDue d;
    d.playing = needsFrames();
    // A frame-rate write since the last step starts its period now.
    d.frameAt = m_stage.rearmPending() ? m_clock : m_nextFrame;
    // Takes the earliest running timer; if none runs, the initial infinity stands.
    for (const Timer* t : m_timers)
        if (t->m_running) d.timerAt = std::min(d.timerAt, t->m_due);
    return d;
}

bool Player::needsFrames() const {
    if (!m_root) return false;
    // The cheap tests come first; the tree is walked only when none of them settles the answer.
    if (m_changed || !m_queue.empty() || m_stage.hasEventListener(EventType::EnterFrame)) return true;
    bool playing = false;
    walk([&](DisplayObject& o) {
        if (!playing && o.kind() == Kind::Clip && o.onStage() && static_cast<Clip&>(o).isPlaying())
            playing = true;
    });
    return playing;
}

void Player::registerTimer(Timer* t) {
    // Registering twice has no effect; a second entry would make the timer fall due twice in one
    // clock advance.
    if (std::find(m_timers.begin(), m_timers.end(), t) == m_timers.end()) m_timers.push_back(t);
}
void Player::unregisterTimer(Timer* t) { std::erase(m_timers, t); }

void Player::retire(std::unique_ptr<DisplayObject> obj) {
    // Freed at the end of the tick or delivery, never while one of its scripts may be running.
    m_graveyard.push_back(std::move(obj));
}

void Player::pointerDown(float x, float y) {
    m_pointerDown = true;
    m_pointerX = x;
    m_pointerY = y;
    m_changed = true;
    m_focus.hide(); // the ring is for keys; a pointer player does not need it
    Event stageEvent(EventType::StageDown);
    stageEvent.stageX = x;
    stageEvent.stageY = y;
    // An overlay takes the press whole: neither a button nor the stage hears of it. The position
    // is kept because a tap needs the press and the release in the same hot area.
    if (!m_overlays.empty()) {
        m_overlayDown = true;
        m_downX = x;
        m_downY = y;
        for (auto& hot : m_overlays.back().second.hot)
            if (hot.rect.contains(x, y)) {
                m_sound.tapFeedback();
                break;
            }
        return;
    }
    Button* b = hitTest(x, y);
    // Set before any handler runs, and reset to 0 when the press hit no button, which is how a
    // finger held on the bare stage is recognised.
    m_downSerial = b ? b->serial() : 0;
    // A control that answers clicks as it is touched; one that is dead (no handler yet, as a
    // timed option before its window) stays quiet.
    if (b && (b->hasEventListener(EventType::Click) || b->hasEventListener(EventType::MouseDown)))
        m_sound.tapFeedback();
    if (b) {
        Event e(EventType::MouseDown);
        e.target = b;
        e.stageX = x;
        e.stageY = y;
        b->dispatchEvent(e);
    }
    // The button's handlers run first, then the stage's. On release the stage comes first.
    m_stage.dispatchEvent(stageEvent);
}

void Player::pointerUp(float x, float y) {
    m_pointerDown = false;
    m_pointerX = x;
    m_pointerY = y;
    m_changed = true;
    Event stageEvent(EventType::StageUp);
    stageEvent.stageX = x;
    stageEvent.stageY = y;
    // Sent before the overlays are looked at, so the stage hears of releases even while an overlay
    // is up, and a listener may raise or clear one before the test below.
    m_stage.dispatchEvent(stageEvent);
    if (m_overlayDown || !m_overlays.empty()) {
        bool wasDown = m_overlayDown;
        m_overlayDown = false;
        m_downSerial = 0;
        // If an overlay appeared after the press, that press was not its own and the release is
        // swallowed without a tap. If the overlay closed in between, the release does not fall
        // through to a button beneath.
        if (!wasDown || m_overlays.empty()) return;
        // The topmost overlay's hot area that holds both the down and the up.
        auto& top = m_overlays.back().second;
        for (auto& hot : top.hot) {
            if (hot.rect.contains(x, y) && hot.rect.contains(m_downX, m_downY)) {
                // Copied first, because the callback may clear or replace its own overlay and so
                // destroy the stored function while it runs. The loop must not touch the list
                // after the call.
                auto fn = hot.onTap;
                fn();
                break;
            }
        }
        return;
    }
    Button* b = hitTest(x, y);
    uint64_t down = m_downSerial;
    m_downSerial = 0;
    // A click needs the same instance under both press and release. Sliding off the button, or its
    // replacement by a new one in the same place, gives none.
    if (b && down != 0 && b->serial() == down) {
        Event e(EventType::Click);
        e.target = b;
        e.stageX = x;
        e.stageY = y;
        b->dispatchEvent(e);
    }
}

namespace {
// Visits a parent before its children and siblings in list order. The callback must not add or
// remove children, as the loop is iterating over them.
void walkTree(DisplayObject& o, const std::function<void(DisplayObject&)>& fn) {
    fn(o);
    if (o.kind() == Kind::Clip)
        for (auto& c : static_cast<Clip&>(o).children())
            walkTree(*c, fn);
}
} // namespace

void Player::walk(const std::function<void(DisplayObject&)>& fn) const {
    if (m_root) walkTree(*m_root, fn);
}

Button* Player::hitTest(float x, float y) const {
    // The walk follows the drawing order, so the last button that contains the point is the one
    // drawn on top; later hits overwrite earlier ones.
    Button* top = nullptr;
    walk([&](DisplayObject& o) {
        if (o.kind() != Kind::Button || !o.onStage()) return;
        auto& b = static_cast<Button&>(o);
        if (!b.hitTestable()) return;
        // The point in the button's own coordinates, whatever turns or scales its parents.
        Transform inverse;
        // A transform that cannot be inverted, such as a scale of zero, leaves no area to hit.
        if (!b.globalTransform().invert(inverse)) return;
        Point local = inverse.map(x, y);
        if (b.rect().contains(local.x, local.y)) top = &b;
    });
    return top;
}

// Replacing an overlay keeps its layer, while a new id goes on top and so becomes the one that
// takes the taps.
void Player::setOverlay(const std::string& id, Overlay overlay) {
    for (auto& [k, v] : m_overlays)
        if (k == id) {
            v = std::move(overlay);
            m_changed = true;
            return;
        }
    m_overlays.emplace_back(id, std::move(overlay));
    m_changed = true;
}

void Player::clearOverlay(const std::string& id) {
    auto n = m_overlays.size();
    std::erase_if(m_overlays, [&](auto& p) { return p.first == id; });
    if (n != m_overlays.size()) m_changed = true;
}

bool Player::hasOverlay(const std::string& id) const {
    return std::any_of(m_overlays.begin(), m_overlays.end(), [&](auto& p) { return p.first == id; });
}

// The returned pointer leads into the stored overlay and is valid until the overlays are next set
// or cleared.
const Overlay::Hot* Player::overlayControl(const std::string& name) const {
    if (m_overlays.empty()) return nullptr;
    for (auto& hot : m_overlays.back().second.hot)
        if (hot.name == name) return &hot;
    return nullptr;
}

std::vector<std::string> Player::overlayControls(const std::string& id) const {
    std::vector<std::string> out;
    for (auto& [k, o] : m_overlays)
        if (k == id)
            for (auto& hot : o.hot)
                if (!hot.name.empty()) out.push_back(hot.name);
    return out;
}

std::vector<std::string> Player::overlayIds() const {
    std::vector<std::string> out;
    for (auto& [k, v] : m_overlays)
        out.push_back(k);
    return out;
}

void Player::append(const DrawList& list) {
    // Items refer to points and contours by index, so they are shifted by what the list already
    // holds: with 12 points present, an offset of 3 becomes 15. Both bases are taken before
    // anything is added.
    int base = static_cast<int>(m_draw.points.size());
    int contourBase = static_cast<int>(m_draw.contours.size());
    for (DrawItem item : list.items) {
        if (item.op == DrawOp::Polygon || item.op == DrawOp::Path) item.pointOffset += base;
        if (item.op == DrawOp::Path) item.contourOffset += contourBase;
        m_draw.items.push_back(item);
    }
    m_draw.points.insert(m_draw.points.end(), list.points.begin(), list.points.end());
    m_draw.contours.insert(m_draw.contours.end(), list.contours.begin(), list.contours.end());
}

void Player::draw() {
    m_draw.clear();
    // Found once per picture, so that each button compares serials instead of repeating the hit
    // test.
    m_drawHover = hoveredSerial();
    m_painter.begin(m_draw);
    if (m_root) drawClip(*m_root, Transform{}, 1, 0);
    for (auto& [id, o] : m_overlays)
        append(o.list);
    for (auto& [id, d] : m_decorations)
        append(d);
    m_focus.emit(m_draw);
    // Texts the content wrote in no particular language are in the game's: its own words are
    // shown in that language where the content translates them; a text field keeps what the
    // scripts wrote.
    m_draw.language = textLanguage();
    for (DrawItem& item : m_draw.items) {
        // An item that already names its language keeps both its text and that language.
        if (item.op != DrawOp::Text || item.style.lang[0]) continue;
        if (!item.fromField)
            if (std::string_view t = m_content.translations.find(m_draw.language, item.text); !t.empty())
                item.text = t;
        setTextLanguage(item.style, m_draw.language);
    }
    // A separate pass, because start alignment depends on the final language, and items that
    // brought their own were skipped above.
    for (DrawItem& item : m_draw.items)
        if (item.op == DrawOp::Text && item.style.align == Align::Start)
            item.style.align = isRightToLeft(item.style.lang) ? Align::Right : Align::Left;
}

std::string Player::textLanguage() const {
    return m_textLanguage ? m_textLanguage() : m_platform.deviceLanguage();
}

// Each instance's seed comes from its place in the tree, so a placement entered again draws the
// same particles; a shake moves the clip and all it holds; flashes cover it.
void Player::drawClip(const Clip& c, const Transform& parent, float alpha, uint32_t seed) {
    const ClipDef& def = c.def();
    Transform t = parent;
    if (!def.shakes.empty()) {
        // The offset is applied inside the parent's transform, and everything below uses the
        // result, so children and flashes move with the shake.
        Point off = shakeOffset(def.shakes, c.currentFrame(), seed);
        t = parent.then(Transform::translate(off.x, off.y));
    }
    drawArt(m_painter, def.art, c.currentFrame(), t, alpha, seed);
    c.drawExtra(m_painter, t, alpha);
    for (auto& child : c.children()) {
        float a = 1;
        // A child's position and opacity come from its placement at this clip's current frame.
        // Opacity multiplies down the tree: 0.5 inside 0.5 gives 0.25.
        Transform ct = t.then(child->placement()->transformAt(c.currentFrame(), &a));
        a *= alpha;
        // Skips an invisible child together with everything under it.
        if (!(a > 0)) continue;
        switch (child->kind()) {
        case Kind::Clip:
            drawClip(static_cast<const Clip&>(*child), ct, a, instanceSeed(seed, child->depth()));
            break;
        case Kind::Button: {
            auto& b = static_cast<const Button&>(*child);
            // The press wins over the hover when both fall on the same button.
            ButtonLook look = b.serial() == m_downSerial  ? ButtonLook::Pressed
                              : b.serial() == m_drawHover ? ButtonLook::Hover
                                                          : ButtonLook::Idle;
            drawButton(m_painter, *b.placement(), b.rect(), b.label(), ct, a, look);
            break;
        }
        case Kind::Text: {
            auto& tf = static_cast<const TextField&>(*child);
            if (!tf.hidden() && !tf.text().empty()) {
                const size_t before = m_draw.items.size();
                emitText(tf.rect(), tf.text(), tf.style(), ct, m_draw, std::min(a, 1.0f));
                // The count is compared first because emitting may add no item, and the mark would
                // then land on an earlier one. Marked text is left untranslated by the language
                // pass.
                if (m_draw.items.size() > before) m_draw.items.back().fromField = true;
            }
            break;
        }
        }
    }
    if (!def.flashes.empty())
        drawFlashes(m_painter, def.flashes, c.currentFrame(), t, m_content.stageWidth, m_content.stageHeight);
}

} // namespace mg
