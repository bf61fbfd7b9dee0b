/*
 * Loads content files into a ContentLibrary in two passes. Reading a file only sorts its
 * definitions into tables by name, while stage settings and translations go straight to the
 * library and sounds to the SoundReader. Once the files are read, finish applies the extensions,
 * builds poses, characters and symbols, and then each clip with its base chain merged. Definitions
 * may therefore name one another across files in whatever order the files come. Mistakes are
 * gathered in one list instead of stopping the load, and the result is ok only when that list is
 * empty.
 */
#include "content/loader.h"

#include "content/art_reader.h"
#include "content/effects_reader.h"
#include "content/figure_reader.h"
#include "content/sounds.h"
#include "content/values.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

namespace mg::content {

using json = nlohmann::json;

namespace {

// A placement or shape in the files, with the file it came from; both stay in the loader.
struct Item {
    // Points into JSON and file names held by m_raw or m_extends. Those tables must not change
    // while Items are in use, which holds because Items are made only in finish, after the last
    // readFile.
    const json* j;
    const std::string* file;
};

// A definition as it was written, with its file for messages. It is a copy, since the parsed file
// is gone when readFile returns.
struct Raw {
    json obj;
    std::string file;
    // Filled in finish for clips; symbols, poses and characters leave them empty.
    std::vector<Item> extraChildren, extraArt; // from extensions
};

// Serves one load: readFile for each file, then finish once, then `errors` is taken. Calling
// finish earlier would report names as missing that a later file defines.
class Loader {
  public:
    Loader(ContentLibrary& out, SoundReader::AssetReader assets, std::string folder)
        : m_out(out), m_sounds(out, errors, std::move(assets), std::move(folder)) {}

    // Sorts one file's top-level keys into the tables. `isIndex` allows "stage" and "files"; in
    // other files they are reported as unknown keys.
    void readFile(const std::string& file, const std::string& text, bool isIndex) {
        std::string problem;
        std::optional<json> parsed = parseContent(text, problem);
        if (!parsed) {
            error(file + ": " + problem);
            return;
        }
        json& j = *parsed;
        if (!j.is_object()) {
            error(file + ": the file must hold one JSON object");
            return;
        }
        for (auto& [key, val] : j.items()) {
            if (key == "stage" && isIndex) {
                readStage(file, val);
            } else if (key == "files" && isIndex) {
                // read by the caller
            } else if (key == "sounds") {
                m_sounds.readSounds(file, val);
            } else if (key == "music") {
                m_sounds.readMusic(file, val);
            } else if (key == "interface") {
                m_sounds.readInterface(file, val);
            } else if (key == "translations") {
                readTranslations(file, val);
            } else if (key == "clips") {
                if (!val.is_object()) {
                    error(file + ": \"clips\" must be an object of clip name to clip");
                    continue;
                }
                for (auto& [name, clip] : val.items()) {
                    // The first definition is kept and a second is an error, even within different
                    // files. Adding to an existing clip goes through "extend" instead.
                    if (m_raw.count(name)) {
                        error(file + ": clip " + name + ": defined again (first in " + m_raw[name].file +
                              ")");
                        continue;
                    }
                    if (!clip.is_object()) {
                        error(file + ": clip " + name + ": must be an object");
                        continue;
                    }
                    m_raw[name] = Raw{clip, file, {}, {}};
                    // m_raw is sorted by name, so the order in which clips were read is kept here;
                    // finish builds and adds them in that order.
                    m_order.push_back(name);
                }
            } else if (key == "poses" || key == "characters") {
                // Poses and characters share this branch and differ only in the table, the word in
                // the messages and the order list.
                auto& table = key == "poses" ? m_rawPoses : m_rawCharacters;
                const char* what = key == "poses" ? "pose" : "character";
                if (!val.is_object()) {
                    error(file + ": \"" + key + "\" must be an object of " + what + " name to " + what);
                    continue;
                }
                for (auto& [name, item] : val.items()) {
                    if (table.count(name)) {
                        error(file + ": " + what + " " + name + ": defined again (first in " +
                              table[name].file + ")");
                        continue;
                    }
                    // The item is stored without a check that it is an object; readPose and
                    // readCharacter make that check when it is built.
                    table[name] = Raw{item, file, {}, {}};
                    (key == "poses" ? m_poseOrder : m_characterOrder).push_back(name);
                }
            } else if (key == "symbols") {
                if (!val.is_object()) {
                    error(file + ": \"symbols\" must be an object of symbol name to symbol");
                    continue;
                }
                for (auto& [name, sym] : val.items()) {
                    if (m_rawSymbols.count(name)) {
                        error(file + ": symbol " + name + ": defined again (first in " +
                              m_rawSymbols[name].file + ")");
                        continue;
                    }
                    if (!sym.is_object()) {
                        error(file + ": symbol " + name + ": must be an object");
                        continue;
                    }
                    m_rawSymbols[name] = Raw{sym, file, {}, {}};
                    m_symbolOrder.push_back(name);
                }
            } else if (key == "extend") {
                if (!val.is_object()) {
                    error(file + ": \"extend\" must be an object of clip name to additions");
                    continue;
                }
                // Only stored for now, because the clip may be in a file that has not been read
                // yet. Several extensions of the same clip are all kept and applied in reading
                // order.
                for (auto& [name, add] : val.items())
                    m_extends.push_back({name, add, file});
            } else if (key == "comment" || key == "//") {
            } else {
                error(file + ": unknown key \"" + key + "\"");
            }
        }
    }

