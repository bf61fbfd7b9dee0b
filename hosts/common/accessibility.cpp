/*
 * Turns a frame's drawn texts and the player's focus targets into labelled buttons and lines to
 * speak. Both results start from the texts in reading order, and both count a text as a button's
 * when its centre lies in the button's rectangle. Narration keeps the previous frame's texts, so
 * next expects to be called once for each frame, in order.
 */
#include "hosts/common/accessibility.h"

#include <algorithm>

#include "runtime/player.h"

namespace mg {

namespace {

struct Line {
    Rect box;
    std::string text;
};

float centreX(const Rect& r) { return r.x + r.w / 2; }
float centreY(const Rect& r) { return r.y + r.h / 2; }

// The frame's texts with their boxes, in reading order (top to bottom, then left to right).
std::vector<Line> lines(const DrawList& frame) {
    std::vector<Line> out;
    for (const DrawItem& d : frame.items) {
        if (d.op != DrawOp::Text || d.text.empty()) continue;
        Rect box{std::min(d.x, d.x + d.w), std::min(d.y, d.y + d.h), std::abs(d.w), std::abs(d.h)};
        out.push_back({box, std::string(d.text)});
    }
    std::stable_sort(out.begin(), out.end(), [](const Line& a, const Line& b) {
        // Centres no further apart than half the smaller height count as one row: with boxes 20
        // high, centres at 100 and 108 sort by x, 100 and 112 by y.
        if (std::abs(centreY(a.box) - centreY(b.box)) > std::min(a.box.h, b.box.h) / 2)
            return centreY(a.box) < centreY(b.box);
        return centreX(a.box) < centreX(b.box);
    });
    return out;
}

bool inside(const Rect& box, const Rect& r) { return r.contains(centreX(box), centreY(box)); }

const std::string* altOf(Player& player, uint64_t serial) {
    // Points into the placement, with no copy made, so it must not outlive it.
    const std::string* alt = nullptr;
    if (serial == 0) return nullptr;
    player.walk([&](DisplayObject& o) {
        if (!alt && o.kind() == Kind::Button && o.serial() == serial && o.placement() &&
            !o.placement()->alt.empty())
            alt = &o.placement()->alt;
    });
    return alt;
}

} // namespace

std::vector<AccessibleButton> accessibleButtons(Player& player, const DrawList& frame) {
    std::vector<AccessibleButton> out;
    std::vector<Line> texts = lines(frame);
    for (const FocusTarget& t : player.focus().targets()) {
        AccessibleButton b{t.serial, t.name, "", t.rect};
        if (const std::string* alt = altOf(player, t.serial)) {
            // The alt text is itself the key for the translation; when none is found it is used as
            // written.
            std::string_view said = player.content().translations.find(player.textLanguage(), *alt);
            b.label = said.empty() ? *alt : std::string(said);
        } else {
            for (const Line& l : texts)
                if (inside(l.box, t.rect)) b.label += (b.label.empty() ? "" : " ") + l.text;
        }
        if (b.label.empty()) b.label = t.name;
        out.push_back(std::move(b));
    }
    return out;
}

std::vector<std::string> Narration::next(const DrawList& frame,
                                         const std::vector<AccessibleButton>& buttons) {
    std::vector<std::string> now, fresh;
    for (const Line& l : lines(frame)) {
        bool onButton = std::any_of(buttons.begin(), buttons.end(),
                                    [&](const AccessibleButton& b) { return inside(l.box, b.rect); });
        if (onButton) continue;
        now.push_back(l.text);
        // Compared by text alone, so a line that moves stays silent, and one that leaves and comes
        // back is spoken again.
        if (std::find(m_shown.begin(), m_shown.end(), l.text) == m_shown.end()) fresh.push_back(l.text);
    }
    m_shown = std::move(now);
    return fresh;
}

} // namespace mg
