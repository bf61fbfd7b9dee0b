// A tiny world for the services: one root clip, a player on a null platform, the stage handed
// over as the game's root does, and the facade started as the root's constructor starts it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/clipdef.h"
#include "runtime/display.h"
#include "runtime/events.h"
#include "runtime/platform.h"
#include "runtime/player.h"
#include "runtime/stage.h"
#include "services/moxane.h"
#include "services/services.h"

namespace mg::testing {

inline const std::string kAndroid = "Linux 5.10.157-android13-4";
inline const std::string kIOS = "iPhone OS 17.2 iPhone15,2";
inline const std::string kWindows = "Windows 10.0.19045";
inline const std::string kGameID = "1234567";
inline const std::string kAppleID = "1000000001";

// Answers the exit request the way a host does when the user closes its window: by raising the
// application's cancelable exiting event.
class ExitingPlatform : public NullPlatform {
  public:
    void requestExit() override {
        NullPlatform::requestExit();
        if (!player || !raiseExiting) return;
        Event e(EventType::Exiting, false, true);
        player->app().dispatchEvent(e);
        if (e.isDefaultPrevented()) ++exitsCancelled;
    }
    Player* player = nullptr;
    bool raiseExiting = false;
    int exitsCancelled = 0;
};

class ServicesTest : public ::testing::Test {
  protected:
    ServicesTest() {
        ClipDef root;
        root.name = "ServicesTestRoot";
        root.behaviour = root.name;
        root.frames = 1;
        content.rootClass = root.name;
        content.addClip(root);
    }
    ~ServicesTest() override { endProcess(); }

    // A new process: a player on the (kept) platform, the stage handed over, the app started.
    void launch(const std::string& os, const std::string& language = "en",
                const std::string& adMode = "unsupported", bool startServices = true) {
        platform.os = os;
        platform.language = language;
        ServicesConfig cfg = config;
        cfg.adMode = adMode;
        configureServices(cfg);
        player = std::make_unique<Player>(platform, content, classes);
        platform.player = player.get();
        StageHolder::set(&player->stage());
        if (startServices) {
            MoxAne::getIns().initUnityAds(kGameID, "");
            MoxAne::getIns().RateBox(kAppleID);
        }
        player->start();
        player->postInvoke(); // the launch itself
        player->dispatchPending();
    }

    void endProcess() {
        if (!player) return;
        MoxAne::resetProcessState();
        StageHolder::set(nullptr);
        platform.player = nullptr;
        player.reset();
    }

    void relaunch(const std::string& os, const std::string& language = "en",
                  const std::string& adMode = "unsupported") {
        endProcess();
        launch(os, language, adMode);
    }

    // Debug lines written since the last call.
    std::vector<std::string> takeTrace() {
        auto lines = std::move(platform.traceLines);
        platform.traceLines.clear();
        return lines;
    }

    // One frame, as a host runs it at the stage's frame rate.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            player->advanceClock(player->stage().framePeriodMs());
            player->tick();
        }
    }

    // Time passes without a frame; due timers deliver.
    void pass(double ms) {
        player->advanceClock(ms);
        player->dispatchPending();
    }

    void tapAt(float x, float y) {
        player->postPointerDown(x, y);
        player->postPointerUp(x, y);
        player->dispatchPending();
    }

    // The centre of the drawn text with this content, or false when nothing draws it.
    bool findDrawnText(const std::string& text, float& x, float& y) {
        x = y = -1;
        player->draw();
        for (const DrawItem& d : player->drawList().items) {
            if (d.op == DrawOp::Text && d.text == text) {
                x = d.x + d.w / 2;
                y = d.y + d.h / 2;
                return true;
            }
        }
        return false;
    }

    ServicesConfig config;
    ExitingPlatform platform;
    ContentLibrary content;
    ClassRegistry classes;
    std::unique_ptr<Player> player;
};

using Lines = std::vector<std::string>;

} // namespace mg::testing