    // The order matters: extensions have to be attached before clips are merged, and the sounds
    // are finished after the clips have been built.
    void finish() {
        for (auto& [name, add, file] : m_extends) {
            auto it = m_raw.find(name);
            if (it == m_raw.end()) {
                error(file + ": extend: no clip " + name + " to extend");
                continue;
            }
            if (!add.is_object()) {
                error(file + ": extend " + name + ": must be an object");
                continue;
            }
            // An extension can only append. Other keys, such as "frames", are refused, so it
            // cannot change what the clip itself says.
            for (auto& [key, val] : add.items()) {
                if ((key != "children+" && key != "art+") || !val.is_array()) {
                    error(file + ": extend " + name +
                          ": only \"children+\" and \"art+\" arrays can be added (got \"" + key + "\")");
                    continue;
                }
                // The items are pointers into m_extends and carry the extension's file, so that a
                // mistake in an added child is reported where it was written.
                auto& dst = key == "children+" ? it->second.extraChildren : it->second.extraArt;
                for (auto& item : val)
                    dst.push_back({&item, &file});
            }
        }
        // Every pose, character and symbol is checked, used or not.
        for (auto& name : m_poseOrder) {
            // The text in `err` is dropped on purpose: what went wrong while building is already
            // in `errors`.
            std::string err;
            pose(name, err);
        }
        for (auto& name : m_characterOrder) {
            std::string err;
            character(name, err);
        }
        for (auto& name : m_symbolOrder) {
            std::string err;
            symbol(name, err);
        }
        for (auto& name : m_order) {
            // `seen` is new for each clip, as two clips may well share a base; only a name met
            // twice within one chain is a loop.
            ClipDef def;
            std::set<std::string> seen;
            if (build(name, def, seen)) m_out.addClip(std::move(def));
        }
        m_sounds.finish();
    }

    // Declared before m_sounds, which is handed a reference to it in the constructor; members are
    // built in the order of their declaration.
    std::vector<std::string> errors;

  private:
    void error(std::string msg) { errors.push_back(std::move(msg)); }

