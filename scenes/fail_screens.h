// The forty fail screens: one behaviour, configured by each screen's row of the catalogue.
#pragma once
#include <string>
#include <vector>

#include "content/validator.h"
#include "runtime/display.h"

namespace mg {

// Registers the family's clip classes and says what its scripts expect of the content.
void registerFailScreens(ClassRegistry& reg);
void expectFailScreens(content::Expectations& e);

// The forty screens as the comforts see them: class, the save flag that marks the fail as seen,
// the label of the choice its retry goes back to, and the frame it holds on (its punchline).
struct FailScreenInfo {
    std::string cls;
    std::string flag;
    std::string retry;
    int holdFrame = 0;
};
std::vector<FailScreenInfo> failScreens();

} // namespace mg
