// Medals: the pop-up clip, the eleven medal clips and the medals screen.
#pragma once
#include "content/validator.h"
#include "runtime/display.h"

namespace mg {

// Registers the family's clip classes and says what its scripts expect of the content.
void registerMedals(ClassRegistry& reg);
void expectMedals(content::Expectations& e);

} // namespace mg