    // Writes straight into the library. A value of the wrong type falls through the tests to the
    // last branch, so a bad value and an unknown name give the same message. Sizes and frame rate
    // must be above 0.
    void readStage(const std::string& file, const json& s) {
        if (!s.is_object()) return error(file + ": \"stage\" must be an object");
        for (auto& [k, v] : s.items()) {
            if (k == "root" && v.is_string())
                m_out.rootClass = v.get<std::string>();
            else if (float f; (k == "width" || k == "height" || k == "fps") && real(v, f) && f > 0)
                (k == "width" ? m_out.stageWidth : k == "height" ? m_out.stageHeight : m_out.frameRate) = f;
            else
                error(file + ": stage: bad or unknown key \"" + k + "\"");
        }
    }

    // "translations": {"sources": ["Play", ...], "pt": ["Jogar", ...], ...}: the content's own texts
    // once, and each language's translations in the same order ("" where a language has none).
    void readTranslations(const std::string& file, const json& t) {
        const std::string where = file + ": translations";
        if (!t.is_object() || !t.contains("sources") || !t["sources"].is_array())
            return error(where +
                         ": must be an object with \"sources\", the texts, and one list per language");
        const json& sources = t["sources"];
        // The sources are all checked before a language is read, because get_ref further down
        // throws on a value that is not a text.
        for (const json& s : sources)
            if (!s.is_string() || s.get_ref<const std::string&>().empty())
                return error(where + ": sources: each must be a text that is not empty");
        for (auto& [lang, texts] : t.items()) {
            if (lang == "sources") continue;
            // The code has to be shorter than TextStyle::lang, which leaves at least one byte
            // there for an end mark.
            if (lang.size() >= sizeof(TextStyle::lang)) {
                error(where + ": " + lang + ": not a language code");
                continue;
            }
            // Texts are matched to sources by position alone, so a list of another length could
            // pair a text with the wrong source and is refused whole.
            if (!texts.is_array() || texts.size() != sources.size()) {
                error(where + ": " + lang + ": must list one text per source (" +
                      std::to_string(sources.size()) + ")");
                continue;
            }
            for (size_t i = 0; i < texts.size(); ++i) {
                if (!texts[i].is_string()) {
                    error(where + ": " + lang + ": entry " + std::to_string(i) + " is not a text");
                    continue;
                }
                const std::string& text = texts[i].get_ref<const std::string&>();
                // An empty entry holds its place without being added: for three sources, a list
                // with an empty second text adds the first and the third.
                if (!text.empty())
                    m_out.translations.add(lang, sources[i].get_ref<const std::string&>(), text);
            }
        }
    }

