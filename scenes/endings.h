// The credits rolls of the three endings: one behaviour, configured by each ending's row.
//
// The rows are public so that tools can print them for the content pipeline.
#pragma once
#include <array>

#include "content/validator.h"
#include "runtime/display.h"

namespace mg::credits {

struct CreditsRow {
    const char* cls;
    int wireFrame;        // buttons live and the medal awarded
    int lastFrame;        // counters shown, stop
    const char* stepback; // the ending's final choice point
    const char* flag;     // the ending's medal
    const char* popup;
    int rootFrame; // placed on the root under its label
};

inline constexpr std::array<CreditsRow, 3> kCredits{{
    {"BustCredits", 110, 726, "tfinal", "aggressiveach", "aggressive", 368},
    {"SneakCredits", 110, 726, "sfinalchoice", "sneakyach", "sneaky", 640},
    {"EpicCredits", 271, 960, "chaos", "epicach", "epic", 822},
}};

} // namespace mg::credits

namespace mg {

// Registers the family's clip classes and says what its scripts expect of the content.
void registerEndings(ClassRegistry& reg);
void expectEndings(content::Expectations& e);

} // namespace mg
