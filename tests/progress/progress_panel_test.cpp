// The progress panel in the game: a record exported on one device and imported on another comes
// back exactly; a damaged or cut code is refused and changes nothing; nothing changes before the
// player confirms.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "hosts/headless/harness.h"
#include "scenes/progress_panel.h"
#include "shell/progress_code.h"
#include "tests/game/scene_routes.h"
#include "tests/progress/temp_dir.h"

using namespace mg;
using json = nlohmann::json;
namespace fs = std::filesystem;

using mg::testing::TempDir;

namespace {

// The data folder is what makes a device here: two harnesses with different folders share no
// record.
HostOptions optionsIn(const std::string& dataDir) {
    HostOptions o;
    o.headless = true;
    o.dataDir = dataDir;
    return o;
}

// Runs the game on to the title's "menu" label before looking for the panel. page, text and words
// go through here, so they too can be used only where that label is reached.
ProgressPanel& panel(GameHarness& h) {
    EXPECT_TRUE(h.untilLabel("menu"));
    ProgressPanel* p = ProgressPanel::on(*h.player().root());
    EXPECT_NE(p, nullptr);
    return *p;
}

// A frame without a label gives "", so comparisons need no null check.
std::string page(GameHarness& h) {
    const std::string* l = panel(h).currentLabel();
    return l ? *l : "";
}

std::string text(GameHarness& h, const std::string& field) { return panel(h).getText(field); }

// The frame label of one of the panel's word clips (the note under the buttons, the message).
std::string words(GameHarness& h, const std::string& clip) {
    // A missing clip and a frame without a label both give "".
    Clip* c = panel(h).childClip(clip);
    return c && c->currentLabel() ? *c->currentLabel() : "";
}

// A fail, a second one and back to the title: a record worth moving.
void playTwoFails(GameHarness& h) {
    using routes::Step;
    // Two different choices are made, antigravity and then shrinkray, so the total and the
    // distinct count both end at 2. A failed ASSERT leaves only this helper, not the test that
    // called it.
    ASSERT_TRUE(routes::walk(h, {Step{"playbutton"}, Step{"afterAdBtn"}, Step{"skipbutton"}, Step{"sneakin"},
                                 Step{"antigravity"}, Step{"retry"}, Step{"shrinkray"}, Step{"menubutton"}}));
    ASSERT_TRUE(h.untilLabel("menu"));
}

// Reads what is in storage, not the record in memory. Nothing stored gives a JSON null, which can
// be compared like any record.
json storedRecord(GameHarness& h, const char* name = "Marrowgate") {
    auto t = h.platform().storageRead(name);
    return t ? json::parse(*t) : json(nullptr);
}

} // namespace

TEST(ProgressPanel, ARecordSavedAsAFileComesBackExactlyOnAnotherDevice) {
    TempDir from, to;
    std::string file;
    json record, rating;
    {
        // The first device lives only in this block; just the file's text and the two records to
        // compare with outlast it.
        GameHarness h(optionsIn(from.path));
        playTwoFails(h);
        ASSERT_TRUE(routes::walk(h, {{"settingsbutton"}, {"exportprogress"}, {"savecode"}}));
        ASSERT_EQ(h.platform().offered.size(), 1u);
        EXPECT_EQ(h.platform().offered[0].name, progress::kFileName);
        file = h.platform().offered[0].bytes;
        ASSERT_TRUE(routes::take(h, {"copycode"}));
        EXPECT_EQ(h.platform().clipboard.rfind("MG1-", 0), 0u) << h.platform().clipboard;
        // A short prefix is compared so that the check does not depend on where the text breaks
        // the code into lines.
        EXPECT_NE(file.find(h.platform().clipboard.substr(0, 20)), std::string::npos)
            << "the file holds the code";
        EXPECT_NE(text(h, "progresscode").find(h.platform().clipboard.substr(0, 10)), std::string::npos);
        record = storedRecord(h);
        rating = storedRecord(h, "RatingPromptState");
        // Guards the comparison at the end, which would prove little if both records were empty.
        ASSERT_EQ(record["totalfails"], 2);
    }
    GameHarness h(optionsIn(to.path));
    // Called for its wait: the title must be up before the text is handed in.
    panel(h);
    EXPECT_EQ(storedRecord(h), json(nullptr)) << "a fresh device";
    h.textIn(file); // dropped on the window
    ASSERT_EQ(page(h), "confirm");
    // The "code" fields describe the file and the "record" fields this device, which has nothing
    // stored and so shows zeros.
    for (auto [field, shown] : {std::pair{"codefails", "2/40"},
                                {"codemedals", "0/11"},
                                {"codepaintings", "0/7"},
                                {"codetotal", "2"},
                                {"recordfails", "0/40"},
                                {"recordtotal", "0"}})
        EXPECT_EQ(text(h, field), shown) << field;
    EXPECT_EQ(storedRecord(h), json(nullptr)) << "nothing changes before the player says so";
    ASSERT_TRUE(routes::take(h, {"replaceprogress"}));
    EXPECT_EQ(storedRecord(h), record);
    // The rating store came along in the same file and is replaced by the same tap.
    EXPECT_EQ(storedRecord(h, "RatingPromptState"), rating);
    EXPECT_EQ(h.root()->sd.get("uniquefails"), 2) << "the record in memory is the imported one";
    EXPECT_EQ(page(h), "message");
    // A relaunch drops the record in memory, so the next check rests on what was stored.
    h.relaunch();
    panel(h);
    EXPECT_EQ(storedRecord(h)["gravity"], 1) << "and it is what the next launch opens";
}

