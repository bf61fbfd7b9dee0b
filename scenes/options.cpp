// The title's options: the mute switch, the clear-data control and the credits menu.
#include "scenes/options.h"

#include "runtime/platform.h"
#include "runtime/player.h"
#include "runtime/trace.h"
#include "settings.h"
#include "shell/root_timeline.h"

namespace mg {

// ---- Mute switch ---------------------------------------------------------------------------------

MuteButtonMain::MuteButtonMain(const ClipInit& init) : Clip(init) {
    addFrameScript(1, [this] { frame1(); });
    addFrameScript(2, [this] { frame2(); });
}

void MuteButtonMain::frame1() {
    stop();
    attachTap("sound", "soundClicked", [this] { soundClicked(); });
    // A switch created anew (every arrival at the title) shows what the player chose before.
    if (RootTimeline::of(*this).mutedornot == 1) gotoAndStop(2);
}

void MuteButtonMain::frame2() {
    stop();
    attachTap("nosound", "nosoundClicked", [this] { nosoundClicked(); });
}

// Muting is the global volume only: sounds go on playing silently.
void MuteButtonMain::soundClicked() {
    RootTimeline::of(*this).mutedornot = 1;
    player().sound().setVolume(0);
    gotoAndPlay(2);
}

void MuteButtonMain::nosoundClicked() {
    RootTimeline::of(*this).mutedornot = 0;
    player().sound().setVolume(1);
    gotoAndPlay(1);
}

// ---- Clear data ----------------------------------------------------------------------------------

CleardataMain::CleardataMain(const ClipInit& init) : Clip(init) {
    addFrameScript(1, [this] { frame1(); });
    addFrameScript(8, [this] { frame8(); });
    addFrameScript(24, [this] { gotoAndPlay(1); });
}

void CleardataMain::frame1() {
    stop();
    attachTap("cleardata", "cleardatabuttonClicked", [this] { cleardatabuttonClicked(); });
}

void CleardataMain::frame8() {
    stop();
    attachTap("clearyes", "clearyesbuttonClicked", [this] { clearyesbuttonClicked(); });
    attachTap("clearno", "clearnobuttonClicked", [this] { clearnobuttonClicked(); });
}

void CleardataMain::cleardatabuttonClicked() { gotoAndPlay(2); }

void CleardataMain::clearnobuttonClicked() { gotoAndPlay(1); }

// All 64 fields at once, in memory: the zeros reach storage with the record's next flush.
// The mute flag, pickskip and the chosen language live outside the record and stay.
void CleardataMain::clearyesbuttonClicked() {
    RootTimeline::of(*this).sd.clearAll();
    gotoAndPlay("deleted");
}

// ---- Credits menu --------------------------------------------------------------------------------

CreditsMenu::CreditsMenu(const ClipInit& init) : Clip(init) {
    addFrameScript(1, [this] { frame1(); });
}

void CreditsMenu::frame1() {
    attachTap("creditsback", "creditsbackClicked", [this] { creditsbackClicked(); });
    attachTap("quillnews", "quillnewsClicked", [this] { quillnewsClicked(); });
    attachTap("twitter", "twitterClicked", [this] { twitterClicked(); });
    attachTap("cobblebay", "cobblebayClicked", [this] { cobblebayClicked(); });
}

void CreditsMenu::creditsbackClicked() {
    detachTap("creditsback", "creditsbackClicked");
    detachTap("quillnews", "quillnewsClicked");
    detachTap("twitter", "twitterClicked");
    detachTap("cobblebay", "cobblebayClicked");
    player().sound().stopAll();
    RootTimeline::of(*this).playRoot("menucreditstrans");
}

// The links leave the menu where it is and stay live.
void CreditsMenu::quillnewsClicked() { openHttpsLink(player().platform(), settings::quillnewsUrl); }
void CreditsMenu::twitterClicked() { openHttpsLink(player().platform(), settings::twitterUrl); }
void CreditsMenu::cobblebayClicked() { openHttpsLink(player().platform(), settings::cobblebayUrl); }

bool openHttpsLink(Platform& platform, const std::string& url) {
    if (url.rfind("https://", 0) != 0) {
        trace("link not opened, not an https address: " + url);
        return false;
    }
    platform.openUrl(url);
    return true;
}

// ---- Registration --------------------------------------------------------------------------------

void registerOptions(ClassRegistry& reg) {
    reg.add<MuteButtonMain>("MuteButtonMain");
    reg.add<CleardataMain>("CleardataMain");
    reg.add<CreditsMenu>("CreditsMenu");
}

void expectOptions(content::Expectations& e) {
    using K = PlacementKind;
    e.minFrames("MuteButtonMain", 2);
    e.scriptedFrame("MuteButtonMain", 1);
    e.scriptedFrame("MuteButtonMain", 2);
    e.instance("MuteButtonMain", 1, "sound", K::Button);
    e.instance("MuteButtonMain", 2, "nosound", K::Button);
    e.placedOn("RootTimeline", 19, "MuteButtonMain");

    e.minFrames("CleardataMain", 24);
    for (int f : {1, 8, 24})
        e.scriptedFrame("CleardataMain", f);
    e.instance("CleardataMain", 1, "cleardata", K::Button);
    e.instance("CleardataMain", 8, "clearyes", K::Button);
    e.instance("CleardataMain", 8, "clearno", K::Button);
    // "deleted" stands after the question and runs to frame 24 without passing another script.
    e.labelReaches("CleardataMain", "deleted", 24);
    e.placedOn("RootTimeline", 19, "CleardataMain");

    e.minFrames("CreditsMenu", 1);
    e.scriptedFrame("CreditsMenu", 1);
    for (const char* b : {"creditsback", "quillnews", "twitter", "cobblebay"})
        e.instance("CreditsMenu", 1, b, K::Button);
    e.placedOn("RootTimeline", 69, "CreditsMenu");
    e.label("RootTimeline", "menucreditstrans");
}

} // namespace mg
