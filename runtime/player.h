// The player: owns the stage, the display tree, the event queue, the clock and timers, sound,
// the application object and the local stores. A host drives it:
//   post*()         queue input and application events as they arrive,
//   dispatchPending() deliver them now (between frames, also while no frame is due),
//   tick()          one frame: deliver events, advance every playing clip, draw,
//   advanceClock()  move time on; due timers queue their events,
// or, in real time, step(): the clock moved on, what fell due delivered, a frame when one is due,
// and the answer says when the player next needs the host.
#pragma once
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/app.h"
#include "runtime/display.h"
#include "runtime/draw.h"
#include "runtime/focus.h"
#include "runtime/painter.h"
#include "runtime/platform.h"
#include "runtime/sound.h"
#include "runtime/stage.h"
#include "runtime/store.h"

namespace mg {

class Timer;

// A layer drawn over the game by a service (a full-screen ad, a rating prompt). While any
// overlay is up it takes all pointer input: a tap inside one of its hot areas calls it.
struct Overlay {
    DrawList list;
    struct Hot {
        Rect rect;
        std::function<void()> onTap;
        std::string name; // how a script (the headless driver) names the control
    };
    std::vector<Hot> hot;
};

// One piece of the player's input as a host hands it over: what a journal of the session keeps.
struct InputEvent {
    // Delivered: the host delivered what it posted so far now, between frames; input not yet
    // delivered when the next frame starts is delivered by that frame.
    enum class Kind { PointerDown, PointerUp, Key, Activate, Deactivate, TextIn, Delivered };
    Kind kind;
    float x = 0, y = 0; // stage coordinates of a pointer
    int keyCode = 0;
    std::string text; // text that came in (a paste, a picked file)
};

// What the player needs from a host after a step, on the player's clock.
struct StepDue {
    // Frames would change something: a clip plays on stage, a listener counts frames, an event
    // waits or a change waits to be drawn. When nothing plays, only input or a timer can change
    // what is shown, and the host may sleep until one comes.
    bool playing = false;
    double frameAt = 0;                                       // the next frame of the stage's cadence
    double timerAt = std::numeric_limits<double>::infinity(); // the next timer; infinity: none runs
    bool framed = false;                                      // this step ran a frame
    bool delivered = false;                                   // this step delivered events between frames
    // When to step again: the next frame while anything plays, else the next timer (infinity:
    // nothing but input).
    double wakeAt() const { return playing ? std::min(frameAt, timerAt) : timerAt; }
};

class Player {
  public:
    Player(Platform& platform, const ContentLibrary& content, const ClassRegistry& classes);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Creates the root clip of the content's root class and enters its frame 1.
    void start();
    // The exiting event; then unflushed store changes are written. Returns false when a
    // handler cancelled the exit.
    bool shutdown();

    Platform& platform() const { return m_platform; }
    const ContentLibrary& content() const { return m_content; }
    const ClassRegistry& classes() const { return m_classes; }
    Stage& stage() { return m_stage; }
    Application& app() { return m_app; }
    SoundMixer& sound() { return m_sound; }
    StoreManager& stores() { return m_stores; }
    Clip* root() const { return m_root.get(); }

    // Input and application events, queued.
    void postPointerDown(float stageX, float stageY);
    void postPointerUp(float stageX, float stageY);
    void postKeyDown(int keyCode);
    void postActivate();
    void postDeactivate();
    void postInvoke();
    // Text the player pasted or a file's contents, delivered on the application object as a
    // text-in event. A host reads no more than it needs; the game bounds what it accepts.
    void postTextIn(std::string text);
    // Anything else that must run between frames (ad and rating callbacks).
    void postCall(std::function<void()> fn);
    // Told of every input and focus change as it is posted, with the number of frames run so far
    // (ticks()): every host hands input over here, so one observer records any of them.
    void setInputObserver(std::function<void(const InputEvent&, uint64_t frame)> observer) {
        m_inputObserver = std::move(observer);
    }
    bool hasPending() const { return !m_queue.empty(); }

    // Input beyond taps, for the player's comfort. None of it reaches the game's scripts except
    // as the presses and taps it makes. The pointer moving (hover on the desktop, dragging):
    void postPointerMove(float stageX, float stageY);
    // The pointer left the window: nothing is hovered.
    void postPointerLeave();
    // The mouse wheel; positive scrolls the content up (the view moves down).
    void postWheel(float deltaY);
    // The focus ring: move it, and press or release the activation key on it.
    void postNavigate(NavKey key);
    void postFocusPress(bool down);
    FocusRing& focus() { return m_focus; }
    const FocusRing& focus() const { return m_focus; }
    // The fast-forward key (or a pad's shoulder button) held down or let go.
    void postFastForwardKey(bool held);
    bool fastForwardKeyHeld() const { return m_fastForwardKey; }
    // The pointer is down and went down on no button, with no service layer up: a finger held
    // on the stage itself.
    bool pointerHeldOffButtons() const { return m_pointerDown && m_downSerial == 0 && !m_overlayDown; }
    // Pointer press and release on one button instance, as a finger on it would make them (the
    // focus ring's activation). A release taps only if the pressed instance is still on stage.
    void pressButton(uint64_t serial);
    void releaseButton();
    // The button a pointer or key holds down now, and the one the mouse is over; 0 for none.
    uint64_t pressedSerial() const { return m_downSerial; }
    uint64_t hoveredSerial() const;

