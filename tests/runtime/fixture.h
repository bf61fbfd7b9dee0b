// The runtime fixture: the small content in content/fixtures/basic with classes that log what
// runs, in order, so tests can check the timeline rules.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/loader.h"
#include "runtime/player.h"

namespace mg::test {

inline std::vector<std::string>& runLog() {
    static std::vector<std::string> log;
    return log;
}

class LoggingRoot : public Clip {
  public:
    explicit LoggingRoot(const ClipInit& i) : Clip(i) {
        for (int f : {1, 2, 5, 10, 15})
            addFrameScript(f, [this, f] { runLog().push_back("root" + std::to_string(f)); });
    }
};

class LoggingSpinner : public Clip {
  public:
    explicit LoggingSpinner(const ClipInit& i) : Clip(i) {
        addFrameScript(1, [this] { runLog().push_back(name() + "1"); });
    }
};

class LoggingDot : public Clip {
  public:
    explicit LoggingDot(const ClipInit& i) : Clip(i) {
        addFrameScript(1, [this] { runLog().push_back(parent()->name() + ".dot1"); });
    }
};

// On its frame 2 it plays the root from a label outside its own placement, then keeps going.
class Mover : public Clip {
  public:
    explicit Mover(const ClipInit& i) : Clip(i) {
        addFrameScript(2, [this] {
            player().root()->gotoAndPlay("far");
            runLog().push_back(std::string("mover-after-jump onStage=") + (onStage() ? "1" : "0"));
        });
        addFrameScript(3, [] { runLog().push_back("mover3"); });
    }
};

struct Fixture {
    ContentLibrary lib;
    ClassRegistry reg;
    NullPlatform platform;
    std::unique_ptr<Player> player;

    Fixture() {
        runLog().clear();
        auto r = content::loadFolder(std::string(MG_SOURCE_DIR) + "/content/fixtures/basic", lib);
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        reg.add<LoggingRoot>("FixtureRoot");
        reg.add<LoggingSpinner>("Spinner");
        reg.add<LoggingDot>("Dot");
        reg.add<Mover>("Mover");
        player = std::make_unique<Player>(platform, lib, reg);
        player->start();
    }
    Clip& root() { return *player->root(); }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            player->advanceClock(player->stage().framePeriodMs());
            player->tick();
        }
    }
    // Pointer down and up at a stage point, delivered at once.
    void click(float x, float y) {
        player->postPointerDown(x, y);
        player->postPointerUp(x, y);
        player->dispatchPending();
    }
};

} // namespace mg::test
