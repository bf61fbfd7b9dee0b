// The title's options, played as a player would: the mute switch, clear data and the credits menu.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/headless/harness.h"
#include "runtime/events.h"
#include "runtime/player.h"
#include "scenes/options.h"
#include "services/moxane.h"
#include "settings.h"
#include "shell/root_timeline.h"
#include "shell/save_record.h"

namespace mg {
namespace {

// Drives the title screen through a real booted game, so each check sees the effect of a tap on
// root state, clips, sound and storage together. SetUp boots the harness and waits for the title;
// the helpers then read a clip's frame, a button's click handlers or the playing sounds. ClearData
// builds on it with a seeded, flushed save record, and tests that leave the title call toTitle
// again before they use its buttons.
class Title : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.ok()) << (h.errors().empty() ? "" : h.errors().front());
        toTitle();
    }
    void toTitle() {
        // A failed ASSERT ends only this helper, not the test that called it, so callers that
        // depend on the title must check for a fatal failure themselves.
        ASSERT_TRUE(h.untilFrame(19, 5000));
        h.tick(2);
    }
    RootTimeline& root() { return *h.root(); }
    // The frame a clip shows, 0 when it is not on stage.
    int frameOf(const std::string& cls) {
        Clip* c = h.findClip(cls);
        // Clip frames count from 1, so 0 cannot be mistaken for a real frame.
        return c ? c->currentFrame() : 0;
    }
    int switchFrame() { return frameOf("MuteButtonMain"); }
    double volume() { return h.player().sound().volume(); }
    std::vector<std::string> tapHandlers(const std::string& button) {
        Button* b = h.findButton(button);
        // A button that is not on stage gives an empty list, so a comparison with the expected
        // handler fails instead of dereferencing null.
        return b ? b->listenerNames(EventType::Click) : std::vector<std::string>{};
    }
    bool playing(const std::string& sound) {
        auto s = h.player().sound().playing();
        return std::find(s.begin(), s.end(), sound) != s.end();
    }
    // Play, the hold gate, the opening, the first choice and its menu button: out to the story and back.
    void roundTripThroughTheStory() {
        ASSERT_EQ(h.tap("playbutton"), "");
        ASSERT_TRUE(h.untilButton("afterAdBtn", 200));
        ASSERT_EQ(h.tap("afterAdBtn"), "");
        // The opening plays out by itself here, hence the far larger tick limit than for the
        // buttons.
        ASSERT_TRUE(h.untilLabel("firstchoice", 20000));
        ASSERT_TRUE(h.untilButton("menubutton", 200));
        ASSERT_EQ(h.tap("menubutton"), "");
        toTitle();
    }

    GameHarness h;
};

// ---- Mute ----------------------------------------------------------------------------------------

TEST_F(Title, MuteSwitchStartsUnmutedAndRemembersMutingAcrossTheStory) {
    EXPECT_EQ(switchFrame(), 1);
    // Comparing the whole list also catches a handler wired twice, which would run twice on one
    // tap.
    EXPECT_EQ(tapHandlers("sound"), std::vector<std::string>{"soundClicked"});
    EXPECT_EQ(root().mutedornot, 0);

    ASSERT_EQ(h.tap("sound"), "");
    EXPECT_EQ(root().mutedornot, 1);
    EXPECT_EQ(volume(), 0);
    EXPECT_EQ(switchFrame(), 2);
    EXPECT_EQ(tapHandlers("nosound"), std::vector<std::string>{"nosoundClicked"});

    // Leaving the title removes the switch clip, so the muted state has to come back from
    // mutedornot on the root.
    roundTripThroughTheStory();
    EXPECT_EQ(switchFrame(), 2); // a new switch, moved to the muted look by its own script
    EXPECT_EQ(volume(), 0);
    EXPECT_EQ(tapHandlers("nosound"), std::vector<std::string>{"nosoundClicked"});
}

TEST_F(Title, ComingBackFromTheBackgroundGivesFullVolumeWhileTheSwitchShowsMuted) {
    ASSERT_EQ(h.tap("sound"), "");
    h.deactivate();
    EXPECT_EQ(volume(), 0);
    h.activate();
    h.tick();
    // Activation brings the volume to 1 although mutedornot is still 1 and the switch still shows
    // frame 2. The test pins this split, so a change to how activation restores the volume must be
    // weighed against these three lines.
    EXPECT_EQ(volume(), 1);
    EXPECT_EQ(switchFrame(), 2);
    EXPECT_EQ(root().mutedornot, 1);

    // One tap on nosound: unmuted and still at full volume; the next tap on sound mutes again.
    ASSERT_EQ(h.tap("nosound"), "");
    EXPECT_EQ(root().mutedornot, 0);
    EXPECT_EQ(volume(), 1);
    EXPECT_EQ(switchFrame(), 1);
    ASSERT_EQ(h.tap("sound"), "");
    EXPECT_EQ(volume(), 0);
    EXPECT_EQ(switchFrame(), 2);
}

