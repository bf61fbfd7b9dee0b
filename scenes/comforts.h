// Comforts around the game: settings, what the player has already seen, fast-forward through it,
// timer assist, reduced motion and the progress counts. None of it changes what the game does:
// they change only how fast frames come and how things look, and their state lives in small
// stores of their own, never in the game's record.
#pragma once
#include <optional>
#include <string>

#include "runtime/player.h"

namespace mg {

class SaveRecord;
class StoreManager;

inline constexpr const char* kSettingsStoreName = "MarrowgateSettings";
inline constexpr const char* kSeenStoreName = "MarrowgateSeen";

// Timed windows slowed down: the window's frames stay the same, they only come slower.
enum class TimerAssist { Off, Half, Quarter, Tenth };
inline constexpr int kTimerAssistCount = 4;
// How many times slower: 1, 2, 4, 10.
int timerAssistSlowdown(TimerAssist a);

// Camera shake and flashes: as the system says, always off, or always on.
enum class MotionSetting { System, Reduced, Full };
inline constexpr int kMotionSettingCount = 3;

struct ComfortSettings {
    TimerAssist timerAssist = TimerAssist::Off;
    MotionSetting motion = MotionSetting::System;

    // A missing, damaged or unknown value reads as the default.
    static ComfortSettings read(StoreManager& stores);
    // Stores and flushes at once: a setting is a deliberate choice, kept even if the app dies.
    void write(StoreManager& stores) const;
};

// Hands the player's choice about shake and flashes to the player (System: as the host says).
void applyMotionSetting(Player& player);

// A timed choice's options are live (its window is open): what timer assist slows down.
bool inTimedWindow(const Player& player);
// The player is being asked to choose: a choice point of the root, or the sleeping guard's
// options. Fast-forward never runs here.
bool onChoice(const Player& player);

// How far the player has come, as the medals screen shows it.
struct ProgressCounts {
    int fails = 0;     // of kFailTotal distinct fails seen
    int medals = 0;    // of kMedalTotal
    int paintings = 0; // of kPaintingTotal
};
inline constexpr int kFailTotal = 40, kMedalTotal = 11, kPaintingTotal = 7;
ProgressCounts progressCounts(const SaveRecord& sd);
// Each reads a flag as the game's own code does: a fail or a painting counts once its flag is no
// longer 0; a medal when its flag is 1 or not a number (as the medals screen shows it earned).
bool failFound(const SaveRecord& sd, std::string_view flag);
bool medalEarned(const SaveRecord& sd, std::string_view flag);

// Runs the comforts alongside the game: one per player, driven by the host's loop.
//
// It runs each frame period of the player (Player::setFrameRunner): one frame, or four while
// fast-forward runs. Fast-forward runs while the player holds the fast-forward key or a finger
// on the stage off every button, and only through a scene
// already seen to this frame; never inside a timed window, on a choice, or under a service's
// layer. After every frame the pacer notes what has been seen, sets the stage's frame rate for
// timer assist, and applies the reduced-motion setting.
class ComfortPacer {
  public:
    static constexpr int kFastForwardSpeed = 4;
    explicit ComfortPacer(Player& player);
    ~ComfortPacer();
    ComfortPacer(const ComfortPacer&) = delete;
    ComfortPacer& operator=(const ComfortPacer&) = delete;

    void runPeriod(const std::function<void()>& frame);
    // After every frame (runPeriod does it).
    void afterTick();
    // Fast-forward would run if the next frame were ticked now.
    bool mayFastForward() const;
    bool fastForwarding() const { return m_fastForwarding; }
    // The frame rate timer assist has set, if it has set one that still stands.
    std::optional<double> assistedFrameRate() const { return m_applied; }

  private:
    void noteSeen();
    bool seenHere() const;
    void applyTimerAssist();
    void showBadge(bool on);

    Player& m_player;
    LocalStore* m_seen = nullptr;
    bool m_fastForwarding = false;
    std::optional<double> m_applied;
};

} // namespace mg
