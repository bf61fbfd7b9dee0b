/*
 * Counts launches in a local store and decides from the saved answers when to ask the player for a
 * rating. create() must come first, since it links the player that owns the store; appLaunched()
 * then adds one launch and runs the due check, which either puts the overlay up or reports that it
 * could not be displayed. A tap leads to one of the choose methods, which take the overlay down,
 * save the answer and only then dispatch the event.
 */
#include "services/rating_prompt.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "runtime/app.h"
#include "runtime/player.h"
#include "runtime/store.h"
#include "runtime/trace.h"
#include "services/overlay_draw.h"
#include "services/services.h"

namespace mg {

namespace {

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

bool isAppleOs(const std::string& os) {
    return contains(os, "iphone") || contains(os, "ipad") || contains(os, "ipod");
}

bool onlyChars(const std::string& s, bool (*ok)(unsigned char)) {
    // An empty string fails here, since all_of alone would accept it. The cast keeps characters
    // above 127 from reaching the ctype calls as negative values, which is undefined.
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [ok](char c) { return ok(static_cast<unsigned char>(c)); });
}
bool digit(unsigned char c) { return std::isdigit(c) != 0; }
bool packageChar(unsigned char c) { return std::isalnum(c) != 0 || c == '.' || c == '_'; }

double wallClockMs() {
    if (servicesConfig().wallClockMs) return servicesConfig().wallClockMs();
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

const std::string kVersion = "1.4.0";
const std::string kNativeHeader = "App Store";

// Fields of the component's own store.
constexpr const char* kLaunches = RatingPrompt::STORE_LAUNCHES;
constexpr const char* kRated = RatingPrompt::STORE_RATED;
constexpr const char* kNever = RatingPrompt::STORE_NEVER;
constexpr const char* kRemindAt = RatingPrompt::STORE_REMIND_AT;
constexpr const char* kLaunchesAtLater = RatingPrompt::STORE_LAUNCHES_AT_LATER;

} // namespace

RatingPrompt::RatingPrompt() : ProcessSingleton("RatingPrompt") {}

RatingPrompt::~RatingPrompt() {
    // The overlay refers to this object's strings, so it must not outlast it. The link gives null
    // when the player went first.
    if (Player* p = m_player.get()) p->clearOverlay(OVERLAY_ID);
}

bool RatingPrompt::isSupported() {
    std::string os = services::lowerOsDescription();
    return contains(os, "linux") || contains(os, "android") || isAppleOs(os);
}

bool RatingPrompt::nativeRatingViewAvailable() {
    std::string os = services::lowerOsDescription();
    // For "iphone os 10.3.1" the match is at 7, so parsing starts at 10 and reads major 10, minor
    // 3: available. "iphone os 9.3" fails on its major, while "iphone os 11" leaves minor at 0 and
    // passes.
    auto at = os.find("os ");
    if (!isAppleOs(os) || at == std::string::npos) return false;
    int major = 0, minor = 0;
    if (std::sscanf(os.c_str() + at + 3, "%d.%d", &major, &minor) < 1) return false;
    // The system's own review sheet exists from 10.3 on.
    return major > 10 || (major == 10 && minor >= 3);
}

RatingPrompt& RatingPrompt::create(const std::string& appleID, const std::string& title,
                                   const std::string& message, const std::string& rateLabel,
                                   const std::string& laterLabel, const std::string& neverLabel,
                                   uint32_t launchCount) {
    RatingPrompt& r = getIns();
    // The overlay's draw list refers to the strings replaced below, so a prompt on show has to
    // come down first.
    if (r.m_showing) r.closePrompt();
    r.m_appleID = appleID;
    r.m_title = title;
    r.m_message = message;
    r.m_rate = rateLabel;
    r.m_later = laterLabel;
    r.m_never = neverLabel;
    r.m_launchCount = launchCount;
    r.m_player = services::PlayerLink(services::player());
    return r;
}

const std::string& RatingPrompt::version() { return kVersion; }

LocalStore* RatingPrompt::store() {
    Player* p = m_player.get();
    return p ? &p->stores().getLocal(STORE_NAME) : nullptr;
}

double RatingPrompt::stored(const char* field) {
    LocalStore* s = store();
    double v = s ? s->number(field) : NAN;
    // A missing store or a NaN value counts as 0, which dueCheck reads as no answer given and no
    // reminder set.
    return std::isnan(v) ? 0 : v;
}

void RatingPrompt::appLaunched() {
    LocalStore* s = store();
    if (!s) {
        trace("Warning: the rating prompt has no player to count launches on");
        return;
    }
    s->setNumber(kLaunches, stored(kLaunches) + 1);
    s->flush();
    dueCheck();
}

void RatingPrompt::dueCheck() {
    if (m_showing || stored(kRated) != 0 || stored(kNever) != 0) return;
    double launches = stored(kLaunches);
    if (launches < m_launchCount) return;
    double remindAt = stored(kRemindAt);
    // After later, both waits must be over: chosen at launch 5, the prompt stays away until launch
    // 8 and until 24 hours have passed, whichever comes last. A remindAt of 0 means no wait is
    // stored.
    if (remindAt > 0 &&
        (wallClockMs() < remindAt || launches < stored(kLaunchesAtLater) + kRemindAfterLaunches))
        return;
    if (!servicesConfig().network) {
        fire(RATE_NOT_DISPLAYED);
        return;
    }
    showPrompt();
    fire(RATE_DISPLAYED);
}

void RatingPrompt::showPrompt() {
    Player* p = m_player.get();
    if (!p) return;
    float w = p->stage().width(), h = p->stage().height();
    const float pw = 520, ph = 330, bw = 420, bh = 48, gap = 10;
    float px = (w - pw) / 2, py = (h - ph) / 2;
    Overlay o;
    services::drawRect(o.list, Rect{0, 0, w, h}, Color{0, 0, 0, 140});
    services::drawRect(o.list, Rect{px, py, pw, ph}, Color{250, 250, 250, 255}, Color{80, 80, 80, 255}, 2);
    float y = py + 14;
    if (m_native) {
        services::drawText(o.list, Rect{px, y, pw, 20}, kNativeHeader, 16, Color{110, 110, 110, 255});
        y += 18;
    }
    services::drawText(o.list, Rect{px, y, pw, 40}, m_title, 30, Color{20, 20, 20, 255}, true);
    services::drawText(o.list, Rect{px, y + 44, pw, 36}, m_message, 20, Color{40, 40, 40, 255});
    // Works up from the panel's bottom edge: 330 - 3 * 48 - 2 * 10 - 16 puts the first button 150
    // below py and the others at 208 and 266, the last ending 16 above the edge. The message ends
    // at 94, or at 112 with the native header, so it stays clear of them.
    float by = py + ph - 3 * bh - 2 * gap - 16;
    float bx = px + (pw - bw) / 2;
    std::weak_ptr<bool> weak = m_alive;
    struct Choice {
        const std::string* label;
        void (RatingPrompt::*fn)();
        Color fill;
        const char* name;
    };
    // Labels are pointers to the members, not copies, because the draw list goes on referring to
    // the text after this method returns.
    const Choice choices[] = {{&m_rate, &RatingPrompt::chooseRate, Color{120, 200, 120, 255}, "rate"},
                              {&m_later, &RatingPrompt::chooseLater, Color{230, 230, 230, 255}, "later"},
                              {&m_never, &RatingPrompt::chooseNever, Color{230, 230, 230, 255}, "never"}};
    for (const Choice& c : choices) {
        Rect r{bx, by, bw, bh};
        services::drawButton(o.list, r, *c.label, c.fill);
        // Copied out because the handler runs after the choices array is gone.
        auto fn = c.fn;
        o.hot.push_back({r,
                         [this, weak, fn] {
                             if (weak.lock()) (this->*fn)();
                         },
                         c.name});
        by += bh + gap;
    }
    p->setOverlay(OVERLAY_ID, std::move(o));
    m_showing = true;
}

void RatingPrompt::closePrompt() {
    m_showing = false;
    if (Player* p = m_player.get()) p->clearOverlay(OVERLAY_ID);
}

std::string RatingPrompt::storePageUrl() const {
    std::string os = services::lowerOsDescription();
    const std::string& package = servicesConfig().appPackage;
    // The Amazon switch wins over the operating system, and whatever is not Apple, Linux included,
    // gets the Play page. Identifiers are checked character by character so that nothing in them
    // can alter the address; an empty or malformed one gives an empty result.
    if (m_amazon)
        return onlyChars(package, packageChar) ? "https://www.amazon.com/gp/mas/dl/android?p=" + package : "";
    if (isAppleOs(os)) {
        if (!onlyChars(m_appleID, digit)) return "";
        return "https://apps.apple.com/app/id" + m_appleID + (m_native ? "?action=write-review" : "");
    }
    return onlyChars(package, packageChar) ? "https://play.google.com/store/apps/details?id=" + package : "";
}

void RatingPrompt::chooseRate() {
    // A second tap, or a call with no prompt up, ends here, so one showing gives at most one
    // answer.
    if (!m_showing) return;
    closePrompt();
    if (LocalStore* s = store()) {
        // Saved before the page is opened, and even when there is no page, so the player is not
        // asked again.
        s->setNumber(kRated, 1);
        s->flush();
    }
    std::string url = storePageUrl();
    Player* p = m_player.get();
    if (url.rfind("https://", 0) == 0 && p) {
        p->platform().openUrl(url);
    } else {
        trace("Warning: the rating prompt has no store page to open");
    }
    fire(DID_RATE);
}

void RatingPrompt::chooseLater() {
    if (!m_showing) return;
    closePrompt();
    if (LocalStore* s = store()) {
        s->setNumber(kRemindAt, wallClockMs() + kRemindAfterMs);
        s->setNumber(kLaunchesAtLater, stored(kLaunches));
        s->flush();
    }
    fire(DECLINED_TO_RATE);
}

void RatingPrompt::chooseNever() {
    if (!m_showing) return;
    closePrompt();
    if (LocalStore* s = store()) {
        s->setNumber(kNever, 1);
        s->flush();
    }
    fire(WILL_NEVER_RATE);
}

void RatingPrompt::fire(const std::string& type) {
    Event e(type);
    dispatchEvent(e);
}

} // namespace mg
