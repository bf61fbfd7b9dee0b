// The services layer's event record (a type text and an optional payload) and the process-wide
// dispatcher it travels on.
#pragma once
#include <any>
#include <memory>
#include <string>

#include "runtime/events.h"
#include "services/singleton.h"

namespace mg {

class GlobalEvent : public Event {
  public:
    explicit GlobalEvent(std::string type, std::any data = {}, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), data(std::move(data)) {}

    // A new event with the same type, data, bubbles and cancelable.
    virtual std::unique_ptr<GlobalEvent> clone() const;
    // [GlobalEvent type="QUIT" bubbles=false cancelable=false eventPhase=2]
    virtual std::string toString() const;

    std::any data;

    // Type texts. Several differ from their constant's name in case or form; listeners match the
    // text exactly.
    static inline const std::string REMOVE_ADMOB = "remove_admob";
    static inline const std::string SHOW_ADMOB = "SHOW_ADMOB";
    static inline const std::string QUIT = "QUIT";
    static inline const std::string MOX_GENERAL = "MOX_GENERAL";
    static inline const std::string MOX_RESET = "MOX_RESET";
    static inline const std::string MOX_RESTART = "MOX_RESTART";
    static inline const std::string LEFT_Pressed = "LEFT_Pressed";
    static inline const std::string LEFT_Released = "LEFT_Released";
    static inline const std::string RIGHT_Pressed = "RIGHT_Pressed";
    static inline const std::string RIGHT_Released = "RIGHT_Released";
    static inline const std::string UP_Pressed = "UP_Pressed";
    static inline const std::string UP_Released = "UP_Released";
    static inline const std::string DOWN_Pressed = "DOWN_Pressed";
    static inline const std::string DOWN_Released = "DOWN_Released";
    static inline const std::string BUY_CONSUMABLE = "BUY_CONSUMABLE";
    static inline const std::string STOREKIT_BUY_COMPLETE = "Storekit_buy_complete";
    static inline const std::string GAME_PAUSED = "game_paused";
    static inline const std::string GAME_RESUME = "game_resume";
    static inline const std::string GAME_DATA = "game_data";
    static inline const std::string Jump_Released = "Jump_Released";
    static inline const std::string Jump_Pressed = "Jump_Pressed";
    static inline const std::string Attack_Released = "Attack_Released";
    static inline const std::string Attack_Pressed = "Attack_Pressed";
    static inline const std::string Fire_Released = "Fire_Released";
    static inline const std::string Fire_Pressed = "Fire_Pressed";
    static inline const std::string VIDEO_REWARDED = "Video_Rewarded";
    static inline const std::string VIDEO_LOADFAILED = "VideoLoadFailed";
    static inline const std::string VIDEO_RECEIVED = "VideoReceived";
};

// Anyone adds listeners by type text and dispatches GlobalEvents here; a dispatch calls every
// listener of that type before it returns.
class EventBroadcaster : public EventDispatcher, public ProcessSingleton<EventBroadcaster> {
  public:
    EventBroadcaster() : ProcessSingleton("EventBroadcaster") {}
};

} // namespace mg
