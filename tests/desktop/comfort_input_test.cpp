// The desktop's keyboard, game controller, hover, wheel and fast-forward inputs, on SDL's dummy
// video driver with the real game; and the system's reduced-motion setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "hosts/desktop/comfort_input.h"
#include "hosts/desktop/desktop_host.h"
#include "runtime/player.h"

namespace mg::desktop {
namespace {

namespace fs = std::filesystem;

// Each test gets its own host on an empty data folder, already waiting on the title. Events go
// straight into the host and frames are stepped by hand, so results do not hang on real time.
class Comforts : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the host opens, because SDL reads these when it starts its video and audio.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test runs going on at the same time out of each other's folder;
        // what an earlier run left there is removed.
        m_dir = fs::temp_directory_path() / ("mg-comfort-input-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        HostOptions o;
        o.dataDir = m_dir.string();
        host = std::make_unique<DesktopHost>(o);
        ASSERT_TRUE(host->open()) << host->error();
        host->platform().setEcho(false);
        // At most 200 frame periods, so a title that never comes fails the assertion below instead
        // of hanging.
        for (int i = 0; i < 200 && !onTitle(); ++i)
            tick();
        ASSERT_TRUE(onTitle());
    }
    void TearDown() override {
        // The host goes first, so anything it writes while ending comes before the folder is
        // deleted.
        host.reset();
        fs::remove_all(m_dir);
    }
    Player& player() { return *host->player(); }
    // The clock moves by exactly one frame period before the frame runs, whatever time has really
    // passed.
    void tick() {
        player().advanceClock(player().stage().framePeriodMs());
        player().runFramePeriod();
    }
    // The label alone is not enough: the tests need the title's buttons, so more than four focus
    // targets must be there too. The root may still be null on early calls.
    bool onTitle() {
        const std::string* l = player().root() ? player().root()->currentLabel() : nullptr;
        return l && *l == "menu" && player().focus().targets().size() > 4;
    }
    std::string label() {
        const std::string* l = player().root()->currentLabel();
        return l ? *l : "";
    }
    // Empty while the ring is hidden, even if a target is current.
    std::string focused() {
        auto t = player().focus().current();
        return t && player().focus().visible() ? t->name : "";
    }
    void key(Uint32 type, SDL_Keycode k, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        host->handle(e);
    }
    void pad(Uint32 type, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.button = button;
        host->handle(e);
    }
    void axis(Uint8 which, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = which;
        e.caxis.value = value;
        host->handle(e);
    }
    bool traced(const std::string& line) {
        auto& l = host->platform().lines();
        return std::find(l.begin(), l.end(), line) != l.end();
    }

    fs::path m_dir;
    std::unique_ptr<DesktopHost> host;
};

} // namespace

TEST_F(Comforts, KeyboardMovesTheRingAndEnterTaps) {
    key(SDL_KEYDOWN, SDLK_TAB);
    // The first Tab shows the ring on the main button and does not step past it.
    EXPECT_EQ(focused(), "playbutton");
    key(SDL_KEYDOWN, SDLK_DOWN);
    EXPECT_EQ(focused(), "medalsbutton");
    key(SDL_KEYDOWN, SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(focused(), "langBtn10") << "back along the row, in reading order";
    // Undoes the step back: the ring is on medalsbutton again, and Up leads from there to
    // playbutton.
    key(SDL_KEYDOWN, SDLK_TAB);
    key(SDL_KEYDOWN, SDLK_UP);
    EXPECT_EQ(focused(), "playbutton");
    key(SDL_KEYDOWN, SDLK_RETURN);
    EXPECT_EQ(label(), "menu") << "a tap comes as the key comes up";
    key(SDL_KEYUP, SDLK_RETURN);
    EXPECT_EQ(label(), "holdgame");
}

TEST_F(Comforts, AControllerMovesTapsAndGoesBack) {
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "playbutton") << "the first push shows the ring";
    axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    axis(SDL_CONTROLLER_AXIS_LEFTY, 20000); // still pushed: one step only
    EXPECT_EQ(focused(), "medalsbutton");
    // Centring the stick ends the push, so the next deflection is a new step, this time upwards.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    EXPECT_EQ(focused(), "playbutton");
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(traced("BACKSPACE or BACK is pressed")) << "B is the game's Back key";
    EXPECT_EQ(label(), "menu");
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
    pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(label(), "holdgame");
}

