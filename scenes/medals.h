// Medals: the pop-up clip, the eleven medal clips and the medals screen.
//
// Each medal's save flag, the label of its pop-up run and its clip on the medals screen are public
// so that tools can print them for the content pipeline.
#pragma once
#include <array>
#include <cstddef>

#include "content/validator.h"
#include "runtime/display.h"

namespace mg::medal {

struct Medal {
    const char* flag;  // save field
    const char* popup; // label of the pop-up clip
    const char* clip;  // the medal's clip on the medals screen
};

// In pop-up order: the pop-up clip lays its labels out in this order.
inline constexpr std::array<Medal, 11> kMedals{{
    {"aggressiveach", "aggressive", "MedalAggressiveM"},
    {"sneakyach", "sneaky", "MedalUndetectedM"},
    {"epicach", "epic", "MedalEpicM"},
    {"uniqueach", "unique", "MedalFailChampM"},
    {"failsach", "fails", "MedalFailtasticM"},
    {"d6ach", "d6", "MedalLikeD6M"},
    {"bunpach", "bunp", "MedalBUNPM"},
    {"tldrach", "tldr", "MedalWordsMissingno"},
    {"obscureach", "obscure", "MedalObscureM"},
    {"jokeach", "joke", "MedalJokeGuysM"},
    {"glitchach", "glitch", "MedalMissingnoM"},
}};

inline constexpr const char* kPopupClass = "AchPopup";
inline constexpr const char* kScreenClass = "MedalScreen";
inline constexpr int kScreenRootFrame = 60; // under "medals"

// Frame 1 of the pop-up is blank; each pop-up is a run of kPopupFrames frames starting at its
// label, the runs one after another in kMedals order. The last frame of a run goes back to 1.
inline constexpr int kPopupFrames = 48; // two seconds at 24 fps
constexpr int popupStart(size_t i) { return 2 + int(i) * kPopupFrames; }
constexpr int popupEnd(size_t i) { return popupStart(i) + kPopupFrames - 1; }

} // namespace mg::medal

namespace mg {

// Registers the family's clip classes and says what its scripts expect of the content.
void registerMedals(ClassRegistry& reg);
void expectMedals(content::Expectations& e);

} // namespace mg
