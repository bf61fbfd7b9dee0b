/*
 * Turns the text of an SVG path into flattened contours: a list of points, a record for each
 * contour and a bounding box. parsePathData sets up a Parser, whose run loop takes one command
 * letter or implied repeat at a time and passes it to command, which reads the arguments and emits
 * points through add. The current point, the contour start and the last control point carry over
 * between commands, so the old values must be used before new ones are stored. A contour's record
 * is written only when the contour ends.
 */
#include "runtime/pathdata.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace mg {

namespace {

constexpr float kPi = 3.14159265358979f;
// At the default tolerance of 0.2 a quadratic reaches this cap once its second derivative is
// longer than about 104,858 units; beyond that it is flattened more coarsely than the tolerance
// asks.
constexpr int kMaxSegments = 256; // per curve

// Keeps a view of the text and a reference to the result, so both must outlive it. run does not
// reset the position or the current point, so one Parser serves one run.
class Parser {
  public:
    Parser(std::string_view d, PathGeometry& out, float tol) : m_d(d), m_out(out), m_tol(tol) {}

    bool run(std::string& error) {
        m_out = PathGeometry{};
        skipSpace();
        if (m_pos == m_d.size()) return fail("the path data is empty", error);
        char cmd = 0;
        while (true) {
            skipSpace();
            if (m_pos == m_d.size()) break;
            char c = m_d[m_pos];
            if (std::isalpha(static_cast<unsigned char>(c))) {
                if (!std::strchr("MmLlHhVvCcSsQqTtAaZz", c)) {
                    m_error = std::string("unknown command '") + c + "'";
                    return fail(m_error, error);
                }
                if (m_contours == 0 && c != 'M' && c != 'm')
                    return fail("path data must start with M or m", error);
                cmd = c;
                ++m_pos;
            } else if (cmd == 0) {
                return fail("path data must start with M or m", error);
            } else if (cmd == 'Z' || cmd == 'z') {
                // Z reads no arguments, so repeating it on a number would consume nothing and the
                // loop would never end.
                return fail("a number cannot follow Z", error);
            } else if (cmd == 'M') {
                cmd = 'L'; // further pairs after a moveto are linetos
            } else if (cmd == 'm') {
                cmd = 'l';
            }
            if (!command(cmd)) return fail(m_error, error);
        }
        // A last contour without Z has no record yet; without this call its points would belong to
        // no contour.
        endContour(false);
        finish();
        return true;
    }

  private:
    bool fail(const std::string& what, std::string& error) {
        // Positions are reported from one. number and flag leave m_pos on the offending character
        // when they fail, so the message points there.
        error = "at character " + std::to_string(m_pos + 1) + ": " + what;
        return false;
    }

    void skipSpace() {
        while (m_pos < m_d.size() &&
               (std::isspace(static_cast<unsigned char>(m_d[m_pos])) || m_d[m_pos] == ','))
            ++m_pos;
    }

    // Finds the longest run of characters that forms a number, then converts just that slice, so
    // numbers may touch: 10-5 gives 10 and -5, and 1.5.5 gives 1.5 and .5.
    bool number(float& out, char cmd) {
        skipSpace();
        size_t start = m_pos, i = m_pos;
        if (i < m_d.size() && (m_d[i] == '+' || m_d[i] == '-')) ++i;
        bool digits = false;
        while (i < m_d.size() && std::isdigit(static_cast<unsigned char>(m_d[i])))
            ++i, digits = true;
        if (i < m_d.size() && m_d[i] == '.') {
            ++i;
            while (i < m_d.size() && std::isdigit(static_cast<unsigned char>(m_d[i])))
                ++i, digits = true;
        }
        if (digits && i < m_d.size() && (m_d[i] == 'e' || m_d[i] == 'E')) {
            size_t j = i + 1;
            if (j < m_d.size() && (m_d[j] == '+' || m_d[j] == '-')) ++j;
            // An e counts as an exponent only when digits follow it; otherwise it stays unread for
            // whatever is parsed next.
            if (j < m_d.size() && std::isdigit(static_cast<unsigned char>(m_d[j]))) {
                while (j < m_d.size() && std::isdigit(static_cast<unsigned char>(m_d[j])))
                    ++j;
                i = j;
            }
        }
        if (!digits) {
            m_error = std::string("expected a number for '") + cmd + "'";
            return false;
        }
        std::string text(m_d.substr(start, i - start));
        out = std::strtof(text.c_str(), nullptr);
        // strtof returns infinity on overflow, as for 1e99, which would spoil every later relative
        // coordinate and the bounds.
        if (!std::isfinite(out)) {
            m_error = std::string("the number for '") + cmd + "' is too large";
            return false;
        }
        m_pos = i;
        return true;
    }

