// The soak: a seeded monkey plays for 30 seconds, from an empty record and from a damaged one,
// and after every command the record still tells the truth about itself and the reply is JSON.
// A broken invariant leaves the run's journal in the build folder: --replay plays it again.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "hosts/headless/driver.h"
#include "hosts/headless/harness.h"
#include "monkey.h"
#include "shell/root_timeline.h"
#include "shell/save_record.h"

using namespace mg;
namespace fs = std::filesystem;

namespace {

// Wall-clock time for each soak, not a number of commands: the seed fixes which commands are
// picked, while the speed of the machine decides how many of them run.
constexpr double kSeconds = 30;

// What the record must say of itself; empty when it holds.
std::string brokenInvariant(const SaveRecord& sd) {
    // The counters in the record are checked against the flags they sum up. A flag counts only
    // when it is exactly 1, so a missing or odd value is taken as not set.
    int flags = 0, paintings = 0;
    for (auto f : kFailFlagFields)
        flags += sd.get(f) == 1;
    for (auto f : kPaintingFlagFields)
        paintings += sd.get(f) == 1;
    double unique = sd.get("uniquefails"), total = sd.get("totalfails"), found = sd.get("paintings");
    auto n = [](double v) { return std::to_string(v); };
    // A counter that is not-a-number differs from every count, so it is reported here too.
    if (unique != flags)
        return "uniquefails is " + n(unique) + " but " + std::to_string(flags) + " fail flags are set";
    if (unique > 40) return "uniquefails is " + n(unique) + ", over 40";
    // Written as a negated >= so that a not-a-number total fails as well; total < unique would be
    // false for it and let it through.
    if (!(total >= unique)) return "totalfails " + n(total) + " is below uniquefails " + n(unique);
    if (found != paintings)
        return "paintings is " + n(found) + " but " + std::to_string(paintings) + " were found";
    if (found > 7) return "paintings is " + n(found) + ", over 7";
    return {};
}

void soak(const std::string& name, const std::string& startingRecord, uint32_t seed) {
    char tmpl[] = "/tmp/mg-soak-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    // An empty string means no file at all. A file with nothing in it would be a damaged record,
    // which is a different start.
    if (!startingRecord.empty()) std::ofstream(dir + "/Marrowgate.json") << startingRecord;
    HostOptions o;
    o.headless = true;
    o.dataDir = dir;
    o.os = "Linux 6.1.0"; // a phone: the rating prompt and the lifecycle's background mode
    o.ads = "test";
    o.journal = dir + "/soak.journal";
    std::set<std::string> labels;
    long commands = 0, fails = 0;
    // broken is both the message and the stop signal: the loop ends at the first fault, so the
    // journal ends with the command that caused it, held in last.
    std::string broken, last;
    {
        GameHarness h(o);
        ASSERT_TRUE(h.ok());
        play::Monkey monkey(seed);
        auto start = std::chrono::steady_clock::now();
        while (broken.empty() &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < kSeconds) {
            last = monkey.next(h);
            std::string reply = runDriverCommand(h, last);
            ++commands;
            auto j = nlohmann::json::parse(reply, nullptr, false);
            if (j.is_discarded() || !j.is_object() || !j.contains("ok"))
                broken = "the reply is not a JSON object: " + reply;
            // The record is looked at only while there is a root and its record is open. An error
            // already found in the reply is kept and not overwritten.
            if (RootTimeline* rt = h.root(); broken.empty() && rt && rt->sd.isOpen()) {
                broken = brokenInvariant(rt->sd);
                fails = static_cast<long>(rt->sd.get("totalfails"));
            }
            labels.insert(h.rootLabel());
        }
        // The journal is finished before it is copied, so the copy holds the whole run.
        h.finishJournal();
        if (!broken.empty()) {
            std::string kept = std::string(MG_BINARY_DIR) + "/soak-" + name + ".journal";
            fs::copy_file(o.journal, kept, fs::copy_options::overwrite_existing);
            // ADD_FAILURE does not return, so the check below and the removal of the folder still
            // run.
            ADD_FAILURE() << name << " (seed " << seed << "), command " << commands << " \"" << last
                          << "\": " << broken << "\n  replay: build/marrowgate --headless --replay " << kept;
        }
        // The count has to hold however many relaunches the monkey asked for.
        EXPECT_EQ(h.platform().keptAside.size(), startingRecord.empty() ? 0u : 1u)
            << "a damaged record is kept aside once, and nothing else is";
    }
    std::cout << name << ": " << commands << " commands, " << fails << " fails counted, " << labels.size()
              << " root labels seen\n";
    fs::remove_all(dir);
}

} // namespace

TEST(Soak, ThirtySecondsOfMonkeyFromAnEmptyRecord) { soak("empty", "", 1); }

TEST(Soak, ThirtySecondsOfMonkeyFromADamagedRecord) {
    // The text breaks off after a field name, so it is not JSON. The 12 fails in it are not
    // carried over: the run starts from an empty record.
    soak("damaged", "{\"totalfails\": 12, \"uniquefails\": 3, \"basket\"", 2);
}
