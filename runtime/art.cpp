#include "runtime/art.h"

#include <algorithm>
#include <cmath>

namespace mg {

namespace {

float lerp(float a, float b, float u) { return a + (b - a) * u; }

Color withAlpha(Color c, float alpha) {
    c.a = static_cast<uint8_t>(std::clamp(c.a * alpha, 0.0f, 255.0f));
    return c;
}

void line(DrawList& out, const Transform& t, float x1, float y1, float x2, float y2, Color c, float width) {
    DrawItem d;
    d.op = DrawOp::Line;
    d.x = t.mapX(x1);
    d.y = t.mapY(y1);
    d.w = t.mapX(x2) - d.x;
    d.h = t.mapY(y2) - d.y;
    d.stroke = c;
    d.strokeWidth = width * std::fabs(t.sx);
    out.items.push_back(d);
}

// A stick figure in the box (x, y, w, h), feet on the bottom edge. `phase` animates walking.
void figure(DrawList& out, const Transform& t, const Shape& s, const ShapeKey& k, int frame) {
    Color c = withAlpha(s.stroke.a ? s.stroke : Color{20, 20, 20, 255}, k.alpha);
    float h = k.h > 0 ? k.h : 120, w = k.w > 0 ? k.w : h * 0.5f;
    float cx = k.x + w / 2, foot = k.y + h;
    float lw = s.strokeWidth > 0 ? s.strokeWidth : std::max(2.0f, h / 30);
    float head = h * 0.11f;
    const std::string& pose = s.pose;
    bool swing = (frame / 4) % 2 == 0;

    if (pose == "lie") {
        float y = foot - head;
        DrawItem hd;
        hd.op = DrawOp::Ellipse;
        hd.x = t.mapX(k.x);
        hd.y = t.mapY(y - head);
        hd.w = 2 * head * t.sx;
        hd.h = 2 * head * t.sy;
        hd.stroke = c;
        hd.strokeWidth = lw * t.sx;
        out.items.push_back(hd);
        float bx = k.x + 2 * head;
        line(out, t, bx, y, bx + h * 0.45f, y, c, lw);
        line(out, t, bx + h * 0.45f, y, bx + h * 0.8f, y - head * 0.6f, c, lw);
        line(out, t, bx + h * 0.45f, y, bx + h * 0.8f, y + head * 0.4f, c, lw);
        line(out, t, bx + h * 0.15f, y, bx + h * 0.3f, y - head, c, lw);
        return;
    }

    float crouch = (pose == "sneak" || pose == "sit") ? 0.8f : 1.0f;
    float hip = foot - h * 0.42f * crouch;
    float neck = hip - h * 0.33f;
    float headCy = neck - head;
    float lean = (pose == "run") ? h * 0.08f : (pose == "fall" ? h * 0.2f : (pose == "sneak" ? h * 0.1f : 0));

    DrawItem hd;
    hd.op = DrawOp::Ellipse;
    hd.x = t.mapX(cx + lean - head);
    hd.y = t.mapY(headCy - head);
    hd.w = 2 * head * t.sx;
    hd.h = 2 * head * t.sy;
    hd.stroke = c;
    hd.fill = Color{255, 255, 255, static_cast<uint8_t>(255 * k.alpha)};
    hd.strokeWidth = lw * t.sx;
    out.items.push_back(hd);
    line(out, t, cx + lean, neck, cx, hip, c, lw); // body

    float arm = h * 0.28f, leg = h * 0.42f * crouch;
    float shoulder = neck + h * 0.05f;
    if (pose == "cheer" || pose == "jump") {
        line(out, t, cx + lean, shoulder, cx - arm * 0.6f, shoulder - arm * 0.8f, c, lw);
        line(out, t, cx + lean, shoulder, cx + arm * 0.6f, shoulder - arm * 0.8f, c, lw);
    } else if (pose == "point") {
        line(out, t, cx + lean, shoulder, cx + arm, shoulder - arm * 0.1f, c, lw);
        line(out, t, cx + lean, shoulder, cx - arm * 0.3f, shoulder + arm * 0.8f, c, lw);
    } else if (pose == "fall") {
        line(out, t, cx + lean, shoulder, cx + lean + arm, shoulder - arm * 0.7f, c, lw);
        line(out, t, cx + lean, shoulder, cx + lean - arm * 0.4f, shoulder - arm * 0.9f, c, lw);
    } else {
        float sw = (pose == "walk" || pose == "run" || pose == "sneak") ? (swing ? 0.5f : -0.5f) : 0.25f;
        line(out, t, cx + lean, shoulder, cx + lean + arm * sw, shoulder + arm * 0.85f, c, lw);
        line(out, t, cx + lean, shoulder, cx + lean - arm * sw, shoulder + arm * 0.85f, c, lw);
    }
    if (pose == "sit") {
        line(out, t, cx, hip, cx + leg * 0.7f, hip, c, lw);
        line(out, t, cx + leg * 0.7f, hip, cx + leg * 0.7f, foot, c, lw);
    } else if (pose == "jump") {
        line(out, t, cx, hip, cx - leg * 0.5f, hip + leg * 0.5f, c, lw);
        line(out, t, cx - leg * 0.5f, hip + leg * 0.5f, cx - leg * 0.1f, foot - leg * 0.1f, c, lw);
        line(out, t, cx, hip, cx + leg * 0.5f, hip + leg * 0.5f, c, lw);
        line(out, t, cx + leg * 0.5f, hip + leg * 0.5f, cx + leg * 0.2f, foot - leg * 0.1f, c, lw);
    } else {
        float stride = (pose == "walk" || pose == "sneak") ? 0.35f : (pose == "run" ? 0.6f : 0.25f);
        float s1 = (pose == "walk" || pose == "run" || pose == "sneak") ? (swing ? stride : -stride) : stride;
        line(out, t, cx, hip, cx + leg * s1, foot, c, lw);
        line(out, t, cx, hip, cx - leg * s1, foot, c, lw);
    }
}

} // namespace

ShapeKey interpolate(const Shape& s, int frame) {
    if (s.keys.empty()) return {};
    if (frame <= s.keys.front().frame) return s.keys.front();
    if (frame >= s.keys.back().frame) return s.keys.back();
    for (size_t i = 1; i < s.keys.size(); ++i) {
        const ShapeKey& b = s.keys[i];
        if (frame > b.frame) continue;
        const ShapeKey& a = s.keys[i - 1];
        float u = b.frame == a.frame ? 1.0f : float(frame - a.frame) / float(b.frame - a.frame);
        ShapeKey k;
        k.frame = frame;
        k.x = lerp(a.x, b.x, u);
        k.y = lerp(a.y, b.y, u);
        k.w = lerp(a.w, b.w, u);
        k.h = lerp(a.h, b.h, u);
        k.alpha = lerp(a.alpha, b.alpha, u);
        return k;
    }
    return s.keys.back();
}

void emitShape(const Shape& s, int frame, const Transform& t, DrawList& out) {
    ShapeKey k = interpolate(s, frame);
    if (k.alpha <= 0) return;
    DrawItem d;
    d.fill = withAlpha(s.fill, k.alpha);
    d.stroke = withAlpha(s.stroke, k.alpha);
    d.strokeWidth = s.strokeWidth * std::fabs(t.sx);
    switch (s.type) {
    case ShapeType::Rect:
    case ShapeType::Ellipse:
        d.op = s.type == ShapeType::Rect ? DrawOp::Rect : DrawOp::Ellipse;
        d.x = t.mapX(k.x);
        d.y = t.mapY(k.y);
        d.w = k.w * t.sx;
        d.h = k.h * t.sy;
        out.items.push_back(d);
        break;
    case ShapeType::Line:
        line(out, t, k.x, k.y, k.x + k.w, k.y + k.h, d.stroke, s.strokeWidth > 0 ? s.strokeWidth : 2);
        break;
    case ShapeType::Polygon:
        d.op = DrawOp::Polygon;
        d.pointOffset = static_cast<int>(out.points.size());
        d.pointCount = static_cast<int>(s.points.size() / 2);
        for (size_t i = 0; i + 1 < s.points.size(); i += 2) {
            out.points.push_back(t.mapX(k.x + s.points[i]));
            out.points.push_back(t.mapY(k.y + s.points[i + 1]));
        }
        out.items.push_back(d);
        break;
    case ShapeType::Text: {
        TextStyle st = s.style;
        st.color = withAlpha(s.fill.a ? s.fill : st.color, k.alpha);
        emitText(Rect{k.x, k.y, k.w, k.h}, s.text, st, t, out);
        break;
    }
    case ShapeType::Figure:
        figure(out, t, s, k, frame);
        break;
    }
}

namespace {

Color mix(Color c, Color to, float u) {
    auto m = [u](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * u)); };
    return Color{m(c.r, to.r), m(c.g, to.g), m(c.b, to.b), c.a};
}

} // namespace

