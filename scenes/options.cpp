// Placeholder until this family's clips are written.
#include "shell/game.h"

namespace mg {

void registerOptions(ClassRegistry&) {}
void expectOptions(content::Expectations&) {}

} // namespace mg
