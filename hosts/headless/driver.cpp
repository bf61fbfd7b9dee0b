/*
 * Drives the game from text commands and answers each with one line of JSON. runHeadless() sets up
 * a GameHarness and reads lines; runDriverCommand() splits a line into words, has execute() carry
 * it out, and merges the returned Reply into the output object. All commands act on the same
 * harness, so each sees what the earlier ones left behind. A command that fails yields a reply
 * with "ok" false and the session goes on; only trouble at start-up ends it with a nonzero result.
 */
#include "hosts/headless/driver.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "hosts/common/user_files.h"
#include "hosts/headless/harness.h"
#include "runtime/events.h"
#include "runtime/player.h"
#include "shell/progress_code.h"

namespace mg {

using json = nlohmann::ordered_json;

namespace {

// Splits at any whitespace and never yields an empty word. Arguments that may hold spaces are
// therefore taken from the raw line by restOfLine().
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream ss(line);
    std::string w;
    while (ss >> w)
        out.push_back(w);
    return out;
}

// The whole string must be the number: "12x", "+5" and "" are refused. A number outside lo to hi
// has already been stored in `v` when this returns false, so callers must not use it then.
bool parseCount(const std::string& s, long long lo, long long hi, long long& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v >= lo && v <= hi;
}

// What a command hands back to runDriverCommand(). A default one means success with nothing to
// add, which is why many commands return {}.
struct Reply {
    bool ok = true;
    std::string error;
    // Set only by `until`: the frames it took, or the limit when the condition was not reached.
    std::optional<int> ticks;
    std::string state;           // JSON object text, merged into the reply
    json extra = json::object(); // merged into the reply as well
};

Reply fail(std::string msg) {
    Reply r;
    r.ok = false;
    r.error = std::move(msg);
    return r;
}

const char* kHelp =
    "commands: tick [N] | tap NAME | press NAME | until COND [max N] | activate | deactivate | "
    "key home|back|tab|backtab|up|down|left|right|enter|space | hold | release | wheel N | relaunch | state "
    "| draw [points] | shot FILE | clipboard TEXT | drop FILE | pick FILE; COND: label=NAME, frame=N, "
    "button=NAME, clip=CLASS@N";

// Numbers in a `draw` reply: stage pixels to a hundredth, enough to place anything; whole
// numbers as integers.
json tidy(float v) {
    // 12.346 becomes 12.35 and 3.001 becomes the integer 3. The bound of 1e9 keeps the cast to an
    // integer in range; infinities and NaN stay floating and come out as null in the JSON.
    double r = std::round(static_cast<double>(v) * 100) / 100;
    if (r == std::floor(r) && std::fabs(r) < 1e9) return static_cast<long long>(r);
    return r;
}

// Two digits each for red, green, blue and alpha, in that order: opaque red is "#ff0000ff".
std::string hexColor(Color c) {
    static const char* digits = "0123456789abcdef";
    std::string s = "#";
    for (uint8_t v : {c.r, c.g, c.b, c.a}) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

const char* kindName(DrawOp op) {
    switch (op) {
    case DrawOp::Rect:
        return "rect";
    case DrawOp::Ellipse:
        return "ellipse";
    case DrawOp::Line:
        return "line";
    case DrawOp::Polygon:
        return "polygon";
    case DrawOp::Text:
        return "text";
    case DrawOp::Path:
        return "path";
    }
    return "unknown";
}

// The frame's draw list as the `draw` reply gives it: what each item is, where (its box,
// normalised to a positive width and height), in which colours, and for texts what they say.
json drawListJson(const DrawList& list, bool withPoints) {
    json items = json::array();
    for (const DrawItem& d : list.items) {
        json e = json::object();
        e["kind"] = kindName(d.op);
        float x0 = std::min(d.x, d.x + d.w), y0 = std::min(d.y, d.y + d.h);
        float x1 = std::max(d.x, d.x + d.w), y1 = std::max(d.y, d.y + d.h);
        // Counts points, not floats. It stays 0 for the other kinds and for a path whose contour
        // range does not fit the list, and the item's own box is then used.
        size_t pointCount = 0;
        if (d.op == DrawOp::Polygon) {
            pointCount = d.pointCount > 0 ? static_cast<size_t>(d.pointCount) : 0;
        } else if (d.op == DrawOp::Path && d.contourOffset >= 0 && d.contourCount > 0 &&
                   static_cast<size_t>(d.contourOffset) + d.contourCount <= list.contours.size()) {
            // A negative contour length counts as 0 here, though the "contours" array below
            // reports it as stored.
            for (int i = 0; i < d.contourCount; ++i)
                pointCount += static_cast<size_t>(std::max(0, list.contours[d.contourOffset + i]));
        }
        // The offset counts floats and each point takes two, so offset 10 with 4 points needs a
        // list of at least 18.
        const bool pointsOk =
            d.pointOffset >= 0 && static_cast<size_t>(d.pointOffset) + 2 * pointCount <= list.points.size();
        // Polygons and paths get their box from their points, starting at the first one, instead
        // of from the item's x, y, w and h.
        if (pointCount && pointsOk) {
            const float* p = list.points.data() + d.pointOffset;
            x0 = x1 = p[0];
            y0 = y1 = p[1];
            for (size_t i = 1; i < pointCount; ++i) {
                x0 = std::min(x0, p[2 * i]);
                x1 = std::max(x1, p[2 * i]);
                y0 = std::min(y0, p[2 * i + 1]);
                y1 = std::max(y1, p[2 * i + 1]);
            }
        }
        e["box"] = {tidy(x0), tidy(y0), tidy(x1 - x0), tidy(y1 - y0)};
        switch (d.op) {
        case DrawOp::Text:
            e["text"] = std::string(d.text);
            e["lang"] = std::string(d.style.lang);
            e["color"] = hexColor(d.style.color);
            e["size"] = tidy(d.style.size);
            e["align"] = d.style.align == Align::Left    ? "left"
                         : d.style.align == Align::Right ? "right"
                                                         : "center";
            e["bold"] = d.style.bold;
            break;
        case DrawOp::Line:
            // The ends are given as well as the box because normalising loses the direction: x 10
            // with w -4 runs from 10 to 6, while the box starts at 6 and is 4 wide.
            e["from"] = {tidy(d.x), tidy(d.y)};
            e["to"] = {tidy(d.x + d.w), tidy(d.y + d.h)};
            e["stroke"] = hexColor(d.stroke);
            e["strokeWidth"] = tidy(d.strokeWidth);
            break;
        case DrawOp::Path: {
            e["fill"] = hexColor(d.fill);
            json contours = json::array();
            if (d.contourOffset >= 0 && d.contourCount > 0 &&
                static_cast<size_t>(d.contourOffset) + d.contourCount <= list.contours.size())
                for (int i = 0; i < d.contourCount; ++i)
                    contours.push_back(list.contours[d.contourOffset + i]);
            e["contours"] = contours;
            break;
        }
        default:
            e["fill"] = hexColor(d.fill);
            e["stroke"] = hexColor(d.stroke);
            e["strokeWidth"] = tidy(d.strokeWidth);
            break;
        }
        // A flat list of x and y in turn, cut up by the "contours" lengths for a path. It is empty
        // when the range does not fit the list.
        if (withPoints && (d.op == DrawOp::Polygon || d.op == DrawOp::Path)) {
            json pts = json::array();
            if (pointsOk)
                for (size_t i = 0; i < 2 * pointCount; ++i)
                    pts.push_back(tidy(list.points[d.pointOffset + i]));
            e["points"] = pts;
        }
        items.push_back(std::move(e));
    }
    return items;
}

// The stage as it stands: inputs delivered since the last frame may have changed it, and the
// list's texts may point into instances they removed, so it is drawn afresh.
const DrawList& currentDrawList(GameHarness& h) {
    h.player().draw();
    return h.player().drawList();
}

// The argument of a command that takes the rest of its line (a file name may hold spaces).
std::string restOfLine(const std::string& line, const std::string& cmd) {
    // The command is the first word, so the first match is the command itself even if its name
    // recurs in the argument. Only the ends are trimmed: "shot  my file.png " gives "my file.png".
    size_t at = line.find(cmd);
    std::string rest = at == std::string::npos ? "" : line.substr(at + cmd.size());
    size_t a = rest.find_first_not_of(" \t"), b = rest.find_last_not_of(" \t");
    return a == std::string::npos ? "" : rest.substr(a, b - a + 1);
}

// The writer may be empty, so it is tested before any use. It reports failure as text, and an
// empty string means the picture was written.
Reply shot(GameHarness& h, const std::string& file, const ShotWriter& writer) {
    if (file.empty()) return fail("shot takes a file name");
    if (!writer)
        return fail("shot: this build has no desktop renderer to draw with (it was built with "
                    "MG_BUILD_DESKTOP=OFF)");
    // Refuses a folder before anything is drawn. A path that does not exist yet makes stat fail
    // and passes on to the writer.
    struct stat st;
    if (stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return fail("shot: \"" + file + "\" is a folder");
    const Stage& stage = h.player().stage();
    std::string err = writer(currentDrawList(h), stage.width(), stage.height(), file);
    if (!err.empty()) return fail("shot: " + err);
    Reply r;
    r.extra["file"] = file;
    r.extra["size"] = {tidy(stage.width()), tidy(stage.height())};
    return r;
}

// Needs at least one word, which runDriverCommand() makes sure of. Each command checks the form of
// its arguments before it calls the harness, so a malformed one changes nothing in the game.
// `line` comes along for commands that take the rest of it.
Reply execute(GameHarness& h, const std::vector<std::string>& w, const std::string& line,
              const ShotWriter& writer) {
    const std::string& cmd = w[0];
    auto argc = w.size() - 1;
    if (cmd == "tick") {
        // Stands when no number is given. The upper limit of 10000000 also keeps the cast to int
        // exact.
        long long n = 1;
        if (argc > 1) return fail("tick takes at most one number");
        if (argc == 1 && !parseCount(w[1], 1, 10000000, n))
            return fail("tick: \"" + w[1] + "\" is not a count from 1 to 10000000");
        h.tick(static_cast<int>(n));
        return {};
    }
    if (cmd == "tap" || cmd == "press") {
        if (argc != 1) return fail(cmd + " takes one button name");
        std::string err = cmd == "tap" ? h.tap(w[1]) : h.press(w[1]);
        if (!err.empty()) return fail(cmd + ": " + err);
        return {};
    }
    if (cmd == "until") {
        if (argc != 1 && argc != 3) return fail("until takes a condition and optionally max N");
        long long max = 100000;
        if (argc == 3) {
            if (w[2] != "max") return fail("until: expected \"max\", got \"" + w[2] + "\"");
            if (!parseCount(w[3], 0, 10000000, max))
                return fail("until: max \"" + w[3] + "\" is not a count from 0 to 10000000");
        }
        const std::string& c = w[1];
        // Splits at the first "=", so the value may hold more of them: "label=a=b" looks for the
        // label "a=b". An empty value is refused.
        auto eq = c.find('=');
        if (eq == std::string::npos || eq + 1 >= c.size())
            return fail("until: bad condition \"" + c + "\"; " + kHelp);
        std::string key = c.substr(0, eq), val = c.substr(eq + 1);
        std::optional<int> ticks;
        int m = static_cast<int>(max);
        if (key == "label") {
            ticks = h.untilLabel(val, m);
        } else if (key == "frame") {
            long long f;
            if (!parseCount(val, 1, 1000000, f))
                return fail("until: frame \"" + val + "\" is not a frame number");
            ticks = h.untilFrame(static_cast<int>(f), m);
        } else if (key == "button") {
            ticks = h.untilButton(val, m);
        } else if (key == "clip") {
            // Splits at the last "@", so a class name may contain one: "A@B@12" means class "A@B"
            // at frame 12. An "@" in first place leaves no class and is refused.
            auto at = val.rfind('@');
            long long f;
            if (at == std::string::npos || at == 0 || !parseCount(val.substr(at + 1), 1, 1000000, f))
                return fail("until: clip condition must be CLASS@FRAME, got \"" + val + "\"");
            ticks = h.untilClip(val.substr(0, at), static_cast<int>(f), m);
        } else {
            return fail("until: unknown condition \"" + key + "\"; " + kHelp);
        }
        // Running out of frames is a failure, but the reply still carries the limit as its ticks.
        if (!ticks) {
            Reply r = fail("until " + c + ": not reached within " + std::to_string(max) + " frames");
            r.ticks = m;
            return r;
        }
        Reply r;
        r.ticks = *ticks;
        return r;
    }
    if (cmd == "activate" || cmd == "deactivate") {
        if (argc) return fail(cmd + " takes no arguments");
        cmd == "activate" ? h.activate() : h.deactivate();
        return {};
    }
    if (cmd == "key") {
        // The game's own keys, then the focus ring's: Tab and the arrows move it, Enter and Space
        // press and release the button it is on.
        static const std::pair<const char*, NavKey> kNav[] = {
            {"tab", NavKey::Next},  {"backtab", NavKey::Previous}, {"up", NavKey::Up},
            {"down", NavKey::Down}, {"left", NavKey::Left},        {"right", NavKey::Right},
        };
        const std::string known =
            "home or back (the game's keys); tab, backtab, up, down, left, right, enter "
            "or space (the focus ring's)";
        if (argc != 1) return fail("key takes one of " + known);
        if (w[1] == "home") {
            h.key(KeyCode::Home);
            return {};
        }
        if (w[1] == "back") {
            h.key(KeyCode::Back);
            return {};
        }
        if (w[1] == "enter" || w[1] == "space") {
            h.activateFocused();
            return {};
        }
        // Reached only by words that are none of the four handled above; the table covers the
        // moves of the focus ring.
        for (auto& [name, nav] : kNav)
            if (w[1] == name) {
                h.navigate(nav);
                return {};
            }
        return fail("key: \"" + w[1] + "\" is not " + known);
    }
    if (cmd == "hold" || cmd == "release") {
        if (argc) return fail(cmd + " takes no arguments");
        // The two commands differ only in the flag posted. Dispatching straight after posting
        // means the input does not have to wait for a later `tick`.
        h.player().postFastForwardKey(cmd == "hold");
        h.player().dispatchPending();
        return {};
    }
    if (cmd == "wheel") {
        long long n = 0;
        // Whole numbers only; the sign gives the direction, and 0 is accepted.
        if (argc != 1 || !parseCount(w[1], -100000, 100000, n))
            return fail("wheel takes a number of stage pixels from -100000 to 100000");
        h.player().postWheel(static_cast<float>(n));
        h.player().dispatchPending();
        return {};
    }
    if (cmd == "relaunch") {
        if (argc) return fail("relaunch takes no arguments");
        h.relaunch();
        // Loading can fail this time even though it worked at the start, so the harness is asked
        // again.
        if (!h.ok()) return fail("relaunch: the content no longer loads");
        return {};
    }
    if (cmd == "state") {
        if (argc) return fail("state takes no arguments");
        Reply r;
        // Passed on as text; runDriverCommand() parses it and merges its members, so it has to be
        // a JSON object.
        r.state = h.stateJson();
        return r;
    }
    if (cmd == "draw") {
        if (argc > 1 || (argc == 1 && w[1] != "points")) return fail("draw takes nothing, or \"points\"");
        const Stage& stage = h.player().stage();
        Reply r;
        r.extra["stage"] = {tidy(stage.width()), tidy(stage.height())};
        r.extra["items"] = drawListJson(currentDrawList(h), argc == 1);
        return r;
    }
    if (cmd == "shot") return shot(h, restOfLine(line, cmd), writer);
    if (cmd == "clipboard") {
        // What the player copied elsewhere; the game's paste reads it.
        h.platform().clipboard = restOfLine(line, cmd);
        return {};
    }
    if (cmd == "drop" || cmd == "pick") {
        std::string file = restOfLine(line, cmd), error;
        if (file.empty()) return fail(cmd + " takes a file name");
        // Success is judged by `error` staying empty, not by the text, so an empty file is not
        // mistaken for a failure here.
        std::string text = readUserFile(file, progress::kMaxCodeText, error);
        if (!error.empty()) return fail(cmd + ": " + error);
        if (cmd == "drop")
            h.textIn(std::move(text)); // dropped on the window
        else
            h.platform().pickFile(std::move(text)); // what the file picker gives when the game opens it
        return {};
    }
    return fail("unknown command \"" + cmd + "\"; " + kHelp);
}

} // namespace

// The parameter `shot` is the picture writer and hides the function of the same name, which is
// reached through execute().
std::string runDriverCommand(GameHarness& h, const std::string& line, const ShotWriter& shot) {
    auto w = words(line);
    Reply r = w.empty() ? fail("empty command") : execute(h, w, line, shot);
    json out = json::object();
    out["ok"] = r.ok;
    if (!r.ok) out["error"] = r.error;
    if (r.ticks) out["ticks"] = *r.ticks;
    out["trace"] = h.platform().takeTrace();
    // State and extra members are merged at the top level, not nested. They go in after the fixed
    // ones, so a member with the same name as an earlier one replaces it.
    if (!r.state.empty()) {
        json state = json::parse(r.state);
        for (auto& [k, v] : state.items())
            out[k] = v;
    }
    for (auto& [k, v] : r.extra.items())
        out[k] = v;
    // An indent of -1 keeps the reply on a single line, which the line-by-line exchange relies on.
    // Error texts quote the input, and the replace handler turns invalid UTF-8 in them into a
    // substitute character instead of throwing.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Returns 2 when audio could not be set up, 1 when the content has mistakes and 0 at the end of
// input, whether or not single commands failed. Both start-up errors are also written as a JSON
// line.
int runHeadless(const HostOptions& options, std::istream& in, std::ostream& out, const ShotWriter& shot) {
    GameHarness h(options);
    // Checked before the content, so an audio error is the one reported if both went wrong.
    if (!h.audioError().empty()) {
        json e = {{"ok", false}, {"error", h.audioError()}};
        out << e.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
        return 2;
    }
    h.platform().setPictureWriter(shot);
    if (!h.ok()) {
        json e = {{"ok", false}, {"error", "the game's content has mistakes"}, {"errors", h.errors()}};
        out << e.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
        return 1;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Input with CRLF line ends would otherwise leave a carriage return at the end of each
        // line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto first = line.find_first_not_of(" \t");
        // Skipped lines get no reply, so whoever pairs replies with commands must leave them out
        // of the count.
        if (first == std::string::npos || line[first] == '#') continue; // blank lines and comments
        // std::endl flushes, so a program at the other end of a pipe gets the reply before it has
        // to send its next command.
        out << runDriverCommand(h, line, shot) << std::endl;
        // The platform may have no audio output, hence the test for null.
        if (AudioOut* a = h.platform().audio()) a->sync();
    }
    return 0;
}

} // namespace mg
