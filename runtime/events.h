// Events and the identity-keyed dispatcher used by buttons, the application object and the
// services' broadcaster.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mg {

class DisplayObject;

// Well-known event types. They stay strings, not an enum: one dispatcher carries these and the
// services' own event names (GlobalEvent's "QUIT", "game_data", ..., which are the game's
// vocabulary and open-ended), and the driver and tests name handlers by their type as text.
namespace EventType {
inline const std::string Click = "click";         // tap: down and up on the same button
inline const std::string MouseDown = "mouseDown"; // press: the moment of touch
inline const std::string Activate = "activate";
inline const std::string Deactivate = "deactivate";
inline const std::string Invoke = "invoke";
inline const std::string KeyDown = "keyDown";
inline const std::string Exiting = "exiting";
inline const std::string Timer = "timer";
inline const std::string EnterFrame = "enterFrame";
// Text the player handed the game: a paste, or a file dropped on the window or picked.
inline const std::string TextIn = "textIn";
// On the stage, for screens that follow the pointer themselves (a map dragged to scroll): every
// pointer down, move and up wherever it lands, and the mouse wheel. Buttons still get theirs.
inline const std::string StageDown = "stageDown";
inline const std::string StageMove = "stageMove";
inline const std::string StageUp = "stageUp";
inline const std::string Wheel = "wheel";
// On the stage, before the focus ring moves; cancelling it keeps the ring where it is (a screen
// that scrolls with the arrow keys). keyCode holds the NavKey.
inline const std::string Navigate = "navigate";
} // namespace EventType

// Keys that move the focus ring and tap the focused button. They reach the game's scripts only
// as the taps and presses they make.
enum class NavKey { Next, Previous, Up, Down, Left, Right };

// Key codes delivered with key-down events.
namespace KeyCode {
constexpr int Backspace = 8;
constexpr int Home = 36;
constexpr int Back = 16777238;
} // namespace KeyCode

class Event {
  public:
    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : m_type(std::move(type)), m_bubbles(bubbles), m_cancelable(cancelable) {}
    virtual ~Event() = default;

    const std::string& type() const { return m_type; }
    bool bubbles() const { return m_bubbles; }
    bool cancelable() const { return m_cancelable; }
    // Events are delivered only at their target, which the usual numbering calls phase 2.
    int eventPhase() const { return 2; }

    // Cancelling only works on cancelable events.
    void preventDefault() {
        if (m_cancelable) m_defaultPrevented = true;
    }
    bool isDefaultPrevented() const { return m_defaultPrevented; }

    int keyCode = 0;                 // key-down events
    DisplayObject* target = nullptr; // button events
    float stageX = 0, stageY = 0;    // pointer events
    std::string text;                // text-in events
    float deltaY = 0;                // wheel events: positive scrolls the content up

  protected:
    std::string m_type;
    bool m_bubbles;
    bool m_cancelable;
    bool m_defaultPrevented = false;
};

using Handler = std::function<void(Event&)>;

// Per event type, an ordered set of handlers keyed by (owner, handler name). Attaching the same key
// again adds nothing; removing a missing key does nothing. Dispatch walks a copy: handlers removed
// while it runs are skipped, handlers added while it runs wait for the next dispatch.
class EventDispatcher {
  public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // Returns false when the key was already attached.
    bool addEventListener(const std::string& type, const void* owner, const std::string& name, Handler fn);
    bool removeEventListener(const std::string& type, const void* owner, const std::string& name);
    void removeAllListenersOf(const void* owner);
    void removeAllListeners();
    bool hasEventListener(const std::string& type) const;
    bool hasListener(const std::string& type, const void* owner, const std::string& name) const;
    std::vector<std::string> listenerNames(const std::string& type) const;
    size_t listenerCount(const std::string& type) const;

    // Calls every handler for the event's type; returns true unless a handler cancelled the default.
    bool dispatchEvent(Event& e);

  private:
    struct Entry {
        const void* owner;
        std::string name;
        Handler fn;
        bool alive = true;
    };
    std::map<std::string, std::vector<std::shared_ptr<Entry>>, std::less<>> m_handlers;
};

} // namespace mg
