// A driver session keeps what its replies need and nothing more: however long it runs, what it
// holds and what a `state` reply carries stay the same size.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "hosts/headless/driver.h"
#include "hosts/headless/harness.h"

using namespace mg;
using json = nlohmann::json;

TEST(DriverMemory, TraceLinesAndOpenedLinksDoNotPileUp) {
    HostOptions o;
    o.headless = true;
    GameHarness h(o);
    ASSERT_TRUE(h.ok());
    auto run = [&](const std::string& line) { return json::parse(runDriverCommand(h, line)); };
    ASSERT_TRUE(run("until label=menu")["ok"].get<bool>());
    size_t firstState = runDriverCommand(h, "state").size();
    int traced = 0;
    for (int i = 0; i < 400; ++i) {
        json r = run(i % 2 ? "key back" : "tap tollbridge"); // a trace line, a link opened
        traced += static_cast<int>(r["trace"].size());
    }
    EXPECT_EQ(traced, 200) << "every Back key still says so in its reply";
    EXPECT_TRUE(h.platform().traceLines.empty()) << "lines already replied are not kept";
    json s = run("state");
    EXPECT_EQ(s["openedTotal"], 200);
    ASSERT_EQ(s["opened"].size(), HeadlessPlatform::kOpenedKept) << "the latest links, in order";
    EXPECT_EQ(s["opened"].back(), s["opened"].front());
    EXPECT_LT(runDriverCommand(h, "state").size(), firstState + 32 * 100)
        << "a state reply after 200 links is the size of one after 32";
}
