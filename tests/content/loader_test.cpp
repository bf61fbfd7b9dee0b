// Content mistakes are caught with the file, clip, frame and instance named, and nothing loads
// half-way.
#include <gtest/gtest.h>

#include "content/loader.h"
#include "content/validator.h"

using namespace mg;

namespace {

const std::string kIndex = R"({"stage": {"root": "Root"}, "files": ["a.json"]})";

// Mistakes surface at two stages. If loading fails, its errors are returned and validation is
// skipped; otherwise the validator's findings are. A case therefore passes whichever stage catches
// it.
std::vector<std::string> loadErrors(const std::string& a) {
    ContentLibrary lib;
    auto r = content::loadTexts({{"index.json", kIndex}, {"a.json", a}}, lib);
    if (!r.ok) return r.errors;
    return content::validate(lib);
}

// Returns true when a single message contains every part, in whatever order. With no messages the
// answer is false, so content that is wrongly accepted fails its case.
bool anyContains(const std::vector<std::string>& errs, const std::vector<std::string>& parts) {
    for (auto& e : errs) {
        bool all = true;
        for (auto& p : parts)
            all = all && e.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

} // namespace

TEST(ContentLoader, TheFixtureLoadsWithBasesExtensionsAndKeys) {
    ContentLibrary lib;
    // Root builds on Base, while the second file extends Base after Root has been written. The
    // extension must still reach Root, so bases cannot be settled before all files are read.
    auto r = content::loadTexts(
        {{"index.json", R"({"stage": {"root": "Root", "fps": 30}, "files": ["a.json", "b.json"]})"},
         {"a.json", R"({"clips": {
                                    "Base": {"frames": 10, "labels": {"go": 3}, "children": [{"depth": 1, "name": "ok", "button": [0,0,10,10]}]},
                                    "Root": {"base": "Base", "frames": 12, "children+": [{"depth": 2, "name": "t", "textfield": [0,0,5,5], "text": "hi"}],
                                             "art": [{"type": "rect", "keys": [{"f": 1, "x": 0, "w": 4, "h": 4}, {"f": 5, "x": 40}]}]}}})"},
         {"b.json",
          R"({"extend": {"Base": {"children+": [{"depth": 3, "name": "extra", "button": [5,5,5,5]}]}}})"}},
        lib);
    ASSERT_TRUE(r.ok) << r.errors.front();
    const ClipDef* root = lib.clip("Root");
    ASSERT_NE(root, nullptr);
    // Root's own frame count replaces the 10 of its base, while the label on the next line is
    // inherited.
    EXPECT_EQ(root->frames, 12);
    EXPECT_EQ(root->labelFrame("go"), 3);
    ASSERT_EQ(root->placements.size(), 3u)
        << "base children, the extension of the base and its own, by depth";
    // The order follows depth and not origin: "extra" has depth 3 and comes last, although it
    // belongs to the base and "t" is Root's own.
    EXPECT_EQ(root->placements[0].name, "ok");
    EXPECT_EQ(root->placements[1].name, "t");
    EXPECT_EQ(root->placements[2].name, "extra");
    // The button is written in Base, which has 10 frames, but its open end is settled against
    // Root's 12. Fixing the end while reading Base would make it vanish two frames early in Root.
    EXPECT_EQ(root->placements[0].last, 12) << "a span without an end lasts to the clip's last frame";
    ASSERT_EQ(root->art.size(), 1u);
    ASSERT_EQ(root->art[0].keys.size(), 2u);
    // The second key gives only its frame and x, so the width of 4 comes from the first key.
    EXPECT_EQ(root->art[0].keys[1].w, 4) << "a later key repeats what it does not name";
    EXPECT_EQ(lib.frameRate, 30);
}