    // Merges the base chain into one object, then converts it.
    bool build(const std::string& name, ClipDef& def, std::set<std::string>& seen) {
        // Returns true only if this conversion added no error; finish leaves the clip out of the
        // library otherwise, but goes on to the next so that one load reports the mistakes of them
        // all.
        json merged;
        std::vector<Item> children, art;
        std::string file;
        if (!merge(name, merged, children, art, file, seen)) return false;
        def.name = name;
        def.sourceFile = m_raw[name].file;
        std::string where = def.sourceFile + ": clip " + name;
        // Messages about the clip's own keys name the file of the clip itself, even for a value
        // that came from its base. Children and art carry their own file in their Item.
        size_t before = errors.size();
        for (auto& [k, v] : merged.items()) {
            if (k == "frames") {
                if (std::string why = whole(v, 1, kMaxFrame, def.frames); !why.empty())
                    error(where + ": \"frames\" " + why);
            } else if (k == "class") {
                if (!v.is_string())
                    error(where + ": class must be a text");
                else
                    def.behaviour = v.get<std::string>();
            } else if (k == "labels") {
                if (!v.is_object()) {
                    error(where + ": labels must be an object of label to frame");
                    continue;
                }
                for (auto& [label, f] : v.items()) {
                    int frame = 0;
                    if (std::string why = whole(f, 1, kMaxFrame, frame); !why.empty())
                        error(where + ": label \"" + label + "\": the frame " + why);
                    else
                        def.labels.push_back({label, frame});
                }
            } else if (k == "sounds") {
                if (!v.is_array()) {
                    error(where + ": sounds must be an array");
                    continue;
                }
                for (auto& s : v) {
                    if (!s.is_object() || !s.contains("frame") || !s.contains("name") ||
                        !s["frame"].is_number_integer() || !s["name"].is_string()) {
                        error(where + ": sounds: each entry needs a whole \"frame\" and a text \"name\"");
                        continue;
                    }
                    int frame = 0;
                    if (std::string why = whole(s["frame"], 1, kMaxFrame, frame); !why.empty())
                        error(where + ": sounds: \"frame\" " + why);
                    else
                        def.sounds.push_back({frame, s["name"].get<std::string>()});
                }
            } else if (k == "base" || k == "children" || k == "children+" || k == "art" || k == "art+" ||
                       k == "comment") {
            } else if (readClipEffects(def, k, v, where, errors)) {
            } else {
                error(where + ": unknown key \"" + k + "\"");
            }
        }
        // Runs after the loop, when the clip's effects and frame count have been read. The frame
        // rate comes from the library, where readStage has put the index's value if it gave one.
        checkFlashRate(def, m_out.frameRate, where, errors);
        // Files hold labels as an object, which has no order by frame, so they are put in frame
        // order here.
        std::sort(def.labels.begin(), def.labels.end(), [](auto& a, auto& b) { return a.second < b.second; });
        // Placements come after the loop above because they depend on def.frames, both for their
        // default last frame and for the range check.
        for (size_t i = 0; i < children.size(); ++i)
            readPlacement(def, *children[i].j, *children[i].file, i);
        for (size_t i = 0; i < art.size(); ++i)
            readShape(def, *art[i].j, *art[i].file, i);
        // A stable sort: placements of equal depth keep the order of the merged list, with
        // inherited children before those added by the clip.
        std::stable_sort(def.placements.begin(), def.placements.end(),
                         [](const Placement& a, const Placement& b) { return a.depth < b.depth; });
        return errors.size() == before;
    }

    // Walks to the bottom of the base chain first, then lays each clip over the result on the way
    // back, so the clip nearest to `name` has the last word. Returns false when the chain is
    // broken or loops.
    bool merge(const std::string& name, json& merged, std::vector<Item>& children, std::vector<Item>& art,
               std::string& file, std::set<std::string>& seen) {
        auto it = m_raw.find(name);
        if (it == m_raw.end()) return false;
        // If a has base b and b has base a, the third call finds a already in `seen` and stops
        // there instead of recursing without end.
        if (!seen.insert(name).second) {
            error(it->second.file + ": clip " + name + ": its base chain comes back to itself");
            return false;
        }
        const Raw& raw = it->second;
        const json& o = raw.obj;
        if (o.contains("base")) {
            if (!o["base"].is_string()) {
                error(raw.file + ": clip " + name + ": base must be a clip name");
                return false;
            }
            std::string base = o["base"].get<std::string>();
            // Checked before the call, since merge itself returns false without a message for a
            // name it does not know.
            if (!m_raw.count(base)) {
                error(raw.file + ": clip " + name + ": base clip " + base + " is not defined");
                return false;
            }
            if (!merge(base, merged, children, art, file, seen)) return false;
        }
        // A value is replaced whole, not mixed: a clip that gives its own "labels" loses all the
        // labels of its base. The child and art lists are left out here because they have rules of
        // their own below.
        for (auto& [k, v] : o.items())
            if (k != "base" && k != "children+" && k != "art+" && k != "children" && k != "art")
                merged[k] = v;
        auto addAll = [&](const char* key, std::vector<Item>& dst, bool replace) {
            if (!o.contains(key)) return;
            if (!o[key].is_array()) {
                error(raw.file + ": clip " + name + ": " + key + " must be an array");
                return;
            }
            // "children" and "art" start the list anew, while the forms with a plus add to it. On
            // a base with [a, b], "children+" of [c] gives [a, b, c], but "children" of [c] gives
            // [c].
            if (replace) dst.clear();
            for (auto& item : o[key])
                dst.push_back({&item, &raw.file});
        };
        addAll("children", children, true);
        addAll("children+", children, false);
        addAll("art", art, true);
        addAll("art+", art, false);
        // Extensions come after the clip's own lists, so "children" in the same clip does not wipe
        // them. They pass on to clips based on this one, unless such a clip gives "children"
        // itself.
        for (auto& e : raw.extraChildren)
            children.push_back(e);
        for (auto& e : raw.extraArt)
            art.push_back(e);
        file = raw.file;
        return true;
    }

