// The desktop host with the real game on SDL's dummy video driver: SDL events become the game's
// taps, keys and focus changes; the loop follows the stage's frame rate and draws only what
// changed; closing the window ends the game and keeps its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "hosts/desktop/desktop_host.h"
#include "runtime/display.h"
#include "runtime/player.h"

namespace mg::desktop {
namespace {

namespace fs = std::filesystem;

TEST(DesktopLocale, PreferredLocalesGiveTheGameLanguage) {
    struct Case {
        std::vector<SDL_Locale> locales;
        const char* code;
    } cases[] = {
        {{{"pt", "BR"}}, "pt"},
        {{{"es", "419"}}, "es"},
        {{{"zh", "TW"}}, "zh-TW"},
        {{{"zh", "HK"}}, "zh-HK"},
        {{{"zh", "Hans"}}, "zh-CN"},
        {{{"zh", "Hant"}}, "zh-TW"},
        {{{"zh", "Hant_HK"}}, "zh-HK"},
        {{{"C", nullptr}, {"de", "DE"}}, "de"}, // the C locale says nothing: the next one counts
        {{{"C", nullptr}}, "en"},
        {{}, "en"},
    };
    for (auto& c : cases) {
        std::vector<SDL_Locale> list = c.locales;
        list.push_back(SDL_Locale{nullptr, nullptr});
        EXPECT_EQ(languageFromLocales(list.data()), c.code) << c.code;
    }
    EXPECT_EQ(languageFromLocales(nullptr), "en");
    EXPECT_EQ(systemDescription().rfind("Linux ", 0), 0u);
}

Button* findButton(Player& p, const std::string& name) {
    Button* found = nullptr;
    p.walk([&](DisplayObject& o) {
        if (o.kind() == Kind::Button && o.onStage() && o.name() == name) found = static_cast<Button*>(&o);
    });
    return found;
}

bool live(Player& p, const std::string& name) {
    Button* b = findButton(p, name);
    return b && (b->listenerCount(EventType::Click) > 0 || b->listenerCount(EventType::MouseDown) > 0);
}

std::string rootLabel(Player& p) {
    const std::string* l = p.root() ? p.root()->currentLabel() : nullptr;
    return l ? *l : "";
}

class Host : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_dir = fs::temp_directory_path() / ("mg-desktop-test-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        HostOptions o;
        o.dataDir = m_dir.string();
        o.width = 1280; // wider than the stage's shape: the stage stretches sideways
        o.height = 540;
        o.os = "Linux 6.1.0";
        host = std::make_unique<DesktopHost>(o);
        ASSERT_TRUE(host->open()) << host->error();
        host->platform().setEcho(false);
        host->platform().setOpener([this](const char* url) {
            browsed.push_back(url);
            return 0;
        });
    }
    void TearDown() override {
        host.reset();
        fs::remove_all(m_dir);
    }

    Player& player() { return *host->player(); }
    // Frames run by hand, as the loop would run them when they are due.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            player().advanceClock(player().stage().framePeriodMs());
            player().tick();
        }
    }
    bool untilLive(const std::string& name, int max = 3000) {
        for (int i = 0; i < max; ++i) {
            if (live(player(), name)) return true;
            tick();
        }
        return false;
    }
    // Where a button's centre is in the window.
    SDL_Point windowPointOf(const std::string& name) {
        Button* b = findButton(player(), name);
        EXPECT_NE(b, nullptr) << name;
        if (!b) return {0, 0};
        Transform t = b->parent()->globalTransform().then(b->placement()->at);
        float sx = t.mapX(b->rect().x + b->rect().w / 2), sy = t.mapY(b->rect().y + b->rect().h / 2);
        return {static_cast<int>(sx * 1280 / 960), static_cast<int>(sy)};
    }
    void mouse(Uint32 type, SDL_Point at, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = at.x;
        e.button.y = at.y;
        host->handle(e);
    }
    void finger(Uint32 type, float x, float y, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        host->handle(e);
    }
    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        host->handle(e);
    }
    void key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        host->handle(e);
    }
    bool traced(const std::string& line) {
        auto& l = host->platform().lines();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    // Runs the real loop for about `ms` milliseconds.
    void runFor(int ms) {
        Uint64 end = SDL_GetTicks64() + ms;
        while (SDL_GetTicks64() < end)
            host->step(10);
    }

    fs::path m_dir;
    std::unique_ptr<DesktopHost> host;
    std::vector<std::string> browsed;
};

