// The headless driver on any command lines: every line gets one reply, a JSON object with "ok"
// and "trace", and nothing crashes. Each input starts from a fresh launch of the game.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "hosts/headless/driver.h"
#include "hosts/headless/harness.h"

namespace {

// Frame counts are capped so one input stays a fraction of a second: the driver accepts ten
// million frames, which is a long wait, not a fault.
constexpr long kMaxFrames = 300;

bool bounded(std::string& line) {
    std::istringstream words(line);
    std::string w, first;
    words >> first;
    bool hasMax = false;
    while (words >> w) {
        hasMax = hasMax || w == "max";
        size_t digits = 0;
        for (char c : w)
            digits = std::isdigit(static_cast<unsigned char>(c)) ? digits + 1 : 0;
        if (first == "tick" || w == "max" || hasMax)
            if (digits > 3 ||
                (digits && std::strtol(w.c_str() + w.size() - digits, nullptr, 10) > kMaxFrames))
                return false;
    }
    if (first == "until" && !hasMax) line += " max " + std::to_string(kMaxFrames);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mg::GameHarness* h = [] {
        mg::HostOptions o;
        o.headless = true;
        return new mg::GameHarness(o);
    }();
    if (!h->ok()) std::abort();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        if (!bounded(line)) return 0;
        lines.push_back(line);
    }
    h->relaunch();
    h->platform().takeTrace();
    for (auto& l : lines) {
        std::string reply = mg::runDriverCommand(*h, l);
        auto j = nlohmann::json::parse(reply, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("ok") || !j.contains("trace")) std::abort();
        if (!h->ok()) return 0; // the content stopped loading: nothing more to drive
    }
    return 0;
}