TEST_F(Comforts, FastForwardHeldByKeyShoulderOrTrigger) {
    key(SDL_KEYDOWN, SDLK_f);
    EXPECT_TRUE(player().fastForwardKeyHeld());
    key(SDL_KEYUP, SDLK_f);
    EXPECT_FALSE(player().fastForwardKeyHeld());
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_TRUE(player().fastForwardKeyHeld());
    pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32000);
    EXPECT_TRUE(player().fastForwardKeyHeld());
    // 12000 of 32767 is a little over a third of the travel and still holds after 32000; the point
    // of release lies lower.
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12000); // easing off, not yet let go
    EXPECT_TRUE(player().fastForwardKeyHeld());
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    EXPECT_FALSE(player().fastForwardKeyHeld());
}

TEST_F(Comforts, TheMouseHoversAndTheWheelScrolls) {
    // A local list, kept for the whole test because the iterator's rectangle and serial are used
    // down to the last finger event.
    auto play = player().focus().targets();
    auto it = std::find_if(play.begin(), play.end(), [](auto& t) { return t.name == "playbutton"; });
    ASSERT_NE(it, play.end());
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = static_cast<int>(it->rect.x + 10); // the window is the stage's size
    move.motion.y = static_cast<int>(it->rect.y + 10);
    host->handle(move);
    EXPECT_EQ(player().hoveredSerial(), it->serial);
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    host->handle(leave);
    // Serial 0 means that nothing is hovered.
    EXPECT_EQ(player().hoveredSerial(), 0u);
    // A finger that moved over a button and lifted leaves nothing hovered.
    SDL_Event finger{};
    // Fingers come as fractions of the window, the mouse in pixels. A point at x 480 is 480 / 960
    // = 0.5 here.
    finger.tfinger.x = (it->rect.x + 10) / 960;
    finger.tfinger.y = (it->rect.y + 10) / 540;
    // One event is reused with a new type each time, so finger id and position stay the same from
    // touch to lift.
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERMOTION}) {
        finger.type = type;
        host->handle(finger);
    }
    EXPECT_EQ(player().hoveredSerial(), it->serial);
    finger.type = SDL_FINGERUP;
    host->handle(finger);
    EXPECT_EQ(player().hoveredSerial(), 0u);

    float scrolled = 0;
    // The listener writes to a local by reference, so it must be removed before the test returns.
    player().stage().addEventListener(EventType::Wheel, this, "t", [&](Event& e) { scrolled = e.deltaY; });
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The sign turns over on the way: SDL's positive value is away from the user, the stage's
    // negative deltaY is upwards.
    wheel.wheel.preciseY = 1; // turned away from the player
    host->handle(wheel);
    EXPECT_LT(scrolled, 0) << "shows what is above";
    player().stage().removeAllListenersOf(this);
}

TEST(DesktopReducedMotion, ReadsTheSettingsOfTheDesktop) {
    fs::path dir = fs::temp_directory_path() / ("mg-motion-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "gtk-3.0");
    // Points the lookup at the temporary folder, and the two variables below are cleared, so the
    // settings of the machine running the test do not decide the result.
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("MG_REDUCED_MOTION");
    EXPECT_FALSE(systemPrefersReducedMotion());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read.
    std::ofstream(dir / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-enable-animations = false\n";
    EXPECT_TRUE(systemPrefersReducedMotion());
    // GTK allows animations again, so the next true can only come from the KDE file.
    std::ofstream(dir / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-enable-animations=true\n";
    std::ofstream(dir / "kdeglobals") << "[KDE]\nAnimationDurationFactor=0\n";
    EXPECT_TRUE(systemPrefersReducedMotion());
    // The KDE file still asks for no animation, so false here shows that the variable wins.
    setenv("MG_REDUCED_MOTION", "0", 1);
    EXPECT_FALSE(systemPrefersReducedMotion()) << "the environment decides over the desktop";
    // The environment belongs to the whole process; left set, it would reach tests that run later.
    unsetenv("MG_REDUCED_MOTION");
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir);
}

} // namespace mg::desktop