    // Takes [x, y, w, h]. A width or height of 0 is allowed, a negative one is not; `r` may be
    // partly written when the result is false.
    static bool parseRect(const json& v, Rect& r) {
        if (!v.is_array() || v.size() != 4) return false;
        if (!real(v[0], r.x) || !real(v[1], r.y) || !real(v[2], r.w) || !real(v[3], r.h)) return false;
        return r.w >= 0 && r.h >= 0;
    }

    // Reads one child into a Placement and appends it even when it has mistakes. That does no harm
    // to the library, as the errors make build return false and the clip is not added.
    void readPlacement(ClipDef& def, const json& p, const std::string& file, size_t index) {
        std::string where = file + ": clip " + def.name + ": children[" + std::to_string(index) + "]";
        if (!p.is_object()) return error(where + ": must be an object");
        Placement pl;
        // Without "last" a child stays to the clip's end; in a clip of 10 frames that is 10.
        pl.last = def.frames;
        if (p.contains("name") && p["name"].is_string()) {
            pl.name = p["name"].get<std::string>();
            where += " (instance \"" + pl.name + "\")";
        }
        // Counts the keys that say what the child is. It must end at exactly 1: at 0 there would
        // be nothing to place, and at 2 the kind would hang on the order of the keys.
        int kinds = 0;
        for (auto& [k, v] : p.items()) {
            // Starts true, so that keys which report their own mistakes, or are passed over, get
            // no second message. The comma expressions below store a value and then give true, so
            // that a stored false is not taken for a bad value.
            bool ok = true;
            std::string why; // for a whole number: what is wrong with it
            if (k == "name")
                ok = v.is_string();
            else if (k == "depth")
                ok = (why = whole(v, -kMaxDepthIndex, kMaxDepthIndex, pl.depth)).empty();
            else if (k == "first")
                ok = (why = whole(v, 1, kMaxFrame, pl.first)).empty();
            else if (k == "last")
                ok = (why = whole(v, 1, kMaxFrame, pl.last)).empty();
            else if (k == "x")
                ok = real(v, pl.at.tx);
            else if (k == "y")
                ok = real(v, pl.at.ty);
            else if (k == "sx")
                ok = real(v, pl.at.a);
            else if (k == "sy")
                ok = real(v, pl.at.d);
            else if (k == "hit")
                ok = v.is_boolean() && (pl.hitTest = v.get<bool>(), true);
            else if (k == "hidden")
                ok = v.is_boolean() && (pl.hidden = v.get<bool>(), true);
            else if (k == "text")
                ok = v.is_string() && (pl.text = v.get<std::string>(), true);
            else if (k == "alt")
                ok = v.is_string() && (pl.alt = v.get<std::string>(), true);
            else if (k == "size")
                ok = real(v, pl.style.size);
            else if (k == "bold")
                ok = v.is_boolean() && (pl.style.bold = v.get<bool>(), true);
            else if (k == "color")
                ok = parseColor(v, pl.style.color);
            else if (k == "fill")
                ok = parseColor(v, pl.fill);
            else if (k == "align")
                ok = parseAlign(v, pl.style.align);
            else if (k == "lang")
                ok = parseLang(v, pl.style);
            else if (k == "clip") {
                ok = v.is_string() && (pl.clipClass = v.get<std::string>(), true);
                pl.kind = PlacementKind::Clip;
                ++kinds;
            } else if (k == "button") {
                ok = parseRect(v, pl.rect);
                pl.kind = PlacementKind::Button;
                ++kinds;
            } else if (k == "textfield") {
                ok = parseRect(v, pl.rect);
                pl.kind = PlacementKind::Text;
                ++kinds;
            } else if (k == "comment") {
            } else if (readPlacementMotion(pl, k, v, where, errors)) {
            } else {
                error(where + ": unknown key \"" + k + "\"");
                continue;
            }
            if (!ok)
                error(where + ": " + (why.empty() ? "bad value for \"" + k + "\"" : "\"" + k + "\" " + why));
        }
        // Called after the loop with the whole object, once every key of the child has been read.
        finishPlacementMotion(pl, p, where, errors);
        if (kinds != 1) error(where + ": needs exactly one of \"clip\", \"button\", \"textfield\"");
        // The loop only checks each number against kMaxFrame; this compares them with each other
        // and with the clip. In a clip of 10 frames, first 5 with last 12 fails, and so does first
        // 6 with last 3.
        if (pl.first < 1 || pl.last > def.frames || pl.first > pl.last)
            error(where + ": frames " + std::to_string(pl.first) + " to " + std::to_string(pl.last) +
                  " are not inside the clip's 1 to " + std::to_string(def.frames));
        if (pl.kind != PlacementKind::Clip && pl.name.empty())
            error(where + ": a button or text field needs a name");
        def.placements.push_back(std::move(pl));
    }

