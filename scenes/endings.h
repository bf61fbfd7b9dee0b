// The credits rolls of the three endings: one behaviour, configured by each ending's row.
#pragma once
#include <string>
#include <vector>

#include "content/validator.h"
#include "runtime/display.h"

namespace mg {

// Registers the family's clip classes and says what its scripts expect of the content.
void registerEndings(ClassRegistry& reg);
void expectEndings(content::Expectations& e);

// The credits roll of each ending and the flag of its medal.
struct EndingInfo {
    std::string credits;
    std::string flag;
};
std::vector<EndingInfo> endings();

} // namespace mg