void emitButton(const Placement& p, const Rect& r, const std::string& label, const Transform& t,
                DrawList& out, ButtonLook look) {
    DrawItem face;
    face.op = DrawOp::Rect;
    face.x = t.mapX(r.x);
    face.y = t.mapY(r.y);
    face.w = r.w * t.sx;
    face.h = r.h * t.sy;
    face.fill = p.fill;
    // Held down, the face darkens and a shadow line along its top edge makes it look sunk in;
    // under the mouse it lightens a little.
    if (look == ButtonLook::Pressed) face.fill = mix(p.fill, Color{0, 0, 0, 255}, 0.22f);
    if (look == ButtonLook::Hover) face.fill = mix(p.fill, Color{255, 255, 255, 255}, 0.3f);
    face.stroke = p.fill.a == 0 ? Color{0, 0, 0, 0} : Color{60, 45, 20, 255};
    face.strokeWidth = p.fill.a == 0 ? 0 : 2 * std::fabs(t.sx);
    if (face.fill.a != 0 || face.stroke.a != 0) out.items.push_back(face);
    if (look == ButtonLook::Pressed) {
        DrawItem shade = face;
        shade.fill = Color{0, 0, 0, 70};
        shade.stroke = Color{0, 0, 0, 0};
        shade.strokeWidth = 0;
        shade.h = std::min(face.h, 5 * std::fabs(t.sy));
        out.items.push_back(shade);
    }
    if (!label.empty()) emitText(r, label, p.style, t, out);
}

void emitText(const Rect& r, const std::string& text, const TextStyle& style, const Transform& t,
              DrawList& out) {
    DrawItem d;
    d.op = DrawOp::Text;
    d.x = t.mapX(r.x);
    d.y = t.mapY(r.y);
    d.w = r.w * t.sx;
    d.h = r.h * t.sy;
    d.text = text;
    d.style = style;
    d.style.size = style.size * std::fabs(t.sy);
    d.fill = style.color;
    out.items.push_back(d);
}

} // namespace mg
