// The driver's side of moving progress: what the player copied (clipboard), a file dropped on the
// window (drop), what the file picker gives (pick), and what the game handed out in the state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "hosts/headless/driver.h"
#include "hosts/headless/harness.h"
#include "shell/progress_code.h"
#include "tests/progress/temp_dir.h"

using namespace mg;
using json = nlohmann::json;
namespace fs = std::filesystem;

using mg::testing::TempDir;

namespace {

// A reply that is not JSON throws here and fails the test.
json run(GameHarness& h, const std::string& line) { return json::parse(runDriverCommand(h, line)); }

// The frame number is returned as text so that a state without the panel can answer "none"
// instead.
std::string panelPage(const json& state) {
    for (auto& c : state["clips"])
        if (c["class"] == "ProgressPanel") return std::to_string(c["frame"].get<int>());
    return "none";
}

} // namespace

TEST(DriverProgress, ADroppedFileOpensTheConfirmationAndBadInputIsAnErrorThatChangesNothing) {
    TempDir dir;
    HostOptions o;
    o.headless = true;
    o.dataDir = dir.path + "/data";
    o.filesDir = dir.path;
    GameHarness h(o);
    ASSERT_TRUE(run(h, "until label=menu")["ok"]);
    // Two spaces lead and one trails; they go, while those inside the text stay.
    json r = run(h, "clipboard  MG1-ABCDE with spaces ");
    EXPECT_TRUE(r["ok"]);
    EXPECT_EQ(run(h, "state")["clipboard"], "MG1-ABCDE with spaces") << "the rest of the line, trimmed";

    // The record may lack most fields, and nullopt leaves the rating store out. Its uniquefails of
    // 1 is what the panel shows as "1/40" below.
    std::string code = progress::encode({R"({"totalfails":7,"uniquefails":1,"mace":1})", std::nullopt}).code;
    std::ofstream(dir.path + "/good.txt") << progress::fileText(code);
    r = run(h, "drop " + dir.path + "/good.txt");
    ASSERT_TRUE(r["ok"]) << r;
    json s = run(h, "state");
    EXPECT_EQ(panelPage(s), "4") << "the confirmation";
    EXPECT_EQ(s["texts"]["progresspanel/codefails"], "1/40") << s["texts"];
    // The drop only opens the question; this tap does the replacing, after which the new values
    // show under both "stored" and "save".
    ASSERT_TRUE(run(h, "tap replaceprogress")["ok"]);
    s = run(h, "state");
    EXPECT_EQ(s["stored"]["totalfails"], 7);
    EXPECT_EQ(s["save"]["mace"], 1);

    // A drop with no path, one of a missing file, one of a folder, and a pick with no file set up
    // for it. The 7 imported above is the mark that would be lost if one of them touched the
    // record.
    for (const std::string& bad : {std::string("drop"), "drop " + dir.path + "/missing.txt",
                                   "drop " + dir.path, std::string("pick")}) {
        r = run(h, bad);
        EXPECT_FALSE(r["ok"]) << bad;
        EXPECT_EQ(run(h, "state")["stored"]["totalfails"], 7) << bad;
    }
}
