// Every control of the content is big enough to hit on a small phone held landscape, and every
// text big enough to read there (the rule: scenes/tap_targets.h).
#include <gtest/gtest.h>

#include "content/loader.h"
#include "scenes/tap_targets.h"

using namespace mg;

TEST(TapTargets, EveryButtonOfTheContentIsBigEnoughOnAPhone) {
    ContentLibrary lib;
    auto r = content::loadFolder(std::string(MG_SOURCE_DIR) + "/content/data", lib);
    ASSERT_TRUE(r.ok);
    std::string all;
    auto problems = tapTargetProblems(lib);
    for (const std::string& p : problems)
        all += "  " + p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " buttons too small:\n" << all;
}
