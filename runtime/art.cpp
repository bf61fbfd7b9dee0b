/*
 * Turns keyed shapes, buttons and text into draw items. drawArt hands each shape visible on the
 * frame to drawShape, which eases its keys, joins its transform and opacity to its parent's and
 * draws through the Painter. Groups and symbols go back to drawArt with the joined values, so
 * nested art composes by recursion. Text is appended to the Painter's output list by emitText,
 * which buttons use for their labels too.
 */
#include "runtime/art.h"

#include <algorithm>
#include <cmath>

#include "runtime/effects.h"
#include "runtime/keys.h"
#include "runtime/rig.h"

namespace mg {

namespace {

// Scales the colour's own alpha and cuts off the fraction: 200 at opacity 0.5 becomes 100. The
// clamp keeps an opacity above 1 from wrapping round in the byte.
Color withAlpha(Color c, float alpha) {
    c.a = static_cast<uint8_t>(std::clamp(c.a * alpha, 0.0f, 255.0f));
    return c;
}

} // namespace

ShapeKey interpolate(const Shape& s, int frame) { return interpolate(s.keys, frame); }

void drawArt(Painter& painter, const std::vector<Shape>& art, int frame, const Transform& t, float alpha,
             uint32_t seed) {
    // The seed is mixed with the index in the whole list, not among the visible shapes, so a shape
    // keeps its seed when others appear or hide.
    for (size_t i = 0; i < art.size(); ++i)
        if (art[i].visibleAt(frame)) drawShape(painter, art[i], frame, t, alpha, mixSeed(seed, uint32_t(i)));
}

void drawShape(Painter& painter, const Shape& s, int frame, const Transform& t, float parentAlpha,
               uint32_t seed) {
    ShapeKey k = interpolate(s.keys, frame);
    float alpha = parentAlpha * std::min(k.alpha, 1.0f);
    // Written as a negated test so that a NaN opacity is dropped too.
    if (!(alpha > 0)) return;
    Transform m = t.then(keyTransform(k));
    Color fill = withAlpha(s.fill, alpha), stroke = withAlpha(s.stroke, alpha);
    StrokeStyle st;
    st.width = s.strokeWidth;
    st.cap = s.cap;
    st.join = s.join;
    switch (s.type) {
    case ShapeType::Rect:
        painter.rect(0, 0, k.w, k.h, m, fill, stroke, st);
        break;
    case ShapeType::Ellipse:
        painter.ellipse(0, 0, k.w, k.h, m, fill, stroke, s.strokeWidth);
        break;
    case ShapeType::Line:
        // A line has no fill to show, so one without a width is drawn 2 wide instead of vanishing.
        if (!(st.width > 0)) st.width = 2;
        painter.line(0, 0, k.w, k.h, m, stroke, st);
        break;
    case ShapeType::Polygon: {
        // The points are a flat run of x, y pairs: 8 numbers make 4 corners.
        int n = static_cast<int>(s.points.size() / 2);
        painter.fillPolygon(s.points.data(), n, m, fill);
        painter.strokePolyline(s.points.data(), n, true, m, stroke, st);
        break;
    }
    case ShapeType::Path:
        if (s.path) {
            painter.fillPath(*s.path, m, fill);
            painter.strokePath(*s.path, m, stroke, st);
        }
        break;
    case ShapeType::Text: {
        TextStyle ts = s.style;
        // A fill that is not fully clear overrides the style's colour. The opacity is left to
        // emitText, since applying it here as well would count it twice.
        ts.color = s.fill.a ? s.fill : ts.color;
        emitText(Rect{0, 0, k.w, k.h}, s.text, ts, m, painter.out(), alpha);
        break;
    }
    case ShapeType::Figure:
        drawFigure(painter, s, k, frame, m, alpha, seed);
        break;
    case ShapeType::Group:
        drawArt(painter, s.children, frame, m, alpha, seed);
        break;
    case ShapeType::Symbol:
        if (s.symbol) drawArt(painter, s.symbol->art, s.symbol->frameFor(s, frame), m, alpha, seed);
        break;
    case ShapeType::Particles:
        // Particles stand in the art's own coordinates: each keeps where the emitter was when it
        // was born.
        if (s.particles)
            drawParticles(painter, s, *s.particles, frame, t, parentAlpha * std::min(k.alpha, 1.0f), seed);
        break;
    }
}

namespace {

Color mix(Color c, Color to, float u) {
    auto m = [u](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * u)); };
    return Color{m(c.r, to.r), m(c.g, to.g), m(c.b, to.b), c.a};
}

} // namespace

void drawButton(Painter& painter, const Placement& p, const Rect& r, const std::string& label,
                const Transform& t, float alpha, ButtonLook look) {
    if (!(alpha > 0)) return;
    StrokeStyle st;
    st.width = 2;
    st.join = LineJoin::Miter;
    Color edge = p.fill.a == 0 ? Color{0, 0, 0, 0} : Color{60, 45, 20, 255};
    // Held down, the face darkens and a shadow along its top edge makes it look sunk in; under
    // the mouse it lightens a little. A button with no face of its own shows neither.
    Color face = p.fill;
    if (look == ButtonLook::Pressed) face = mix(p.fill, Color{0, 0, 0, 255}, 0.22f);
    if (look == ButtonLook::Hover) face = mix(p.fill, Color{255, 255, 255, 255}, 0.3f);
    painter.rect(r.x, r.y, r.w, r.h, t, withAlpha(face, alpha), withAlpha(edge, alpha), st);
    if (look == ButtonLook::Pressed && p.fill.a != 0)
        painter.rect(r.x, r.y, r.w, std::min(r.h, 5.0f), t, withAlpha(Color{0, 0, 0, 70}, alpha),
                     Color{0, 0, 0, 0}, StrokeStyle{});
    if (!label.empty()) emitText(r, label, p.style, t, painter.out(), alpha);
}

void emitButton(const Placement& p, const Rect& r, const std::string& label, const Transform& t,
                DrawList& out) {
    // Uses a Painter of its own on the caller's list, and draws the idle look at full opacity.
    Painter painter;
    painter.begin(out);
    drawButton(painter, p, r, label, t, 1);
}

void emitText(const Rect& r, const std::string& text, const TextStyle& style, const Transform& t,
              DrawList& out, float alpha) {
    if (!(alpha > 0)) return;
    DrawItem d;
    d.op = DrawOp::Text;
    if (t.axisAligned()) {
        d.x = t.mapX(r.x);
        d.y = t.mapY(r.y);
        d.w = r.w * t.a;
        d.h = r.h * t.d;
        d.style = style;
        // The vertical scale may be negative in a mirrored transform, but a text size must not be.
        d.style.size = style.size * std::fabs(t.d);
    } else {
        // Text stays level: it takes the bounds of its turned box.
        Point c[4] = {t.map(r.x, r.y), t.map(r.x + r.w, r.y), t.map(r.x + r.w, r.y + r.h),
                      t.map(r.x, r.y + r.h)};
        // Grows a box round the four mapped corners: a box of 100 by 20 turned by 45 degrees gives
        // one of about 85 by 85.
        float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
        for (const Point& p : c) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        d.x = x0;
        d.y = y0;
        d.w = x1 - x0;
        d.h = y1 - y0;
        d.style = style;
        d.style.size = style.size * t.scaleFactor();
    }
    d.text = text;
    // Set after the style is copied in, or the copy would undo the opacity.
    d.style.color = withAlpha(style.color, alpha);
    d.fill = d.style.color;
    out.items.push_back(d);
}

} // namespace mg
