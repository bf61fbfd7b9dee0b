/*
 * Turns the JSON of shapes and placements into Shape and Placement records. readArt hands the
 * entries of an array to readShape, which goes back to readArt for a group's children, so both
 * share one ArtContext with its error list and nesting depth. Still values are collected before
 * readKeys runs, because they start the keys. Success is judged by whether the error list grew
 * during the call, so one pass can report several mistakes. Placements take two steps:
 * readPlacementMotion for single entries, then finishPlacementMotion.
 */
#include "content/art_reader.h"

#include <cmath>
#include <map>
#include <optional>

#include "content/effects_reader.h"
#include "content/figure_reader.h"
#include "content/values.h"
#include "runtime/keys.h"
#include "runtime/pathdata.h"

namespace mg::content {

using json = nlohmann::json;

namespace {

// The outermost group reads its children at depth 0, so 32 groups may sit inside one another and
// the 33rd is refused. This bounds the recursion between readArt and readShape.
constexpr int kMaxGroupDepth = 32;

// The keyed values a key may name, and where each one goes.
struct Channel {
    const char* name;
    float ShapeKey::*field;
};
// A name added here is at once accepted on a shape and inside "keys"; a range for it belongs in
// channelValue. readPlacementMotion has its own shorter list.
constexpr Channel kChannels[] = {
    {"x", &ShapeKey::x},         {"y", &ShapeKey::y},     {"w", &ShapeKey::w},   {"h", &ShapeKey::h},
    {"alpha", &ShapeKey::alpha}, {"rot", &ShapeKey::rot}, {"sx", &ShapeKey::sx}, {"sy", &ShapeKey::sy},
    {"px", &ShapeKey::px},       {"py", &ShapeKey::py},
};

const Channel* channel(const std::string& name) {
    for (const Channel& c : kChannels)
        if (name == c.name) return &c;
    return nullptr;
}

bool readEase(const json& v, Ease& out, std::string& error) {
    if (v.is_string()) return parseEase(v.get<std::string>(), out, error);
    float x1, y1, x2, y2;
    if (v.is_array() && v.size() == 4 && real(v[0], x1) && real(v[1], y1) && real(v[2], x2) &&
        real(v[3], y2)) {
        // x1 and x2 run along time: outside 0 to 1 the curve could turn back and give several
        // values for one moment. y1 and y2 are left free, so [0.3, -0.5, 0.7, 1.5] is accepted and
        // may overshoot.
        if (x1 < 0 || x1 > 1 || x2 < 0 || x2 > 1) {
            error = "the cubic Bezier's x1 and x2 must be between 0 and 1";
            return false;
        }
        out = Ease::bezier(x1, y1, x2, y2);
        return true;
    }
    error = "must be an easing name or [x1, y1, x2, y2]";
    return false;
}

// Checks a value for a channel; the message says what is wrong.
bool channelValue(const std::string& name, const json& v, float& out, std::string& error) {
    if (!v.is_number()) {
        error = "must be a number";
        return false;
    }
    if (!real(v, out)) {
        error = "must be a finite number";
        return false;
    }
    // By now `out` holds the number, even one refused here such as 1.5, so a caller has to go by
    // the result and not by the field.
    if (name == "alpha" && (out < 0 || out > 1)) {
        error = "must be between 0 and 1";
        return false;
    }
    return true;
}

} // namespace

// `prev` carries the resolved values forward: with x 10 in `initial`, the keys {f:1}, {f:5, x:30},
// {f:9, y:4} get x 10, 30, 30. A missing or out-of-range frame ends the reading at once; after
// other mistakes the key is still stored, so `keys` may hold entries even when the result is
// false.
bool readKeys(const json& v, const std::string& where, const ShapeKey& initial, std::vector<ShapeKey>& keys,
              std::vector<std::string>& errors, const ExtraKey& extra) {
    if (!v.is_array() || v.empty()) {
        errors.push_back(where + ": \"keys\" must be a non-empty array of keys");
        return false;
    }
    size_t before = errors.size();
    ShapeKey prev = initial;
    // Frames start at 1, so 0 lets the first key through the order check.
    int lastFrame = 0;
    for (auto& key : v) {
        if (!key.is_object() || !key.contains("f") || !key["f"].is_number_integer()) {
            errors.push_back(where + ": each key needs a whole frame \"f\"");
            return false;
        }
        ShapeKey sk = prev;
        if (std::string why = whole(key["f"], 1, kMaxFrame, sk.frame); !why.empty()) {
            errors.push_back(where + ": key \"f\" " + why);
            return false;
        }
        // Easing is not inherited like the other values: a key that names none gets the default,
        // even right after a key with a Bezier.
        sk.ease = Ease{};
        std::string at = where + ": key at frame " + std::to_string(sk.frame);
        // Equal frames are refused too. The late key still becomes the new mark: for 5, 3, 4 only
        // the 3 is reported.
        if (sk.frame <= lastFrame) errors.push_back(where + ": keys must go forward in frames");
        lastFrame = sk.frame;
        for (auto& [kk, kv] : key.items()) {
            if (kk == "f") continue;
            std::string error;
            if (kk == "ease") {
                if (!readEase(kv, sk.ease, error)) errors.push_back(at + ": \"ease\": " + error);
                continue;
            }
            const Channel* c = channel(kk);
            if (!c) {
                // The key is not stored yet, so keys.size() is its own index, from 0 when `keys`
                // came in empty.
                if (!extra || !extra(keys.size(), kk, kv, at))
                    errors.push_back(at + ": unknown \"" + kk + "\"");
                continue;
            }
            if (!channelValue(kk, kv, sk.*(c->field), error))
                errors.push_back(at + ": \"" + kk + "\" " + error);
        }
        keys.push_back(sk);
        prev = sk;
    }
    return errors.size() == before;
}

namespace {

// A pivot named on a later key only: the keys before it keep the middle of their own box.
void settlePivots(std::vector<ShapeKey>& keys) {
    // NaN marks a pivot that was not named. As keys inherit, only the leading ones can lack it:
    // with w 40 on key 1 and px 0 first named on key 2, key 1 gets px 20. When no key names a
    // pivot the NaN stays. px and py are settled separately.
    for (ShapeKey& k : keys) {
        if (std::isnan(k.px)) {
            bool later = false;
            for (const ShapeKey& o : keys)
                later = later || !std::isnan(o.px);
            if (later) k.px = k.w / 2;
        }
        if (std::isnan(k.py)) {
            bool later = false;
            for (const ShapeKey& o : keys)
                later = later || !std::isnan(o.py);
            if (later) k.py = k.h / 2;
        }
    }
}

bool readCap(const json& v, LineCap& out) {
    // The type test has to come before the lookup, because get<std::string>() throws on other JSON
    // types. An unknown name leaves `out` as it was; readJoin and readPlay work the same way.
    static const std::map<std::string, LineCap> names = {
        {"round", LineCap::Round}, {"butt", LineCap::Butt}, {"square", LineCap::Square}};
    if (!v.is_string() || !names.count(v.get<std::string>())) return false;
    out = names.at(v.get<std::string>());
    return true;
}

bool readJoin(const json& v, LineJoin& out) {
    static const std::map<std::string, LineJoin> names = {
        {"round", LineJoin::Round}, {"miter", LineJoin::Miter}, {"bevel", LineJoin::Bevel}};
    if (!v.is_string() || !names.count(v.get<std::string>())) return false;
    out = names.at(v.get<std::string>());
    return true;
}

bool readPlay(const json& v, SymbolPlay& out) {
    static const std::map<std::string, SymbolPlay> names = {
        {"loop", SymbolPlay::Loop}, {"once", SymbolPlay::Once}, {"single", SymbolPlay::Single}};
    if (!v.is_string() || !names.count(v.get<std::string>())) return false;
    out = names.at(v.get<std::string>());
    return true;
}

} // namespace

// A shape that fails is left out while the rest are still read, so positions in `out` can differ
// from the indexes in messages, which count in the JSON list.
void readArt(ArtContext& cx, const json& list, const std::string& where, std::vector<Shape>& out) {
    if (!list.is_array()) {
        cx.errors->push_back(where + ": must be an array of shapes");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        Shape sh;
        if (readShape(cx, list[i], where + "[" + std::to_string(i) + "]", sh)) out.push_back(std::move(sh));
    }
}

// nlohmann::json keeps object entries sorted by name, so the loop sees "keys" before "rot" or "x"
// whatever order the file has; what depends on another entry has to wait until after the loop.
// Errors from shapes inside a group count as well, so one bad child makes the group fail too.
bool readShape(ArtContext& cx, const json& s, const std::string& where, Shape& sh) {
    auto error = [&](std::string msg) { cx.errors->push_back(std::move(msg)); };
    size_t before = cx.errors->size();
    if (!s.is_object()) {
        error(where + ": must be an object");
        return false;
    }
    static const std::map<std::string, ShapeType> types = {
        {"rect", ShapeType::Rect},          {"ellipse", ShapeType::Ellipse}, {"line", ShapeType::Line},
        {"poly", ShapeType::Polygon},       {"text", ShapeType::Text},       {"figure", ShapeType::Figure},
        {"path", ShapeType::Path},          {"group", ShapeType::Group},     {"symbol", ShapeType::Symbol},
        {"particles", ShapeType::Particles}};
    if (!s.contains("type") || !s["type"].is_string() || !types.count(s["type"].get<std::string>())) {
        error(where +
              ": \"type\" must be one of rect, ellipse, line, poly, text, figure, path, group, symbol, "
              "particles");
        return false;
    }
    // Settled before the loop, because it decides which entries the particle and figure readers
    // are offered, and "type" itself sorts after "art" and "size".
    sh.type = types.at(s["type"].get<std::string>());
    std::optional<FigureReader> figure;
    if (sh.type == ShapeType::Figure) figure.emplace(cx, where);
    std::optional<ParticleReader> particles;
    if (sh.type == ShapeType::Particles) particles.emplace(where);
    ShapeKey still;
    const json* keys = nullptr;
    std::string symbolName;
    for (auto& [k, v] : s.items()) {
        // Branches that write their own message leave `ok` true, so the general message at the end
        // of the loop does not add a second one.
        bool ok = true;
        std::string why; // for a whole number: what is wrong with it
        if (k == "type" || k == "comment") continue;
        // A particle shape's own keys come first: its "size" is not a text's.
        if (particles && particles->shapeKey(k, v, *cx.errors)) continue;
        if (k == "first")
            ok = (why = whole(v, 1, kMaxFrame, sh.first)).empty();
        else if (k == "last")
            ok = (why = whole(v, 1, kMaxFrame, sh.last)).empty();
        else if (k == "fill")
            ok = parseColor(v, sh.fill);
        else if (k == "color")
            ok = parseColor(v, sh.fill);
        else if (k == "stroke")
            ok = parseColor(v, sh.stroke);
        else if (k == "width")
            ok = real(v, sh.strokeWidth);
        else if (k == "cap")
            ok = readCap(v, sh.cap);
        else if (k == "join")
            ok = readJoin(v, sh.join);
        else if (k == "text")
            ok = v.is_string() && (sh.text = v.get<std::string>(), true);
        else if (k == "size")
            ok = real(v, sh.style.size);
        else if (k == "bold")
            ok = v.is_boolean() && (sh.style.bold = v.get<bool>(), true);
        else if (k == "align")
            ok = parseAlign(v, sh.style.align);
        else if (k == "lang")
            ok = parseLang(v, sh.style);
        else if (k == "pose")
            ok = v.is_string() && (sh.pose = v.get<std::string>(), true);
        else if (k == "points") {
            // The numbers are x, y pairs and a polygon needs three corners: 6 numbers pass, 4 or 7
            // do not.
            ok = v.is_array() && v.size() % 2 == 0 && v.size() >= 6;
            if (ok)
                for (auto& x : v) {
                    float f = 0;
                    if (!real(x, f))
                        ok = false;
                    else
                        sh.points.push_back(f);
                }
        } else if (k == "d") {
            if (!v.is_string()) {
                ok = false;
            } else {
                auto g = std::make_shared<PathGeometry>();
                std::string err;
                if (parsePathData(v.get<std::string>(), *g, err))
                    sh.path = std::move(g);
                else
                    error(where + ": \"d\": " + err);
            }
        } else if (k == "art") {
            if (sh.type != ShapeType::Group) {
                error(where + ": only a group has \"art\"");
                continue;
            }
            if (cx.depth >= kMaxGroupDepth) {
                error(where + ": groups nest more than " + std::to_string(kMaxGroupDepth) + " deep");
                continue;
            }
            // Raised only around the nested read, so groups side by side get the same depth and
            // only nesting counts.
            ++cx.depth;
            readArt(cx, v, where + ".art", sh.children);
            --cx.depth;
        } else if (k == "symbol") {
            ok = v.is_string() && (symbolName = v.get<std::string>(), true);
        } else if (k == "play") {
            ok = readPlay(v, sh.play);
        } else if (k == "start") {
            ok = (why = whole(v, 1, kMaxFrame, sh.start)).empty();
        } else if (const Channel* c = channel(k)) {
            std::string err;
            if (!channelValue(k, v, still.*(c->field), err)) error(where + ": \"" + k + "\" " + err);
        } else if (k == "keys") {
            keys = &v; // read once the values that start them are known
        } else if (figure && figure->shapeKey(k, v)) {
        } else {
            error(where + ": unknown key \"" + k + "\"");
            continue;
        }
        if (!ok) error(where + ": " + (why.empty() ? "bad value for \"" + k + "\"" : "\"" + k + "\" " + why));
    }
    // Values on the shape itself stand for the whole time, or start its keys.
    if (keys) readKeys(*keys, where, still, sh.keys, *cx.errors, figure ? figure->keyReader() : ExtraKey{});
    // From here on there is at least one key, also when "keys" was refused before its first entry
    // was stored.
    if (sh.keys.empty()) sh.keys.push_back(still);
    settlePivots(sh.keys);
    if (figure) figure->finish(sh);
    if (particles) particles->finish(sh, *cx.errors);
    if (sh.first < 1 || sh.first > sh.last)
        error(where + ": first and last must be frames from 1, first up to last");
    if (sh.type == ShapeType::Polygon && sh.points.empty()) error(where + ": a poly needs points");
    if (sh.type == ShapeType::Text && sh.text.empty()) error(where + ": a text shape needs text");
    if (sh.type == ShapeType::Text && !s.contains("align")) sh.style.align = Align::Center;
    // Asks for the entry and not for sh.path, because path data that failed to parse has already
    // been reported. The group test below does the same.
    if (sh.type == ShapeType::Path && !s.contains("d"))
        error(where + ": a path needs \"d\", its SVG path data");
    if (sh.type == ShapeType::Group && !s.contains("art")) error(where + ": a group needs \"art\"");
    if (sh.type == ShapeType::Symbol) {
        if (symbolName.empty()) {
            error(where + ": a symbol shape needs \"symbol\", the name of a symbol");
        } else {
            std::string err;
            // A context without a lookup counts as a missing symbol: `err` stays empty and the
            // message says "is not defined".
            sh.symbol = cx.symbol ? cx.symbol(symbolName, err) : nullptr;
            // The start can be tested only once the symbol's length is known: with 24 frames,
            // start 24 passes and 25 is refused.
            if (!sh.symbol)
                error(where + ": symbol " + symbolName + ": " + (err.empty() ? "is not defined" : err));
            else if (sh.start > sh.symbol->frames)
                error(where + ": start " + std::to_string(sh.start) + " is past the last frame of symbol " +
                      symbolName + " (" + std::to_string(sh.symbol->frames) + ")");
        }
    } else if (!symbolName.empty() || s.contains("play") || s.contains("start")) {
        error(where + ": \"symbol\", \"play\" and \"start\" belong to symbol shapes");
    }
    return cx.errors->size() == before;
}

bool readPlacementMotion(Placement& pl, const std::string& k, const json& v, const std::string& where,
                         std::vector<std::string>& errors) {
    if (k == "keys") return true; // read by finishPlacementMotion, once the values that start them are known
    // The same name goes on to channelValue, which is how a placement's alpha gets its 0 to 1
    // limit.
    float* field = k == "rot"     ? &pl.rot
                   : k == "px"    ? &pl.px
                   : k == "py"    ? &pl.py
                   : k == "alpha" ? &pl.alpha
                                  : nullptr;
    if (!field) return false;
    std::string err;
    if (!channelValue(k, v, *field, err)) errors.push_back(where + ": \"" + k + "\" " + err);
    return true;
}

// Must run once, after the last entry: until then `pl.at` holds plain position and scale in tx,
// ty, a and d, and here the combined transform replaces them. A second run would take that
// transform's entries for plain scales.
void finishPlacementMotion(Placement& pl, const json& p, const std::string& where,
                           std::vector<std::string>& errors) {
    // x, y, sx and sy are already in `at`; rot turns it about the pivot.
    if (!p.contains("keys")) {
        pl.at = Transform::place(pl.at.tx, pl.at.ty, pl.rot, pl.at.a, pl.at.d, pl.px, pl.py);
        return;
    }
    // The still values become a key that readKeys can inherit from: a placement at x 50 whose
    // first key names only rot starts at x 50.
    ShapeKey first;
    first.x = pl.at.tx;
    first.y = pl.at.ty;
    first.sx = pl.at.a;
    first.sy = pl.at.d;
    first.rot = pl.rot;
    first.px = pl.px; // a placement has no box: its pivot is its origin unless it says otherwise
    first.py = pl.py;
    first.alpha = pl.alpha;
    readKeys(p["keys"], where, first, pl.keys, errors);
    // No key could be stored, so the placement is set up as if it had none; the errors are already
    // in the list.
    if (pl.keys.empty()) {
        pl.at = Transform::place(pl.at.tx, pl.at.ty, pl.rot, pl.at.a, pl.at.d, pl.px, pl.py);
        return;
    }
    // The still fields take the first key's state, whatever its frame, so `at` and `alpha` agree
    // with the start of the motion.
    pl.at = keyTransform(pl.keys.front());
    pl.alpha = pl.keys.front().alpha;
}

} // namespace mg::content