TEST_F(Host, StartsOnTheFirstFrameAndReachesTheTitle) {
    EXPECT_GE(host->presents(), 1u);
    EXPECT_EQ(host->platform().dataDir(), m_dir.string());
    ASSERT_TRUE(untilLive("playbutton"));
    EXPECT_EQ(rootLabel(player()), "menu");
}

// Window coordinates map onto the stretched stage: a click on Play taps it; a press that is
// released off the button is no tap.
TEST_F(Host, MouseClickOnAButtonIsATap) {
    ASSERT_TRUE(untilLive("playbutton"));
    SDL_Point play = windowPointOf("playbutton");
    mouse(SDL_MOUSEBUTTONDOWN, play);
    mouse(SDL_MOUSEBUTTONUP, SDL_Point{play.x, play.y + 200});
    player().dispatchPending();
    EXPECT_EQ(rootLabel(player()), "menu");
    mouse(SDL_MOUSEBUTTONDOWN, play);
    mouse(SDL_MOUSEBUTTONUP, play);
    player().dispatchPending();
    EXPECT_EQ(rootLabel(player()), "holdgame");
}

TEST_F(Host, TouchIsATapAndItsMouseCopyIsIgnored) {
    ASSERT_TRUE(untilLive("playbutton"));
    SDL_Point play = windowPointOf("playbutton");
    // SDL's mouse copy of a touch alone does nothing...
    mouse(SDL_MOUSEBUTTONDOWN, play, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEBUTTONUP, play, SDL_TOUCH_MOUSEID);
    player().dispatchPending();
    EXPECT_EQ(rootLabel(player()), "menu");
    // ...the finger taps; a second finger meanwhile is not a pointer of its own.
    float fx = play.x / 1280.0f, fy = play.y / 540.0f;
    finger(SDL_FINGERDOWN, fx, fy, 7);
    finger(SDL_FINGERDOWN, 0.01f, 0.01f, 8);
    finger(SDL_FINGERUP, 0.01f, 0.01f, 8);
    finger(SDL_FINGERUP, fx, fy, 7);
    player().dispatchPending();
    EXPECT_EQ(rootLabel(player()), "holdgame");
}

TEST_F(Host, KeysReachTheApp) {
    ASSERT_TRUE(untilLive("playbutton"));
    key(SDLK_BACKSPACE);
    player().dispatchPending();
    EXPECT_TRUE(traced("BACKSPACE or BACK is pressed"));
    host->platform().setEcho(false);
    size_t before = host->platform().lines().size();
    key(SDLK_AC_BACK);
    key(SDLK_a); // not a key the game knows: nothing
    player().dispatchPending();
    auto& l = host->platform().lines();
    EXPECT_EQ(std::count(l.begin() + before, l.end(), "BACKSPACE or BACK is pressed"), 1);
    // Home sends the game to the background while the window keeps the focus.
    key(SDLK_HOME);
    player().dispatchPending();
    EXPECT_EQ(player().stage().frameRate(), 1e-7);
}

// Focus lost and gained are deactivate and activate: sound off and the frame rate at almost
// nothing in between; the phone's background and foreground events do the same.
TEST_F(Host, FocusAndBackgroundAreDeactivateAndActivate) {
    ASSERT_TRUE(untilLive("playbutton"));
    // The device opens on a thread of its own; the dummy driver is quick.
    for (int i = 0; i < 200 && !host->audio().enabled(); ++i)
        SDL_Delay(10);
    ASSERT_TRUE(host->audio().enabled());
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    player().dispatchPending();
    EXPECT_EQ(host->audio().volume(), 1);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    player().dispatchPending();
    EXPECT_EQ(player().stage().frameRate(), 1e-7);
    EXPECT_EQ(host->audio().volume(), 0);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    player().dispatchPending();
    EXPECT_EQ(player().stage().frameRate(), 24);
    EXPECT_EQ(host->audio().volume(), 1);
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    host->handle(e);
    player().dispatchPending();
    EXPECT_EQ(player().stage().frameRate(), 1e-7);
    e.type = SDL_APP_DIDENTERFOREGROUND;
    host->handle(e);
    player().dispatchPending();
    EXPECT_EQ(player().stage().frameRate(), 24);
}