    // An arc's flags are single digits 0 or 1, which may be written without separators.
    bool flag(bool& out, char cmd) {
        skipSpace();
        if (m_pos < m_d.size() && (m_d[m_pos] == '0' || m_d[m_pos] == '1')) {
            // Takes exactly one character, so 0110 20 reads as false, true, 10, 20.
            out = m_d[m_pos++] == '1';
            return true;
        }
        m_error = std::string("expected a flag 0 or 1 for '") + cmd + "'";
        return false;
    }

    bool numbers(float* v, int n, char cmd) {
        for (int i = 0; i < n; ++i)
            if (!number(v[i], cmd)) return false;
        return true;
    }

    void add(float x, float y) {
        size_t n = m_out.points.size();
        // Counting from m_start keeps a contour's first point even when it equals the last point
        // of the contour before. Within a contour, a repeat of the previous point is dropped so
        // that no segment has zero length.
        int count = int(n / 2) - m_start;
        if (count > 0 && m_out.points[n - 2] == x && m_out.points[n - 1] == y) return;
        m_out.points.push_back(x);
        m_out.points.push_back(y);
    }

    void beginContour(float x, float y) {
        endContour(false);
        // Must be set before add, which uses it to see that the contour is still empty.
        m_start = int(m_out.points.size() / 2);
        m_open = true;
        ++m_contours;
        m_sx = x;
        m_sy = y;
        add(x, y);
    }

    void endContour(bool closed) {
        // With nothing open, a second Z in a row or the final call after a Z adds no empty record.
        if (!m_open) return;
        int count = int(m_out.points.size() / 2) - m_start;
        // A closed contour does not repeat its first point at the end.
        if (closed && count > 1 && m_out.points[m_out.points.size() - 2] == m_sx &&
            m_out.points.back() == m_sy) {
            m_out.points.resize(m_out.points.size() - 2);
            --count;
        }
        m_out.contours.push_back({m_start, count, closed});
        m_open = false;
    }

    // Continues the contour, starting a new one at the current point after a Z.
    void ensureOpen() {
        if (!m_open) {
            // Only Z leaves a started path without an open contour, and it moves the current point
            // to m_sx, m_sy, so the start that the next Z compares with is already right. Callers
            // must do this before they move the current point.
            m_start = int(m_out.points.size() / 2);
            m_open = true;
            add(m_cx, m_cy);
        }
    }

    // With n equal steps of t a chord strays at most secondDiff / (8 n²) from the curve; solving
    // for n gives the root. A quadratic from 0,0 by 50,100 to 100,0 has a second derivative of
    // length 400, so at tolerance 0.2 the root of 250 is 15.8 and it gets 16 segments. Zero or NaN
    // gives one.
    int segments(float secondDiff) const {
        if (!(secondDiff > 0)) return 1;
        float n = std::ceil(std::sqrt(secondDiff / (8 * m_tol)));
        return std::clamp(static_cast<int>(n), 1, kMaxSegments);
    }

    void cubicTo(float x1, float y1, float x2, float y2, float x, float y) {
        float ax = m_cx - 2 * x1 + x2, ay = m_cy - 2 * y1 + y2;
        float bx = x1 - 2 * x2 + x, by = y1 - 2 * y2 + y;
        // A cubic's second derivative runs linearly between 6 times these two differences, so the
        // longer one bounds it.
        float dd = 6 * std::max(std::hypot(ax, ay), std::hypot(bx, by));
        int n = segments(dd);
        for (int i = 1; i <= n; ++i) {
            float t = float(i) / float(n), s = 1 - t;
            float px = s * s * s * m_cx + 3 * s * s * t * x1 + 3 * s * t * t * x2 + t * t * t * x;
            float py = s * s * s * m_cy + 3 * s * s * t * y1 + 3 * s * t * t * y2 + t * t * t * y;
            // The last point is the given endpoint, not the computed one: add and endContour
            // compare coordinates exactly, and rounding would defeat them.
            add(i == n ? x : px, i == n ? y : py);
        }
    }

