// Placeholder until this family's clips are written.
#include "shell/game.h"

namespace mg {

void registerEndings(ClassRegistry&) {}
void expectEndings(content::Expectations&) {}

} // namespace mg
