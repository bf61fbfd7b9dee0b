// The one interface between the runtime and the world. Each host implements it; NullPlatform
// serves tests and the headless driver. Nothing above the runtime talks to the host directly.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/draw.h"

namespace mg {

class Platform {
  public:
    virtual ~Platform() = default;

    // Drawing: called after a tick that changed what is shown.
    virtual void present(const DrawList& list) {}

    // Audio: a channel plays one sound once; ids are unique per run.
    virtual void audioPlay(int channel, const SoundDef& sound) {}
    virtual void audioStop(int channel) {}
    virtual void audioSetVolume(double volume) {}
    // A sound of the interface (a tap's click): under the volume, but no channel of the game, so
    // stopping all channels leaves it alone.
    virtual void audioInterface(const SoundDef& sound) {}

    // Named local store. read returns nullopt when nothing is stored. write must be atomic: after a
    // crash at any moment storage holds the old text or the new one. keepAside moves a damaged
    // record out of the way and returns where it went (empty on failure).
    virtual std::optional<std::string> storageRead(const std::string& name) = 0;
    virtual bool storageWrite(const std::string& name, const std::string& text) = 0;
    virtual std::string storageKeepAside(const std::string& name) = 0;

    virtual std::string deviceLanguage() = 0; // "en", "pt", "zh-TW", ...
    virtual std::string osDescription() = 0;  // "Linux 6.1", "iPhone OS 17.2 iPhone15,2", ...
    virtual void openUrl(const std::string& url) = 0;
    virtual void requestExit() = 0;
    virtual void setKeepAwake(bool keepAwake) {}

    // Carrying progress to another device and sharing a picture. A host without one of these
    // answers false or an empty text, and the game tells the player what to do instead.
    // Puts text on the system's clipboard.
    virtual bool copyText(const std::string& text) { return false; }
    // Hands the player a file: written into a folder of theirs (the desktop) or downloaded (the
    // browser). Returns where it went, as the player would look for it; empty when it could not.
    virtual std::string offerFile(const std::string& fileName, const std::string& bytes,
                                  const std::string& mimeType) {
        return {};
    }
    // Asks the player for text to import: what the clipboard holds, or a file they pick. It
    // arrives later as a text-in event (Player::postTextIn). False: this host has no such way.
    enum class TextSource { Clipboard, File };
    virtual bool requestText(TextSource source) { return false; }
    // Shares a picture: `list`, in its own coordinates of width x height, drawn by the host's own
    // renderer as a PNG called fileName, with a line of text (the phone's share sheet, a download,
    // a file in the pictures folder). `where`: the file as the player would look for it; empty
    // when it went to the system's share sheet, whose answer comes later (to the debug output).
    struct Shared {
        bool ok = false;
        std::string where;
    };
    virtual Shared sharePicture(const DrawList& list, int width, int height, const std::string& fileName,
                                const std::string& text) {
        return {};
    }
    virtual void debugOutput(const std::string& line) = 0;
};

// In-memory platform: records what the game asks of the world. Tests read its fields.
class NullPlatform : public Platform {
  public:
    std::optional<std::string> storageRead(const std::string& name) override;
    bool storageWrite(const std::string& name, const std::string& text) override;
    std::string storageKeepAside(const std::string& name) override;
    std::string deviceLanguage() override { return language; }
    std::string osDescription() override { return os; }
    void openUrl(const std::string& url) override { opened.push_back(url); }
    void requestExit() override { ++exitRequests; }
    void setKeepAwake(bool k) override { keepAwake = k; }
    void debugOutput(const std::string& line) override { traceLines.push_back(line); }
    void audioPlay(int channel, const SoundDef& sound) override { ++audioPlays; }
    void audioInterface(const SoundDef& sound) override { ++interfaceSounds; }
    void audioSetVolume(double v) override { volume = v; }
    void present(const DrawList& list) override { ++presents; }
    bool copyText(const std::string& text) override {
        clipboard = text;
        return true;
    }
    std::string offerFile(const std::string& fileName, const std::string& bytes,
                          const std::string&) override {
        offered.push_back({fileName, bytes});
        return fileName;
    }
    bool requestText(TextSource source) override {
        textRequests.push_back(source);
        return true;
    }
    Shared sharePicture(const DrawList& list, int width, int height, const std::string& fileName,
                        const std::string& text) override {
        shared.push_back({fileName, text, width, height, list.items.size()});
        return {true, fileName};
    }

    std::string language = "en";
    std::string os = "Linux 6.1.0";
    std::vector<std::string> opened;
    std::vector<std::string> traceLines;
    std::map<std::string, std::string> storage;
    std::vector<std::string> keptAside;
    std::string clipboard;
    struct OfferedFile {
        std::string name, bytes;
    };
    std::vector<OfferedFile> offered;
    std::vector<TextSource> textRequests;
    struct SharedPicture {
        std::string fileName, text;
        int width, height;
        size_t items;
    };
    std::vector<SharedPicture> shared;
    int exitRequests = 0;
    int audioPlays = 0;
    int interfaceSounds = 0;
    int presents = 0;
    int writes = 0;
    bool keepAwake = false;
    double volume = 1;
};

} // namespace mg
