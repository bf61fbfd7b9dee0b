// Moving progress between computers through the desktop window: the record saved as a file from
// the progress panel, that file dropped on the window of a game with a fresh data folder and
// confirmed; the same record comes back. A file cut short is refused and changes nothing; the
// clipboard carries a code as well (Copy code, then Ctrl+V).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "hosts/desktop/desktop_host.h"
#include "runtime/display.h"
#include "runtime/player.h"
#include "scenes/progress_panel.h"
#include "shell/progress_code.h"

namespace mg::desktop {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One run of the game in a window on SDL's dummy driver, with its own data folder.
class Window {
  public:
    Window(const fs::path& dataDir, const fs::path& filesDir) {
        HostOptions o;
        o.dataDir = dataDir.string();
        o.filesDir = filesDir.string();
        o.os = "Linux 6.1.0";
        host = std::make_unique<DesktopHost>(o);
        ok = host->open();
        if (ok) host->platform().setEcho(false);
    }
    Player& player() { return *host->player(); }
    Button* button(const std::string& name) {
        Button* found = nullptr;
        player().walk([&](DisplayObject& o) {
            if (o.kind() == Kind::Button && o.onStage() && o.name() == name) found = static_cast<Button*>(&o);
        });
        return found;
    }
    // Frames run by hand until the button takes taps.
    ::testing::AssertionResult untilLive(const std::string& name) {
        for (int i = 0; i < 3000; ++i) {
            Button* b = button(name);
            if (b && b->listenerCount(EventType::Click) > 0) return ::testing::AssertionSuccess();
            player().advanceClock(player().stage().framePeriodMs());
            player().tick();
        }
        return ::testing::AssertionFailure() << "button " << name << " never came alive";
    }
    // A mouse click on the button's centre, once it is live.
    ::testing::AssertionResult click(const std::string& name) {
        if (auto r = untilLive(name); !r) return r;
        Button* b = button(name);
        Point c = b->globalTransform().map(b->rect().x + b->rect().w / 2, b->rect().y + b->rect().h / 2);
        int w = 0, h = 0;
        SDL_GetWindowSize(host->window(), &w, &h);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(c.x * w / 960);
            e.button.y = static_cast<int>(c.y * h / 540);
            host->handle(e);
        }
        return ::testing::AssertionSuccess();
    }
    void drop(const fs::path& file) {
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup(file.c_str()); // the host frees it, as it frees SDL's own
        host->handle(e);
    }
    void key(SDL_Keycode k, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        host->handle(e);
    }
    ProgressPanel& panel() { return *ProgressPanel::on(*player().root()); }
    std::string page() { return *panel().currentLabel(); }

    std::unique_ptr<DesktopHost> host;
    bool ok = false;
};

class ProgressOnTheDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        root = fs::temp_directory_path() / ("mg-progress-desktop-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "files");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(ProgressOnTheDesktop, AFileSavedOnOneComputerBringsTheSameRecordToAnother) {
    fs::path saved;
    std::string copied;
    {
        Window a(root / "a", root / "files");
        ASSERT_TRUE(a.ok) << a.host->error();
        for (const char* b :
             {"playbutton", "afterAdBtn", "skipbutton", "sneakin", "antigravity", "menubutton"})
            ASSERT_TRUE(a.click(b));
        ASSERT_TRUE(a.untilLive("playbutton")) << "back on the title";
        ASSERT_TRUE(a.click("settingsbutton"));
        ASSERT_TRUE(a.click("exportprogress"));
        ASSERT_TRUE(a.click("savecode"));
        saved = root / "files" / progress::kFileName;
        ASSERT_TRUE(fs::exists(saved));
        Clip* note = a.panel().childClip("progressnote");
        EXPECT_EQ(*note->currentLabel(), "saved");
        EXPECT_EQ(note->getText("notedetail"), saved.string()) << "the panel says where the file is";
        ASSERT_TRUE(a.click("savecode"));
        EXPECT_TRUE(fs::exists(root / "files" / "marrowgate-progress-2.txt"))
            << "a second save keeps the first";
        ASSERT_TRUE(a.click("copycode"));
        char* clip = SDL_GetClipboardText();
        copied = clip ? clip : "";
        SDL_free(clip);
        EXPECT_EQ(copied.rfind("MG1-", 0), 0u) << copied;
        a.host->close();
    }
    json record = json::parse(readFile(root / "a" / "Marrowgate.json"));
    ASSERT_EQ(record["gravity"], 1);

    Window b(root / "b", root / "files-b");
    ASSERT_TRUE(b.ok) << b.host->error();
    ASSERT_TRUE(b.untilLive("playbutton"));
    std::string text = readFile(saved);
    { std::ofstream(root / "files" / "cut.txt") << text.substr(0, text.size() - 15); }
    b.drop(root / "files" / "cut.txt");
    ASSERT_EQ(b.page(), "message");
    EXPECT_EQ(*b.panel().childClip("progressmessage")->currentLabel(), "incomplete");
    EXPECT_FALSE(fs::exists(root / "b" / "Marrowgate.json")) << "a refused file changes nothing";
    ASSERT_TRUE(b.click("progressok"));

    b.drop(saved);
    ASSERT_EQ(b.page(), "confirm");
    ASSERT_TRUE(b.click("replaceprogress"));
    EXPECT_EQ(json::parse(readFile(root / "b" / "Marrowgate.json")), record);
    ASSERT_TRUE(b.click("progressok"));

    // The clipboard: the code copied on the first computer, pasted with Ctrl+V.
    SDL_SetClipboardText(copied.c_str());
    b.key(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(b.page(), "confirm");
    EXPECT_EQ(b.panel().getText("codefails"), "1/40");
}

// The share control on a fail screen writes the punchline as a PNG into the pictures folder (here
// the --files-dir folder) and says where.
TEST_F(ProgressOnTheDesktop, ASharedPunchlineIsAPictureInThePicturesFolder) {
    Window a(root / "a", root / "files");
    ASSERT_TRUE(a.ok) << a.host->error();
    for (const char* b : {"playbutton", "afterAdBtn", "skipbutton", "sneakin", "antigravity", "sharebutton"})
        ASSERT_TRUE(a.click(b));
    fs::path png = root / "files" / "marrowgate-fail-antigrav.png";
    ASSERT_TRUE(fs::exists(png));
    EXPECT_EQ(readFile(png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    Clip* control = nullptr;
    a.player().walk([&](DisplayObject& o) {
        if (o.kind() == Kind::Clip && static_cast<Clip&>(o).className() == "ShareFail")
            control = static_cast<Clip*>(&o);
    });
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(*control->currentLabel(), "saved");
    EXPECT_EQ(control->getText("sharedetail"), png.string());
    ASSERT_TRUE(a.click("sharebutton"));
    EXPECT_TRUE(fs::exists(root / "files" / "marrowgate-fail-antigrav-2.png"))
        << "a second share keeps the first";
}

} // namespace
} // namespace mg::desktop
