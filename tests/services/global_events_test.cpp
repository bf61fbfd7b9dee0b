// Singletons, the global event record and the broadcaster.
#include <any>
#include <functional>
#include <stdexcept>

#include "services/ad_client.h"
#include "services/global_event.h"
#include "services/ne.h"
#include "services_fixture.h"

namespace mg::testing {
namespace {

// These tests check the rules that the process-wide service objects and their event record keep.
// SingletonCase pairs the exact error text with two calls: one makes the single instance exist,
// the other tries to build a second. The process tests then dirty the services, call
// MoxAne::resetProcessState() and look through existing(), which reports an instance without
// creating one. The last tests follow an event's type text and payload through construction,
// cloning and dispatch, where the text alone decides which listeners run.
struct SingletonCase {
    const char* text;
    std::function<void()> getIns;
    std::function<void()> constructAnother;
};

// The launch leaves the services unstarted, so the loop itself brings each instance into being
// before trying a second one.
TEST_F(ServicesTest, SecondConstructionThrowsWithTheClassName) {
    launch(kAndroid, "en", "unsupported", false);
    const SingletonCase cases[] = {
        {"MoxAne ins exists already", [] { MoxAne::getIns(); }, [] { MoxAne another; }},
        {"EventBroadcaster ins exists already", [] { EventBroadcaster::getIns(); },
         [] { EventBroadcaster another; }},
        {"NE ins exists already", [] { NE::getIns(); }, [] { NE another; }},
    };
    for (const auto& c : cases) {
        // This must come first: the constructor throws only because an instance exists already.
        c.getIns();
        try {
            c.constructAnother();
            // Reached only when the second construction returned normally. An exception that is
            // not a std::logic_error passes the catch below and fails the test as well.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    EXPECT_EQ(&MoxAne::getIns(), &MoxAne::getIns());
    EXPECT_EQ(&EventBroadcaster::getIns(), &EventBroadcaster::getIns());
    EXPECT_EQ(&NE::getIns(), &NE::getIns());
}

// Leaves a language, an ad and the Amazon flag behind in one run, then checks that a new facade
// starts from its defaults.
TEST_F(ServicesTest, ResetEndsEverySingletonAsAProcessEndWould) {
    launch(kAndroid, "zh-CN", "ready");
    MoxAne::getIns().SpecifiedLanguage = "ko";
    MoxAne::getIns().showUnityAdVideo(2);
    MoxAne::getIns().setIsForAmazon(true);
    MoxAne::resetProcessState();
    // The null checks come before the getIns() call below, because that call creates a facade
    // again.
    EXPECT_EQ(MoxAne::existing(), nullptr);
    EXPECT_EQ(NE::existing(), nullptr);
    EXPECT_EQ(EventBroadcaster::existing(), nullptr);
    EXPECT_EQ(AdNetworkClient::existing(), nullptr);
    // Nothing of the old run is still subscribed to the player.
    EXPECT_FALSE(player->app().hasEventListener(EventType::Deactivate));
    EXPECT_FALSE(player->app().hasEventListener(EventType::Invoke));
    EXPECT_FALSE(player->stage().hasEventListener(EventType::EnterFrame));
    MoxAne& fresh = MoxAne::getIns();
    EXPECT_FALSE(fresh.SpecifiedLanguage.has_value());
    EXPECT_EQ(fresh.interAd_show_count, 0u);
    // This counter starts at 1, while interAd_show_count starts at 0.
    EXPECT_EQ(fresh._adCount_for_trace, 1u);
    EXPECT_FALSE(fresh.started());
    EXPECT_FALSE(fresh.isForAmazon());
}

// Takes the process apart in the opposite order to the fixture's endProcess(): the player goes
// first and the services last, while two timers and an overlay are still pending.
TEST_F(ServicesTest, ServicesEndSafelyAfterTheirPlayer) {
    launch(kAndroid, "en", "test");
    tick();
    MoxAne::getIns().showUnityAdVideo(); // a video timer and an overlay
    // With this set, the exit request raises a cancelable exiting event. Cancelling that event is
    // what leaves the retry timer running.
    platform.raiseExiting = true;
    GlobalEvent quit(GlobalEvent::QUIT);
    EventBroadcaster::getIns().dispatchEvent(quit); // the exit retry timer
    // Without a running timer the rest would prove nothing about ending one, so the test stops
    // here if it is missing.
    ASSERT_TRUE(NE::getIns().exitTimerRunning());
    StageHolder::set(nullptr);
    platform.player = nullptr;
    player.reset();
    // Called by hand because the fixture's endProcess() returns at once when player is null, and
    // would skip the reset.
    MoxAne::resetProcessState();
    EXPECT_EQ(NE::existing(), nullptr);
    EXPECT_EQ(AdNetworkClient::existing(), nullptr);
}

TEST(GlobalEvent, ToStringAndClone) {
    GlobalEvent quit(GlobalEvent::QUIT);
    EXPECT_EQ(quit.toString(), "[GlobalEvent type=\"QUIT\" bubbles=false cancelable=false eventPhase=2]");
    EXPECT_FALSE(quit.data.has_value());

    // Both flags are the opposite of the defaults checked above, so a clone that dropped them
    // would show up as false.
    GlobalEvent data(GlobalEvent::GAME_DATA, std::any(42), true, true);
    EXPECT_EQ(data.toString(), "[GlobalEvent type=\"game_data\" bubbles=true cancelable=true eventPhase=2]");
    auto copy = data.clone();
    ASSERT_NE(copy.get(), &data);
    EXPECT_EQ(copy->type(), "game_data");
    EXPECT_TRUE(copy->bubbles());
    EXPECT_TRUE(copy->cancelable());
    // any_cast throws unless the stored type is exactly int, so this checks the payload's type
    // along with its value.
    EXPECT_EQ(std::any_cast<int>(copy->data), 42);
}

// The texts follow no common pattern of case or underscores (remove_admob beside SHOW_ADMOB,
// VideoReceived beside Video_Rewarded), so none can be derived from its constant's name.
TEST(GlobalEvent, TypeTextsAreExact) {
    const std::pair<const std::string*, const char*> types[] = {
        {&GlobalEvent::REMOVE_ADMOB, "remove_admob"},
        {&GlobalEvent::SHOW_ADMOB, "SHOW_ADMOB"},
        {&GlobalEvent::QUIT, "QUIT"},
        {&GlobalEvent::MOX_GENERAL, "MOX_GENERAL"},
        {&GlobalEvent::MOX_RESET, "MOX_RESET"},
        {&GlobalEvent::MOX_RESTART, "MOX_RESTART"},
        {&GlobalEvent::LEFT_Pressed, "LEFT_Pressed"},
        {&GlobalEvent::LEFT_Released, "LEFT_Released"},
        {&GlobalEvent::RIGHT_Pressed, "RIGHT_Pressed"},
        {&GlobalEvent::RIGHT_Released, "RIGHT_Released"},
        {&GlobalEvent::UP_Pressed, "UP_Pressed"},
        {&GlobalEvent::UP_Released, "UP_Released"},
        {&GlobalEvent::DOWN_Pressed, "DOWN_Pressed"},
        {&GlobalEvent::DOWN_Released, "DOWN_Released"},
        {&GlobalEvent::BUY_CONSUMABLE, "BUY_CONSUMABLE"},
        {&GlobalEvent::STOREKIT_BUY_COMPLETE, "Storekit_buy_complete"},
        {&GlobalEvent::GAME_PAUSED, "game_paused"},
        {&GlobalEvent::GAME_RESUME, "game_resume"},
        {&GlobalEvent::GAME_DATA, "game_data"},
        {&GlobalEvent::Jump_Released, "Jump_Released"},
        {&GlobalEvent::Jump_Pressed, "Jump_Pressed"},
        {&GlobalEvent::Attack_Released, "Attack_Released"},
        {&GlobalEvent::Attack_Pressed, "Attack_Pressed"},
        {&GlobalEvent::Fire_Released, "Fire_Released"},
        {&GlobalEvent::Fire_Pressed, "Fire_Pressed"},
        {&GlobalEvent::VIDEO_REWARDED, "Video_Rewarded"},
        {&GlobalEvent::VIDEO_LOADFAILED, "VideoLoadFailed"},
        {&GlobalEvent::VIDEO_RECEIVED, "VideoReceived"},
    };
    for (const auto& [constant, text] : types)
        EXPECT_EQ(*constant, text);
}

// Runs on iOS, where the bridge puts no QUIT listener of its own on the broadcaster, so the
// dispatch reaches just the one added here.
TEST_F(ServicesTest, BroadcasterMatchesTypeTextsExactly) {
    launch(kIOS, "en", "unsupported", false);
    int calls = 0;
    std::any seen;
    EventBroadcaster::getIns().addEventListener("QUIT", this, "onQuit", [&](Event& e) {
        ++calls;
        // Listeners receive the base Event, and the payload exists only on GlobalEvent. For
        // another event type seen would stay empty, and the any_cast at the end would throw.
        if (auto* g = dynamic_cast<GlobalEvent*>(&e)) seen = g->data;
    });
    GlobalEvent lower("quit");
    EventBroadcaster::getIns().dispatchEvent(lower);
    EXPECT_EQ(calls, 0);
    // The payload is wrapped in std::string on purpose: a bare literal would be stored as const
    // char* and fail the any_cast below.
    GlobalEvent quit(GlobalEvent::QUIT, std::string("from the dialog"));
    EventBroadcaster::getIns().dispatchEvent(quit);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(std::any_cast<std::string>(seen), "from the dialog");
}

} // namespace
} // namespace mg::testing
