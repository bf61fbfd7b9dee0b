// A seeded monkey: plays the game through the driver's commands as a restless player would,
// mostly on the buttons that answer, sometimes on anything, with waits, keys, focus changes and
// now and then a relaunch. The same seed on the same game gives the same commands.
#pragma once
#include <random>
#include <string>
#include <vector>

#include "hosts/headless/harness.h"

namespace mg::play {

class Monkey {
  public:
    explicit Monkey(uint32_t seed) : m_rng(seed) {}

    std::string next(GameHarness& h) {
        int r = pick(0, 999);
        if (r < 560) {
            std::vector<std::string> live = liveControls(h);
            if (!live.empty()) return live[pick(0, static_cast<int>(live.size()) - 1)];
        }
        if (r < 600) {
            std::vector<std::string> all;
            h.player().walk([&](DisplayObject& o) {
                if (o.kind() == Kind::Button) all.push_back(o.name());
            });
            if (!all.empty())
                return (pick(0, 1) ? "tap " : "press ") + all[pick(0, static_cast<int>(all.size()) - 1)];
        }
        if (r < 900) return "tick " + std::to_string(pick(1, 36));
        if (r < 930) return "key back";
        if (r < 945) return "key home";
        if (r < 970) return pick(0, 1) ? "deactivate" : "activate";
        if (r < 973) return "relaunch";
        return "state";
    }

  private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    // What would answer a touch now: a service's controls over the game, else the buttons with a
    // handler, each with the gesture its handler wants.
    static std::vector<std::string> liveControls(GameHarness& h) {
        std::vector<std::string> out;
        for (auto& id : h.player().overlayIds())
            for (auto& c : h.player().overlayControls(id))
                out.push_back("tap " + c);
        if (!out.empty()) return out;
        h.player().walk([&](DisplayObject& o) {
            if (o.kind() != Kind::Button) return;
            auto& b = static_cast<Button&>(o);
            if (b.hasEventListener(EventType::Click)) out.push_back("tap " + b.name());
            if (b.hasEventListener(EventType::MouseDown)) out.push_back("press " + b.name());
        });
        return out;
    }

    std::mt19937 m_rng;
};

} // namespace mg::play
