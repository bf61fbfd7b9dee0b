#include "runtime/art.h"

#include <algorithm>
#include <cmath>

#include "runtime/keys.h"

namespace mg {

namespace {

Color withAlpha(Color c, float alpha) {
    c.a = static_cast<uint8_t>(std::clamp(c.a * alpha, 0.0f, 255.0f));
    return c;
}

// A stick figure in the box (0, 0, w, h) of `t`, feet on the bottom edge. The frame animates
// walking.
void figure(Painter& painter, const Transform& t, const Shape& s, const ShapeKey& k, int frame, float alpha) {
    Color c = withAlpha(s.stroke.a ? s.stroke : Color{20, 20, 20, 255}, alpha);
    float h = k.h > 0 ? k.h : 120, w = k.w > 0 ? k.w : h * 0.5f;
    float cx = w / 2, foot = h;
    StrokeStyle st;
    st.width = s.strokeWidth > 0 ? s.strokeWidth : std::max(2.0f, h / 30);
    float lw = st.width;
    float head = h * 0.11f;
    const std::string& pose = s.pose;
    bool swing = (frame / 4) % 2 == 0;
    auto line = [&](float x1, float y1, float x2, float y2) { painter.line(x1, y1, x2, y2, t, c, st); };

    if (pose == "lie") {
        float y = foot - head;
        painter.ellipse(0, y - head, 2 * head, 2 * head, t, Color{0, 0, 0, 0}, c, lw);
        float bx = 2 * head;
        line(bx, y, bx + h * 0.45f, y);
        line(bx + h * 0.45f, y, bx + h * 0.8f, y - head * 0.6f);
        line(bx + h * 0.45f, y, bx + h * 0.8f, y + head * 0.4f);
        line(bx + h * 0.15f, y, bx + h * 0.3f, y - head);
        return;
    }

    float crouch = (pose == "sneak" || pose == "sit") ? 0.8f : 1.0f;
    float hip = foot - h * 0.42f * crouch;
    float neck = hip - h * 0.33f;
    float headCy = neck - head;
    float lean = (pose == "run") ? h * 0.08f : (pose == "fall" ? h * 0.2f : (pose == "sneak" ? h * 0.1f : 0));

    painter.ellipse(cx + lean - head, headCy - head, 2 * head, 2 * head, t,
                    Color{255, 255, 255, static_cast<uint8_t>(255 * std::clamp(alpha, 0.0f, 1.0f))}, c, lw);
    line(cx + lean, neck, cx, hip); // body

    float arm = h * 0.28f, leg = h * 0.42f * crouch;
    float shoulder = neck + h * 0.05f;
    if (pose == "cheer" || pose == "jump") {
        line(cx + lean, shoulder, cx - arm * 0.6f, shoulder - arm * 0.8f);
        line(cx + lean, shoulder, cx + arm * 0.6f, shoulder - arm * 0.8f);
    } else if (pose == "point") {
        line(cx + lean, shoulder, cx + arm, shoulder - arm * 0.1f);
        line(cx + lean, shoulder, cx - arm * 0.3f, shoulder + arm * 0.8f);
    } else if (pose == "fall") {
        line(cx + lean, shoulder, cx + lean + arm, shoulder - arm * 0.7f);
        line(cx + lean, shoulder, cx + lean - arm * 0.4f, shoulder - arm * 0.9f);
    } else {
        float sw = (pose == "walk" || pose == "run" || pose == "sneak") ? (swing ? 0.5f : -0.5f) : 0.25f;
        line(cx + lean, shoulder, cx + lean + arm * sw, shoulder + arm * 0.85f);
        line(cx + lean, shoulder, cx + lean - arm * sw, shoulder + arm * 0.85f);
    }
    if (pose == "sit") {
        line(cx, hip, cx + leg * 0.7f, hip);
        line(cx + leg * 0.7f, hip, cx + leg * 0.7f, foot);
    } else if (pose == "jump") {
        line(cx, hip, cx - leg * 0.5f, hip + leg * 0.5f);
        line(cx - leg * 0.5f, hip + leg * 0.5f, cx - leg * 0.1f, foot - leg * 0.1f);
        line(cx, hip, cx + leg * 0.5f, hip + leg * 0.5f);
        line(cx + leg * 0.5f, hip + leg * 0.5f, cx + leg * 0.2f, foot - leg * 0.1f);
    } else {
        float stride = (pose == "walk" || pose == "sneak") ? 0.35f : (pose == "run" ? 0.6f : 0.25f);
        float s1 = (pose == "walk" || pose == "run" || pose == "sneak") ? (swing ? stride : -stride) : stride;
        line(cx, hip, cx + leg * s1, foot);
        line(cx, hip, cx - leg * s1, foot);
    }
}

} // namespace

ShapeKey interpolate(const Shape& s, int frame) { return interpolate(s.keys, frame); }

void drawArt(Painter& painter, const std::vector<Shape>& art, int frame, const Transform& t, float alpha) {
    for (const Shape& s : art)
        if (s.visibleAt(frame)) drawShape(painter, s, frame, t, alpha);
}

void drawShape(Painter& painter, const Shape& s, int frame, const Transform& t, float parentAlpha) {
    ShapeKey k = interpolate(s.keys, frame);
    float alpha = parentAlpha * std::min(k.alpha, 1.0f);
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
        if (!(st.width > 0)) st.width = 2;
        painter.line(0, 0, k.w, k.h, m, stroke, st);
        break;
    case ShapeType::Polygon: {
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
        ts.color = s.fill.a ? s.fill : ts.color;
        emitText(Rect{0, 0, k.w, k.h}, s.text, ts, m, painter.out(), alpha);
        break;
    }
    case ShapeType::Figure:
        figure(painter, m, s, k, frame, alpha);
        break;
    case ShapeType::Group:
        drawArt(painter, s.children, frame, m, alpha);
        break;
    case ShapeType::Symbol:
        if (s.symbol) drawArt(painter, s.symbol->art, s.symbol->frameFor(s, frame), m, alpha);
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
        d.style.size = style.size * std::fabs(t.d);
    } else {
        // Text stays level: it takes the bounds of its turned box.
        Point c[4] = {t.map(r.x, r.y), t.map(r.x + r.w, r.y), t.map(r.x + r.w, r.y + r.h),
                      t.map(r.x, r.y + r.h)};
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
    d.style.color = withAlpha(style.color, alpha);
    d.fill = d.style.color;
    out.items.push_back(d);
}

} // namespace mg
