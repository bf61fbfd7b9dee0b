// Placeholder until this family's clips are written.
#include "shell/game.h"

namespace mg {

void registerCollectibles(ClassRegistry&) {}
void expectCollectibles(content::Expectations&) {}

} // namespace mg
