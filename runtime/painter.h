// Turns geometry into the draw list's Path items: filled contours in stage coordinates under
// the non-zero rule, with every transform applied, curves flattened and strokes turned into
// outlines with their joins and caps. Reuses its buffers: once warm it allocates nothing.
#pragma once
#include "runtime/clipdef.h"
#include "runtime/draw.h"

namespace mg {

struct StrokeStyle {
    float width = 0; // in the geometry's own units; scaled with it
    LineCap cap = LineCap::Round;
    LineJoin join = LineJoin::Round;
    float miterLimit = 4;
};

class Painter {
  public:
    // Items go to `out`, appended.
    void begin(DrawList& out) { m_out = &out; }
    DrawList& out() { return *m_out; }

    // A polygon (x y pairs) in local coordinates, filled.
    void fillPolygon(const float* xy, int count, const Transform& t, Color fill);
    // A polyline (x y pairs) in local coordinates, stroked; closed joins its ends.
    void strokePolyline(const float* xy, int count, bool closed, const Transform& t, Color color,
                        const StrokeStyle& style);
    // Several strokes of one colour as one Path item: begun, added to, ended.
    void beginStrokes(Color color);
    void addStroke(const float* xy, int count, bool closed, const Transform& t, const StrokeStyle& style);
    void endStrokes();
    // Several filled polygons of one colour as one Path item, overlaps joined.
    void beginFill(Color color);
    void addFill(const float* xy, int count, const Transform& t);
    void endFill();
    void fillPath(const PathGeometry& g, const Transform& t, Color fill);
    void strokePath(const PathGeometry& g, const Transform& t, Color color, const StrokeStyle& style);
    void rect(float x, float y, float w, float h, const Transform& t, Color fill, Color stroke,
              const StrokeStyle& style);
    // The ellipse inside the box, filled and stroked.
    void ellipse(float x, float y, float w, float h, const Transform& t, Color fill, Color stroke,
                 float strokeWidth);
    void line(float x1, float y1, float x2, float y2, const Transform& t, Color color,
              const StrokeStyle& style);

  private:
    // One Path item at a time: begun, given contours, ended (dropped when it got none).
    void beginItem(Color fill);
    void endItem();
    // A contour of the transformed points in m_pts, all wound the same way so that overlapping
    // pieces of one stroke add up instead of cancelling.
    void contourFromScratch(bool normalise);
    void push(float x, float y) {
        m_pts.push_back(x);
        m_pts.push_back(y);
    }
    void strokeStage(const float* xy, int count, bool closed, float halfWidth, const StrokeStyle& style);
    void arc(float cx, float cy, float r, float from, float sweep);
    int arcSegments(float r, float sweep) const;

    DrawList* m_out = nullptr;
    Color m_strokeColor, m_fillColor;
    bool m_stroking = false, m_filling = false;
    DrawItem* m_item = nullptr;
    size_t m_itemIndex = 0;
    std::vector<float> m_pts;   // the contour being built, stage coordinates
    std::vector<float> m_stage; // a polyline mapped to the stage
};

} // namespace mg
