// Journals of a run: every tap, press, key and focus change with the frame it came on, when the
// host delivered it, the relaunches, and the stored records the run started from. The headless
// driver plays one again (--replay) to the very same state. Nothing in it comes from the wall
// clock: a replay runs its frames as the driver does, one frame period of time each.
//
//   marrowgate-journal 1
//   option device-lang en
//   option os Linux 6.1.0
//   option ads unsupported
//   store Marrowgate "{\"totalfails\":3}"
//   12 down 480.5 270
//   12 up 480.5 270
//   12 delivered
//   40 key 16777238
//   41 deactivate
//   wallclock 1766600000000
//   60 text "a pasted text, as a JSON string"
//   90 relaunch
//   end 130
//
// A frame is the number of frames the current launch had run; a relaunch starts again at 0.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/session.h"
#include "runtime/player.h"

namespace mg {

inline constexpr int kJournalVersion = 1;
inline constexpr uint64_t kMaxJournalFrame = 3000000000ull;

struct JournalEntry {
    enum class Kind { Input, Relaunch };
    Kind kind = Kind::Input;
    uint64_t frame = 0;
    InputEvent input{InputEvent::Kind::Delivered, 0, 0, 0, {}};
    int line = 0; // where it stands in the file, for messages
};

struct Journal {
    std::string deviceLang, os, ads;
    std::vector<std::pair<std::string, std::string>> stores; // name, stored text at the start
    std::vector<JournalEntry> entries;
    std::vector<double> wallClock; // the wall-clock readings of the run, in order
    uint64_t end = 0;              // frames the last launch had run when the journal ended
};

// A journal's file name for now in a folder: <dir>/journal-YYYYmmdd-HHMMSS[-what].txt
std::string journalFileName(const std::string& dir, const std::string& what = "");

// Reads a journal; nothing, with `error` naming the line and what is wrong, when it cannot.
std::optional<Journal> readJournal(std::string_view text, std::string& error);

class JournalRecorder {
  public:
    // Starts a journal with the options that shape the run. Each store the game opens is noted
    // with what storage held for it, the first time it opens in the run, before the game reads
    // it. With a path, every line is written there as it comes, so the journal survives a crash;
    // the text is kept in memory either way.
    JournalRecorder(const HostOptions& options, Platform& platform, const std::string& path = "");
    ~JournalRecorder();
    JournalRecorder(const JournalRecorder&) = delete;
    JournalRecorder& operator=(const JournalRecorder&) = delete;

    // Empty, or why the journal file could not be opened.
    const std::string& error() const { return m_error; }
    // Watches this launch's player; call after each launch.
    void attach(Player& player);
    // The current launch ends after `frame` frames and a new one starts.
    void relaunch(uint64_t frame);
    // The wall clock as the game reads it (the rating prompt's remind-later day): the system's,
    // each reading noted, so that a replay reads the same times.
    double readWallClock();
    // Closes the journal after `frame` frames of the last launch.
    void finish(uint64_t frame);
    // The journal so far, as it would stand in a file ended now.
    std::string text(uint64_t frame) const;
    const std::string& lines() const { return m_text; }

    // Writes the journal so far to `path`; an error text, or empty when written.
    std::string writeTo(const std::string& path, uint64_t frame) const;
    // From now on a crash (a fatal signal: a fault, an abort) writes the journal so far to
    // `path` before the process dies. One recorder at a time; a later call takes over.
    void writeOnCrash(const std::string& path);

  private:
    void add(const std::string& line);
    Platform& m_platform;
    std::set<std::string> m_storesSeen;
    std::string m_text;
    std::FILE* m_file = nullptr;
    std::string m_error;
    bool m_finished = false;
};

} // namespace mg