// ---- Clear data ----------------------------------------------------------------------------------

class ClearData : public Title {
  protected:
    void SetUp() override {
        Title::SetUp();
        // An ASSERT that fails in Title::SetUp returns from that method only; without this check
        // the seeding would go on with a game that never reached its title.
        if (HasFatalFailure()) return;
        // A record with progress in every group, written to storage.
        for (auto [f, v] : std::vector<std::pair<const char*, double>>{{"totalfails", 57},
                                                                       {"uniquefails", 40},
                                                                       {"basket", 1},
                                                                       {"sat", 1},
                                                                       {"uniqueach", 1},
                                                                       {"failsach", 1},
                                                                       {"epicach", 1},
                                                                       {"likead6", 4},
                                                                       {"paintings", 3},
                                                                       {"zeuspainting", 1}})
            root().sd.set(f, v);
        // Setting a field changes the open record only; the flush is what puts the values into
        // storage.
        root().sd.flush();
        stored = h.platform().storageRead(kSaveStoreName).value_or("");
        // Proves that the seed reached storage, since the later comparisons with the stored text
        // would mean nothing otherwise.
        ASSERT_EQ(storedField("totalfails"), 57) << stored;
    }
    void openQuestion() {
        ASSERT_EQ(h.tap("cleardata"), "");
        EXPECT_EQ(frameOf("CleardataMain"), 2);
        // The tap leaves the clip on frame 2 and six ticks bring it to frame 8, where clearyes is
        // live and the clip holds. If the button never appears, the empty result does not equal 6
        // either.
        EXPECT_EQ(h.untilButton("clearyes", 20), 6); // the confirmation comes up over frames 2 to 7
        ASSERT_EQ(frameOf("CleardataMain"), 8);
        EXPECT_FALSE(h.findClip("CleardataMain")->isPlaying());
    }
    double storedField(const char* f) {
        auto j = nlohmann::json::parse(h.platform().storageRead(kSaveStoreName).value_or("{}"));
        // A missing field, or no store at all, gives -1, which keeps "never written" apart from a
        // stored 0.
        return j.contains(f) ? j[f].get<double>() : -1;
    }
    // The exact storage text after seeding; tests compare against it to show that nothing has been
    // written since.
    std::string stored;
};

TEST_F(ClearData, NoChangesNothing) {
    openQuestion();
    ASSERT_EQ(h.tap("clearno"), "");
    EXPECT_EQ(frameOf("CleardataMain"), 1);
    EXPECT_EQ(tapHandlers("cleardata"), std::vector<std::string>{"cleardatabuttonClicked"});
    EXPECT_EQ(root().sd.get("totalfails"), 57);
    EXPECT_EQ(root().sd.get("zeuspainting"), 1);
    // The clip must hold on frame 1, not drift back into the question once time passes.
    h.tick(30);
    EXPECT_EQ(frameOf("CleardataMain"), 1);
}

TEST_F(ClearData, YesZeroesAllSixtyFourFieldsAndStorageWaitsForTheNextFlush) {
    // pickskip, the mute flag and the language get non-default values first, so that a reset of
    // any of them by clear data would show below.
    root().pickskip = 1;
    ASSERT_EQ(h.tap("sound"), "");
    MoxAne::getIns().SpecifiedLanguage = "de";
    openQuestion();

    ASSERT_EQ(h.tap("clearyes"), "");
    // The names come from the record's own list, so a new field is covered too. Only the ten
    // fields seeded in SetUp were non-zero before; seed a new one there as well, or its zero
    // proves little.
    for (std::string_view f : saveFieldNames())
        EXPECT_EQ(root().sd.get(f), 0) << f;
    // The zeros exist in memory only at this point; storage still holds the old progress.
    EXPECT_EQ(h.platform().storageRead(kSaveStoreName).value_or(""), stored);
    ASSERT_EQ(frameOf("CleardataMain"), h.findClip("CleardataMain")->def().labelFrame("deleted"));
    EXPECT_TRUE(playing("cleardatadone"));
    // Outside the record: untouched.
    EXPECT_EQ(root().pickskip, 1);
    EXPECT_EQ(root().mutedornot, 1);
    EXPECT_EQ(MoxAne::getIns().SpecifiedLanguage, std::optional<std::string>("de"));

    // The confirmation runs to frame 24, which brings the button back.
    auto ticks = h.untilButton("cleardata", 40);
    ASSERT_TRUE(ticks);
    // The "deleted" part starts on frame 9, so frame 24 comes 15 ticks later. Its script sends the
    // clip to frame 1 within that same tick, which is why the next check reads 1 and not 24.
    EXPECT_EQ(*ticks, 24 - 9);
    EXPECT_EQ(frameOf("CleardataMain"), 1);
    EXPECT_EQ(h.platform().storageRead(kSaveStoreName).value_or(""), stored);
}

