/*
 * Gives the game one front for ads, the rating prompt, language, display settings and platform
 * tests. initUnityAds comes first: it takes the ad client that showUnityAdVideo later asks, and
 * sets up the stage and, on Android, the lifecycle bridge. RateBox does the same for the rating
 * prompt and passes it each invoke of the application. Events from both services come back only as
 * log lines, through listeners registered under this object so that its destructor can remove
 * them. Log lines go to the trace and also become the status text.
 */
#include "services/moxane.h"

#include <algorithm>
#include <array>

#include "runtime/app.h"
#include "runtime/player.h"
#include "runtime/stage.h"
#include "runtime/trace.h"
#include "services/ad_client.h"
#include "services/global_event.h"
#include "services/ne.h"
#include "services/rating_prompt.h"
#include "services/world.h"

namespace mg {

namespace {

// Class-wide switches. Nothing in the game sets them.
bool s_isForAmazon = false;
bool s_isForAndroid = false;

// The rating prompt's texts by the device language, exactly as the device reports it.
struct PromptTexts {
    const char* language; // nullptr: every other language
    const char* title;
    const char* message;
    const char* rate;
    const char* later;
    const char* never;
};
// The nullptr row matches every language, so it must stay last; a row placed after it would never
// be reached.
constexpr std::array<PromptTexts, 3> kPromptTexts = {{
    {"zh-CN", "评价我们", "喜欢这个游戏吗？就请支持我们吧!", "现在评价", "稍后再说", "别再问啦"},
    {"zh-TW", "評價我們", "喜歡這個遊戲嗎？就請支持我們吧!", "現在評價", "稍後再說", "別再問啦"},
    {nullptr, "Rate Us", "Like this game? Please support us!", "Rate Now", "Ask Me Later", "Don't ask again"},
}};

// Compares the whole code and does not apply getSysLang's folding, so "zh-HK" gets the English
// texts.
const PromptTexts& promptTextsFor(const std::string& language) {
    for (const auto& row : kPromptTexts)
        if (!row.language || language == row.language) return row;
    return kPromptTexts.back();
}

// getSysLang's folding of the Chinese regions: without the flag into the two scripts, with it all
// into simplified.
struct ChineseFold {
    const char* code;
    const char* normal;
    const char* greater;
};
// Without the flag "zh-HK" becomes "zh-TW"; with it, "zh-CN". Codes that already have their final
// form are listed too, because the flag still changes "zh-TW".
constexpr std::array<ChineseFold, 5> kChineseFolds = {{
    {"zh-SG", "zh-CN", "zh-CN"},
    {"zh-CN", "zh-CN", "zh-CN"},
    {"zh-HK", "zh-TW", "zh-CN"},
    {"zh-MO", "zh-TW", "zh-CN"},
    {"zh-TW", "zh-TW", "zh-CN"},
}};

constexpr std::array<const char*, 4> kQualities = {"best", "high", "medium", "low"};

// Handlers of the ad client's and the rating component's events: each only logs its line.
struct LogSubscription {
    const std::string* type;
    const char* handler;
    const char* line;
};
const std::array<LogSubscription, 5> kAdSubscriptions = {{
    {&AdNetworkClient::VIDEO_LOADED, "u3d_onAdReceived", "onAdReceived "},
    {&AdNetworkClient::SERVICES_ERROR, "u3d_onAdReceivedFail", "onadFail "},
    {&AdNetworkClient::BANNER_ERROR, "u3d_onAdReceivedFail", "onadFail "},
    {&AdNetworkClient::VIDEO_STATE_CHANGED, "u3d_onAdReceivedFail", "onadFail "},
    {&AdNetworkClient::VIDEO_COMPLETED, "u3d_onVideoCompleted", "u3d_onVideoCompleted..."},
}};

const std::array<LogSubscription, 5> kRateSubscriptions = {{
    {&RatingPrompt::DID_RATE, "onDidRate", "User did rate!"},
    {&RatingPrompt::DECLINED_TO_RATE, "onDeclinedToRate", "user declined to rate."},
    {&RatingPrompt::WILL_NEVER_RATE, "onWillNeverRate", "user will never rate!"},
    {&RatingPrompt::RATE_NOT_DISPLAYED, "onRateNotDisplayed",
     "Prompt could not be shown (internet connection?)"},
    {&RatingPrompt::RATE_DISPLAYED, "onRateDisplayed", "Prompt is showing"},
}};

// Registers under the facade's address, which is what removeAllListenersOf looks for later. The
// listeners also hold the token weakly, as the reference to the facade is good only while the
// token lives. Each listener owns a copy of its line.
void subscribeLogLines(EventDispatcher& source, const std::array<LogSubscription, 5>& table, MoxAne& facade,
                       const services::AliveToken& alive) {
    std::weak_ptr<bool> weak = alive;
    for (const auto& s : table) {
        std::string line = s.line;
        source.addEventListener(*s.type, &facade, s.handler, [&facade, weak, line](Event&) {
            if (weak.lock()) facade.log(line);
        });
    }
}

} // namespace

struct MoxAne::Impl {
    AdNetworkClient* u3d = nullptr; // taken by initUnityAds
    services::PlayerLink invokeOn;  // the player whose invoke event RateBox subscribed to
    services::AliveToken alive = services::makeAliveToken();
};

MoxAne& MoxAne::getIns() { return ProcessSingleton<MoxAne>::getIns(); }

MoxAne::MoxAne() : ProcessSingleton("MoxAne"), m_impl(std::make_unique<Impl>()) {}

// Each source may already be gone, so each is checked for null. In resetProcessState, for one, the
// rating prompt ends before this object does.
MoxAne::~MoxAne() {
    if (Player* p = m_impl->invokeOn.get()) p->app().removeAllListenersOf(this);
    if (AdNetworkClient* c = AdNetworkClient::existing()) c->removeAllListenersOf(this);
    if (RatingPrompt* r = RatingPrompt::existing()) r->removeAllListenersOf(this);
}

void MoxAne::resetProcessState() {
    // Users first, what they use last.
    RatingPrompt::end();
    ProcessSingleton<MoxAne>::end();
    // Must follow the end of MoxAne, which keeps a plain pointer to this client and removes its
    // listeners from it.
    AdNetworkClient::end();
    NE::end();
    EventBroadcaster::end();
    // These switches belong to the process, not to the instance, so ending the singleton does not
    // reset them.
    s_isForAmazon = false;
    s_isForAndroid = false;
}

// True once initUnityAds has run, even on a device without ad support.
bool MoxAne::started() const { return m_impl->u3d != nullptr; }

void MoxAne::initUnityAds(const std::string& androidGameID, const std::string& iOSGameID) {
    log("initUnityAds...");
    // Taken before the support test, so that showUnityAdVideo has a client to ask on any device;
    // an unsupported one just never has a video ready.
    m_impl->u3d = &AdNetworkClient::getIns();
    setFullScreen();
    setDisplayQuality();
    log("setDisplayQuality...");
    // The lifecycle bridge starts before the ad network is asked, so background, foreground and
    // the keys work also where there are no ads.
    if (isAndroid()) {
        initAndroid();
        log("initAndroid...");
    }
    AdNetworkClient& u3d = *m_impl->u3d;
    if (!u3d.isSupported()) {
        log("not support device");
        return;
    }
    log("support device");
    // Every platform other than iOS, desktop included, uses the Android identifier.
    if (isIOS()) {
        u3d.setGameID(iOSGameID);
        log("iOSGameID set");
    } else {
        u3d.setGameID(androidGameID);
        log("androidGameID set");
    }
    // Subscribing after setGameID misses nothing, because the client raises its events from a
    // later frame.
    subscribeLogLines(u3d, kAdSubscriptions, *this, m_impl->alive);
}

void MoxAne::initAndroid() { NE::getIns().init(); }

// Asks for a video on every freque-th call. With 3 and the counter at 0, two calls return early
// and the third asks, then the count starts again. A frequency of 0 matches only when the counter
// wraps.
void MoxAne::showUnityAdVideo(uint32_t freque) {
    ++interAd_show_count; // unsigned: wraps to 0 past its largest value
    log("showVideo function ");
    log(static_cast<double>(_adCount_for_trace));
    ++_adCount_for_trace;
    // Equality: once the counter has passed the frequency it only grows and never matches again.
    if (interAd_show_count != freque) return;
    AdNetworkClient* u3d = m_impl->u3d;
    if (!u3d) {
        trace("Warning: showUnityAdVideo before initUnityAds; no ad client to ask");
    } else if (u3d->isInterstitialReady()) {
        log("show unity Video ");
        u3d->showInterstitial();
    }
    log("showUnityAdVideo...");
    // Reset even when no video was ready, so a missed turn is not made up on the next call: the
    // full count must pass again.
    interAd_show_count = 0;
}

// Creates the prompt, sets its options, and only then subscribes to the application and to the
// prompt. With no application the language is empty, which selects the English texts.
void MoxAne::RateBox(const std::string& appleID, uint32_t appInitCount) {
    if (!RatingPrompt::isSupported()) {
        log("RateBox is not supported on this platform (not android or ios!)");
        return;
    }
    Application* a = services::app();
    const PromptTexts& t = promptTextsFor(a ? a->deviceLanguage() : std::string());
    RatingPrompt& prompt =
        RatingPrompt::create(appleID, t.title, t.message, t.rate, t.later, t.never, appInitCount);
    if (RatingPrompt::nativeRatingViewAvailable()) prompt.setUseNativeRatingView(true);
    if (isForAmazon()) prompt.setUseAmazonStore(true);
    std::weak_ptr<bool> weak = m_impl->alive;
    if (Player* p = services::player()) {
        // Remembers which player was subscribed to, so the destructor removes the listener from
        // that one.
        m_impl->invokeOn = services::PlayerLink(p);
        p->app().addEventListener(EventType::Invoke, this, "onInvoke", [weak](Event&) {
            if (!weak.lock()) return;
            // Looks the prompt up at each invoke instead of capturing it, since it can end before
            // this object does.
            if (RatingPrompt* r = RatingPrompt::existing()) r->appLaunched();
        });
    }
    subscribeLogLines(prompt, kRateSubscriptions, *this, m_impl->alive);
    log("RateBox v" + RatingPrompt::version());
}

// A specified language takes the place of the device's but is folded in the same way. A code
// outside the table comes back unchanged, and with neither source the result is empty.
std::string MoxAne::getSysLang(bool dazhonghua) {
    std::string code;
    if (SpecifiedLanguage) {
        code = *SpecifiedLanguage;
    } else if (Application* a = services::app()) {
        code = a->deviceLanguage();
    }
    trace(dazhonghua ? "开始执行大中华" : "不执行大中华");
    for (const auto& f : kChineseFolds)
        if (code == f.code) return dazhonghua ? f.greater : f.normal;
    return code;
}

// Windows returns before anything is changed, so it gets neither the exact fit nor the keep-awake
// setting. The stage must be known by now; otherwise only a warning is traced, and nothing is
// applied later.
void MoxAne::setFullScreen() {
    if (isWindows()) return;
    Stage* st = services::stage();
    if (!st) {
        trace("Warning: setFullScreen before the stage is known");
        return;
    }
    st->setScaleMode(ScaleMode::ExactFit);
    if (!s_isForAndroid) st->setAutoOrients(true);
    if (m_keepAwake)
        if (Application* a = services::app()) a->setKeepAwake(true);
}

void MoxAne::setDisplayQuality(const std::string& displayQuality) {
    // Names must match exactly: "High" is ignored without a warning, and the quality stays as it
    // was.
    if (std::find(kQualities.begin(), kQualities.end(), displayQuality) == kQualities.end()) return;
    if (Stage* st = services::stage()) {
        st->setQuality(displayQuality);
    } else {
        trace("Warning: setDisplayQuality before the stage is known");
    }
}

// These three look for a fragment anywhere in the lower-cased system description, so the fragments
// must be lower case as well. "iPhone" and "iPad" both contain "ip".
bool MoxAne::isIOS() const { return services::lowerOsDescription().find("ip") != std::string::npos; }
bool MoxAne::isAndroid() const { return services::lowerOsDescription().find("linux") != std::string::npos; }
bool MoxAne::isWindows() const { return services::lowerOsDescription().find("win") != std::string::npos; }

// Reading the switch also writes a trace line, so RateBox adds one each time it gets this far.
bool MoxAne::isForAmazon() const {
    trace(std::string("_isForAmazon") + (s_isForAmazon ? "true" : "false"));
    return s_isForAmazon;
}

void MoxAne::setIsForAmazon(bool v) {
    s_isForAmazon = v;
    trace(std::string("_isForAmazon") + (v ? "true" : "false"));
}

void MoxAne::log(const std::string& msg) {
    trace(msg);
    // Holds only the latest message; each log call replaces the one before.
    m_statusText = msg;
}

void MoxAne::log(double msg) { log(numberText(msg)); }

} // namespace mg
