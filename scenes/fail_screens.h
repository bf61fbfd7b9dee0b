// The forty fail screens: one behaviour, configured by each screen's row of the catalogue.
//
// The rows are public so that tools can print them for the content pipeline, which builds each
// screen's frames, counters and buttons from them.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "content/validator.h"
#include "runtime/display.h"

namespace mg::fail {

// The four navigation controls, in the order the wiring script attaches them.
enum class Nav { Retry, ReturnStart, StepBack, Menu };
constexpr int kNavCount = 4;

struct NavButton {
    const char* button;
    const char* handler;
};
constexpr std::array<NavButton, kNavCount> kNavButtons{{
    {"retry", "retrybuttonClicked"},
    {"returnstart", "returnstartbuttonClicked"},
    {"stepback", "stepbackbuttonClicked"},
    {"menubutton", "menubuttonClicked"},
}};

constexpr uint8_t bit(Nav n) { return uint8_t(1u << int(n)); }

// Which handlers stop all sounds before they navigate.
constexpr uint8_t kStopNone = 0;
constexpr uint8_t kStopOnStepBack = bit(Nav::StepBack);
constexpr uint8_t kStopAll = bit(Nav::Retry) | bit(Nav::ReturnStart) | bit(Nav::StepBack) | bit(Nav::Menu);

// What each handler writes into the root's pickskip before it navigates, indexed by Nav;
// -1 leaves it alone. Retry of the bomb and gun screens asks the pick transition to skip its
// opening; every other button of the pick route clears the request.
using PickSkip = std::array<int8_t, kNavCount>;
constexpr PickSkip kPickKeep{-1, -1, -1, -1};
constexpr PickSkip kPickOnRetry{1, 0, 0, 0};
constexpr PickSkip kPickCleared{0, 0, 0, 0};

struct Frames {
    int count, wire, hold;
};
constexpr Frames kUsual{5, 17, 35};
constexpr Frames kLate{17, 22, 62}; // the great ball's longer animation

struct FailRow {
    const char* cls;
    const char* flag;     // save field that marks this fail as seen
    const char* retry;    // root label of retry
    const char* stepback; // root label of step back; nullptr: the screen has no step-back button
    int rootFrame;        // root frame the screen is placed on; 0: nested inside its scene
    uint8_t stops = kStopNone;
    PickSkip pickskip = kPickKeep;
    Frames frames = kUsual;
    int tldrFrame = 0; // wiring frame of the hidden medal button; 0: none
};

} // namespace mg::fail

namespace mg {

// The forty rows, grouped by the choice point that retry leads to, in story order.
std::span<const fail::FailRow> failCatalogue();

// Registers the family's clip classes and says what its scripts expect of the content.
void registerFailScreens(ClassRegistry& reg);
void expectFailScreens(content::Expectations& e);

} // namespace mg
