// Placeholder until this family's clips are written.
#include "shell/game.h"

namespace mg {

void registerTimedChoices(ClassRegistry&) {}
void expectTimedChoices(content::Expectations&) {}

} // namespace mg