TEST(ProgressPanel, DamagedCutAndForeignCodesAreRefusedAndChangeNothing) {
    TempDir dir;
    GameHarness h(optionsIn(dir.path));
    playTwoFails(h);
    std::string code = progress::encode(progress::takeSnapshot(h.player().stores())).code;
    json before = storedRecord(h);
    std::string changed = code;
    // Choosing between two letters makes sure the character really changes, whatever stood there.
    changed[9] = changed[9] == 'A' ? 'B' : 'A';
    struct Case {
        const char* what;
        std::string text;
        const char* why;
    };
    // The last member is the frame label of the message clip, not the wording the player reads.
    for (const Case& c :
         {Case{"one character changed", changed, "damaged"},
          Case{"the last groups cut off", code.substr(0, code.size() - 12), "incomplete"},
          Case{"not a code", "my shopping list: eggs, milk", "foreign"},
          Case{"a later version's", "MG5-ABCDE-FGHJK", "newer"},
          Case{"a letter no code has", code.substr(0, 9) + "%" + code.substr(9), "character"}}) {
        // Each round starts at the title and walks to the import page, so one case leaves nothing
        // open for the next.
        ASSERT_TRUE(routes::walk(h, {{"settingsbutton"}, {"importprogress"}})) << c.what;
        h.platform().clipboard = c.text;
        ASSERT_TRUE(routes::take(h, {"pastecode"})) << c.what;
        EXPECT_EQ(page(h), "message") << c.what;
        EXPECT_EQ(words(h, "progressmessage"), c.why) << c.what;
        EXPECT_EQ(storedRecord(h), before) << c.what;
        // Confirming the message leads back to the import page; the two back buttons then return
        // to the title, where the next round begins.
        ASSERT_TRUE(routes::take(h, {"progressok"}));
        EXPECT_EQ(page(h), "import") << "back to try again";
        ASSERT_TRUE(routes::walk(h, {{"progressback"}, {"settingsback"}}));
    }
    ASSERT_TRUE(routes::walk(h, {{"settingsbutton"}, {"importprogress"}}));
    // A good code, declined.
    h.platform().clipboard = code;
    ASSERT_TRUE(routes::take(h, {"pastecode"}));
    ASSERT_EQ(page(h), "confirm");
    // Declining closes the panel at once, without a message page.
    ASSERT_TRUE(routes::take(h, {"keepprogress"}));
    EXPECT_EQ(page(h), "closed");
    EXPECT_EQ(storedRecord(h), before);
}

TEST(ProgressPanel, AnExportOfARecordTheGameCouldNotHaveWrittenSaysWhyAndOffersNothing) {
    TempDir dir;
    GameHarness h(optionsIn(dir.path));
    // The record is seeded directly because play would not put text in "basket".
    routes::seedRecord(h, R"({"totalfails": 3, "uniquefails": 1, "basket": "yes"})");
    ASSERT_TRUE(routes::walk(h, {{"settingsbutton"}, {"exportprogress"}}));
    EXPECT_EQ(words(h, "progressnote"), "odd");
    // The note names the field and its value, so the player can tell which entry stops the export.
    EXPECT_EQ(panel(h).childClip("progressnote")->getText("notedetail"), "basket: \"yes\"");
    EXPECT_EQ(text(h, "progresscode"), "");
    // Both buttons can still be tapped without a code, so the test taps them and then checks that
    // no file was offered and the clipboard is still empty.
    ASSERT_TRUE(routes::take(h, {"savecode"}));
    ASSERT_TRUE(routes::take(h, {"copycode"}));
    EXPECT_TRUE(h.platform().offered.empty());
    EXPECT_EQ(h.platform().clipboard, "");
}
