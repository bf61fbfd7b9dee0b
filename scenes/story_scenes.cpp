// Story scenes: the end-jump family and the six scenes with buttons or hidden deeds.
#include "scenes/story_scenes.h"

#include "runtime/player.h"
#include "scenes/timed_choices.h"
#include "shell/root_timeline.h"

namespace mg {

const std::vector<EndJumpSpec>& endJumpTable() {
    static const std::vector<EndJumpSpec> table = {
        // Pre stands under "playhit" (root frames 20 to 58); the root leaves for "start" on 59,
        // long before Pre could reach its frame 71.
        {"Pre", 71, "adgo", false, 20},
        {"MuseumIntro", 133, "beforefirst", false, 84},
        {"IntroScooter", 373, "timed1", false, 121},
        {"Timed1Correct", 404, "timed2", false, 165},
        {"shieldScene", 216, "timed3", false, 206},
        {"TowCableScene", 506, "timed4", false, 238},
        {"RockScene", 272, "timed5", false, 271},
        {"BubbleScene", 237, "t56trans", false, 300},
        {"FinalTransition", 197, "tfinal", true, 307},
        {"BribeScene", 100, "bribeend", false, 341},
        {"BustThroughEnding", 338, "bustcredits", false, 357},
        {"SneakInScene", 168, "sneakinstart", false, 378},
        {"TeleporterScene", 287, "roof", false, 426},
        {"RoofScene", 114, "roofchoice", false, 434},
        {"PennyScene", 138, "dabove", false, 474},
        {"DAboveScene", 122, "dabovechoice", false, 481},
        {"WireScene", 95, "wiretrans", false, 513},
        {"WireTransScene", 93, "ddiamond", false, 519},
        {"HammerScene", 162, "boxtrans", false, 545},
        {"BoxTransScene", 199, "boxchoice", false, 553},
        {"PlankScene", 228, "sneakfinal", false, 586},
        {"SneakFinalScene", 128, "sfinalchoice", false, 593},
        {"DiamondScene", 248, "sneakcredits", false, 631},
        {"PickScene", 133, "picktrans", false, 651},
        {"PlaneScene", 123, "sleepingstart", false, 681},
        {"SleepTrans", 277, "retrotrans", false, 713},
        {"RetroTransScene", 115, "retrochoice", false, 719},
        {"MushroomScene", 869, "CCC", false, 763},
        {"ChaosTrans", 1030, "chaos", false, 773},
        {"RobotScene", 856, "escape", false, 808},
        {"EscapeScene", 564, "epic", false, 814},
        {"MedalsExit", 15, "menu", false, 65},
        // The credits menu's exit transition, the twin of MedalsExit.
        {"CreditsExit", 15, "menu", false, 73},
    };
    return table;
}

EndJumpScene::EndJumpScene(const ClipInit& init, const EndJumpSpec& spec) : Clip(init) {
    addFrameScript(spec.frame, [this, &spec] {
        if (spec.stopsSounds) player().sound().stopAll();
        RootTimeline::of(*this).playRoot(spec.label);
    });
}

// ---------------------------------------------------------------------------------------------
// PickTransScene

namespace {

const ChoiceOption kPickOptions[] = {
    {"gun", "gunbuttonClicked", "gun", true},
    {"plane", "planebuttonClicked", "plane", true},
    {"bomb", "bombbuttonClicked", "bomber", true},
};
constexpr int kPlane = 1;

const ChoiceOption kSleepingOptions[] = {
    {"diamondhall", "diamondhallbuttonClicked", "sleepdiamond", false},
    {"retroroom", "retroroombuttonClicked", "retro", false},
};

} // namespace

std::span<const ChoiceOption> pickOptions() { return kPickOptions; }
std::span<const ChoiceOption> sleepingOptions() { return kSleepingOptions; }

PickTransScene::PickTransScene(const ClipInit& init) : Clip(init) {
    // A retry from the gun or bomb fail asks for the opening to be skipped.
    addFrameScript(1, [this] {
        if (RootTimeline::of(*this).pickskip == 1) gotoAndPlay("ww2");
    });
    addFrameScript(kWiringFrame, [this] {
        attachOptions(*this, ButtonEvent::Tap, kPickOptions,
                      [this](const ChoiceOption& o) { take(static_cast<int>(&o - kPickOptions)); });
    });
    // Time is up: the options die and the scene plays on into the debris and its fail screen.
    addFrameScript(kClosingFrame, [this] { detachOptions(*this, ButtonEvent::Tap, kPickOptions); });
    addFrameScript(kStopFrame, [this] { stop(); });
}

void PickTransScene::take(int option) {
    const ChoiceOption& o = kPickOptions[option];
    detachOptions(*this, ButtonEvent::Tap, kPickOptions);
    player().sound().stopAll();
    RootTimeline& root = RootTimeline::of(*this);
    // Gun and bomb leave pickskip to the fail screen they lead to.
    if (option == kPlane) root.pickskip = 0;
    root.playRoot(o.label);
}

// ---------------------------------------------------------------------------------------------
// SleepingScene

SleepingScene::SleepingScene(const ClipInit& init) : Clip(init) {
    addFrameScript(kWiringFrame, [this] {
        attachOptions(*this, ButtonEvent::Press, kSleepingOptions, [this](const ChoiceOption& o) {
            detachOptions(*this, ButtonEvent::Press, kSleepingOptions);
            RootTimeline::of(*this).playRoot(o.label);
        });
    });
    // The guard sleeps on: the scene loops over a stretch that keeps both buttons on stage.
    addFrameScript(kLoopFrame, [this] { gotoAndPlay("sleepingloop"); });
}

// ---------------------------------------------------------------------------------------------
// LiquidScene

LiquidScene::LiquidScene(const ClipInit& init) : Clip(init) {
    addFrameScript(kWiringFrame, [this] {
        attachTap("skipbutton", "skipbuttonClicked", [this] { skipbuttonClicked(); });
        attachTap("mispel", "mispelbuttonClicked", [this] { mispelbuttonClicked(); });
    });
    addFrameScript(kSkipClosesFrame, [this] { detachTap("skipbutton", "skipbuttonClicked"); });
    addFrameScript(kStopFrame, [this] { stop(); });
}

void LiquidScene::skipbuttonClicked() {
    detachTap("skipbutton", "skipbuttonClicked");
    gotoAndPlay("skipped");
}

// The hidden button stays live: once the medal is earned, further taps find the flag set.
void LiquidScene::mispelbuttonClicked() { RootTimeline::of(*this).award("jokeach", "joke"); }

// ---------------------------------------------------------------------------------------------
// TVIntro

TVIntro::TVIntro(const ClipInit& init) : Clip(init) {
    addFrameScript(kWiringFrame,
                   [this] { attachTap("skipbutton", "skipbuttonClicked", [this] { skipbuttonClicked(); }); });
    addFrameScript(kEndFrame, [this] { RootTimeline::of(*this).playRoot("museumintro"); });
}

// Skipping passes the museum intro too: straight to the first choice.
void TVIntro::skipbuttonClicked() {
    detachTap("skipbutton", "skipbuttonClicked");
    player().sound().stopAll();
    RootTimeline::of(*this).playRoot("firstchoice");
}

// ---------------------------------------------------------------------------------------------
// JumbleHopperScene and NeckScene

JumbleHopperScene::JumbleHopperScene(const ClipInit& init) : Clip(init) {
    addFrameScript(kCountFrame, [this] {
        RootTimeline& root = RootTimeline::of(*this);
        // No flush of its own: the count reaches storage with the nested fail screen's flush.
        root.sd.add("likead6", 2);
        if (root.sd.get("likead6") == 6) root.award("d6ach", "d6");
    });
    addFrameScript(kStopFrame, [this] { stop(); });
}

NeckScene::NeckScene(const ClipInit& init) : Clip(init) {
    addFrameScript(kMedalFrame, [this] { RootTimeline::of(*this).award("bunpach", "bunp"); });
    addFrameScript(kStopFrame, [this] { stop(); });
}

// ---------------------------------------------------------------------------------------------
// Registration and what the scripts expect of the content

void registerStoryScenes(ClassRegistry& reg) {
    for (const EndJumpSpec& spec : endJumpTable())
        reg.add(spec.className,
                [&spec](const ClipInit& i) { return std::make_unique<EndJumpScene>(i, spec); });
    reg.add<PickTransScene>("PickTransScene");
    reg.add<SleepingScene>("SleepingScene");
    reg.add<LiquidScene>("LiquidScene");
    reg.add<TVIntro>("TVIntro");
    reg.add<JumbleHopperScene>("JumbleHopperScene");
    reg.add<NeckScene>("NeckScene");
}

void expectStoryScenes(content::Expectations& e) {
    using PK = PlacementKind;
    const std::string root = "RootTimeline";
    for (const EndJumpSpec& spec : endJumpTable()) {
        e.minFrames(spec.className, spec.frame);
        e.scriptedFrame(spec.className, spec.frame);
        e.label(root, spec.label);
        e.placedOn(root, spec.rootFrame, spec.className);
    }

    // The scenes with buttons or hidden deeds: their scripted frames (the last one bounds the
    // clip's length), their root frame, and the fail screen nested in their closing frames.
    struct Special {
        const char* cls;
        std::vector<int> scripted;
        int rootFrame;
        const char* nestedFail; // placed on the last scripted frame; nullptr: none
    };
    const Special specials[] = {
        {"PickTransScene",
         {1, PickTransScene::kWiringFrame, PickTransScene::kClosingFrame, PickTransScene::kStopFrame},
         658,
         "FAILDebrisTimeOut"},
        {"SleepingScene", {SleepingScene::kWiringFrame, SleepingScene::kLoopFrame}, 688, nullptr},
        {"LiquidScene",
         {LiquidScene::kWiringFrame, LiquidScene::kSkipClosesFrame, LiquidScene::kStopFrame},
         420,
         "FAILLiquidifiator"},
        {"TVIntro", {TVIntro::kWiringFrame, TVIntro::kEndFrame}, 78, nullptr},
        {"JumbleHopperScene",
         {JumbleHopperScene::kCountFrame, JumbleHopperScene::kStopFrame},
         397,
         "FAILJumble"},
        {"NeckScene", {NeckScene::kMedalFrame, NeckScene::kStopFrame}, 614, "FAILNeck"},
    };
    for (const Special& sp : specials) {
        for (int f : sp.scripted)
            e.scriptedFrame(sp.cls, f);
        e.minFrames(sp.cls, sp.scripted.back());
        e.placedOn(root, sp.rootFrame, sp.cls);
        if (sp.nestedFail) e.placedOn(sp.cls, sp.scripted.back(), sp.nestedFail);
    }

    // PickTransScene: the skip lands before the window, so the options still open on 452; the
    // time-out fail's retry comes in from a root frame outside the scene's placement.
    const std::string pick = "PickTransScene";
    e.labelReaches(pick, "ww2", PickTransScene::kWiringFrame);
    for (const ChoiceOption& o : kPickOptions) {
        e.instanceSpan(pick, PickTransScene::kWiringFrame, PickTransScene::kClosingFrame, o.button,
                       PK::Button);
        e.label(root, o.label);
    }
    e.labelReaches(root, "picktrans2", 658);

    // SleepingScene: the loop label lies after the wiring frame, and both buttons are one
    // instance across the loop so their handlers survive it.
    const std::string sleeping = "SleepingScene";
    e.labelReaches(sleeping, "sleepingloop", SleepingScene::kLoopFrame);
    for (const ChoiceOption& o : kSleepingOptions) {
        e.instanceSpan(sleeping, SleepingScene::kWiringFrame, SleepingScene::kLoopFrame, o.button,
                       PK::Button);
        e.label(root, o.label);
    }

    // LiquidScene: the skip lives to frame 463, the hidden button to the end.
    const std::string liquid = "LiquidScene";
    e.label(liquid, "skipped");
    e.instanceSpan(liquid, LiquidScene::kWiringFrame, LiquidScene::kSkipClosesFrame, "skipbutton",
                   PK::Button);
    e.instanceSpan(liquid, LiquidScene::kWiringFrame, LiquidScene::kStopFrame, "mispel", PK::Button);

    e.instanceSpan("TVIntro", TVIntro::kWiringFrame, TVIntro::kEndFrame, "skipbutton", PK::Button);
    e.label(root, "firstchoice");
    e.label(root, "museumintro");
}

} // namespace mg
