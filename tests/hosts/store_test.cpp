// The named local store on files: atomic flushes, damaged records kept aside, unknown names and
// odd values kept.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hosts/common/file_storage.h"
#include "hosts/headless/harness.h"
#include "runtime/store.h"

using namespace mg;
namespace fs = std::filesystem;

namespace {

// A private folder per test, deleted with its contents when the test ends, including any files
// kept aside in it.
struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/mg-store-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    void write(const std::string& file, const std::string& text) { std::ofstream(path + "/" + file) << text; }
    std::string read(const std::string& file) {
        std::ifstream in(path + "/" + file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST(LocalStore, DamagedRecordsAreKeptAsideWithOneClearLine) {
    // Four kinds of damage: an object cut short, valid JSON that is not an object, an empty file,
    // and bytes that are not JSON.
    for (std::string bad : {"{\"totalfails\": 3", "[1, 2, 3]", "", "\x01\x02 garbage"}) {
        TempDir dir;
        dir.write("Marrowgate.json", bad);
        HeadlessPlatform platform(dir.path);
        LocalStore store(platform, "Marrowgate");
        EXPECT_TRUE(store.fieldNames().empty()) << "starts from an empty record";
        ASSERT_EQ(platform.traceLines.size(), 1u);
        EXPECT_NE(platform.traceLines[0].find("Marrowgate"), std::string::npos);
        EXPECT_NE(platform.traceLines[0].find("kept aside as Marrowgate.json.damaged-"), std::string::npos)
            << platform.traceLines[0];
        // keptAside holds file names relative to the folder, which is why the next line can read
        // one through dir.
        ASSERT_EQ(platform.keptAside.size(), 1u);
        EXPECT_EQ(dir.read(platform.keptAside[0]), bad) << "nothing is lost";
        EXPECT_FALSE(fs::exists(dir.path + "/Marrowgate.json"));
    }
}

TEST(LocalStore, UnknownNamesAndOddValuesAreKept) {
    TempDir dir;
    dir.write("Marrowgate.json", R"({"totalfails": 4, "future": {"x": [1]}, "basket": "yes", "half": 2.5})");
    HeadlessPlatform platform(dir.path);
    LocalStore store(platform, "Marrowgate");
    EXPECT_EQ(store.number("totalfails"), 4);
    EXPECT_TRUE(std::isnan(store.number("basket"))) << "a text reads as not-a-number";
    EXPECT_TRUE(store.hasValue("basket"));
    EXPECT_TRUE(std::isnan(store.number("missing")));
    // "yes" reads as not-a-number and adding 1 leaves it so. setNumber must not store that over
    // the text: the flushed file below still says "yes".
    store.setNumber("basket", store.number("basket") + 1); // arithmetic on it keeps it as it was
    store.setNumber("totalfails", 5);
    ASSERT_TRUE(store.flush());
    // Fields keep their order in the file and the new value takes the old one's place. Only the
    // spaces between tokens are lost.
    EXPECT_EQ(dir.read("Marrowgate.json"),
              R"({"totalfails":5,"future":{"x":[1]},"basket":"yes","half":2.5})");
}

TEST(FileStorage, RefusesNamesThatLeaveTheFolder) {
    TempDir dir;
    FileStorage files(dir.path);
    EXPECT_FALSE(files.write("../escape", "{}"));
    EXPECT_FALSE(files.write("a/b", "{}"));
    EXPECT_FALSE(files.read("../etc/passwd").has_value());
    // A plain name in the same folder is accepted, so the refusals above come from the names and
    // not from a folder that cannot be written.
    EXPECT_TRUE(files.write("Marrowgate", "{}"));
}

// A flush killed at a random moment leaves the old record or the new one, never a mix.
TEST(FileStorage, AFlushKilledAtAnyMomentLeavesOldOrNew) {
    TempDir dir;
    FileStorage files(dir.path);
    // The large padding makes each write take longer, so that more of the kills fall inside one.
    std::string big(200000, 'x');
    auto record = [&](int n) { return "{\"n\":" + std::to_string(n) + ",\"pad\":\"" + big + "\"}"; };
    // There has to be a first record, because each round dereferences what read() returns.
    ASSERT_TRUE(files.write("Marrowgate", record(0)));
    std::mt19937 rng(12345);
    int torn = 0, sawNew = 0, sawOld = 0;
    for (int round = 1; round <= 60; ++round) {
        std::string before = *files.read("Marrowgate");
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            FileStorage child(dir.path);
            // The child writes until it is killed and never returns into the test. Its numbers
            // start at round * 1000, so round 3 writes 3000, 3001 and so on, and a new record can
            // be told from the one before.
            for (int i = 0;; ++i)
                child.write("Marrowgate", record(round * 1000 + i));
        }
        // Up to 25 milliseconds. A very short wait may kill the child before its first write is
        // done, which leaves the old record.
        usleep(std::uniform_int_distribution<int>(0, 25000)(rng));
        // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up. Waiting for
        // it makes sure that nothing writes while the result is read.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::string after = *files.read("Marrowgate");
        bool whole = false;
        try {
            // A cut record makes parse throw, which leaves whole false. One that parses must also
            // have its full padding.
            whole = nlohmann::json::parse(after)["pad"] == big;
        } catch (const nlohmann::json::exception&) {
        }
        if (!whole) ++torn;
        (after == before ? sawOld : sawNew)++;
    }
    EXPECT_EQ(torn, 0);
    // Without this the test would pass even if no child ever got a record written.
    EXPECT_GT(sawNew, 0) << "the kills landed while flushes were running";
}
