/*
 * Names the scale modes, flags frame-rate writes for the player's step and keeps the shared stage
 * pointer, which is not owned and is null until set.
 */
#include "runtime/stage.h"

namespace mg {

namespace {
Stage* g_stage = nullptr;
}

const char* scaleModeName(ScaleMode mode) {
    switch (mode) {
    case ScaleMode::ExactFit:
        return "exactFit";
    case ScaleMode::ShowAll:
        return "showAll";
    case ScaleMode::NoScale:
        return "noScale";
    }
    return "showAll";
}

void Stage::setFrameRate(double fps) {
    m_frameRate = fps;
    m_rearm = true;
}

void StageHolder::set(Stage* stage) { g_stage = stage; }
Stage* StageHolder::get() { return g_stage; }

} // namespace mg