    void quadTo(float x1, float y1, float x, float y) {
        float dd = 2 * std::hypot(m_cx - 2 * x1 + x, m_cy - 2 * y1 + y);
        int n = segments(dd);
        for (int i = 1; i <= n; ++i) {
            float t = float(i) / float(n), s = 1 - t;
            float px = s * s * m_cx + 2 * s * t * x1 + t * t * x;
            float py = s * s * m_cy + 2 * s * t * y1 + t * t * y;
            add(i == n ? x : px, i == n ? y : py);
        }
    }

    // The endpoint arc of SVG, turned into its centre form and flattened.
    void arcTo(float rx, float ry, float rotation, bool large, bool sweep, float x, float y) {
        float x0 = m_cx, y0 = m_cy;
        if (x0 == x && y0 == y) return;
        rx = std::fabs(rx);
        ry = std::fabs(ry);
        // A zero radius becomes a straight line, which also keeps the divisions below from
        // dividing by zero.
        if (rx == 0 || ry == 0) {
            add(x, y);
            return;
        }
        float phi = rotation * kPi / 180, cs = std::cos(phi), sn = std::sin(phi);
        float dx = (x0 - x) / 2, dy = (y0 - y) / 2;
        float x1p = cs * dx + sn * dy, y1p = -sn * dx + cs * dy;
        float lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
        // Radii too small to span the endpoints grow together until they just do. From 0,0 to
        // 100,0 with radii of 25, lambda is 2500 / 625 = 4, so both double to 50.
        if (lambda > 1) {
            float s = std::sqrt(lambda);
            rx *= s;
            ry *= s;
        }
        float num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
        float den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
        // After the radii have been scaled up num is zero in theory, but rounding can take it
        // below, hence the max before the root.
        float coef = den > 0 ? std::sqrt(std::max(0.0f, num / den)) : 0;
        // Two ellipses pass through both endpoints; the flags pick one. From 0,0 to 60,0 with
        // radii of 50, coef is 4/3 and the centre is 30,40 when the flags differ, 30,-40 when they
        // match.
        if (large == sweep) coef = -coef;
        float cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
        float cx = cs * cxp - sn * cyp + (x0 + x) / 2, cy = sn * cxp + cs * cyp + (y0 + y) / 2;
        auto angle = [](float ux, float uy, float vx, float vy) {
            return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        };
        float ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry, vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
        float theta = angle(1, 0, ux, uy), delta = angle(ux, uy, vx, vy);
        // atan2 gives the shorter way round; a full turn is added or taken off when that runs
        // against the sweep flag. For the centre 30,40 above, delta is about 74 degrees with sweep
        // set and becomes about -286 without it.
        if (!sweep && delta > 0) delta -= 2 * kPi;
        if (sweep && delta < 0) delta += 2 * kPi;
        float r = std::max(rx, ry);
        // A chord over this angle strays m_tol from a circle of radius r. With r = 50 and a
        // tolerance of 0.2 the step is about 0.179 radians, so a half circle takes 18 segments.
        float step = r > m_tol ? 2 * std::acos(std::max(-1.0f, 1 - m_tol / r)) : kPi / 2;
        int n = std::clamp(static_cast<int>(std::ceil(std::fabs(delta) / step)), 1, kMaxSegments);
        for (int i = 1; i <= n; ++i) {
            float a = theta + delta * float(i) / float(n);
            float ex = rx * std::cos(a), ey = ry * std::sin(a);
            add(i == n ? x : cs * ex - sn * ey + cx, i == n ? y : sn * ex + cs * ey + cy);
        }
    }

