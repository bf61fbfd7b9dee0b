// The desktop keeps the session's journal: the report key writes it beside the save record, and
// so does a crash; the driver plays either one back to where the game stood.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "hosts/desktop/desktop_host.h"
#include "hosts/headless/driver.h"
#include "runtime/events.h"

using namespace mg;
using namespace mg::desktop;
namespace fs = std::filesystem;

namespace {

// Each test plays the same short session in a real DesktopHost on a private folder, finds the
// journal file the host wrote there, and replays it through the headless driver to compare where
// the game stands. The folder is made and seeded before the host opens, because the seeded record
// is what the journal must carry and what the replay must start from.
struct DesktopJournal : ::testing::Test {
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("mg-desktop-journal-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the record is complete on
        // disk before a host opens it.
        std::ofstream(dir / "Marrowgate.json") << R"({"totalfails":2})";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<DesktopHost> openHost() {
        HostOptions o;
        o.dataDir = dir.string();
        auto host = std::make_unique<DesktopHost>(o);
        EXPECT_TRUE(host->open()) << host->error();
        host->platform().setEcho(false);
        return host;
    }
    // A little play: frames as the loop runs them, the Back key, the focus found and lost.
    static void play(DesktopHost& host) {
        // The clock moves by exactly one frame period before each tick, so the session does not
        // depend on real time.
        auto ticks = [&](int n) {
            for (int i = 0; i < n; ++i) {
                host.player()->advanceClock(host.player()->stage().framePeriodMs());
                host.player()->tick();
            }
        };
        // Pending events are dispatched at once, between ticks, which pins each one to a known
        // frame: the key at 30, focus gained at 30 + 5 = 35, focus lost at 35 + 3 = 38.
        auto send = [&](SDL_Event e) {
            host.handle(e);
            host.player()->dispatchPending();
        };
        ticks(30);
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_AC_BACK;
        send(key);
        ticks(5);
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        send(focus);
        ticks(3);
        focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        send(focus);
        ticks(12);
    }
    std::vector<fs::path> journals(const std::string& what) {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find("-" + what + ".txt") != std::string::npos)
                out.push_back(e.path());
        return out;
    }
    // Feeds the driver a single state command after the replay, so its whole output should be one
    // JSON reply. Text that does not parse gives a discarded value instead of an exception.
    static nlohmann::json replayState(const fs::path& journal) {
        HostOptions o;
        o.headless = true;
        o.replay = journal.string();
        std::istringstream in("state\n");
        std::ostringstream out;
        EXPECT_EQ(runHeadless(o, in, out), 0) << out.str();
        return nlohmann::json::parse(out.str(), nullptr, false);
    }

    fs::path dir;
};

} // namespace

TEST_F(DesktopJournal, TheReportKeyWritesTheSessionsJournalBesideTheRecord) {
    auto host = openHost();
    play(*host);
    SDL_Event f12{};
    f12.type = SDL_KEYDOWN;
    f12.key.keysym.sym = SDLK_F12;
    host->handle(f12);
    auto written = journals("report");
    ASSERT_EQ(written.size(), 1u);
    auto& lines = host->platform().lines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "Journal of this session written to " + written[0].string()),
        lines.end());
    std::ifstream in(written[0]);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("store Marrowgate \"{\\\"totalfails\\\":2}\""), std::string::npos) << text;
    // The leading numbers are the frame counts that play() sets up, so changing its tick counts
    // means changing this text.
    EXPECT_NE(text.find("30 key 16777238\n30 delivered\n35 activate\n35 delivered\n38 deactivate"),
              std::string::npos)
        << text;
    auto s = replayState(written[0]);
    EXPECT_EQ(s["frame"], host->player()->root()->currentFrame());
    EXPECT_EQ(s["save"]["totalfails"], 2) << "the replay starts from the record the session started from";
}

TEST_F(DesktopJournal, ACrashWritesTheJournalSoFar) {
    pid_t pid = fork();
    if (pid == 0) {
        // The host is opened after the fork, so it belongs to the child alone; the folder path was
        // set earlier, so the parent can look in the same place.
        auto host = openHost();
        play(*host);
        std::raise(SIGSEGV);
        // Reached only if the signal did not end the child; _exit keeps it from running on into
        // the parent's remaining tests, and the WIFSIGNALED check then fails.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the crash still ends the process as a crash";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    auto written = journals("crash");
    ASSERT_EQ(written.size(), 1u);
    std::ifstream in(written[0]);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("# the game crashed here"), std::string::npos);
    auto s = replayState(written[0]);
    EXPECT_EQ(s["ok"], true) << s;
    EXPECT_EQ(s["frame"], 19) << "38 frames in: the title";
}
