/*
 * Reads particle shapes and the shake and flash effects of clips from JSON, and checks how often
 * flashes start. A ParticleReader works in two steps: shapeKey sets aside the entries it owns
 * while the shape is being read, then finish builds one ParticleDef from them. Clip effects go
 * entry by entry into the ClipDef, and checkFlashRate needs that list complete. Mistakes are added
 * to the caller's error list, and reading goes on with the next value.
 */
#include "content/effects_reader.h"

#include <cmath>
#include <map>

#include "content/values.h"

namespace mg::content {

using json = nlohmann::json;

namespace {

bool number(const json& v, float& out) {
    if (!v.is_number()) return false;
    out = v.get<float>();
    // Tested on the float and not on the JSON number, so a value too large for a float is refused.
    // `out` has been overwritten by then.
    return std::isfinite(out);
}

// A number, or a pair [from, to] for values that change or vary.
bool range(const json& v, float& a, float& b) {
    // A single 3 gives a = 3 and b = 3, while [2, 5] gives 2 and 5. The order is not checked, so a
    // size of [8, 0] can shrink.
    if (number(v, a)) {
        b = a;
        return true;
    }
    return v.is_array() && v.size() == 2 && number(v[0], a) && number(v[1], b);
}

// A name added here also needs a branch in finish: without one, a number under that name would end
// up in `spin`.
const std::vector<std::string>& particleKeys() {
    static const std::vector<std::string> keys = {
        "effect", "shape", "count", "life", "emit", "loop",  "angle",  "spread", "speed",   "gravity",
        "drag",   "size",  "spin",  "fade", "area", "orbit", "period", "color2", "outline", "seed"};
    return keys;
}

} // namespace

// Only claims and stores; the values are judged in finish. False leaves the entry to the caller,
// which goes on to try its own names.
bool ParticleReader::shapeKey(const std::string& k, const json& v, std::vector<std::string>& errors) {
    for (const std::string& name : particleKeys())
        if (k == name) {
            m_values.push_back({k, v});
            return true;
        }
    return false;
}

// Builds in layers, the later ones winning: defaults, the named effect, the shape's fill, then its
// own entries. If the effect has count 40 and the shape says 12, the result is 12. Call it after
// the shape's other entries are read, since sh.fill is used here.
void ParticleReader::finish(Shape& sh, std::vector<std::string>& errors) {
    auto def = std::make_shared<ParticleDef>();
    auto bad = [&](const std::string& k, const std::string& what) {
        errors.push_back(m_where + ": \"" + k + "\" " + what);
    };
    // The named effect first: the shape's own values change it.
    for (auto& [k, v] : m_values)
        if (k == "effect") {
            // This needs a pass of its own because the copy replaces the whole def: entries taken
            // in name order have "angle" and "count" before "effect", and their values would be
            // wiped.
            const ParticleDef* p = v.is_string() ? particlePreset(v.get<std::string>()) : nullptr;
            if (!p)
                bad(k, "must be one of " + particlePresetNames());
            else
                *def = *p;
        }
    // A fill with zero alpha counts as not given and keeps the colour `def` already has.
    if (sh.fill.a != 0) def->color = sh.fill;
    static const std::map<std::string, ParticleShape> shapes = {{"puff", ParticleShape::Puff},
                                                                {"chip", ParticleShape::Chip},
                                                                {"star", ParticleShape::Star},
                                                                {"drop", ParticleShape::Drop},
                                                                {"spark", ParticleShape::Spark}};
    for (auto& entry : m_values) {
        // Named, not bound: the lambdas below take them (structured bindings cannot be captured
        // by every compiler the game is built with).
        const std::string& k = entry.first;
        const json& v = entry.second;
        float a = 0, b = 0;
        auto whole = [&](int lo, int hi, int& out) {
            if (!v.is_number_integer() || v.get<int>() < lo || v.get<int>() > hi)
                bad(k, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
            else
                out = v.get<int>();
        };
        // Already applied in the first pass; without this empty branch the name would fall through
        // to the number test below.
        if (k == "effect") {
        } else if (k == "shape") {
            if (!v.is_string() || !shapes.count(v.get<std::string>()))
                bad(k, "must be puff, chip, star, drop or spark");
            else
                def->shape = shapes.at(v.get<std::string>());
        } else if (k == "count") {
            whole(1, 200, def->count);
        } else if (k == "life") {
            whole(1, 10000, def->life);
        } else if (k == "emit") {
            whole(0, 10000, def->emit);
        } else if (k == "period") {
            whole(1, 10000, def->period);
        } else if (k == "seed") {
            int seed = 0;
            whole(0, 1 << 30, seed);
            def->seed = static_cast<uint32_t>(seed);
        } else if (k == "loop") {
            if (!v.is_boolean())
                bad(k, "must be true or false");
            else
                def->loop = v.get<bool>();
        } else if (k == "color2" || k == "outline") {
            if (!parseColor(v, k == "outline" ? def->outline : def->color2))
                bad(k, "must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
        } else if (k == "speed" || k == "size" || k == "area" || k == "orbit") {
            // One number sets both halves, so "area": 20 means 20 by 20. The `continue` keeps a
            // refused pair out of the def.
            if (!range(v, a, b) || a < 0 || b < 0) {
                bad(k, "must be a number from 0, or two of them [a, b]");
                continue;
            }
            if (k == "speed") def->speedMin = a, def->speedMax = b;
            if (k == "size") def->sizeStart = a, def->sizeEnd = b;
            if (k == "area") def->areaW = a, def->areaH = b;
            if (k == "orbit") def->orbitX = a, def->orbitY = b;
        } else if (!number(v, a)) {
            bad(k, "must be a number");
        } else if (k == "drag" || k == "fade") {
            // The condition of the branch above has already put the number in `a`, so the branches
            // that use it must stay behind that one.
            if (a < 0 || a > 1)
                bad(k, "must be between 0 and 1");
            else
                (k == "drag" ? def->drag : def->fade) = a;
        } else {
            (k == "angle"     ? def->angle
             : k == "spread"  ? def->spread
             : k == "gravity" ? def->gravity
                              : def->spin) = a;
        }
    }
    // Checked last, because loop may come from the effect and emit from the shape. An emit of 0 is
    // accepted without a loop.
    if (def->loop && def->emit <= 0)
        errors.push_back(m_where + ": a loop needs \"emit\", the frames of one round");
    sh.particles = std::move(def);
}

// True means the name belongs here, even if its value was refused. An entry without a usable frame
// is dropped; one with another mistake is reported but still stored.
bool readClipEffects(ClipDef& def, const std::string& k, const json& v, const std::string& where,
                     std::vector<std::string>& errors) {
    if (k != "shake" && k != "flash") return false;
    if (!v.is_array()) {
        errors.push_back(where + ": \"" + k + "\" must be an array of {\"f\": frame, ...}");
        return true;
    }
    for (auto& e : v) {
        if (!e.is_object() || !e.contains("f") || !e["f"].is_number_integer() || e["f"].get<int>() < 1) {
            errors.push_back(where + ": " + k + ": each needs a whole frame \"f\" from 1");
            continue;
        }
        int f = e["f"].get<int>();
        std::string at = where + ": " + k + " at frame " + std::to_string(f);
        // Both are filled side by side, since "f" and "frames" apply to either; only the one `k`
        // names is stored at the end.
        ShakeDef shake;
        FlashDef flash;
        shake.frame = flash.frame = f;
        for (auto& [kk, x] : e.items()) {
            float n = 0;
            if (kk == "f" || kk == "comment") continue;
            if (kk == "frames") {
                if (!x.is_number_integer() || x.get<int>() < 1)
                    errors.push_back(at + ": \"frames\" must be a whole number from 1");
                else
                    shake.frames = flash.frames = x.get<int>();
            } else if (k == "shake" && kk == "amp") {
                if (!number(x, n) || n < 0)
                    errors.push_back(at + ": \"amp\" must be a number of pixels from 0");
                else
                    shake.amp = n;
            } else if (k == "flash" && kk == "color") {
                if (!parseColor(x, flash.color)) errors.push_back(at + ": bad value for \"color\"");
            } else if (k == "flash" && kk == "alpha") {
                if (!number(x, n) || n < 0 || n > 1)
                    errors.push_back(at + ": \"alpha\" must be between 0 and 1");
                else
                    flash.alpha = n;
            } else if (k == "flash" && kk == "rect") {
                // The numbers go straight into the rect as they are tested, so a bad third one
                // leaves the first two changed. hasRect is set only when the four are good.
                if (!x.is_array() || x.size() != 4 || !number(x[0], flash.rect.x) ||
                    !number(x[1], flash.rect.y) || !number(x[2], flash.rect.w) || !number(x[3], flash.rect.h))
                    errors.push_back(at + ": \"rect\" must be [x, y, w, h]");
                else
                    flash.hasRect = true;
            } else {
                errors.push_back(at + ": unknown key \"" + kk + "\"");
            }
        }
        if (k == "shake")
            def.shakes.push_back(shake);
        else
            def.flashes.push_back(flash);
    }
    return true;
}

void checkFlashRate(const ClipDef& def, float fps, const std::string& where,
                    std::vector<std::string>& errors) {
    for (const FlashDef& f : def.flashes)
        if (f.frame > def.frames)
            errors.push_back(where + ": flash at frame " + std::to_string(f.frame) +
                             ": past the clip's last frame (" + std::to_string(def.frames) + ")");
    int end = 0;
    // Frames count from 1, so 0 can mean that no second is too crowded. An `end` below `from`
    // means the second runs over the clip's end: from 46 to 5 is frame 46 to the last, then 1 to
    // 5.
    if (int from = tooManyFlashes(def.flashes, def.frames, fps, &end))
        errors.push_back(where + ": flash at frame " + std::to_string(from) + ": more than " +
                         std::to_string(kMaxFlashesPerSecond) + " flashes start within one second (frames " +
                         std::to_string(from) + " to " + std::to_string(end) +
                         (end < from ? ", the clip coming round again after its last frame" : "") +
                         "); flashing faster can bring on seizures in players with photosensitive epilepsy");
}

} // namespace mg::content
