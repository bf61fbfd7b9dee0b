// The focus ring: keyboard and gamepad play. Tab, the arrows and a pad's stick move a visible ring
// over the buttons a player could tap right now; Enter, Space or the pad's A taps the one it is on.
//
// What can take the focus is what a finger could tap: a button on stage that takes input, has a
// tap or press handler attached, and is the topmost button at its own centre (a button under
// another one, or under a screen's shield, is out of reach). While a service's layer covers the
// game, the ring moves over that layer's controls instead.
//
// The ring lands first on a screen's main action: its largest target (the first of equals in
// reading order). The ring's order is reading order: rows from the top (buttons whose centres lie within half
// the smaller height of each other share a row), left to right within a row. Tab walks it and
// wraps; an arrow goes to the nearest target on that side, weighing distance across the
// direction twice as much as distance along it.
//
// Activating is a pointer press and release on the focused button itself, so the game sees
// exactly what a finger makes: the press handlers fire on the key going down, the tap handlers
// on it coming up, and only when the same instance is still on stage.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/draw.h"
#include "runtime/events.h"
#include "runtime/geometry.h"

namespace mg {

class Player;
class Button;

struct FocusTarget {
    Rect rect;           // in stage coordinates
    std::string name;    // the button's instance name, or the layer control's name
    std::string path;    // the button's path; empty for a layer's control
    uint64_t serial = 0; // the button instance; 0 for a layer's control
    bool press = false;  // answers the press (the moment of touch) rather than the tap
    bool operator==(const FocusTarget& o) const { return serial == o.serial && name == o.name; }
};

class FocusRing {
  public:
    explicit FocusRing(Player& player) : m_player(player) {}

    // Every target in ring order.
    std::vector<FocusTarget> targets() const;
    // The focused target, if it is still a target. When the old one has gone and the ring is
    // showing, the ring moves to the new screen's main action.
    std::optional<FocusTarget> current();

    // The ring shows from the first navigation key until the pointer is used.
    bool visible() const { return m_visible; }
    void hide();

    // Moves the ring; the first key only shows it, on the screen's main action.
    void navigate(NavKey key);
    // Focuses a target by its button serial or its layer control name (the phone build's
    // screen-reader buttons report what took the focus). False when it is not a target.
    bool focusTarget(uint64_t serial, const std::string& name);
    // The activation key goes down and up.
    void press();
    void release();
    bool pressing() const { return m_pressing; }

    // The ring, drawn above everything.
    void emit(DrawList& out);

  private:
    void set(const FocusTarget& t);
    Player& m_player;
    uint64_t m_serial = 0;
    std::string m_name;
    bool m_has = false;
    bool m_visible = false;
    bool m_pressing = false;
    std::string m_pressedControl; // a layer control pressed by the key, tapped on release
};

} // namespace mg
