#include "hosts/headless/driver.h"

#include <charconv>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "hosts/common/harness.h"
#include "runtime/events.h"

namespace mg {

using json = nlohmann::ordered_json;

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream ss(line);
    std::string w;
    while (ss >> w)
        out.push_back(w);
    return out;
}

bool parseCount(const std::string& s, long long lo, long long hi, long long& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v >= lo && v <= hi;
}

struct Reply {
    bool ok = true;
    std::string error;
    std::optional<int> ticks;
    std::string state; // JSON object text, merged into the reply
};

Reply fail(std::string msg) {
    Reply r;
    r.ok = false;
    r.error = std::move(msg);
    return r;
}

const char* kHelp =
    "commands: tick [N] | tap NAME | press NAME | until COND [max N] | activate | deactivate | "
    "key home|back | relaunch | state; COND: label=NAME, frame=N, button=NAME, clip=CLASS@N";

Reply execute(GameHarness& h, const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    auto argc = w.size() - 1;
    if (cmd == "tick") {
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
            auto at = val.rfind('@');
            long long f;
            if (at == std::string::npos || at == 0 || !parseCount(val.substr(at + 1), 1, 1000000, f))
                return fail("until: clip condition must be CLASS@FRAME, got \"" + val + "\"");
            ticks = h.untilClip(val.substr(0, at), static_cast<int>(f), m);
        } else {
            return fail("until: unknown condition \"" + key + "\"; " + kHelp);
        }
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
        if (argc != 1) return fail("key takes home or back");
        if (w[1] == "home")
            h.key(KeyCode::Home);
        else if (w[1] == "back")
            h.key(KeyCode::Back);
        else
            return fail("key: \"" + w[1] + "\" is not home or back");
        return {};
    }
    if (cmd == "relaunch") {
        if (argc) return fail("relaunch takes no arguments");
        h.relaunch();
        if (!h.ok()) return fail("relaunch: the content no longer loads");
        return {};
    }
    if (cmd == "state") {
        if (argc) return fail("state takes no arguments");
        Reply r;
        r.state = h.stateJson();
        return r;
    }
    return fail("unknown command \"" + cmd + "\"; " + kHelp);
}

} // namespace

std::string runDriverCommand(GameHarness& h, const std::string& line) {
    auto w = words(line);
    Reply r = w.empty() ? fail("empty command") : execute(h, w);
    json out = json::object();
    out["ok"] = r.ok;
    if (!r.ok) out["error"] = r.error;
    if (r.ticks) out["ticks"] = *r.ticks;
    out["trace"] = h.platform().takeTrace();
    if (!r.state.empty()) {
        json state = json::parse(r.state);
        for (auto& [k, v] : state.items())
            out[k] = v;
    }
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

int runHeadless(const HostOptions& options, std::istream& in, std::ostream& out) {
    GameHarness h(options);
    if (!h.audioError().empty()) {
        json e = {{"ok", false}, {"error", h.audioError()}};
        out << e.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
        return 2;
    }
    if (!h.ok()) {
        json e = {{"ok", false}, {"error", "the game's content has mistakes"}, {"errors", h.errors()}};
        out << e.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
        return 1;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue; // blank lines and comments
        out << runDriverCommand(h, line) << std::endl;
        if (AudioOut* a = h.platform().audio()) a->sync();
    }
    return 0;
}

} // namespace mg
