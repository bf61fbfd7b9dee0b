// The forty fail screens: one behaviour, configured by each screen's row of the catalogue.
#pragma once
#include "content/validator.h"
#include "runtime/display.h"

namespace mg {

// Registers the family's clip classes and says what its scripts expect of the content.
void registerFailScreens(ClassRegistry& reg);
void expectFailScreens(content::Expectations& e);

} // namespace mg
