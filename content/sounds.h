// The content's sounds: library sounds ("sounds"), instruments and songs ("music"), and the
// interface's own sounds ("interface"). Each mistake is an error naming the file, the sound (or
// song, instrument, track) and the key.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "runtime/clipdef.h"

namespace mg::content {

class SoundReader {
  public:
    // Reads a file that sits beside the content files (an sfxr-qt .sfxj, a WAV or OGG);
    // nullopt when there is none.
    using AssetReader = std::function<std::optional<std::string>(const std::string& name)>;

    SoundReader(ContentLibrary& out, std::vector<std::string>& errors, AssetReader read, std::string folder)
        : m_out(out), m_errors(errors), m_read(std::move(read)), m_folder(std::move(folder)) {}

    void readSounds(const std::string& file, const nlohmann::json& sounds);
    void readMusic(const std::string& file, const nlohmann::json& music);
    void readInterface(const std::string& file, const nlohmann::json& ui);
    // Once every file is read: songs to their instruments, music sounds to their songs, drum
    // instruments to their effects.
    void finish();

  private:
    void error(std::string msg) { m_errors.push_back(std::move(msg)); }
    bool assetName(const std::string& where, const std::string& key, const std::string& name);
    void readSound(const std::string& where, const std::string& name, const nlohmann::json& v, SoundDef& d);
    void readInstrument(const std::string& where, const nlohmann::json& v, audio::Instrument& inst);
    void readSong(const std::string& where, const nlohmann::json& v, audio::Song& song);

    ContentLibrary& m_out;
    std::vector<std::string>& m_errors;
    AssetReader m_read;
    std::string m_folder;
    std::string m_tapWhere; // where the tap sound was named, for messages
};

// The length of a sound file from its header, in milliseconds (WAV and Ogg Vorbis); nullopt when
// the header cannot tell.
std::optional<int> soundFileMs(const std::string& bytes);

} // namespace mg::content