    // Camera shake and flashes stay off while reducedMotion() holds: the system's setting, which
    // the host reports, unless the player chose otherwise in the game (nullopt: as the system says).
    void setSystemReducedMotion(bool on);
    void setMotionPreference(std::optional<bool> reduced);
    bool systemReducedMotion() const { return m_systemReducedMotion; }
    bool reducedMotion() const { return m_motionPreference.value_or(m_systemReducedMotion); }

    // What runs one frame period: one frame, unless a pacer (fast-forward) runs more and looks
    // after each. step() and a driver's tick run their periods through it.
    using FrameRunner = std::function<void(const std::function<void()>& frame)>;
    void setFrameRunner(FrameRunner runner) { m_frameRunner = std::move(runner); }
    void runFramePeriod();

    void dispatchPending();
    void tick();
    void advanceClock(double ms);
    double now() const { return m_clock; }
    // A step in real time: the clock moves on by `elapsedMs`, timers that fell due are delivered,
    // and a frame runs when the stage's cadence says one is due and anything plays. After a
    // stall the next frame comes one period on, without a burst of frames to catch up; a
    // frame-rate write starts the new period at once.
    StepDue step(double elapsedMs);
    // The same answer without stepping: after input delivered between steps.
    StepDue due() const;

    // The last drawn frame; dirty() says whether the last tick changed anything visible.
    const DrawList& drawList() const { return m_draw; }
    bool dirty() const { return m_lastDirty; }
    void markDirty() { m_changed = true; }
    uint64_t ticks() const { return m_ticks; }
    // Draws the current tree into the draw list (tick does this when something changed).
    void draw();
    Painter& painter() { return m_painter; }
    // The language of the game's texts where the content names none ("ja", "zh-TW", ...). Every
    // text item of the draw list carries its language, so a host picks faces by the item alone.
    // The game says where the language comes from; until it does, the device's language.
    void setTextLanguageSource(std::function<std::string()> source) { m_textLanguage = std::move(source); }
    std::string textLanguage() const;

    // Overlays, drawn in the order they were set, above everything.
    void setOverlay(const std::string& id, Overlay overlay);
    void clearOverlay(const std::string& id);
    bool hasOverlay(const std::string& id) const;
    std::vector<std::string> overlayIds() const;
    // The named control of the topmost overlay, or null.
    const Overlay::Hot* overlayControl(const std::string& name) const;
    const Overlay* topOverlay() const { return m_overlays.empty() ? nullptr : &m_overlays.back().second; }
    // Pictures drawn over everything that take no input (a fast-forward sign).
    void setDecoration(const std::string& id, DrawList list);
    void clearDecoration(const std::string& id);
    // The names of an overlay's controls.
    std::vector<std::string> overlayControls(const std::string& id) const;

    // The topmost hit-testable button under a stage point.
    Button* hitTest(float x, float y) const;
    // Every display object on stage, depth first, root first.
    void walk(const std::function<void(DisplayObject&)>& fn) const;

    // Internal: instance bookkeeping.
    uint64_t nextSerial() { return ++m_serial; }
    void retire(std::unique_ptr<DisplayObject> obj);
    int& jumpDepth() { return m_jumpDepth; }
    void registerTimer(Timer* t);
    // A handle that reads null once the player is gone.
    std::shared_ptr<Player*> lifeline() const { return m_lifeline; }
    void unregisterTimer(Timer* t);

  private:
    void deliver(std::function<void()>& fn);
    void pointerDown(float x, float y);
    void pointerUp(float x, float y);
    void snapshot(Clip* c);
    void drawClip(const Clip& c, const Transform& t, float alpha, uint32_t seed);
    void append(const DrawList& list);
    Button* buttonBySerial(uint64_t serial) const;
    void finishFrame();
    bool needsFrames() const;

    Platform& m_platform;
    const ContentLibrary& m_content;
    const ClassRegistry& m_classes;
    Stage m_stage;
    Application m_app;
    SoundMixer m_sound;
    StoreManager m_stores;
    std::unique_ptr<Clip> m_root;
    std::deque<std::function<void()>> m_queue;
    std::vector<Clip*> m_snapshot;
    std::vector<std::unique_ptr<DisplayObject>> m_graveyard;
    std::vector<Timer*> m_timers;
    std::shared_ptr<Player*> m_lifeline;
    DrawList m_draw;
    Painter m_painter;
    std::function<std::string()> m_textLanguage;
    std::vector<std::pair<std::string, Overlay>> m_overlays;
    std::vector<std::pair<std::string, DrawList>> m_decorations;
    FocusRing m_focus{*this};
    bool m_pointerDown = false;
    bool m_hovering = false;
    float m_pointerX = 0, m_pointerY = 0;
    bool m_systemReducedMotion = false;
    std::optional<bool> m_motionPreference;
    bool m_fastForwardKey = false;
    FrameRunner m_frameRunner;
    uint64_t m_drawHover = 0; // the hovered button while a frame is drawn
    bool m_overlayDown = false;
    double m_clock = 0;
    double m_nextFrame = 0; // step(): the player's clock at the next frame
    uint64_t m_serial = 0;
    uint64_t m_ticks = 0;
    uint64_t m_downSerial = 0;
    int m_jumpDepth = 0;
    bool m_changed = true;
    bool m_lastDirty = true;
    float m_downX = 0, m_downY = 0;
    std::function<void(const std::string&)> m_previousSink;
    std::function<void(const InputEvent&, uint64_t)> m_inputObserver;
    bool m_undelivered = false; // input posted since the last delivery
    void observe(InputEvent e) {
        m_undelivered = e.kind != InputEvent::Kind::Delivered;
        if (m_inputObserver) m_inputObserver(e, m_ticks);
    }
    bool m_inTick = false;
};

} // namespace mg
