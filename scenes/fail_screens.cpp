// Placeholder until this family's clips are written.
#include "shell/game.h"

namespace mg {

void registerFailScreens(ClassRegistry&) {}
void expectFailScreens(content::Expectations&) {}

} // namespace mg
