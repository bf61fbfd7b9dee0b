// The player's folders and new files in them: a saved file never replaces one of theirs; the
// pictures folder is found where the desktop says it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "hosts/common/user_files.h"
#include "tests/progress/temp_dir.h"

using namespace mg;
namespace fs = std::filesystem;

using mg::testing::TempDir;

namespace {

// A file that cannot be opened reads as an empty string, so a missing one shows as a failed
// comparison.
std::string readAll(const std::string& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets environment variables for one test and puts them back after it.
struct Env {
    // Each entry holds a name and its value before the change; nullopt means the variable was not
    // set at all, which is not the same as set to "".
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    void set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    void unset(const char* name) {
        const char* old = std::getenv(name);
        saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        unsetenv(name);
    }
    ~Env() {
        // Newest first: a variable changed twice has two entries, and the older one, holding the
        // real value, must be put back last.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
    }
};

} // namespace

TEST(UserFiles, ANewFileNeverReplacesOneThatIsThere) {
    TempDir dir;
    std::ofstream(dir.path + "/marrowgate-progress.txt") << "the player's own";
    std::string error;
    std::string first = writeNewFile(dir.path, "marrowgate-progress.txt", "one", error);
    std::string second = writeNewFile(dir.path, "marrowgate-progress.txt", "two", error);
    // Numbering starts at 2: the plain name is taken, so the first file gets -2, and the second
    // finds both taken and gets -3.
    EXPECT_EQ(first, dir.path + "/marrowgate-progress-2.txt");
    EXPECT_EQ(second, dir.path + "/marrowgate-progress-3.txt");
    EXPECT_EQ(readAll(dir.path + "/marrowgate-progress.txt"), "the player's own");
    EXPECT_EQ(readAll(first), "one");
    EXPECT_EQ(readAll(second), "two");
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir.path))
        files += e.is_regular_file();
    EXPECT_EQ(files, 3u) << "no temporary file is left behind";
    // A missing folder is not created: the empty path means failure and the reason is in error.
    EXPECT_EQ(writeNewFile(dir.path + "/missing", "a.txt", "x", error), "");
    EXPECT_NE(error.find("no folder"), std::string::npos) << error;
}

TEST(UserFiles, ThePicturesFolderIsTheDesktopsOwnElseHome) {
    TempDir home;
    fs::create_directories(home.path + "/Bilder");
    fs::create_directories(home.path + "/.config");
    fs::create_directories(home.path + "/Elsewhere");
    // Declared after home, so the environment is restored before home is destroyed.
    Env env;
    env.set("HOME", home.path);
    // The machine's own settings would otherwise reach the lookup; with this one unset, the
    // settings file is looked for in .config under HOME.
    env.unset("XDG_CONFIG_HOME");
    env.unset("XDG_PICTURES_DIR");
    EXPECT_EQ(userFolder("PICTURES"), home.path) << "nothing said: home";
    std::ofstream(home.path + "/.config/user-dirs.dirs")
        << "# written by "
           "xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Missing\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(userFolder("PICTURES"), home.path + "/Bilder");
    EXPECT_EQ(userFolder("DOCUMENTS"), home.path) << "a folder that is not there does not count";
    // The file still names Bilder, so this shows the environment variable going before it.
    env.set("XDG_PICTURES_DIR", home.path + "/Elsewhere");
    EXPECT_EQ(userFolder("PICTURES"), home.path + "/Elsewhere");
}

TEST(UserFiles, OnlyRegularFilesAreReadAndNoMoreThanAsked) {
    TempDir dir;
    std::ofstream(dir.path + "/code.txt") << "0123456789";
    std::string error;
    // With a limit of 4, five bytes come back, so a caller knows a file is too long when the
    // result is longer than its limit.
    EXPECT_EQ(readUserFile(dir.path + "/code.txt", 4, error), "01234")
        << "one byte past the limit tells it was longer";
    EXPECT_EQ(readUserFile(dir.path + "/code.txt", 100, error), "0123456789");
    EXPECT_EQ(error, "");
    EXPECT_EQ(readUserFile(dir.path, 100, error), "");
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
    // Cleared so that the text checked next can only come from the next call.
    error.clear();
    readUserFile(dir.path + "/nothing.txt", 100, error);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}
