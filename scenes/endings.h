// The credits rolls of the three endings: one behaviour, configured by each ending's row.
#pragma once
#include "content/validator.h"
#include "runtime/display.h"

namespace mg {

// Registers the family's clip classes and says what its scripts expect of the content.
void registerEndings(ClassRegistry& reg);
void expectEndings(content::Expectations& e);

} // namespace mg