    void readShape(ClipDef& def, const json& s, const std::string& file, size_t index) {
        ArtContext cx = artContext();
        Shape sh;
        // The namespace has to be written out, because this member hides the free function of the
        // same name. A shape with mistakes is not added.
        if (content::readShape(cx, s, file + ": clip " + def.name + ": art[" + std::to_string(index) + "]",
                               sh))
            def.art.push_back(std::move(sh));
    }

    // Gives the readers their way back into the loader: a shape that names a symbol, pose or
    // character calls the functions below, which may build it and so make further contexts. The
    // callbacks keep `this`, so a context must not outlive the loader.
    ArtContext artContext() {
        ArtContext cx;
        cx.errors = &errors;
        cx.symbol = [this](const std::string& name, std::string& err) { return symbol(name, err); };
        cx.pose = [this](const std::string& name, std::string& err) { return pose(name, err); };
        cx.character = [this](const std::string& name, std::string& err) { return character(name, err); };
        return cx;
    }

    // Poses and characters are built when first named, as symbols are.
    const RigPose* pose(const std::string& name, std::string& err) {
        // The content's own poses are looked up first, so one with the same name as a pose already
        // in the library is the one used.
        auto it = m_rawPoses.find(name);
        if (it == m_rawPoses.end()) {
            if (const RigPose* p = m_out.pose(name)) return p;
            err = "is not defined";
            return nullptr;
        }
        if (auto done = m_poses.find(name); done != m_poses.end()) return done->second;
        // The prefix keeps a pose and a character of the same name apart in m_building and
        // m_failed, which both kinds share.
        if (!guard("pose " + name, "pose", err)) return nullptr;
        auto def = std::make_shared<RigPose>();
        ArtContext cx = artContext();
        // Compared after readPose. An error added while a base pose was being built counts as
        // well, so a pose on a broken base is not handed to addPose.
        size_t before = errors.size();
        readPose(cx, name, it->second.obj, it->second.file + ": pose " + name, *def);
        return m_poses[name] = finishBuilding("pose " + name, errors.size() == before, err)
                                   ? m_out.addPose(def)
                                   : nullptr;
    }

    // Works as pose does, except that there is no fallback: a character exists only if the content
    // defines it.
    const CharacterDef* character(const std::string& name, std::string& err) {
        auto it = m_rawCharacters.find(name);
        if (it == m_rawCharacters.end()) {
            err = "is not defined";
            return nullptr;
        }
        if (auto done = m_characters.find(name); done != m_characters.end()) return done->second;
        if (!guard("character " + name, "character", err)) return nullptr;
        auto def = std::make_shared<CharacterDef>();
        ArtContext cx = artContext();
        size_t before = errors.size();
        readCharacter(cx, name, it->second.obj, it->second.file + ": character " + name, *def);
        return m_characters[name] = finishBuilding("character " + name, errors.size() == before, err)
                                        ? m_out.addCharacter(def)
                                        : nullptr;
    }

