// Placeholder until this family's clips are written.
#include "shell/game.h"

namespace mg {

void registerMedals(ClassRegistry&) {}
void expectMedals(content::Expectations&) {}

} // namespace mg