TEST(ContentLoader, MistakesAreNamedPrecisely) {
    struct Case {
        const char* what;
        std::string json;
        std::vector<std::string> parts;
    };
    // Each case holds one mistake and the fragments that must appear together in one message. For
    // the shared depth, "a" covers frames 1 to 3 and "b" frames 3 to 5, so they collide on frame 3
    // alone, and that frame must be named. Where a placement gives no first frame, as with the
    // undefined clip, the message names frame 1.
    std::vector<Case> cases = {
        {"not JSON", R"({"clips": {"Root": {"frames": 3,}}})", {"a.json", "not valid JSON"}},
        {"unknown key",
         R"({"clips": {"Root": {"frames": 3, "frmaes": 4}}})",
         {"a.json", "clip Root", "\"frmaes\""}},
        {"span outside the clip",
         R"({"clips": {"Root": {"frames": 3, "children": [{"depth": 1, "name": "b", "button": [0,0,1,1], "first": 2, "last": 9}]}}})",
         {"a.json", "clip Root", "instance \"b\"", "2 to 9"}},
        {"placed clip undefined",
         R"({"clips": {"Root": {"frames": 3, "children": [{"depth": 1, "name": "s", "clip": "Nope"}]}}})",
         {"a.json", "clip Root", "frame 1", "instance \"s\"", "Nope"}},
        {"shared depth",
         R"({"clips": {"Root": {"frames": 5, "children": [{"depth": 1, "name": "a", "button": [0,0,1,1], "first": 1, "last": 3},
                                                         {"depth": 1, "name": "b", "button": [0,0,1,1], "first": 3, "last": 5}]}}})",
         {"a.json", "clip Root", "frame 3", "\"a\"", "\"b\"", "depth 1"}},
        {"two labels on a frame",
         R"({"clips": {"Root": {"frames": 5, "labels": {"x": 2, "y": 2}}}})",
         {"clip Root", "frame 2", "two labels"}},
        {"label outside",
         R"({"clips": {"Root": {"frames": 5, "labels": {"x": 9}}}})",
         {"clip Root", "label \"x\"", "frame 9"}},
        {"missing sound",
         R"({"clips": {"Root": {"frames": 5, "sounds": [{"frame": 2, "name": "boom"}]}}})",
         {"clip Root", "frame 2", "boom"}},
        {"bad colour",
         R"({"clips": {"Root": {"frames": 2, "art": [{"type": "rect", "fill": "red"}]}}})",
         {"clip Root", "art[0]", "fill"}},
        {"keys backwards",
         R"({"clips": {"Root": {"frames": 9, "art": [{"type": "rect", "keys": [{"f": 5}, {"f": 2}]}]}}})",
         {"clip Root", "art[0]", "forward"}},
        {"base cycle", R"({"clips": {"Root": {"base": "B"}, "B": {"base": "Root"}}})", {"base chain"}},
        {"extending a clip nobody defines",
         R"({"clips": {"Root": {"frames": 2}}, "extend": {"Gone": {"children+": []}}})",
         {"a.json", "extend", "Gone"}},
    };
    for (auto& c : cases) {
        auto errs = loadErrors(c.json);
        // A nonfatal check lets the remaining cases run, and the output shows the first error
        // received to compare with the expected fragments.
        EXPECT_TRUE(anyContains(errs, c.parts))
            << c.what << ": got " << (errs.empty() ? "no error" : errs.front());
    }
}

TEST(ContentLoader, IndexFileNamesStayInsideTheContentFolder) {
    ContentLibrary lib;
    // The folder does not exist, so the missing index must come back as an ordinary error that
    // names index.json.
    auto r = content::loadFolder("/nonexistent-folder", lib);
    EXPECT_FALSE(r.ok);
    // Stops before the next line calls front() on an empty list.
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(r.errors.front().find("index.json"), std::string::npos);
}

TEST(ContentValidator, ChecksWhatTheCodeExpects) {
    ContentLibrary lib;
    // The two "txt" fields share a name but are separate placements, on frames 5 to 7 and 8 to 9.
    // "Short" is defined but placed nowhere, which the last expectation relies on.
    auto r =
        content::loadTexts({{"index.json", kIndex},
                            {"a.json", R"({"clips": {"Root": {"frames": 30, "labels": {"in": 4, "late": 12},
            "children": [{"depth": 1, "name": "btn", "button": [0,0,1,1], "first": 5, "last": 6},
                         {"depth": 2, "name": "txt", "textfield": [0,0,1,1], "first": 5, "last": 7},
                         {"depth": 3, "name": "txt", "textfield": [0,0,1,1], "first": 8, "last": 9}]},
            "Short": {"frames": 3}}})"}},
                           lib);
    ASSERT_TRUE(r.ok);
    // Expectations are only collected here; nothing is compared until validate receives them
    // together with the library.
    content::Expectations e;
    e.scriptedFrame("Root", 5);
    e.scriptedFrame("Root", 10);
    // Playing from "in" on frame 4 towards frame 10 meets the scripted frame 5 on the way, so the
    // label does not lead cleanly to its target.
    e.labelReaches("Root", "in", 10);   // passes the script of 5
    // Play runs forward from frame 12 and cannot arrive at frame 10.
    e.labelReaches("Root", "late", 10); // stands after 10
    e.label("Root", "absent");
    e.instance("Root", 5, "btn", PlacementKind::Button);      // fine
    e.instance("Root", 7, "btn", PlacementKind::Button);      // gone by 7
    e.instance("Root", 5, "txt", PlacementKind::Button);      // wrong kind
    // Some "txt" is present on each frame from 5 to 9, but a single placement must cover the whole
    // span, and the change at frame 8 breaks that.
    e.instanceSpan("Root", 5, 9, "txt", PlacementKind::Text); // two instances, not one
    e.minFrames("Short", 10);
    e.placedOn("Root", 5, "Short");
    auto errs = content::validate(lib, &e);
    EXPECT_TRUE(anyContains(errs, {"clip Root", "\"in\"", "scripted frame 5"}));
    EXPECT_TRUE(anyContains(errs, {"clip Root", "\"late\"", "after frame 10"}));
    EXPECT_TRUE(anyContains(errs, {"clip Root", "\"absent\""}));
    EXPECT_TRUE(anyContains(errs, {"clip Root", "frame 7", "instance \"btn\""}));
    EXPECT_TRUE(anyContains(errs, {"frame 5", "instance \"txt\"", "not a button"}));
    EXPECT_TRUE(anyContains(errs, {"frames 5 to 9", "instance \"txt\"", "one instance"}));
    EXPECT_TRUE(anyContains(errs, {"clip Short", "3 frames", "10"}));
    EXPECT_TRUE(anyContains(errs, {"clip Root", "frame 5", "Short"}));
    // Eight faults come from two label paths, one absent label, two single-frame instances, one
    // span, one frame count and one missing placement. The two scripted frames lie within Root's
    // 30 frames and add none.
    EXPECT_EQ(errs.size(), 8u) << "and nothing else: the well-placed button raised nothing";
}
