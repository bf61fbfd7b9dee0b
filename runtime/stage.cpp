#include "runtime/stage.h"

namespace mg {

namespace {
Stage* g_stage = nullptr;
}

void Stage::setFrameRate(double fps) {
    m_frameRate = fps;
    m_rearm = true;
}

void StageHolder::set(Stage* stage) { g_stage = stage; }
Stage* StageHolder::get() { return g_stage; }

} // namespace mg
