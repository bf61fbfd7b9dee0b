// Placeholder until this family's clips are written.
#include "shell/game.h"

namespace mg {

void registerStoryScenes(ClassRegistry&) {}
void expectStoryScenes(content::Expectations&) {}

} // namespace mg