    // Runs one command on one set of arguments; run calls it again for further sets. For
    // lower-case letters the whole set, control points included, is relative to the current point
    // before the command.
    bool command(char cmd) {
        bool rel = std::islower(static_cast<unsigned char>(cmd));
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        float ox = rel ? m_cx : 0, oy = rel ? m_cy : 0;
        float v[7];
        // Read before it is overwritten: S reflects the stored control point only after C or S,
        // and T only after Q or T. Otherwise the first control point is the current point.
        char last = m_last;
        m_last = up;
        switch (up) {
        case 'M':
            if (!numbers(v, 2, cmd)) return false;
            m_cx = ox + v[0];
            m_cy = oy + v[1];
            beginContour(m_cx, m_cy);
            return true;
        case 'L':
            if (!numbers(v, 2, cmd)) return false;
            ensureOpen();
            m_cx = ox + v[0];
            m_cy = oy + v[1];
            add(m_cx, m_cy);
            return true;
        case 'H':
            if (!numbers(v, 1, cmd)) return false;
            ensureOpen();
            m_cx = ox + v[0];
            add(m_cx, m_cy);
            return true;
        case 'V':
            if (!numbers(v, 1, cmd)) return false;
            ensureOpen();
            m_cy = (rel ? m_cy : 0) + v[0];
            add(m_cx, m_cy);
            return true;
        case 'C':
        case 'S': {
            float x1, y1;
            int at = 0;
            if (up == 'C') {
                if (!numbers(v, 6, cmd)) return false;
                x1 = ox + v[0];
                y1 = oy + v[1];
                at = 2;
            } else {
                if (!numbers(v, 4, cmd)) return false;
                bool smooth = last == 'C' || last == 'S';
                // Mirrors the control point through the current point: 8,7 seen from 10,10 becomes
                // 12,13.
                x1 = smooth ? 2 * m_cx - m_qx : m_cx;
                y1 = smooth ? 2 * m_cy - m_qy : m_cy;
            }
            ensureOpen();
            float x2 = ox + v[at], y2 = oy + v[at + 1], x = ox + v[at + 2], y = oy + v[at + 3];
            cubicTo(x1, y1, x2, y2, x, y);
            m_qx = x2;
            m_qy = y2;
            m_cx = x;
            m_cy = y;
            return true;
        }
        case 'Q':
        case 'T': {
            float x1, y1, x, y;
            if (up == 'Q') {
                if (!numbers(v, 4, cmd)) return false;
                x1 = ox + v[0];
                y1 = oy + v[1];
                x = ox + v[2];
                y = oy + v[3];
            } else {
                if (!numbers(v, 2, cmd)) return false;
                bool smooth = last == 'Q' || last == 'T';
                x1 = smooth ? 2 * m_cx - m_qx : m_cx;
                y1 = smooth ? 2 * m_cy - m_qy : m_cy;
                x = ox + v[0];
                y = oy + v[1];
            }
            ensureOpen();
            quadTo(x1, y1, x, y);
            // T stores the control point it derived, so each T in a chain reflects the one before.
            m_qx = x1;
            m_qy = y1;
            m_cx = x;
            m_cy = y;
            return true;
        }
        case 'A': {
            bool large, sweep;
            if (!numbers(v, 3, cmd) || !flag(large, cmd) || !flag(sweep, cmd) || !numbers(v + 3, 2, cmd))
                return false;
            ensureOpen();
            float x = ox + v[3], y = oy + v[4];
            arcTo(v[0], v[1], v[2], large, sweep, x, y);
            m_cx = x;
            m_cy = y;
            return true;
        }
        case 'Z':
            endContour(true);
            m_cx = m_sx;
            m_cy = m_sy;
            return true;
        }
        return false;
    }

    void finish() {
        auto& p = m_out.points;
        if (p.empty()) return;
        // Starting from the first point rather than zero keeps the origin out of the box of a path
        // that lies away from it.
        float x0 = p[0], y0 = p[1], x1 = p[0], y1 = p[1];
        for (size_t i = 0; i + 1 < p.size(); i += 2) {
            x0 = std::min(x0, p[i]);
            x1 = std::max(x1, p[i]);
            y0 = std::min(y0, p[i + 1]);
            y1 = std::max(y1, p[i + 1]);
        }
        m_out.bounds = Rect{x0, y0, x1 - x0, y1 - y0};
    }

    std::string_view m_d;
    PathGeometry& m_out;
    float m_tol;
    size_t m_pos = 0;
    std::string m_error;
    float m_cx = 0, m_cy = 0; // current point
    float m_sx = 0, m_sy = 0; // start of the contour
    float m_qx = 0, m_qy = 0; // last control point, for S and T
    char m_last = 0;
    // Counted in points, not floats, like the offset it becomes.
    int m_start = 0;
    // Counts movetos only; a contour reopened after Z is not added.
    int m_contours = 0;
    bool m_open = false;
};

} // namespace

bool parsePathData(std::string_view d, PathGeometry& out, std::string& error, float tolerance) {
    // Zero, negative or NaN falls back to the default, since segments and arcTo need a positive
    // tolerance.
    Parser p(d, out, tolerance > 0 ? tolerance : kFlattenTolerance);
    if (p.run(error)) return true;
    // Discards the points gathered before the mistake, so no half shape remains.
    out = PathGeometry{};
    return false;
}

} // namespace mg
