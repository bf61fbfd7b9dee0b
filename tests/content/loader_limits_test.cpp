// Numbers that do not fit and nesting without end are content mistakes like any other: a message
// naming the file and the key, never an abort, a silent cut or undefined behaviour.
#include <gtest/gtest.h>

#include "content/loader.h"

using namespace mg;

namespace {

// Only the loader's own errors are returned. The validator is not run, so a mistake that it alone
// would notice counts as no error here.
std::vector<std::string> errorsOf(const std::string& index, const std::string& a) {
    ContentLibrary lib;
    return content::loadTexts({{"index.json", index}, {"a.json", a}}, lib).errors;
}

const std::string kIndex = R"({"stage": {"root": "Root"}, "files": ["a.json"]})";

} // namespace

TEST(ContentLimits, OutOfRangeNumbersAndDeepNestingAreNamedMistakes) {
    // The brackets balance, so depth is the only thing wrong with this text. A million levels
    // could exhaust the stack of a parser that recursed without a limit.
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    struct Case {
        const char* what;
        std::string index, a;
        std::vector<std::string> parts;
    };
    // The body goes inside Root after its frame count, and the three closing braces end Root, the
    // clips and the document. The body must therefore be complete members with no trailing comma.
    auto clip = [](const std::string& body) { return R"({"clips": {"Root": {"frames": 3, )" + body + "}}}"; };
    // Several values are picked to look harmless after a careless conversion: 4294967297 is 2^32 +
    // 1, which cut to 32 bits would become frame 1. Others sit just past a limit, such as 3600001
    // ms, or fit a double but not a float, such as 1e39.
    std::vector<Case> cases = {
        {"overflowing number", kIndex, R"({"comment": 1e400, "clips": {}})", {"a.json", "number overflow"}},
        {"deep comment", kIndex, R"({"comment": )" + deep + "}", {"a.json", "nested deeper than 128 levels"}},
        {"deep index", R"({"files": ["a.json"], "x": )" + deep + "}", "{}", {"index.json", "nested deeper"}},
        {"sound length past int",
         kIndex,
         R"({"sounds": {"s": {"wave": "sine", "ms": 1e10}}})",
         {"sound s", "\"ms\"", "longer than"}},
        {"sound length past an hour",
         kIndex,
         R"({"sounds": {"s": {"wave": "sine", "ms": 3600001}}})",
         {"sound s", "\"ms\"", "longer than"}},
        {"frames past int",
         kIndex,
         R"({"clips": {"Root": {"frames": 5000000000}}})",
         {"clip Root", "\"frames\"", "5000000000", "out of range"}},
        {"label frame cut to 1",
         kIndex,
         clip(R"("labels": {"x": 4294967297})"),
         {"label \"x\"", "out of range"}},
        {"negative sound frame",
         kIndex,
         clip(R"("sounds": [{"frame": -1, "name": "s"}])"),
         {"sounds", "\"frame\"", "out of range"}},
        {"placement span",
         kIndex,
         clip(R"("children": [{"depth": 1, "name": "b", "button": [0,0,1,1], "last": 99999999999}])"),
         {"instance \"b\"", "\"last\"", "out of range"}},
        {"placement depth",
         kIndex,
         clip(R"("children": [{"depth": -9223372036854775808, "name": "b", "button": [0,0,1,1]}])"),
         {"instance \"b\"", "\"depth\"", "out of range"}},
        {"key frame",
         kIndex,
         clip(R"("art": [{"type": "rect", "keys": [{"f": 18446744073709551615}]}])"),
         {"art[0]", "\"f\"", "out of range"}},
        {"shape span",
         kIndex,
         clip(R"("art": [{"type": "rect", "first": 0}])"),
         {"art[0]", "\"first\"", "out of range"}},
        {"coordinate past float",
         kIndex,
         clip(R"("art": [{"type": "rect", "x": 1e300}])"),
         {"art[0]", "\"x\""}},
        {"button past float",
         kIndex,
         clip(R"("children": [{"depth": 1, "name": "b", "button": [0,0,1e39,1]}])"),
         {"instance \"b\"", "\"button\""}},
    };
    for (auto& c : cases) {
        auto errs = errorsOf(c.index, c.a);
        bool found = false;
        for (auto& e : errs) {
            // One message must hold all the parts; a file name in one error and a key in another
            // do not add up to a match.
            bool all = true;
            for (auto& p : c.parts)
                all = all && e.find(p) != std::string::npos;
            found = found || all;
        }
        EXPECT_TRUE(found) << c.what << ": got " << (errs.empty() ? "no error" : errs.front());
    }
}

TEST(ContentLimits, NumbersAtTheEdgesOfTheirRangesLoad) {
    ContentLibrary lib;
    // These are the accepted neighbours of the refused values above: 3600000 ms loads where
    // 3600001 does not. The 1e308 under "comment" is too big for a float but fits a double, and
    // four nested arrays are far below the depth limit.
    auto r = content::loadTexts(
        {{"index.json", kIndex},
         {"a.json", R"({"comment": [[[[1e308]]]], "sounds": {"s": {"wave": "sine", "ms": 3600000}},
                       "clips": {"Root": {"frames": 1000000, "labels": {"end": 1000000},
                                          "children": [{"depth": -1000000, "name": "b", "button": [0,0,1,1], "last": 1000000}]}}})"}},
        lib);
    // This has to stop the test on failure, because the lines below dereference the loaded clip
    // and sound directly.
    ASSERT_TRUE(r.ok) << r.errors.front();
    EXPECT_EQ(lib.clip("Root")->frames, 1000000);
    EXPECT_EQ(lib.clip("Root")->labelFrame("end"), 1000000);
    EXPECT_EQ(lib.clip("Root")->placements[0].depth, -1000000);
    EXPECT_EQ(lib.sound("s")->durationMs, 3600000);
}
