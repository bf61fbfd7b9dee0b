/*
 * Turns the JSON of stick figures into runtime data: parts hung on bones, characters, poses and
 * figure shapes. The free readers fill an out parameter, add a message for a mistake, and return
 * true only when the error list did not grow during the call. FigureReader works in two steps:
 * shapeKey and keyReader gather raw values while the shape is read, then finish resolves them
 * against the character and the poses. So finish has to come last, once the shape's own keys are
 * in place. Named poses, characters and symbols are fetched through the callbacks in ArtContext.
 */
#include "content/figure_reader.h"

#include <cmath>

#include "content/values.h"

namespace mg::content {

using json = nlohmann::json;

namespace {

// Joins the names of the built-in poses with commas, for the message about an unknown pose. The
// separator is left out while the text is still empty.
std::string poseList() {
    std::string s;
    for (const RigPose& p : builtinPoses())
        s += (s.empty() ? "" : ", ") + p.name;
    return s;
}

// Accepts whole and fractional numbers. A value too large for a float, such as 1e300, becomes
// infinite and is refused, but `out` has been overwritten by then, so a caller has to treat false
// as an error.
bool angle(const json& v, float& out) {
    if (!v.is_number()) return false;
    out = v.get<float>();
    return std::isfinite(out);
}

// Bone angles of an object into `a`; names that are not bones are left to the caller.
void boneAngles(ArtContext& cx, const json& obj, const std::string& at, Angles& a,
                const std::vector<std::string>& others) {
    // Keys listed in `others` and "comment" are skipped; another name that is not a bone is an
    // error, and the loop goes on so that one pass reports them all. Bones not named keep the
    // angle `a` came in with, which is how a base pose and earlier keys carry through.
    for (auto& [k, v] : obj.items()) {
        bool other = false;
        for (auto& o : others)
            other = other || k == o;
        if (other || k == "comment") continue;
        int b = boneByName(k);
        if (b < 0) {
            cx.errors->push_back(at + ": \"" + k + "\" is not a bone of the rig");
            continue;
        }
        if (!angle(v, a[size_t(b)])) cx.errors->push_back(at + ": \"" + k + "\" must be an angle in degrees");
    }
}

} // namespace

// Reads the part's own keys (bone, behind) and leaves the rest to readShape as a symbol shape.
// Reading goes on after most mistakes so that they are reported together; `out` is usable only
// when this returns true.
bool readPart(ArtContext& cx, const json& v, bool hold, const std::string& where, FigurePart& out) {
    if (!v.is_object()) {
        cx.errors->push_back(where + ": must be an object with \"symbol\" and \"bone\"");
        return false;
    }
    size_t before = cx.errors->size();
    std::string bone = hold ? "handFront" : "";
    out.behind = false;
    // A copy, because "bone" and "behind" are taken out and "type" is put in before readShape sees
    // it; the caller's JSON stays as it was.
    json art = v;
    if (v.contains("bone")) {
        if (!v["bone"].is_string())
            cx.errors->push_back(where + ": \"bone\" must be a bone's name");
        else
            bone = v["bone"].get<std::string>();
        art.erase("bone");
    }
    int b = boneByName(bone);
    if (bone.empty())
        cx.errors->push_back(where + ": needs \"bone\", the bone it hangs on");
    else if (b < 0)
        cx.errors->push_back(where + ": \"" + bone + "\" is not a bone of the rig");
    else
        out.bone = static_cast<Bone>(b);
    // A prop in the far hand is behind the body unless it says otherwise.
    out.behind = hold && out.bone == Bone::HandBack;
    // An explicit value wins in both directions: a prop in the far hand can be brought to the
    // front, and a costume part can be put behind.
    if (v.contains("behind")) {
        if (!v["behind"].is_boolean())
            cx.errors->push_back(where + ": \"behind\" must be true or false");
        else
            out.behind = v["behind"].get<bool>();
        art.erase("behind");
    }
    if (v.contains("type"))
        cx.errors->push_back(where + ": a part is always a symbol; give \"symbol\", not \"type\"");
    // Set even when the file gave a type of its own, so that the rest of the part is still read
    // and checked as a symbol.
    art["type"] = "symbol";
    readShape(cx, art, where, out.art);
    return cx.errors->size() == before;
}

// Fills `out` key by key; a key that is missing leaves the default of CharacterDef. A bad value
// adds an error and the loop goes on, so `out` may be half filled when the result is false.
bool readCharacter(ArtContext& cx, const std::string& name, const json& v, const std::string& where,
                   CharacterDef& out) {
    size_t before = cx.errors->size();
    out.name = name;
    if (!v.is_object()) {
        cx.errors->push_back(where + ": must be an object");
        return false;
    }
    for (auto& [k, x] : v.items()) {
        if (k == "stroke") {
            if (!parseColor(x, out.stroke)) cx.errors->push_back(where + ": bad value for \"stroke\"");
        } else if (k == "headFill") {
            if (!parseColor(x, out.head)) cx.errors->push_back(where + ": bad value for \"headFill\"");
        } else if (k == "width") {
            if (!x.is_number() || !(x.get<float>() > 0))
                cx.errors->push_back(where + ": \"width\" must be a number above 0");
            else
                out.width = x.get<float>();
        } else if (k == "face") {
            if (!x.is_string() || !faceByName(x.get<std::string>(), out.face))
                cx.errors->push_back(where + ": \"face\" must be one of " + faceNames());
        } else if (k == "blink") {
            if (!x.is_boolean())
                cx.errors->push_back(where + ": \"blink\" must be true or false");
            else
                out.blink = x.get<bool>();
        } else if (k == "wear" || k == "hold") {
            if (!x.is_array()) {
                cx.errors->push_back(where + ": \"" + k + "\" must be an array of parts");
                continue;
            }
            // A part with a mistake is left out while the ones after it are still read. The index
            // goes into the message, so the second prop is reported as hold[1].
            for (size_t i = 0; i < x.size(); ++i) {
                FigurePart part;
                if (readPart(cx, x[i], k == "hold", where + ": " + k + "[" + std::to_string(i) + "]", part))
                    out.parts.push_back(std::move(part));
            }
        } else if (k != "comment") {
            cx.errors->push_back(where + ": unknown key \"" + k + "\"");
        }
    }
    return cx.errors->size() == before;
}

// Reads either a still pose, stored as a single key on frame 1, or a cycle with several keys. Both
// start from the angles of "base", or from zero when there is none.
bool readPose(ArtContext& cx, const std::string& name, const json& v, const std::string& where,
              RigPose& out) {
    size_t before = cx.errors->size();
    out.name = name;
    if (!v.is_object()) {
        cx.errors->push_back(where + ": must be an object of bone angles");
        return false;
    }
    Angles base{};
    if (v.contains("base")) {
        std::string err;
        const RigPose* b =
            v["base"].is_string() && cx.pose ? cx.pose(v["base"].get<std::string>(), err) : nullptr;
        // Only frame 1 of the base is taken, so a base that is itself a cycle gives its first
        // frame and none of its movement.
        if (!b)
            cx.errors->push_back(where + ": \"base\" must name a pose" +
                                 (err.empty() ? "" : " (" + err + ")"));
        else
            base = b->at(1);
    }
    if (!v.contains("cycle")) {
        if (v.contains("keys"))
            cx.errors->push_back(where + ": \"keys\" belong to a cycle; give \"cycle\" too");
        Angles a = base;
        // "keys" is passed over here because the check above has already reported it; otherwise it
        // would be reported again as an unknown bone.
        boneAngles(cx, v, where, a, {"base", "keys"});
        out.keys.push_back({1, a});
        return cx.errors->size() == before;
    }
    const json& c = v["cycle"];
    if (std::string why = whole(c, 2, kMaxFrame, out.cycle); !why.empty()) {
        cx.errors->push_back(where + ": \"cycle\" " + why);
        return false;
    }
    if (!v.contains("keys") || !v["keys"].is_array() || v["keys"].empty()) {
        cx.errors->push_back(where + ": a cycle needs \"keys\": bone angles on frames from 1");
        return false;
    }
    for (auto& [k, x] : v.items())
        if (k != "base" && k != "cycle" && k != "keys" && k != "comment")
            cx.errors->push_back(where + ": in a cycle the angles go in \"keys\" (got \"" + k + "\")");
    // Each key starts from the angles of the key before it, and the first from the base. With one
    // bone at 30 on frame 1 and another at 10 on frame 5, frame 5 holds both 30 and 10.
    Angles prev = base;
    int lastFrame = 0;
    for (auto& key : v["keys"]) {
        if (!key.is_object() || !key.contains("f") || !key["f"].is_number_integer()) {
            cx.errors->push_back(where + ": each key needs a whole frame \"f\"");
            return false;
        }
        int f = 0;
        if (std::string why = whole(key["f"], 1, kMaxFrame, f); !why.empty()) {
            cx.errors->push_back(where + ": key \"f\" " + why);
            return false;
        }
        std::string at = where + ": key at frame " + std::to_string(f);
        // lastFrame starts at 0 and `f` is at least 1, so the first key passes the first test. In
        // a cycle of 8, keys on 1, 5, 5 fail at the third, and a key on 9 fails for being past the
        // end.
        if (f <= lastFrame || f > out.cycle)
            cx.errors->push_back(at + ": keys go forward, from 1 to the cycle's " +
                                 std::to_string(out.cycle));
        lastFrame = f;
        Angles a = prev;
        boneAngles(cx, key, at, a, {"f"});
        out.keys.push_back({f, a});
        prev = a;
    }
    if (!out.keys.empty() && out.keys.front().first != 1)
        cx.errors->push_back(where + ": a cycle's first key is on frame 1");
    return cx.errors->size() == before;
}

// Returns true for a figure's key even when its value is wrong, since the error is already
// recorded and the key is not an unknown one. Most values are only stored in m_still, because they
// apply on top of the character and pose that finish sets first.
bool FigureReader::shapeKey(const std::string& k, const json& v) {
    if (k == "face" || k == "flip" || k == "squash") {
        m_still.push_back({k, v});
        return true;
    }
    if (k == "character") {
        std::string err;
        if (!v.is_string())
            error(m_where + ": \"character\" must be a character's name");
        else if (!(m_character = m_cx.character ? m_cx.character(v.get<std::string>(), err) : nullptr))
            error(m_where + ": character " + v.get<std::string>() + ": " +
                  (err.empty() ? "is not defined" : err));
        return true;
    }
    if (k == "wear" || k == "hold") {
        parts(v, k == "hold", k);
        return true;
    }
    if (k == "blink" || k == "headFill" || boneByName(k) >= 0) {
        m_still.push_back({k, v});
        return true;
    }
    return false;
}

void FigureReader::parts(const json& v, bool hold, const std::string& key) {
    if (!v.is_array()) {
        error(m_where + ": \"" + key + "\" must be an array of parts");
        return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        FigurePart part;
        if (readPart(m_cx, v[i], hold, m_where + ": " + key + "[" + std::to_string(i) + "]", part))
            m_parts.push_back(std::move(part));
    }
}

// The returned function keeps `this`, so the reader has to outlive its use. m_keys grows to the
// index it is given: if only key 2 names a pose, entries 0 and 1 exist but are empty, and later
// keys have no entry at all.
ExtraKey FigureReader::keyReader() {
    return [this](size_t index, const std::string& k, const json& v, const std::string& at) {
        if (k != "pose" && k != "face" && k != "flip" && k != "squash" && boneByName(k) < 0) return false;
        if (m_keys.size() <= index) m_keys.resize(index + 1);
        m_keys[index].values.push_back({k, v});
        m_keys[index].at = at;
        return true;
    };
}

// Without a pose callback only the built-in poses can be found. A null result has already been
// reported here, so callers need not add an error.
const RigPose* FigureReader::pose(const std::string& name, const std::string& at) {
    std::string err;
    const RigPose* p = m_cx.pose ? m_cx.pose(name, err) : builtinPose(name);
    if (!p)
        error(at + ": pose \"" + name + "\" " + (err.empty() ? "is not defined" : err) +
              " (the rig's own: " + poseList() + ")");
    return p;
}

// Builds the FigureDef in layers: the character's look, then the shape's own values, then one
// FigureKey for each entry of sh.keys. `cur` is the running state, and each layer changes only
// what it names.
void FigureReader::finish(Shape& sh) {
    auto def = std::make_shared<FigureDef>();
    FigureKey cur;
    if (m_character) {
        // The shape's own stroke goes before the character's: an alpha of 0 or a width that is not
        // above 0 counts as not given.
        if (sh.stroke.a == 0) sh.stroke = m_character->stroke;
        if (!(sh.strokeWidth > 0)) sh.strokeWidth = m_character->width;
        def->head = m_character->head;
        def->blink = m_character->blink;
        def->parts = m_character->parts;
        cur.face = m_character->face;
    }
    def->parts.insert(def->parts.end(), m_parts.begin(), m_parts.end());
    cur.pose = pose(sh.pose.empty() ? "stand" : sh.pose, m_where);
    // One reading for a figure's own values, on the shape and in its keys.
    auto apply = [&](const std::string& k, const json& v, const std::string& at) {
        if (k == "pose") {
            if (!v.is_string()) return error(at + ": \"pose\" must be a pose's name");
            // A new pose drops the single joint angles set under the one before, so they do not
            // bend a pose they were not written for.
            cur.pose = pose(v.get<std::string>(), at);
            cur.joints.fill(std::numeric_limits<float>::quiet_NaN());
        } else if (k == "face") {
            if (!v.is_string() || !faceByName(v.get<std::string>(), cur.face))
                error(at + ": \"face\" must be one of " + faceNames());
        } else if (k == "flip") {
            if (!v.is_boolean()) return error(at + ": \"flip\" must be true (facing left) or false");
            cur.flip = v.get<bool>();
        } else if (k == "squash") {
            // Both limits are excluded: 0.1 and 10 are themselves refused.
            if (!v.is_number() || !(v.get<float>() > 0.1f) || !(v.get<float>() < 10))
                return error(at + ": \"squash\" must be a number between 0.1 and 10 (1: none)");
            cur.squash = v.get<float>();
        } else if (k == "blink") {
            if (!v.is_boolean()) return error(at + ": \"blink\" must be true or false");
            def->blink = v.get<bool>();
        } else if (k == "headFill") {
            if (!parseColor(v, def->head)) error(at + ": bad value for \"headFill\"");
        } else {
            // shapeKey and keyReader let through only the names handled above and names of bones,
            // so `b` is not negative here. A new name accepted there needs its own branch above
            // this one, or it would index outside the joints.
            int b = boneByName(k);
            if (!angle(v, cur.joints[size_t(b)])) error(at + ": \"" + k + "\" must be an angle in degrees");
        }
    };
    for (auto& [k, v] : m_still)
        apply(k, v, m_where);
    for (size_t i = 0; i < sh.keys.size(); ++i) {
        if (i < m_keys.size()) {
            // A new pose first: the joints named beside it turn from it.
            for (auto& [k, v] : m_keys[i].values)
                if (k == "pose") apply(k, v, m_keys[i].at);
            for (auto& [k, v] : m_keys[i].values)
                if (k != "pose") apply(k, v, m_keys[i].at);
        }
        // `cur` is copied and not reset, so a face or flip set in one key holds in the following
        // keys until another changes it.
        def->keys.push_back(cur);
    }
    // A figure turns and squashes about its feet unless a key says otherwise.
    for (ShapeKey& k : sh.keys) {
        // NaN stands for a pivot not given. The default is the middle of the width, taking half
        // the height when there is no width: w 80 gives 40, h 200 alone gives 50, and neither
        // gives 120 * 0.5 / 2 = 30.
        if (std::isnan(k.px)) k.px = (k.w > 0 ? k.w : (k.h > 0 ? k.h : 120) * 0.5f) / 2;
        if (std::isnan(k.py)) k.py = k.h > 0 ? k.h : 120;
    }
    sh.figure = std::move(def);
}

} // namespace mg::content