    // Starts building a named definition; false (with `err`) when it is already being built,
    // which means it names itself, or has failed before.
    bool guard(const std::string& name, const char* what, std::string& err) {
        // With pose a based on b and b based on a, building a starts b, which asks for a again.
        // The name is still in m_building, so the chain ends here instead of recursing forever.
        if (m_building.count(name)) {
            err = std::string("names itself (through its own ") + what + ")";
            return false;
        }
        if (m_failed.count(name)) {
            err = "has mistakes of its own";
            return false;
        }
        // Every true result has to be followed by finishBuilding with the same name, or later uses
        // would be told that it names itself.
        m_building.insert(name);
        return true;
    }

    // Closes what guard opened and hands `ok` back, so the caller can choose between adding the
    // definition and giving null in one expression.
    bool finishBuilding(const std::string& name, bool ok, std::string& err) {
        m_building.erase(name);
        if (!ok) {
            m_failed.insert(name);
            err = "has mistakes of its own";
        }
        return ok;
    }

    // Symbols are built when first named, so one may place another defined in any file.
    const SymbolDef* symbol(const std::string& name, std::string& err) {
        // Finished symbols live in the library, so this is also what keeps a symbol from being
        // built twice when several shapes place it.
        if (const SymbolDef* d = m_out.symbol(name)) return d;
        auto it = m_rawSymbols.find(name);
        if (it == m_rawSymbols.end()) {
            err = "is not defined";
            return nullptr;
        }
        if (m_building.count(name)) {
            err = "places itself (through its own art)";
            return nullptr;
        }
        if (m_failed.count(name)) {
            err = "has mistakes of its own";
            return nullptr;
        }
        // Set before the art is read, because reading it can call this function again for the
        // symbols it places. There is no return between here and the erase below, which keeps the
        // mark from staying behind.
        m_building.insert(name);
        const Raw& raw = it->second;
        SymbolDef def;
        def.name = name;
        def.sourceFile = raw.file;
        std::string where = raw.file + ": symbol " + name;
        size_t before = errors.size();
        for (auto& [k, v] : raw.obj.items()) {
            if (k == "frames") {
                if (std::string why = whole(v, 1, kMaxFrame, def.frames); !why.empty())
                    error(where + ": \"frames\" " + why);
            } else if (k != "art" && k != "comment") {
                error(where + ": unknown key \"" + k + "\"");
            }
        }
        // "art" may be left out; the symbol is then added with no shapes.
        if (raw.obj.contains("art")) {
            ArtContext cx = artContext();
            readArt(cx, raw.obj["art"], where + ": art", def.art);
        }
        m_building.erase(name);
        // Errors from symbols built on the way count too. The failed name is remembered, so later
        // uses get a short reason and its art is not read and reported again.
        if (errors.size() != before) {
            m_failed.insert(name);
            err = "has mistakes of its own";
            return nullptr;
        }
        return m_out.addSymbol(std::move(def));
    }