// The loop itself, in real time: about 24 frames a second; none in the background, and back at
// once on return; no redraw while the title stands still.
TEST_F(Host, LoopFollowsTheFrameRateAndDrawsOnlyChanges) {
    ASSERT_TRUE(untilLive("playbutton"));
    tick(10); // the title's captions have settled
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    uint64_t ticks = player().ticks(), presents = host->presents();
    runFor(500);
    uint64_t ran = player().ticks() - ticks;
    EXPECT_GE(ran, 8u);
    EXPECT_LE(ran, 14u);
    EXPECT_EQ(host->presents(), presents) << "a still title is not drawn again";

    window(SDL_WINDOWEVENT_FOCUS_LOST);
    runFor(300);
    ticks = player().ticks();
    runFor(300);
    EXPECT_EQ(player().ticks(), ticks) << "no frames in the background";

    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    runFor(200);
    EXPECT_GE(player().ticks() - ticks, 3u) << "frames come back at once, not after the background's period";
}

// A repaint asked for by the window system draws the stage as it stands, even when a tap since
// the last frame took instances off the stage.
TEST_F(Host, RepaintAfterATapShowsTheCurrentStage) {
    ASSERT_TRUE(untilLive("playbutton"));
    SDL_Point play = windowPointOf("playbutton");
    mouse(SDL_MOUSEBUTTONDOWN, play);
    mouse(SDL_MOUSEBUTTONUP, play);
    player().dispatchPending();
    window(SDL_WINDOWEVENT_EXPOSED);
    EXPECT_EQ(host->repaints(), 1u);
    for (const DrawItem& d : player().drawList().items) {
        if (d.op == DrawOp::Text) {
            EXPECT_NE(d.text, "Play");
        }
    }
}

TEST_F(Host, OnlyHttpsLinksReachTheBrowser) {
    host->platform().openUrl("http://example.com/");
    host->platform().openUrl("file:///etc/passwd");
    host->platform().openUrl("https://example.com/page");
    EXPECT_EQ(browsed, (std::vector<std::string>{"https://example.com/page"}));
}

// Closing the window leaves the loop, ends the game and leaves its record in the data folder.
TEST_F(Host, ClosingTheWindowEndsTheGameAndKeepsTheRecord) {
    ASSERT_TRUE(untilLive("playbutton"));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(host->run(), 0);
    EXPECT_TRUE(host->quitting());
    std::ifstream in(m_dir / "Marrowgate.json");
    ASSERT_TRUE(in.good());
    std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(record.find("\"totalfails\":0"), std::string::npos) << record;
}

// The test ad puts the game in the background while it plays; its countdown still shows, drawn
// between frames when its timer runs.
TEST(HostAds, TestAdCountsDownWhileTheGameIsInTheBackground) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HostOptions o;
    o.dataDir = (fs::temp_directory_path() / ("mg-desktop-ads-" + std::to_string(::getpid()))).string();
    o.ads = "test";
    o.os = "Linux 6.1.0";
    DesktopHost host(o);
    ASSERT_TRUE(host.open()) << host.error();
    host.platform().setEcho(false);
    Player& p = *host.player();
    auto tick = [&] {
        p.advanceClock(p.stage().framePeriodMs());
        p.tick();
    };
    for (int i = 0; i < 3000 && !live(p, "playbutton"); ++i)
        tick();
    Button* play = findButton(p, "playbutton");
    ASSERT_NE(play, nullptr);
    Transform t = play->parent()->globalTransform().then(play->placement()->at);
    float x = t.mapX(play->rect().x + play->rect().w / 2), y = t.mapY(play->rect().y + play->rect().h / 2);
    p.postPointerDown(x, y);
    p.postPointerUp(x, y);
    for (int i = 0; i < 200 && p.overlayIds().empty(); ++i)
        tick();
    ASSERT_FALSE(p.overlayIds().empty());
    // The ad takes the focus on a following frame: the background frame rate.
    for (int i = 0; i < 10 && p.stage().frameRate() != 1e-7; ++i)
        tick();
    ASSERT_EQ(p.stage().frameRate(), 1e-7);
    uint64_t repaints = host.repaints(), ticks = p.ticks();
    Uint64 end = SDL_GetTicks64() + 1300;
    while (SDL_GetTicks64() < end)
        host.step(10);
    EXPECT_EQ(p.ticks(), ticks);
    EXPECT_GE(host.repaints(), repaints + 1);
    host.close();
    fs::remove_all(o.dataDir);
}

} // namespace
} // namespace mg::desktop
