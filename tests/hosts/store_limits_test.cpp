// What the store does with records no game would write: nested too deep, too large, not a file
// at all, left half-written by a killed run. Each is damage: one clear line, the entry kept aside
// untouched, and the game starts from an empty record.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hosts/common/file_storage.h"
#include "hosts/headless/harness.h"
#include "runtime/store.h"

using namespace mg;
namespace fs = std::filesystem;

namespace {

// A private folder per test, removed with its contents. The helpers take names relative to it, and
// both use binary mode so that records can be compared byte for byte.
struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/mg-limits-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    void write(const std::string& file, const std::string& text) {
        std::ofstream(path + "/" + file, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so a test that cares whether the file
    // is there has to ask separately.
    std::string read(const std::string& file) {
        std::ifstream in(path + "/" + file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// nested(3, "7") gives [[[7]]]: the depth counts only the arrays added here, and whatever inner
// nests comes on top.
std::string nested(int depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// Runs fn in a child process with a time and memory limit: a hang or a crash is a failure here,
// not a stuck or dead test run.
bool finishesCleanly(const std::function<void()>& fn) {
    // The child works on a copy of this process's memory, so nothing fn changes in variables is
    // seen here. Only files and the exit status come back.
    pid_t pid = fork();
    if (pid == 0) {
        // SIGALRM ends the child after ten seconds if fn hangs. That is a death by signal, so
        // WIFEXITED is false below and the result is false.
        alarm(10);
        // One gibibyte of address space: reading an endless source into memory runs into this
        // limit instead of filling the machine.
        rlimit mem{1L << 30, 1L << 30};
        setrlimit(RLIMIT_AS, &mem);
        fn();
        // _exit leaves at once, without running the exit handlers and static destructors the child
        // inherited from the test program.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Opens the store on `dir` and checks that it was refused for `why`, kept aside, and is empty.
void expectRefused(TempDir& dir, const std::string& name, const std::string& why) {
    // The store reads its record while it is constructed, so the trace line and the move are there
    // to check straight away. The platform is local, so the caller has to look in the folder for
    // the name of the file kept aside.
    HeadlessPlatform platform(dir.path);
    LocalStore store(platform, name);
    EXPECT_TRUE(store.fieldNames().empty()) << "starts from an empty record";
    // Exactly one line, asserted before the first is indexed.
    ASSERT_EQ(platform.traceLines.size(), 1u);
    EXPECT_NE(platform.traceLines[0].find(why), std::string::npos) << platform.traceLines[0];
    EXPECT_NE(platform.traceLines[0].find("kept aside as " + name + ".json.damaged-"), std::string::npos)
        << platform.traceLines[0];
    // symlink_status looks at the entry itself and does not follow it, so a link left under the
    // record's name would count as still there even with its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path + "/" + name + ".json")));
}

} // namespace

TEST(StoreLimits, ARecordNestedTooDeepIsDamagedAndTheGameReachesTheTitle) {
    // Far beyond the bound of 64, and deep enough that a reader which recursed once per level
    // could run out of stack.
    const std::string deep = nested(100000);
    std::string full = "{";
    for (int i = 0; i < 64; ++i)
        full += "\"f" + std::to_string(i) + "\":1,";
    // Seventy levels of objects, just over the bound, show that objects count towards the depth as
    // arrays do.
    std::string objects; // {"a":{"a":...
    for (int i = 0; i < 70; ++i)
        objects += "{\"a\":";
    struct Case {
        const char* file;
        std::string text;
    };
    for (const Case& c : {Case{"Marrowgate.json", "{\"totalfails\":" + deep + "}"},
                          Case{"Marrowgate.json", full + "\"extra\":" + deep + "}"},
                          Case{"Marrowgate.json", objects + "1" + std::string(70, '}')},
                          Case{"RatingPromptState.json", "{\"launches\":" + deep + "}"}}) {
        TempDir dir;
        dir.write(c.file, c.text);
        HostOptions o;
        o.headless = true;
        o.dataDir = dir.path;
        o.os = "Linux 6.1.0"; // a phone, so the rating prompt opens its store
        GameHarness h(o);
        ASSERT_TRUE(h.ok());
        ASSERT_TRUE(h.untilLabel("menu")) << c.file;
        // Only lines about the depth are counted, since a game that runs to the menu may trace
        // other things. One line means the damage is reported once and not at each later use of
        // the store.
        int lines = 0;
        for (auto& l : h.platform().traceLines)
            if (l.find("nested deeper than 64 levels") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1) << c.file;
        ASSERT_EQ(h.platform().keptAside.size(), 1u) << c.file;
        EXPECT_EQ(dir.read(h.platform().keptAside[0]), c.text) << "kept aside byte for byte";
    }
}

TEST(StoreLimits, ValuesWithinTheDepthBoundAreKeptAsTheyStand) {
    // The record is level 1, so a field may hold 63 levels of its own: 61 arrays, an object, an array.
    std::string text =
        R"({"deep":)" + nested(61, R"({"k":[true,null,"s\"q",-0.5e3]})") + R"(,"totalfails":2})";
    TempDir dir;
    dir.write("Marrowgate.json", text);
    HeadlessPlatform platform(dir.path);
    LocalStore store(platform, "Marrowgate");
    EXPECT_TRUE(platform.traceLines.empty()) << platform.traceLines.front();
    EXPECT_EQ(store.number("totalfails"), 2);
    EXPECT_TRUE(std::isnan(store.number("deep")));
    // The text has no spaces, so it can come back byte for byte. The number is still -0.5e3 and
    // not -500, and the escaped quote is still escaped: an unknown value is kept as its source
    // text.
    EXPECT_EQ(store.serialize(), text);
}

TEST(StoreLimits, ManyUnknownNamesAreKeptInOrderAndARecordOverTheLimitIsRefused) {
    std::string record = "{";
    for (int i = 0; i < 60000; ++i)
        record += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    record += "\"k0\":\"again\"}"; // a repeated name keeps its first place and its last value
    // The record comes to about 878,000 bytes. The check makes sure that its many names are what
    // is tested, not its size.
    ASSERT_LT(record.size(), kMaxRecordBytes);
    {
        TempDir dir;
        dir.write("Marrowgate.json", record);
        HeadlessPlatform platform(dir.path);
        LocalStore store(platform, "Marrowgate");
        auto names = store.fieldNames();
        // There are 60001 entries but 60000 names, because the second "k0" replaces the value of
        // the first and adds no field.
        ASSERT_EQ(names.size(), 60000u);
        EXPECT_EQ(names[0], "k0");
        EXPECT_EQ(names[59999], "k59999");
        EXPECT_EQ(store.valueJson("k0"), "\"again\"");
        EXPECT_EQ(store.number("k59999"), 59999);
    }
    TempDir dir;
    // The padding alone is as long as the limit, and the braces, name and quotes around it put the
    // record ten bytes over.
    std::string huge = "{\"pad\":\"" + std::string(kMaxRecordBytes, 'x') + "\"}";
    dir.write("Marrowgate.json", huge);
    expectRefused(dir, "Marrowgate", "larger than 1024 KB");
    bool keptWhole = false;
    for (auto& e : fs::directory_iterator(dir.path))
        keptWhole = keptWhole || dir.read(e.path().filename()) == huge;
    EXPECT_TRUE(keptWhole) << "the refused record is kept aside whole, not cut at the limit";
}

TEST(StoreLimits, OnlyARegularFileIsReadAsARecord) {
    {
        TempDir dir;
        // Opening a pipe for reading normally blocks until something opens it for writing, and
        // nothing here does. The kind of file therefore has to be known before it is opened in the
        // ordinary way.
        ASSERT_EQ(mkfifo((dir.path + "/Marrowgate.json").c_str(), 0600), 0);
        EXPECT_TRUE(finishesCleanly([&] { expectRefused(dir, "Marrowgate", "not a regular file"); }))
            << "a pipe under the record's name neither hangs nor crashes the game";
    }
    {
        TempDir dir;
        // /dev/zero never reaches an end, so a reader that followed the link and read to the end
        // would not stop.
        ASSERT_EQ(symlink("/dev/zero", (dir.path + "/Marrowgate.json").c_str()), 0);
        EXPECT_TRUE(finishesCleanly([&] { expectRefused(dir, "Marrowgate", "not a regular file"); }))
            << "a link to an endless device is not read";
        bool linkKept = false;
        // The link test comes first because read_symlink throws on an entry that is not a link.
        for (auto& e : fs::directory_iterator(dir.path))
            linkKept = linkKept || (fs::is_symlink(e.symlink_status()) && fs::read_symlink(e) == "/dev/zero");
        EXPECT_TRUE(linkKept) << "the link itself is moved aside, its target untouched";
    }
    {
        TempDir dir; // a link to a regular record is still a record
        dir.write("real.json", R"({"totalfails":7})");
        ASSERT_EQ(symlink((dir.path + "/real.json").c_str(), (dir.path + "/Marrowgate.json").c_str()), 0);
        HeadlessPlatform platform(dir.path);
        LocalStore store(platform, "Marrowgate");
        EXPECT_EQ(store.number("totalfails"), 7);
        EXPECT_TRUE(platform.traceLines.empty());
    }
}

TEST(StoreLimits, TempFilesOfRunsThatAreGoneAreRemovedWhenTheStoreOpens) {
    TempDir dir;
    // The child exits at once and is waited for, which frees its process number: this is the
    // number of a run that is gone.
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    // A temp file's name ends in the number of the process that wrote it. One with our own number
    // is a leftover too, since this store is only now being opened, and it is expected to go.
    std::string mine = ".Marrowgate.json.tmp-" + std::to_string(getpid());
    std::string gone = ".Marrowgate.json.tmp-" + std::to_string(dead);
    std::string live = ".Marrowgate.json.tmp-" + std::to_string(getppid()); // a run still writing
    std::string other = ".RatingPromptState.json.tmp-" + std::to_string(dead);
    // Of these six files only two may be removed. "x1" is not a process number, and notes.txt does
    // not have the form of a temp file at all.
    for (auto& f :
         {mine, gone, live, other, std::string(".Marrowgate.json.tmp-x1"), std::string("notes.txt")})
        dir.write(f, "{}");
    dir.write("Marrowgate.json", R"({"totalfails":1})");
    HeadlessPlatform platform(dir.path);
    LocalStore store(platform, "Marrowgate");
    EXPECT_EQ(store.number("totalfails"), 1);
    EXPECT_FALSE(fs::exists(dir.path + "/" + mine));
    EXPECT_FALSE(fs::exists(dir.path + "/" + gone));
    EXPECT_TRUE(fs::exists(dir.path + "/" + live));
    EXPECT_TRUE(fs::exists(dir.path + "/" + other)) << "another store's files wait for that store";
    EXPECT_TRUE(fs::exists(dir.path + "/.Marrowgate.json.tmp-x1"));
    EXPECT_TRUE(fs::exists(dir.path + "/notes.txt"));
}

TEST(StoreLimits, WholeNumbersAreWrittenAsIntegersAtAnySize) {
    struct Case {
        double value;
        const char* text;
    };
    // 9007199254740992 is 2 to the 53rd, where doubles stop telling neighbouring whole numbers
    // apart, and 1e20 is too large for a 64-bit integer, so a cast to one could not write it.
    // Minus zero loses its sign, which the comparison below accepts because the two zeros are
    // equal.
    for (Case c : {Case{9007199254740992.0, "9007199254740992"}, Case{9e15, "9000000000000000"},
                   Case{-9e15, "-9000000000000000"}, Case{1e20, "100000000000000000000"}, Case{3, "3"},
                   Case{-0.0, "0"}, Case{2.5, "2.5"}, Case{0.1, "0.1"}}) {
        NullPlatform platform;
        LocalStore store(platform, "Marrowgate");
        store.setNumber("n", c.value);
        EXPECT_EQ(store.serialize(), std::string("{\"n\":") + c.text + "}") << c.value;
        std::vector<RecordField> back;
        std::string problem;
        // readRecord takes the text back without a store, so the number is compared after a full
        // trip through its written form.
        ASSERT_TRUE(readRecord(store.serialize(), back, problem)) << problem;
        EXPECT_EQ(back[0].number, c.value) << "reads back as the same number";
    }
}