    ContentLibrary& m_out;
    SoundReader m_sounds;
    // Maps, whose entries stay where they are as others are added; Items and the references to Raw
    // rely on that.
    std::map<std::string, Raw> m_raw;
    std::map<std::string, Raw> m_rawSymbols, m_rawPoses, m_rawCharacters;
    std::vector<std::string> m_symbolOrder, m_poseOrder, m_characterOrder;
    // Results by name, pointing to what addPose and addCharacter returned; the loader does not own
    // them.
    std::map<std::string, const RigPose*> m_poses;
    std::map<std::string, const CharacterDef*> m_characters;
    // Names being built at this moment, and names whose building failed. Symbols stand here under
    // their plain name, poses and characters with a prefix.
    std::set<std::string> m_building, m_failed;
    std::vector<std::string> m_order;
    struct Ext {
        std::string name;
        json add;
        std::string file;
    };
    std::vector<Ext> m_extends;
};

// Takes only the list of names from the index; its other keys are read later by readFile. A bad
// entry is reported and skipped, so the names after it are still checked.
std::vector<std::string> fileList(const std::string& indexText, std::vector<std::string>& errors) {
    std::vector<std::string> out;
    std::string problem;
    std::optional<json> parsed = parseContent(indexText, problem);
    if (!parsed) {
        errors.push_back("index.json: " + problem);
        return out;
    }
    {
        json& j = *parsed;
        if (!j.is_object() || !j.contains("files") || !j["files"].is_array()) {
            errors.push_back("index.json: needs \"files\": an array of file names");
            return out;
        }
        for (auto& f : j["files"]) {
            if (!f.is_string()) {
                errors.push_back("index.json: files: each entry must be a file name");
                continue;
            }
            std::string name = f.get<std::string>();
            // File names stay inside the content folder.
            if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                name[0] == '.') {
                // Refuses an empty name, one with a slash of either kind, and one that starts with
                // a dot. Both "../a.json" and ".." fail, and so does "more/a.json", as subfolders
                // are not taken either.
                errors.push_back("index.json: files: \"" + name +
                                 "\" must be a plain file name in the content folder");
                continue;
            }
            out.push_back(name);
        }
    }
    return out;
}

} // namespace

// The first entry of `files` is the index. `out` is filled while the load goes on, so when the
// result is not ok it may already hold stage settings, translations and the definitions that had
// no mistakes.
LoadResult loadTexts(const std::vector<std::pair<std::string, std::string>>& files, ContentLibrary& out,
                     const std::string& folder) {
    LoadResult r;
    if (files.empty()) {
        r.errors.push_back("no content files");
        return r;
    }
    // Files beside the content (sfxr-qt's saves, sound files): from the folder, or among the
    // texts given.
    auto assets = [&files, folder](const std::string& name) -> std::optional<std::string> {
        // With a folder, only the disk is asked, and the texts given are not a fallback. The file
        // is read as binary so that sound data arrives without changed line ends.
        if (!folder.empty()) {
            std::ifstream in(folder + "/" + name, std::ios::binary);
            if (!in) return std::nullopt;
            std::ostringstream ss;
            ss << in.rdbuf();
            return ss.str();
        }
        for (auto& [n, text] : files)
            if (n == name) return text;
        return std::nullopt;
    };
    // `assets` refers to `files` without copying it, which holds because the loader ends with this
    // function.
    Loader loader(out, assets, folder);
    for (size_t i = 0; i < files.size(); ++i)
        loader.readFile(files[i].first, files[i].second, i == 0);
    loader.finish();
    // Taken only after finish, which adds the mistakes found while building to those found while
    // reading.
    r.errors = std::move(loader.errors);
    r.ok = r.errors.empty();
    return r;
}

// Reads the index, then the files it lists, and passes their texts to loadTexts. The folder goes
// along so that sound files can be read from the same place.
LoadResult loadFolder(const std::string& folder, ContentLibrary& out) {
    LoadResult r;
    auto read = [&](const std::string& name, std::string& text) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        if (!in) {
            r.errors.push_back(folder + "/" + name + ": cannot be read");
            return false;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
        return true;
    };
    std::string index;
    if (!read("index.json", index)) return r;
    // The index goes in first, as loadTexts takes the first entry for the index.
    std::vector<std::pair<std::string, std::string>> files{{"index.json", index}};
    for (auto& name : fileList(index, r.errors)) {
        std::string text;
        if (read(name, text)) files.push_back({name, text});
    }
    // A file that is missing or badly named ends the load here, after all of them have been tried.
    // Going on would only add errors about definitions that the missing file holds. `out` has not
    // been touched at this point.
    if (!r.errors.empty()) return r;
    return loadTexts(files, out, folder);
}

} // namespace mg::content
