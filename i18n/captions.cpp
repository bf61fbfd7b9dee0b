// Placeholder until the caption family is written.
#include "shell/game.h"

namespace mg {

void registerCaptions(ClassRegistry&) {}
void expectCaptions(content::Expectations&) {}

} // namespace mg
