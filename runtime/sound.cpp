/*
 * Looks library sounds up by export name, starts them on the platform and lists a channel for each
 * with the time it should end. Channels leave the list through expire or stopAll, not through word
 * from the platform. Sound handles keep plain pointers, so the mixer and definitions must outlive
 * them.
 */
#include "runtime/sound.h"

#include <algorithm>

#include "runtime/player.h"
#include "runtime/trace.h"

namespace mg {

int Sound::play() const {
    if (!m_mixer || !m_def) return 0;
    return m_mixer->play(*m_def);
}

const std::string& Sound::name() const {
    static const std::string none;
    return m_def ? m_def->name : none;
}

SoundClass SoundMixer::findClass(const std::string& exportName) {
    const SoundDef* def = m_player.content().sound(exportName);
    if (!def) trace("Warning: no library sound exported as \"" + exportName + "\"; it stays silent");
    return SoundClass(this, def);
}

int SoundMixer::play(const SoundDef& def) {
    // Ids start at 1, which leaves 0 free to mean that nothing was started.
    int id = m_nextId++;
    // The end time is on the player's clock, so expire needs times from it too: a 500 ms sound
    // started at 2000 is dropped once nowMs reaches 2500.
    m_channels.push_back(Channel{id, &def, m_player.now() + def.durationMs});
    m_player.platform().audioPlay(id, def);
    return id;
}

int SoundMixer::playByName(const std::string& exportName) {
    const SoundDef* def = m_player.content().sound(exportName);
    if (!def) {
        trace("Warning: no library sound exported as \"" + exportName + "\"");
        return 0;
    }
    return play(*def);
}

void SoundMixer::stopAll() {
    for (auto& c : m_channels)
        m_player.platform().audioStop(c.id);
    m_channels.clear();
}

void SoundMixer::setVolume(double v) {
    m_volume = std::clamp(v, 0.0, 1.0);
    m_player.platform().audioSetVolume(m_volume);
}

std::vector<std::string> SoundMixer::playing() const {
    std::vector<std::string> out;
    for (auto& c : m_channels)
        out.push_back(c.def->name);
    return out;
}

void SoundMixer::tapFeedback() {
    const std::string& name = m_player.content().tapSound;
    if (name.empty()) return;
    if (const SoundDef* def = m_player.content().sound(name)) m_player.platform().audioInterface(*def);
}

void SoundMixer::expire(double nowMs) {
    std::erase_if(m_channels, [nowMs](const Channel& c) { return c.endsAt <= nowMs; });
}

} // namespace mg
