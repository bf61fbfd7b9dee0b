// Input journals: a run recorded with --journal and played again with --replay ends in exactly
// the same state; a journal that cannot be played says which line and why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "hosts/headless/driver.h"
#include "hosts/headless/harness.h"
#include "monkey.h"

using namespace mg;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Each test works in a folder of its own, made on construction and deleted with everything in it
// on destruction, so no test finds files that another one left. Pass it by reference: a copy would
// delete the same folder twice.
struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp writes the unique name over the six X's, so the template has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/mg-journal-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
};

// The driver run on these lines; its replies, parsed.
std::vector<json> drive(const HostOptions& o, const std::string& lines, int& exitCode) {
    std::istringstream in(lines);
    std::ostringstream out;
    exitCode = runHeadless(o, in, out);
    std::vector<json> replies;
    std::istringstream text(out.str());
    // One reply per line is part of the driver's contract here: parse throws on a line that is not
    // JSON by itself, and the calling test fails.
    for (std::string line; std::getline(text, line);)
        replies.push_back(json::parse(line));
    return replies;
}

// The driver's reply to "state" carries these two fields on top of what stateJson() returns, so
// they go before the two are compared. The argument is a copy, and the caller's reply stays whole.
json withoutReplyFields(json s) {
    s.erase("ok");
    s.erase("trace");
    return s;
}

} // namespace

TEST(Journal, AMonkeysRunReplaysToTheIdenticalState) {
    TempDir dir;
    // The temporary stream closes at the end of the statement, so the record is on disk before the
    // harness opens the folder.
    std::ofstream(dir.path + "/Marrowgate.json")
        << R"({"totalfails":3,"basket":1,"uniquefails":1,"later":"kept"})";
    HostOptions o;
    o.headless = true;
    o.dataDir = dir.path;
    o.os = "Linux 6.1.0"; // a phone: the rating prompt comes on the third launch
    o.ads = "test";       // a test ad covers the game and takes the focus
    o.journal = "run.journal";
    std::string recorded;
    {
        // The harness lives only in this block, so the recording run is over before the replay
        // reads its journal.
        GameHarness h(o);
        ASSERT_TRUE(h.ok());
        play::Monkey monkey(20261224);
        for (int i = 0; i < 4000; ++i)
            ASSERT_FALSE(json::parse(runDriverCommand(h, monkey.next(h)), nullptr, false).is_discarded());
        // Taken after the last command and before the journal is closed: this is the state the
        // replay has to reach.
        recorded = h.stateJson();
        h.finishJournal();
    }
    ASSERT_TRUE(fs::exists(dir.path + "/run.journal")) << "a bare name lands beside the record";
    HostOptions replay;
    replay.headless = true;
    // No folder, system or ads are set for the replay. The recorded run had all three, so the
    // states can match only if the journal supplies them.
    replay.replay = dir.path + "/run.journal";
    int code = 0;
    auto replies = drive(replay, "state\n", code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(withoutReplyFields(replies[0]), json::parse(recorded));
    // The record started at 3 fails. Without a higher count at the end, two runs in which nothing
    // happened would also compare equal.
    EXPECT_GT(json::parse(recorded)["save"]["totalfails"].get<double>(), 3) << "the monkey got somewhere";
}

TEST(Journal, AJournalCutShortPlaysToItsLastEntry) {
    TempDir dir;
    std::string path = dir.path + "/cut.journal";
    // An entry is a frame number, a kind and its values. Two entries may share a frame, as the two
    // on 30 do, and are then taken in file order; only a step back is an error.
    std::ofstream(path) << "marrowgate-journal 1\n"
                           "# cut off by a crash: no end line\n"
                           "30 key 16777238\n"
                           "30 delivered\n"
                           "42 deactivate\n";
    HostOptions o;
    o.headless = true;
    o.replay = path;
    int code = 0;
    auto replies = drive(o, "state\n", code);
    ASSERT_EQ(code, 0);
    bool back = false;
    for (auto& l : replies[0]["trace"])
        back = back || l == "BACKSPACE or BACK is pressed";
    EXPECT_TRUE(back) << "the key came on frame 30";
    EXPECT_EQ(replies[0]["frame"], 19) << "42 frames in: the title";
}

TEST(Journal, AJournalThatCannotBePlayedNamesItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (Case c :
         {Case{"", "empty"}, Case{"{\"totalfails\":1}\n", "not a journal"},
          Case{"marrowgate-journal 2\n", "version 2"},
          Case{"marrowgate-journal 1\n9 down 1 2\n5 up 1 2\n", "line 3: frame 5 comes after frame 9"},
          Case{"marrowgate-journal 1\n9 wiggle\n", "line 2: unknown entry \"wiggle\""},
          Case{"marrowgate-journal 1\n99999999999999 activate\n", "is past"},
          Case{"marrowgate-journal 1\n9 down 1\n", "down takes 2 values"},
          Case{"marrowgate-journal 1\n9 down 1 nan\n", "two stage coordinates"},
          Case{"marrowgate-journal 1\noption colour red\n", "unknown option"},
          Case{"marrowgate-journal 1\nstore ../x \"{}\"\n", "store needs a name"},
          Case{"marrowgate-journal 1\nend 5\n7 activate\n", "nothing may follow"}}) {
        TempDir dir;
        std::string path = dir.path + "/bad.journal";
        std::ofstream(path) << c.text;
        HostOptions o;
        o.headless = true;
        o.replay = path;
        int code = 0;
        auto replies = drive(o, "state\n", code);
        // A refused journal gives exit code 2 and one reply, the error; the "state" command sent
        // along gets no answer.
        EXPECT_EQ(code, 2) << c.text;
        ASSERT_EQ(replies.size(), 1u) << c.text;
        EXPECT_NE(replies[0]["error"].get<std::string>().find(c.error), std::string::npos)
            << c.text << ": " << replies[0]["error"];
    }
    HostOptions o;
    o.headless = true;
    // The journal does not exist, yet the error expected is about the folder option, so the clash
    // between the two options has to be reported whether or not the file can be read.
    o.replay = "/nonexistent.journal";
    o.dataDir = "/tmp";
    int code = 0;
    EXPECT_NE(drive(o, "", code)[0]["error"].get<std::string>().find("leave out --data-dir"),
              std::string::npos);
}
