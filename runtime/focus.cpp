/*
 * Works out what can be focused now, moves the focus among those targets and turns an activation
 * key into a press and a release. The target list is rebuilt from the player whenever it is
 * needed; between calls the focus is remembered as a serial and a name, so nothing dangles when a
 * screen goes away. current() matches that memory against the fresh list, and navigate(), press()
 * and emit() go through it. A release acts only after a press that found a target.
 */
#include "runtime/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/painter.h"
#include "runtime/player.h"

namespace mg {

namespace {

float cx(const Rect& r) { return r.x + r.w / 2; }
float cy(const Rect& r) { return r.y + r.h / 2; }

// The button's rectangle on the stage: the box round its four corners.
Rect stageRect(const Button& b) {
    Transform t = b.globalTransform();
    const Rect& r = b.rect();
    Point c[] = {t.map(r.x, r.y), t.map(r.x + r.w, r.y), t.map(r.x, r.y + r.h), t.map(r.x + r.w, r.y + r.h)};
    float x0 = c[0].x, x1 = x0, y0 = c[0].y, y1 = y0;
    // Rotation can make any corner the outermost one: a 10 by 10 button turned 45 degrees gets a
    // box about 14.1 on a side.
    for (const Point& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Reading order: rows from the top, left to right within a row.
void sortReadingOrder(std::vector<FocusTarget>& v) {
    std::stable_sort(v.begin(), v.end(),
                     [](const FocusTarget& a, const FocusTarget& b) { return cy(a.rect) < cy(b.rect); });
    size_t start = 0;
    while (start < v.size()) {
        size_t end = start + 1;
        while (end < v.size()) {
            const Rect& a = v[end - 1].rect;
            const Rect& b = v[end].rect;
            // Each button is compared with the one before it, not with the row's first, so rows
            // chain: with heights of 40, centres at 100, 115 and 130 form one row. This relies on
            // the sort by height on the stage above, and the left-to-right sort must wait until
            // the row's end is known.
            if (std::fabs(cy(a) - cy(b)) > std::min(a.h, b.h) / 2) break;
            ++end;
        }
        std::stable_sort(v.begin() + long(start), v.begin() + long(end),
                         [](const FocusTarget& a, const FocusTarget& b) { return cx(a.rect) < cx(b.rect); });
        start = end;
    }
}

void ring(DrawList& out, const Rect& r, float grow, float width, Color c) {
    Painter painter;
    painter.begin(out);
    StrokeStyle st;
    st.width = width;
    st.join = LineJoin::Miter;
    painter.rect(r.x - grow, r.y - grow, r.w + 2 * grow, r.h + 2 * grow, Transform{}, Color{0, 0, 0, 0}, c,
                 st);
}

// Where the ring lands on a screen: its main action, the largest target (the first of equals).
const FocusTarget& primary(const std::vector<FocusTarget>& all) {
    // The list must not be empty; callers check that first.
    const FocusTarget* best = &all.front();
    for (const FocusTarget& t : all)
        if (t.rect.w * t.rect.h > best->rect.w * best->rect.h) best = &t;
    return *best;
}

} // namespace

std::vector<FocusTarget> FocusRing::targets() const {
    std::vector<FocusTarget> out;
    if (const Overlay* top = m_player.topOverlay()) {
        // A layer's control has serial 0, so its name is its whole identity, and one without a
        // name couldn't be found again.
        for (const Overlay::Hot& hot : top->hot)
            if (!hot.name.empty() && hot.rect.w > 0 && hot.rect.h > 0)
                out.push_back({hot.rect, hot.name, "", 0, false});
    } else {
        m_player.walk([&](DisplayObject& o) {
            if (o.kind() != Kind::Button || !o.onStage()) return;
            auto& b = static_cast<Button&>(o);
            bool tap = b.hasEventListener(EventType::Click), press = b.hasEventListener(EventType::MouseDown);
            if (!(tap || press) || !b.hitTestable()) return;
            Rect r = stageRect(b);
            if (r.w <= 0 || r.h <= 0) return;
            if (m_player.hitTest(cx(r), cy(r)) != &b) return; // covered: out of a finger's reach too
            out.push_back({r, b.name(), b.path(), b.serial(), press && !tap});
        });
    }
    sortReadingOrder(out);
    return out;
}

std::optional<FocusTarget> FocusRing::current() {
    if (!m_has && !m_visible) return std::nullopt;
    auto all = targets();
    if (m_has)
        for (auto& t : all)
            if (t.serial == m_serial && t.name == m_name) return t;
    // Forget the lost target even when the ring is hidden or nothing can take the focus.
    m_has = false;
    if (!m_visible || all.empty()) return std::nullopt;
    // The focused button went with its screen: a keyboard player lands on the new screen's main
    // action.
    set(primary(all));
    return primary(all);
}

void FocusRing::set(const FocusTarget& t) {
    // Setting the same target again asks for no redraw.
    if (m_has && t.serial == m_serial && t.name == m_name) return;
    m_has = true;
    m_serial = t.serial;
    m_name = t.name;
    m_player.markDirty();
}

// The focus itself is kept, so the next key shows the ring where it was if that target still
// exists.
void FocusRing::hide() {
    if (!m_visible) return;
    m_visible = false;
    m_player.markDirty();
}

bool FocusRing::focusTarget(uint64_t serial, const std::string& name) {
    // A button is matched by its serial alone; the name decides only for layer controls, which
    // share serial 0.
    for (auto& t : targets())
        if (t.serial == serial && (serial != 0 || t.name == name)) {
            set(t);
            if (!m_visible) m_visible = true, m_player.markDirty();
            return true;
        }
    return false;
}

void FocusRing::navigate(NavKey key) {
    auto all = targets();
    bool wasVisible = m_visible;
    // The ring must be visible before current() runs, because current() picks the main action only
    // for a visible ring.
    if (!m_visible) {
        m_visible = true;
        m_player.markDirty();
    }
    if (all.empty()) return;
    auto cur = current();
    if (!cur) {
        set(primary(all));
        return;
    }
    if (!wasVisible) return; // the first key shows where the ring is
    size_t i = 0;
    while (i < all.size() && !(all[i] == *cur))
        ++i;
    switch (key) {
    case NavKey::Next:
        set(all[(i + 1) % all.size()]);
        return;
    // The size is added before subtracting because the index is unsigned: from 0 of 3, (0 + 3 - 1)
    // % 3 gives 2, the last.
    case NavKey::Previous:
        set(all[(i + all.size() - 1) % all.size()]);
        return;
    default:
        break;
    }
    float dx = key == NavKey::Left ? -1.f : key == NavKey::Right ? 1.f : 0.f;
    float dy = key == NavKey::Up ? -1.f : key == NavKey::Down ? 1.f : 0.f;
    const FocusTarget* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (auto& t : all) {
        if (t == *cur) continue;
        float ox = cx(t.rect) - cx(cur->rect), oy = cy(t.rect) - cy(cur->rect);
        float along = ox * dx + oy * dy;
        if (along <= 1) continue; // not on that side
        float across = std::fabs(dx != 0 ? oy : ox);
        // Going right, a target 100 along and 0 across scores 100 and beats one 60 along and 30
        // across, which scores 120. Equal scores keep the earlier one in reading order.
        float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    if (best) set(*best);
}

void FocusRing::press() {
    // A repeated key-down is ignored until the release.
    if (m_pressing) return;
    auto cur = current();
    if (!cur) return;
    if (!m_visible) {
        m_visible = true;
        m_player.markDirty();
    }
    m_pressing = true;
    // A layer's control does nothing until the key comes up; a button gets its pointer press now.
    if (cur->serial == 0)
        m_pressedControl = cur->name;
    else
        m_player.pressButton(cur->serial);
}

void FocusRing::release() {
    if (!m_pressing) return;
    m_pressing = false;
    if (!m_pressedControl.empty()) {
        std::string name = std::move(m_pressedControl);
        m_pressedControl.clear();
        if (const Overlay::Hot* hot = m_player.overlayControl(name)) {
            // The handler is copied before it runs, since a tap that closes the layer could
            // destroy the one stored in it.
            auto fn = hot->onTap;
            fn();
        }
        return;
    }
    m_player.releaseButton();
}

void FocusRing::emit(DrawList& out) {
    if (!m_visible) return;
    // Drawing can move the focus too, when the old target has gone.
    auto cur = current();
    if (!cur) return;
    // Two bands, light inside dark, so the ring shows on light art and on dark.
    ring(out, cur->rect, 3, 3, Color{255, 255, 255, 255});
    // Strokes are centred on their edge, so the light band covers 1.5 to 4.5 pixels outside the
    // target and this one 4.5 to 7.5: they touch without overlapping.
    ring(out, cur->rect, 6, 3, Color{31, 34, 51, 255});
}

} // namespace mg
