#include "runtime/clipdef.h"

namespace mg {

int ClipDef::labelFrame(const std::string& label) const {
    for (auto& [name, frame] : labels)
        if (name == label) return frame;
    return 0;
}

const std::string* ClipDef::labelAt(int frame) const {
    for (auto& [name, f] : labels)
        if (f == frame) return &name;
    return nullptr;
}

const ClipDef* ContentLibrary::clip(const std::string& name) const {
    auto it = m_clips.find(name);
    return it == m_clips.end() ? nullptr : it->second.get();
}

const SoundDef* ContentLibrary::sound(const std::string& name) const {
    auto it = m_sounds.find(name);
    return it == m_sounds.end() ? nullptr : &it->second;
}

void ContentLibrary::addClip(ClipDef def) {
    if (def.behaviour.empty()) def.behaviour = def.name;
    std::string name = def.name;
    m_clips[name] = std::make_shared<const ClipDef>(std::move(def));
}

void ContentLibrary::addSound(SoundDef def) {
    std::string name = def.name;
    m_sounds[name] = std::move(def);
}

} // namespace mg
