/*
 * Paces the game's frames and keeps the player's settings and viewing record. The pacer's
 * constructor hands runPeriod to the player as its frame runner; each period then ticks one frame
 * or a burst, with afterTick behind every frame. afterTick first records in the seen store how far
 * the scenes have come, then sets the frame rate and motion preference from the settings store.
 * noteSeen raises the seen store's numbers, and seenHere compares against them before a burst may
 * go on. The progress counts stand apart and only read the save record.
 */
#include "scenes/comforts.h"

#include <cmath>
#include <set>

#include "runtime/picture.h"
#include "runtime/store.h"
#include "scenes/story_scenes.h"
#include "scenes/timed_choices.h"
#include "shell/root_timeline.h"
#include "shell/save_record.h"
#include "shell/story_graph.h"

namespace mg {

namespace {

const char* kTimerAssistField = "timerAssist";
const char* kMotionField = "motion";
const char* kBadgeId = "fastforward";
const char* kBadgeClip = "ComfortFastForward";

// The code class a clip instance runs (content may drive several clips by one class).
const std::string& classOf(const Clip& c) {
    return c.def().behaviour.empty() ? c.def().name : c.def().behaviour;
}

// Accepts whole numbers from 0 to count - 1 and turns all else into 0, so each setting's default
// must be its enumerator 0. With a count of 4, a stored 3 stays 3, while 4, -1, 2.5 and NaN give
// 0. The tests precede the cast because converting NaN or an outsized double to int is undefined.
int readChoice(LocalStore& s, const char* field, int count) {
    double v = s.number(field);
    if (!std::isfinite(v) || v != std::floor(v) || v < 0 || v >= count) return 0;
    return static_cast<int>(v);
}

// The clips that carry the story under the root's labels: what "seen" is counted for.
const std::set<std::string>& sceneClasses() {
    static const std::set<std::string> all = [] {
        std::set<std::string> s;
        for (auto& l : kStoryLabels)
            s.insert(std::string(l.clip));
        for (auto& l : kTitleLabels)
            if (!l.clip.empty()) s.insert(std::string(l.clip));
        for (auto& e : endJumpTable())
            s.insert(e.className);
        return s;
    }();
    return all;
}

// The label of the stretch the root is playing through: the last label at or before its frame.
std::string stretchOf(const Clip& root) {
    // No frame order is assumed among the labels: the largest frame not past the root's wins. With
    // labels at 10 and 50, frame 49 belongs to the first and frame 50 to the second.
    std::string best;
    int bestFrame = 0;
    for (auto& [label, frame] : root.def().labels)
        if (frame <= root.currentFrame() && frame >= bestFrame) {
            best = label;
            bestFrame = frame;
        }
    // The mark keeps a label's key apart from a clip class of the same name, since both share the
    // seen store.
    return "@" + best;
}

} // namespace

int timerAssistSlowdown(TimerAssist a) {
    switch (a) {
    case TimerAssist::Off:
        return 1;
    case TimerAssist::Half:
        return 2;
    case TimerAssist::Quarter:
        return 4;
    case TimerAssist::Tenth:
        return 10;
    }
    return 1;
}

ComfortSettings ComfortSettings::read(StoreManager& stores) {
    LocalStore& s = stores.getLocal(kSettingsStoreName);
    ComfortSettings out;
    out.timerAssist = static_cast<TimerAssist>(readChoice(s, kTimerAssistField, kTimerAssistCount));
    out.motion = static_cast<MotionSetting>(readChoice(s, kMotionField, kMotionSettingCount));
    return out;
}

void ComfortSettings::write(StoreManager& stores) const {
    LocalStore& s = stores.getLocal(kSettingsStoreName);
    s.setNumber(kTimerAssistField, static_cast<int>(timerAssist));
    s.setNumber(kMotionField, static_cast<int>(motion));
    s.flush();
}

bool inTimedWindow(const Player& player) {
    bool open = false;
    player.walk([&](DisplayObject& o) {
        // Once one window is found open, the clips walked later must not overwrite the answer.
        if (open || o.kind() != Kind::Clip) return;
        auto& c = static_cast<Clip&>(o);
        const std::string& cls = classOf(c);
        int f = c.currentFrame();
        if (cls == "PickTransScene") {
            open = f >= PickTransScene::kWiringFrame && f < PickTransScene::kClosingFrame;
            return;
        }
        for (const TimedChoiceSpec& spec : timedChoiceTable())
            if (spec.className == cls) open = f >= spec.wiringFrame && f < spec.closingFrame;
    });
    return open;
}

bool onChoice(const Player& player) {
    const Clip* root = player.root();
    if (!root) return false;
    for (auto& cp : kChoicePoints)
        if (root->currentFrame() == cp.frame) return true;
    bool asking = false;
    player.walk([&](DisplayObject& o) {
        if (o.kind() == Kind::Clip && classOf(static_cast<Clip&>(o)) == "SleepingScene" &&
            static_cast<Clip&>(o).currentFrame() >= SleepingScene::kWiringFrame)
            asking = true;
    });
    return asking;
}

bool failFound(const SaveRecord& sd, std::string_view flag) { return sd.get(flag) != 0; }

bool medalEarned(const SaveRecord& sd, std::string_view flag) {
    double v = sd.get(flag);
    // NaN equals nothing, itself included, so it needs its own test. A flag of 2 does not count
    // here, though failFound would take it.
    return v == 1 || std::isnan(v);
}

ProgressCounts progressCounts(const SaveRecord& sd) {
    ProgressCounts c;
    if (!sd.isOpen()) return c;
    for (auto f : kFailFlagFields)
        c.fails += failFound(sd, f);
    for (auto f : kMedalFlagFields)
        c.medals += medalEarned(sd, f);
    for (auto f : kPaintingFlagFields)
        if (f != "abspainting") c.paintings += failFound(sd, f); // no clip sets the eighth flag
    return c;
}

// ---------------------------------------------------------------------------------------------
// ComfortPacer

ComfortPacer::ComfortPacer(Player& player) : m_player(player) {
    // Read once at start; written back only when the app ends (its changes are a convenience,
    // not worth a write to storage on every scene).
    m_seen = &player.stores().getLocal(kSeenStoreName);
    applyMotionSetting(player);
    player.setFrameRunner([this](const std::function<void()>& frame) { runPeriod(frame); });
}

// The runner holds this pacer's address, so it must be withdrawn before the pacer goes, and the
// player has to outlive the pacer.
ComfortPacer::~ComfortPacer() { m_player.setFrameRunner(nullptr); }

void ComfortPacer::runPeriod(const std::function<void()>& frame) {
    bool fast = mayFastForward();
    frame();
    afterTick();
    // The frame above runs in any case; the rule is asked again before each extra one, because any
    // frame may reach a choice or unwatched ground. With a speed of 4, i goes from 1 to 3, four
    // frames at most. If the second frame lands on a choice, the test at i == 2 ends the burst
    // after two.
    for (int i = 1; fast && i < kFastForwardSpeed; ++i) {
        fast = mayFastForward();
        if (!fast) break;
        frame();
        afterTick();
    }
    if (fast != m_fastForwarding) {
        m_fastForwarding = fast;
        showBadge(fast);
    }
}

void ComfortPacer::afterTick() {
    noteSeen();
    applyTimerAssist();
    applyMotionSetting(m_player);
    if (m_fastForwarding && !mayFastForward()) {
        m_fastForwarding = false;
        showBadge(false);
    }
}

void ComfortPacer::noteSeen() {
    Clip* root = m_player.root();
    if (!root) return;
    auto note = [&](const std::string& key, int frame) {
        double was = m_seen->number(key);
        // Keeps the furthest frame: a stored 120 survives a replay at 80. The negated test also
        // lets a NaN be replaced, where was < frame would leave it in place.
        if (!(was >= frame)) m_seen->setNumber(key, frame);
    };
    for (auto& child : root->children())
        if (child->kind() == Kind::Clip && sceneClasses().count(classOf(static_cast<Clip&>(*child))))
            note(classOf(static_cast<Clip&>(*child)), static_cast<Clip&>(*child).currentFrame());
    if (root->isPlaying()) note(stretchOf(*root), root->currentFrame());
}

bool ComfortPacer::seenHere() const {
    Clip* root = m_player.root();
    if (!root) return false;
    bool any = false;
    // The next frame of everything that plays must be one the player has already watched.
    auto seen = [&](const std::string& key, int frame) {
        any = true;
        // Strictly greater, because noteSeen has already stored the current frame, even on a first
        // viewing. With 120 stored, frame 119 may be hurried through but 120 may not, as 121 is
        // still unwatched.
        return m_seen->number(key) > frame;
    };
    for (auto& child : root->children()) {
        if (child->kind() != Kind::Clip) continue;
        auto& c = static_cast<Clip&>(*child);
        if (!c.isPlaying() || !sceneClasses().count(classOf(c))) continue;
        if (!seen(classOf(c), c.currentFrame())) return false;
    }
    if (root->isPlaying() && !seen(stretchOf(*root), root->currentFrame())) return false;
    return any;
}

bool ComfortPacer::mayFastForward() const {
    if (!m_player.fastForwardKeyHeld() && !m_player.pointerHeldOffButtons()) return false;
    if (m_player.topOverlay() || inTimedWindow(m_player) || onChoice(m_player)) return false;
    return seenHere();
}

// Works out the wanted rate afresh after each frame and remembers it in m_applied while it differs
// from the base, which is how the next call knows the rate as its own. With a base of 24 and
// Quarter, an open window gives 24 / 4 = 6; once it closes, 24 is set again and m_applied emptied.
void ComfortPacer::applyTimerAssist() {
    Stage& stage = m_player.stage();
    const double base = m_player.content().frameRate;
    double now = stage.frameRate();
    // The frame rate belongs to someone else while it is neither the game's own nor the one set
    // here (the background's near-stop): leave it alone until it comes back.
    if (now != base && !(m_applied && now == *m_applied)) {
        m_applied.reset();
        return;
    }
    TimerAssist a = ComfortSettings::read(m_player.stores()).timerAssist;
    double want = inTimedWindow(m_player) ? base / timerAssistSlowdown(a) : base;
    if (want != now) stage.setFrameRate(want);
    if (want != base)
        m_applied = want;
    else
        m_applied.reset();
}

void applyMotionSetting(Player& player) {
    switch (ComfortSettings::read(player.stores()).motion) {
    case MotionSetting::System:
        player.setMotionPreference(std::nullopt);
        break;
    case MotionSetting::Reduced:
        player.setMotionPreference(true);
        break;
    case MotionSetting::Full:
        player.setMotionPreference(false);
        break;
    }
}

void ComfortPacer::showBadge(bool on) {
    const ClipDef* def = m_player.content().clip(kBadgeClip);
    // Content without the badge clip takes this way too, so fast-forward then runs with no badge.
    if (!on || !def) {
        m_player.clearDecoration(kBadgeId);
        return;
    }
    DrawList badge;
    drawPicture(m_player.content(), *def, 1, Transform{}, badge);
    m_player.setDecoration(kBadgeId, std::move(badge));
}

} // namespace mg
