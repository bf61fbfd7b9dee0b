/*
 * Answers what a timeline shows on a given frame, and stores the definitions by name. Placements
 * and symbols work out their state from the parent's frame alone and keep nothing between calls.
 * The library's lookups return pointers to what it holds, or null for an unknown name, and adding
 * under a name already taken replaces the entry.
 */
#include "runtime/clipdef.h"

#include <cmath>

#include "runtime/keys.h"
#include "runtime/rig.h"

namespace mg {

Transform Placement::transformAt(int parentFrame, float* alphaOut) const {
    if (keys.empty()) {
        if (alphaOut) *alphaOut = alpha;
        return at;
    }
    ShapeKey k = interpolate(keys, parentFrame);
    if (alphaOut) *alphaOut = k.alpha;
    return keyTransform(k);
}

int SymbolDef::frameFor(const Shape& use, int parentFrame) const {
    // Frames count from 1. With 4 frames and start 3, three frames in, Loop gives (2 + 3) % 4 + 1
    // = 2 and Once holds 4.
    int k = parentFrame - use.first;
    switch (use.play) {
    case SymbolPlay::Single:
        return use.start;
    case SymbolPlay::Once: {
        int f = use.start + k;
        return f < 1 ? 1 : (f > frames ? frames : f);
    }
    case SymbolPlay::Loop:
        break;
    }
    int f = (use.start - 1 + k) % frames;
    // The remainder is negative when the parent's frame lies far enough before the shape's first.
    if (f < 0) f += frames;
    return f + 1;
}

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

const SymbolDef* ContentLibrary::symbol(const std::string& name) const {
    auto it = m_symbols.find(name);
    return it == m_symbols.end() ? nullptr : it->second.get();
}

void ContentLibrary::addClip(ClipDef def) {
    if (def.behaviour.empty()) def.behaviour = def.name;
    // Copied first, because the definition is moved from before the entry is assigned.
    std::string name = def.name;
    m_clips[name] = std::make_shared<const ClipDef>(std::move(def));
}

void ContentLibrary::addSound(SoundDef def) {
    std::string name = def.name;
    m_sounds[name] = std::move(def);
}

const SymbolDef* ContentLibrary::addSymbol(SymbolDef def) {
    std::string name = def.name;
    auto p = std::make_shared<const SymbolDef>(std::move(def));
    m_symbols[name] = p;
    return p.get();
}

const RigPose* ContentLibrary::pose(const std::string& name) const {
    auto it = m_poses.find(name);
    // Content poses come first, so one can stand in for a built-in pose of the same name.
    return it != m_poses.end() ? it->second.get() : builtinPose(name);
}

const RigPose* ContentLibrary::addPose(std::shared_ptr<const RigPose> pose) {
    // Taken before the move, which leaves `pose` empty.
    const RigPose* p = pose.get();
    m_poses[pose->name] = std::move(pose);
    return p;
}

const CharacterDef* ContentLibrary::character(const std::string& name) const {
    auto it = m_characters.find(name);
    return it == m_characters.end() ? nullptr : it->second.get();
}

const CharacterDef* ContentLibrary::addCharacter(std::shared_ptr<const CharacterDef> character) {
    const CharacterDef* c = character.get();
    m_characters[character->name] = std::move(character);
    return c;
}

} // namespace mg
