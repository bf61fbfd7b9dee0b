#include "content/loader.h"

#include "content/sounds.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace mg::content {

using json = nlohmann::json;

namespace {

// A placement or shape in the files, with the file it came from; both stay in the loader.
struct Item {
    const json* j;
    const std::string* file;
};

struct Raw {
    json obj;
    std::string file;
    std::vector<Item> extraChildren, extraArt; // from extensions
};

class Loader {
  public:
    Loader(ContentLibrary& out, SoundReader::AssetReader assets, std::string folder)
        : m_out(out), m_sounds(out, errors, std::move(assets), std::move(folder)) {}

    void readFile(const std::string& file, const std::string& text, bool isIndex) {
        json j;
        try {
            j = json::parse(text);
        } catch (const json::parse_error& e) {
            error(file + ": not valid JSON: " + e.what());
            return;
        }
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
            } else if (key == "clips") {
                if (!val.is_object()) {
                    error(file + ": \"clips\" must be an object of clip name to clip");
                    continue;
                }
                for (auto& [name, clip] : val.items()) {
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
                    m_order.push_back(name);
                }
            } else if (key == "extend") {
                if (!val.is_object()) {
                    error(file + ": \"extend\" must be an object of clip name to additions");
                    continue;
                }
                for (auto& [name, add] : val.items())
                    m_extends.push_back({name, add, file});
            } else if (key == "comment" || key == "//") {
            } else {
                error(file + ": unknown key \"" + key + "\"");
            }
        }
    }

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
            for (auto& [key, val] : add.items()) {
                if ((key != "children+" && key != "art+") || !val.is_array()) {
                    error(file + ": extend " + name +
                          ": only \"children+\" and \"art+\" arrays can be added (got \"" + key + "\")");
                    continue;
                }
                auto& dst = key == "children+" ? it->second.extraChildren : it->second.extraArt;
                for (auto& item : val)
                    dst.push_back({&item, &file});
            }
        }
        for (auto& name : m_order) {
            ClipDef def;
            std::set<std::string> seen;
            if (build(name, def, seen)) m_out.addClip(std::move(def));
        }
        m_sounds.finish();
    }

    std::vector<std::string> errors;

  private:
    void error(std::string msg) { errors.push_back(std::move(msg)); }

    void readStage(const std::string& file, const json& s) {
        if (!s.is_object()) return error(file + ": \"stage\" must be an object");
        for (auto& [k, v] : s.items()) {
            if (k == "root" && v.is_string())
                m_out.rootClass = v.get<std::string>();
            else if ((k == "width" || k == "height" || k == "fps") && v.is_number() && v.get<double>() > 0)
                (k == "width"    ? m_out.stageWidth
                 : k == "height" ? m_out.stageHeight
                                 : m_out.frameRate) = v.get<float>();
            else
                error(file + ": stage: bad or unknown key \"" + k + "\"");
        }
    }

    // Merges the base chain into one object, then converts it.
    bool build(const std::string& name, ClipDef& def, std::set<std::string>& seen) {
        json merged;
        std::vector<Item> children, art;
        std::string file;
        if (!merge(name, merged, children, art, file, seen)) return false;
        def.name = name;
        def.sourceFile = m_raw[name].file;
        std::string where = def.sourceFile + ": clip " + name;
        size_t before = errors.size();
        for (auto& [k, v] : merged.items()) {
            if (k == "frames") {
                if (!v.is_number_integer() || v.get<int>() < 1)
                    error(where + ": frames must be a whole number from 1");
                else
                    def.frames = v.get<int>();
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
                    if (!f.is_number_integer())
                        error(where + ": label \"" + label + "\": the frame must be a whole number");
                    else
                        def.labels.push_back({label, f.get<int>()});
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
                    def.sounds.push_back({s["frame"].get<int>(), s["name"].get<std::string>()});
                }
            } else if (k == "base" || k == "children" || k == "children+" || k == "art" || k == "art+" ||
                       k == "comment") {
            } else {
                error(where + ": unknown key \"" + k + "\"");
            }
        }
        std::sort(def.labels.begin(), def.labels.end(), [](auto& a, auto& b) { return a.second < b.second; });
        for (size_t i = 0; i < children.size(); ++i)
            readPlacement(def, *children[i].j, *children[i].file, i);
        for (size_t i = 0; i < art.size(); ++i)
            readShape(def, *art[i].j, *art[i].file, i);
        std::stable_sort(def.placements.begin(), def.placements.end(),
                         [](const Placement& a, const Placement& b) { return a.depth < b.depth; });
        return errors.size() == before;
    }

    bool merge(const std::string& name, json& merged, std::vector<Item>& children, std::vector<Item>& art,
               std::string& file, std::set<std::string>& seen) {
        auto it = m_raw.find(name);
        if (it == m_raw.end()) return false;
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
            if (!m_raw.count(base)) {
                error(raw.file + ": clip " + name + ": base clip " + base + " is not defined");
                return false;
            }
            if (!merge(base, merged, children, art, file, seen)) return false;
        }
        for (auto& [k, v] : o.items())
            if (k != "base" && k != "children+" && k != "art+" && k != "children" && k != "art")
                merged[k] = v;
        auto addAll = [&](const char* key, std::vector<Item>& dst, bool replace) {
            if (!o.contains(key)) return;
            if (!o[key].is_array()) {
                error(raw.file + ": clip " + name + ": " + key + " must be an array");
                return;
            }
            if (replace) dst.clear();
            for (auto& item : o[key])
                dst.push_back({&item, &raw.file});
        };
        addAll("children", children, true);
        addAll("children+", children, false);
        addAll("art", art, true);
        addAll("art+", art, false);
        for (auto& e : raw.extraChildren)
            children.push_back(e);
        for (auto& e : raw.extraArt)
            art.push_back(e);
        file = raw.file;
        return true;
    }

    static bool parseColor(const json& v, Color& c) {
        if (!v.is_string()) return false;
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        auto hex = [&](size_t i) -> int {
            int out = 0;
            for (size_t k = i; k < i + 2; ++k) {
                char ch = s[k];
                int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                        : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                        : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                   : -1;
                if (d < 0) return -1;
                out = out * 16 + d;
            }
            return out;
        };
        int r = hex(1), g = hex(3), b = hex(5), a = s.size() == 9 ? hex(7) : 255;
        if (r < 0 || g < 0 || b < 0 || a < 0) return false;
        c = Color{uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
        return true;
    }

    static bool parseLang(const json& v, TextStyle& st) {
        if (!v.is_string()) return false;
        std::string s = v.get<std::string>();
        if (s.empty() || s.size() >= sizeof st.lang) return false;
        for (char c : s)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
        std::copy(s.begin(), s.end(), st.lang);
        st.lang[s.size()] = 0;
        return true;
    }

    static bool parseAlign(const json& v, Align& a) {
        if (!v.is_string()) return false;
        std::string s = v.get<std::string>();
        if (s == "left")
            a = Align::Left;
        else if (s == "center")
            a = Align::Center;
        else if (s == "right")
            a = Align::Right;
        else
            return false;
        return true;
    }

    static bool parseRect(const json& v, Rect& r) {
        if (!v.is_array() || v.size() != 4) return false;
        for (auto& x : v)
            if (!x.is_number()) return false;
        r = Rect{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
        return r.w >= 0 && r.h >= 0;
    }

    void readPlacement(ClipDef& def, const json& p, const std::string& file, size_t index) {
        std::string where = file + ": clip " + def.name + ": children[" + std::to_string(index) + "]";
        if (!p.is_object()) return error(where + ": must be an object");
        Placement pl;
        pl.last = def.frames;
        if (p.contains("name") && p["name"].is_string()) {
            pl.name = p["name"].get<std::string>();
            where += " (instance \"" + pl.name + "\")";
        }
        int kinds = 0;
        for (auto& [k, v] : p.items()) {
            bool ok = true;
            if (k == "name")
                ok = v.is_string();
            else if (k == "depth")
                ok = v.is_number_integer() && (pl.depth = v.get<int>(), true);
            else if (k == "first")
                ok = v.is_number_integer() && (pl.first = v.get<int>(), true);
            else if (k == "last")
                ok = v.is_number_integer() && (pl.last = v.get<int>(), true);
            else if (k == "x")
                ok = v.is_number() && (pl.at.tx = v.get<float>(), true);
            else if (k == "y")
                ok = v.is_number() && (pl.at.ty = v.get<float>(), true);
            else if (k == "sx")
                ok = v.is_number() && (pl.at.sx = v.get<float>(), true);
            else if (k == "sy")
                ok = v.is_number() && (pl.at.sy = v.get<float>(), true);
            else if (k == "hit")
                ok = v.is_boolean() && (pl.hitTest = v.get<bool>(), true);
            else if (k == "hidden")
                ok = v.is_boolean() && (pl.hidden = v.get<bool>(), true);
            else if (k == "text")
                ok = v.is_string() && (pl.text = v.get<std::string>(), true);
            else if (k == "size")
                ok = v.is_number() && (pl.style.size = v.get<float>(), true);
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
            } else {
                error(where + ": unknown key \"" + k + "\"");
                continue;
            }
            if (!ok) error(where + ": bad value for \"" + k + "\"");
        }
        if (kinds != 1) error(where + ": needs exactly one of \"clip\", \"button\", \"textfield\"");
        if (pl.first < 1 || pl.last > def.frames || pl.first > pl.last)
            error(where + ": frames " + std::to_string(pl.first) + " to " + std::to_string(pl.last) +
                  " are not inside the clip's 1 to " + std::to_string(def.frames));
        if (pl.kind != PlacementKind::Clip && pl.name.empty())
            error(where + ": a button or text field needs a name");
        def.placements.push_back(std::move(pl));
    }

    void readShape(ClipDef& def, const json& s, const std::string& file, size_t index) {
        std::string where = file + ": clip " + def.name + ": art[" + std::to_string(index) + "]";
        if (!s.is_object()) return error(where + ": must be an object");
        Shape sh;
        static const std::map<std::string, ShapeType> types = {
            {"rect", ShapeType::Rect},    {"ellipse", ShapeType::Ellipse}, {"line", ShapeType::Line},
            {"poly", ShapeType::Polygon}, {"text", ShapeType::Text},       {"figure", ShapeType::Figure}};
        if (!s.contains("type") || !s["type"].is_string() || !types.count(s["type"].get<std::string>()))
            return error(where + ": \"type\" must be one of rect, ellipse, line, poly, text, figure");
        sh.type = types.at(s["type"].get<std::string>());
        ShapeKey still;
        bool hasStill = false;
        for (auto& [k, v] : s.items()) {
            bool ok = true;
            if (k == "type" || k == "comment") continue;
            if (k == "first")
                ok = v.is_number_integer() && (sh.first = v.get<int>(), true);
            else if (k == "last")
                ok = v.is_number_integer() && (sh.last = v.get<int>(), true);
            else if (k == "fill")
                ok = parseColor(v, sh.fill);
            else if (k == "color")
                ok = parseColor(v, sh.fill);
            else if (k == "stroke")
                ok = parseColor(v, sh.stroke);
            else if (k == "width")
                ok = v.is_number() && (sh.strokeWidth = v.get<float>(), true);
            else if (k == "text")
                ok = v.is_string() && (sh.text = v.get<std::string>(), true);
            else if (k == "size")
                ok = v.is_number() && (sh.style.size = v.get<float>(), true);
            else if (k == "bold")
                ok = v.is_boolean() && (sh.style.bold = v.get<bool>(), true);
            else if (k == "align")
                ok = parseAlign(v, sh.style.align);
            else if (k == "lang")
                ok = parseLang(v, sh.style);
            else if (k == "pose")
                ok = v.is_string() && (sh.pose = v.get<std::string>(), true);
            else if (k == "points") {
                ok = v.is_array() && v.size() % 2 == 0 && v.size() >= 6;
                if (ok)
                    for (auto& x : v) {
                        if (!x.is_number())
                            ok = false;
                        else
                            sh.points.push_back(x.get<float>());
                    }
            } else if (k == "x" || k == "y" || k == "w" || k == "h" || k == "alpha") {
                ok = v.is_number();
                if (ok) {
                    hasStill = true;
                    float f = v.get<float>();
                    (k == "x"   ? still.x
                     : k == "y" ? still.y
                     : k == "w" ? still.w
                     : k == "h" ? still.h
                                : still.alpha) = f;
                }
            } else if (k == "keys") {
                ok = v.is_array() && !v.empty();
                ShapeKey prev;
                int lastFrame = 0;
                if (ok)
                    for (auto& key : v) {
                        if (!key.is_object() || !key.contains("f") || !key["f"].is_number_integer()) {
                            error(where + ": each key needs a whole frame \"f\"");
                            break;
                        }
                        ShapeKey sk = prev;
                        sk.frame = key["f"].get<int>();
                        if (sk.frame <= lastFrame) error(where + ": keys must go forward in frames");
                        lastFrame = sk.frame;
                        for (auto& [kk, kv] : key.items()) {
                            if (kk == "f") continue;
                            if (!kv.is_number()) {
                                error(where + ": key at frame " + std::to_string(sk.frame) + ": \"" + kk +
                                      "\" must be a number");
                                continue;
                            }
                            float f = kv.get<float>();
                            if (kk == "x")
                                sk.x = f;
                            else if (kk == "y")
                                sk.y = f;
                            else if (kk == "w")
                                sk.w = f;
                            else if (kk == "h")
                                sk.h = f;
                            else if (kk == "alpha")
                                sk.alpha = f;
                            else
                                error(where + ": key at frame " + std::to_string(sk.frame) + ": unknown \"" +
                                      kk + "\"");
                        }
                        sh.keys.push_back(sk);
                        prev = sk;
                    }
            } else {
                error(where + ": unknown key \"" + k + "\"");
                continue;
            }
            if (!ok) error(where + ": bad value for \"" + k + "\"");
        }
        if (hasStill && !sh.keys.empty()) error(where + ": give either x/y/w/h or keys, not both");
        if (sh.keys.empty()) sh.keys.push_back(still);
        if (sh.type == ShapeType::Polygon && sh.points.empty()) error(where + ": a poly needs points");
        if (sh.type == ShapeType::Text && sh.text.empty()) error(where + ": a text shape needs text");
        if (sh.type == ShapeType::Text && !s.contains("align")) sh.style.align = Align::Center;
        def.art.push_back(std::move(sh));
    }

    ContentLibrary& m_out;
    SoundReader m_sounds;
    std::map<std::string, Raw> m_raw;
    std::vector<std::string> m_order;
    struct Ext {
        std::string name;
        json add;
        std::string file;
    };
    std::vector<Ext> m_extends;
};

std::vector<std::string> fileList(const std::string& indexText, std::vector<std::string>& errors) {
    std::vector<std::string> out;
    try {
        auto j = json::parse(indexText);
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
                errors.push_back("index.json: files: \"" + name +
                                 "\" must be a plain file name in the content folder");
                continue;
            }
            out.push_back(name);
        }
    } catch (const json::parse_error& e) {
        errors.push_back(std::string("index.json: not valid JSON: ") + e.what());
    }
    return out;
}

} // namespace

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
    Loader loader(out, assets, folder);
    for (size_t i = 0; i < files.size(); ++i)
        loader.readFile(files[i].first, files[i].second, i == 0);
    loader.finish();
    r.errors = std::move(loader.errors);
    r.ok = r.errors.empty();
    return r;
}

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
    std::vector<std::pair<std::string, std::string>> files{{"index.json", index}};
    for (auto& name : fileList(index, r.errors)) {
        std::string text;
        if (read(name, text)) files.push_back({name, text});
    }
    if (!r.errors.empty()) return r;
    return loadTexts(files, out, folder);
}

} // namespace mg::content