TEST_F(ClearData, AfterYesTheMedalsScreenShowsNoneAndTheNextFailIsTheFirst) {
    openQuestion();
    ASSERT_EQ(h.tap("clearyes"), "");

    ASSERT_EQ(h.tap("medalsbutton"), "");
    ASSERT_TRUE(h.untilClip("MedalScreen", 1, 200));
    h.tick(3);
    for (const char* medal : {"MedalAggressiveM", "MedalUndetectedM", "MedalEpicM", "MedalFailChampM",
                              "MedalFailtasticM", "MedalLikeD6M", "MedalBUNPM", "MedalWordsMissingno",
                              "MedalObscureM", "MedalJokeGuysM", "MedalMissingnoM"}) {
        Clip* m = h.findClip(medal);
        ASSERT_NE(m, nullptr) << medal;
        // Frame 2 is the earned look. SetUp had set uniqueach, failsach and epicach, so three of
        // these medals would show it without the clear.
        EXPECT_EQ(m->currentFrame(), 1) << medal;
    }
    ASSERT_EQ(h.tap("medalback"), "");
    toTitle();

    // The bust-in path's first timed choice, left to run out: a fail, and the first one.
    ASSERT_EQ(h.tap("playbutton"), "");
    ASSERT_TRUE(h.untilButton("afterAdBtn", 200));
    ASSERT_EQ(h.tap("afterAdBtn"), "");
    ASSERT_TRUE(h.untilLabel("firstchoice", 20000));
    ASSERT_TRUE(h.untilButton("bustin", 200));
    ASSERT_EQ(h.tap("bustin"), "");
    // The total was cleared to 0, so the first change away from 0 is the first fail counted.
    // Without the clear this would stop at once on 57.
    ASSERT_TRUE(h.until([&] { return root().sd.get("totalfails") != 0; }, 20000));
    EXPECT_EQ(root().sd.get("totalfails"), 1);
    EXPECT_EQ(root().sd.get("uniquefails"), 1);
    // The fail screen's flush carries the zeros to storage.
    EXPECT_EQ(storedField("totalfails"), 1);
    // Storage held 1 for this field and the next until this flush, and a missing field would read
    // -1, so 0 shows that the cleared values were really written.
    EXPECT_EQ(storedField("uniqueach"), 0);
    EXPECT_EQ(storedField("zeuspainting"), 0);
}

// ---- Credits menu --------------------------------------------------------------------------------

TEST_F(Title, CreditsMenuLinksOpenEachTapAndBackStopsSoundsOnTheWayToTheMenu) {
    ASSERT_EQ(h.tap("creditsbutton"), "");
    ASSERT_TRUE(h.untilClip("CreditsMenu", 1, 200));
    EXPECT_EQ(h.rootFrame(), 69);
    EXPECT_TRUE(playing("creditsmenuloop"));

    ASSERT_EQ(h.tap("quillnews"), "");
    // The second tap on the same link must open it again; the list below expects the address
    // twice, in tap order.
    ASSERT_EQ(h.tap("quillnews"), "");
    ASSERT_EQ(h.tap("twitter"), "");
    ASSERT_EQ(h.tap("cobblebay"), "");
    h.tick(5);
    EXPECT_EQ(h.platform().opened, (std::vector<std::string>{settings::quillnewsUrl, settings::quillnewsUrl,
                                                             settings::twitterUrl, settings::cobblebayUrl}));
    EXPECT_EQ(h.rootFrame(), 69);
    EXPECT_EQ(tapHandlers("quillnews"), std::vector<std::string>{"quillnewsClicked"});

    ASSERT_EQ(h.tap("creditsback"), "");
    EXPECT_EQ(h.rootLabel(), "menucreditstrans");
    // The loop has to stop on the tap itself, before the transition has run to the title.
    EXPECT_FALSE(playing("creditsmenuloop"));
    EXPECT_EQ(h.findClip("CreditsMenu"), nullptr);
    toTitle();
    EXPECT_EQ(h.rootLabel(), "menu");
}

TEST(CreditsLinks, OnlyHttpsAddressesOpen) {
    struct Case {
        std::string url;
        // Serves both as the expected return value and as whether the platform receives the
        // address.
        bool opens;
    };
    for (const Case& c : std::vector<Case>{{"https://news.example.com/", true},
                                           {"http://news.example.com/", false},
                                           {"HTTPS://news.example.com/", false},
                                           {" https://news.example.com/", false},
                                           {"javascript:alert(1)", false},
                                           {"file:///etc/passwd", false},
                                           {"", false}}) {
        // A new platform for each row starts with an empty opened list, so one address cannot hide
        // or fake the result of the next.
        NullPlatform p;
        EXPECT_EQ(openHttpsLink(p, c.url), c.opens) << c.url;
        // An accepted address must arrive unchanged and once, and a refused one must not reach the
        // platform. The prefix is matched exactly: upper-case HTTPS and a leading space are both
        // refused.
        EXPECT_EQ(p.opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
    }
}

} // namespace
} // namespace mg
