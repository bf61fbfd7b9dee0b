/*
 * Writes a run down as lines of text and reads such text back into a Journal. JournalRecorder
 * hooks into the player's observers, and what they report goes through add, which appends to
 * m_text and to the open file if there is one. readJournal takes the lines in order and stops at
 * the first it cannot accept, so the recorder and the reader must agree on each line's form. For
 * crashes, a signal handler writes m_text out through file-level globals.
 */
#include "hosts/common/journal.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "hosts/common/file_storage.h"
#include "services/services.h"

namespace mg {

namespace {

const char* kMagic = "marrowgate-journal";

struct Name {
    InputEvent::Kind kind;
    const char* word;
};
// Used both ways: the recorder looks up the word for a kind, the reader the kind for a word. A
// kind without a row would be recorded with no word, which the reader cannot take back.
const Name kNames[] = {{InputEvent::Kind::PointerDown, "down"},
                       {InputEvent::Kind::PointerUp, "up"},
                       {InputEvent::Kind::Key, "key"},
                       {InputEvent::Kind::Activate, "activate"},
                       {InputEvent::Kind::Deactivate, "deactivate"},
                       {InputEvent::Kind::TextIn, "text"},
                       {InputEvent::Kind::Delivered, "delivered"}};

// A float written so that it reads back as the very same float.
std::string exact(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The pieces are views into `line`, so its text must outlive them. A run of blanks counts as one
// gap and no piece is empty, which lets callers look at a word's first character.
std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t')
            ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word must be the number: "12x", an empty word and a value too large for T all fail, as
// does "-1" when T is unsigned.
template <class T> bool number(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool coordinate(std::string_view s, float& out) {
    // from_chars for floating point is not in every standard library the builds use.
    std::string text(s);
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(text.c_str(), &end);
    // An empty text needs its own test, because strtod stops at its end as if all had been read.
    // The bound is inclusive, so the -1e9 that stands for a cancelled press reads back.
    if (text.empty() || *end || errno || !std::isfinite(d) || std::fabs(d) > 1e9) return false;
    out = static_cast<float>(d);
    return true;
}

// The rest of the line after its first `words` words.
std::string_view rest(std::string_view line, int words) {
    size_t i = 0;
    for (int w = 0; w < words; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return line.substr(i);
}

// What a fatal signal writes: read by the handler, which may only make system calls.
const std::string* g_crashText = nullptr;
// A fixed buffer, so that the handler has the path ready and allocates nothing.
char g_crashPath[4096];

// Leaves out the end line on purpose of the format: the note starts with "#", so the reader skips
// it and ends the run at the last entry.
extern "C" void writeJournalAndDie(int sig) {
    if (const std::string* text = g_crashText) {
        int fd = ::open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            size_t done = 0;
            while (done < text->size()) {
                ssize_t n = ::write(fd, text->data() + done, text->size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            const char note[] = "# the game crashed here\n";
            if (::write(fd, note, sizeof note - 1) < 0) {
            }
            ::close(fd);
        }
    }
    // With the default action back in place, the signal raised again ends the process as that
    // signal, so whoever started it still sees the real cause.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

// An empty `dir` means the current folder, and `what` adds a suffix: with "crash" the name ends in
// "-crash.txt". The time is local.
std::string journalFileName(const std::string& dir, const std::string& what) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return (dir.empty() ? std::string(".") : dir) + "/journal-" + stamp + (what.empty() ? "" : "-" + what) +
           ".txt";
}

std::optional<Journal> readJournal(std::string_view text, std::string& error) {
    Journal j;
    bool sawHeader = false, ended = false;
    // The frame of the latest entry in the current launch. Entries may share a frame but not go
    // back.
    uint64_t last = 0;
    int n = 0;
    size_t at = 0;
    auto fail = [&](const std::string& what) {
        error = "journal line " + std::to_string(n) + ": " + what;
        return std::nullopt;
    };
    while (at <= text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(at, nl - at);
        at = nl + 1;
        // Blank lines and comments count too, so the number in a message matches the line in the
        // file.
        ++n;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto w = split(line);
        // Comments and blank lines are dropped before any other check, so they may stand ahead of
        // the header and after the end line.
        if (w.empty() || w[0][0] == '#') continue;
        if (!sawHeader) {
            int version = 0;
            if (w.size() != 2 || w[0] != kMagic || !number(w[1], version))
                return fail("not a journal (it starts with \"" + std::string(kMagic) + " VERSION\")");
            if (version != kJournalVersion)
                return fail("journal version " + std::to_string(version) + "; this build reads version " +
                            std::to_string(kJournalVersion));
            sawHeader = true;
            continue;
        }
        if (ended) return fail("nothing may follow the end line");
        if (w[0] == "option") {
            if (w.size() < 3) return fail("option needs a name and a value");
            std::string value(rest(line, 2));
            if (w[1] == "device-lang")
                j.deviceLang = value;
            else if (w[1] == "os")
                j.os = value;
            else if (w[1] == "ads")
                j.ads = value;
            else
                return fail("unknown option \"" + std::string(w[1]) + "\"");
            continue;
        }
        if (w[0] == "store") {
            if (w.size() < 3 || !FileStorage::validName(std::string(w[1])))
                return fail("store needs a name and its text");
            // Parsing without exceptions gives a discarded value on bad input. The stored text is
            // itself often JSON, wrapped once more as a string, so this one step gives it back
            // unchanged.
            auto v = nlohmann::json::parse(rest(line, 2), nullptr, false);
            if (v.is_discarded() || !v.is_string()) return fail("a store's text is one JSON string");
            j.stores.push_back({std::string(w[1]), v.get<std::string>()});
            continue;
        }
        if (w[0] == "wallclock") {
            double ms = 0;
            std::string text(w.size() == 2 ? w[1] : std::string_view());
            char* end = nullptr;
            if (w.size() == 2) ms = std::strtod(text.c_str(), &end);
            // `end` stays null when the word count is wrong, and a word with anything left after
            // the number is refused.
            if (w.size() != 2 || !end || *end || !std::isfinite(ms))
                return fail("wallclock takes milliseconds");
            j.wallClock.push_back(ms);
            continue;
        }
        if (w[0] == "end") {
            if (w.size() != 2 || !number(w[1], j.end) || j.end > kMaxJournalFrame)
                return fail("end takes the frame the run ended on");
            // Compares with the last launch only, as a relaunch sets `last` back to 0.
            if (j.end < last) return fail("the end comes before the last entry's frame");
            ended = true;
            continue;
        }
        JournalEntry e;
        e.line = n;
        if (!number(w[0], e.frame)) return fail("\"" + std::string(w[0]) + "\" is not a frame number");
        // Four years of play at 24 frames a second: a larger number is damage, and playing up to
        // it would never end.
        if (e.frame > kMaxJournalFrame)
            return fail("frame " + std::to_string(e.frame) + " is past " + std::to_string(kMaxJournalFrame));
        if (e.frame < last)
            return fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(last));
        if (w.size() < 2) return fail("a frame number needs what came on it");
        if (w[1] == "relaunch") {
            if (w.size() != 2) return fail("relaunch takes nothing more");
            e.kind = JournalEntry::Kind::Relaunch;
            j.entries.push_back(e);
            // The next launch counts its frames from 0 again, so without this its first entries
            // would look out of order.
            last = 0;
            continue;
        }
        const Name* name = nullptr;
        for (const Name& k : kNames)
            if (w[1] == k.word) name = &k;
        if (!name) return fail("unknown entry \"" + std::string(w[1]) + "\"");
        e.input.kind = name->kind;
        // Handled before the word count below, because a pasted text with blanks splits into any
        // number of words.
        if (name->kind == InputEvent::Kind::TextIn) {
            auto v = nlohmann::json::parse(rest(line, 2), nullptr, false);
            if (v.is_discarded() || !v.is_string()) return fail("text takes one JSON string");
            e.input.text = v.get<std::string>();
            j.entries.push_back(e);
            last = e.frame;
            continue;
        }
        bool pointer =
            name->kind == InputEvent::Kind::PointerDown || name->kind == InputEvent::Kind::PointerUp;
        // Counts the frame and the word as well: "12 down 480.5 270" is 4, "40 key 16777238" is 3
        // and "12 delivered" is 2. The message takes those two off again.
        size_t want = pointer ? 4 : name->kind == InputEvent::Kind::Key ? 3 : 2;
        if (w.size() != want)
            return fail(std::string(name->word) + " takes " + std::to_string(want - 2) + " values");
        if (pointer && (!coordinate(w[2], e.input.x) || !coordinate(w[3], e.input.y)))
            return fail("a pointer needs two stage coordinates");
        if (name->kind == InputEvent::Kind::Key && !number(w[2], e.input.keyCode))
            return fail("a key needs its code");
        j.entries.push_back(e);
        last = e.frame;
    }
    if (!sawHeader) {
        error = "not a journal: it is empty";
        return std::nullopt;
    }
    // If the last entry is a relaunch, this gives 0.
    if (!ended) j.end = last; // cut short (a crash): it ends with its last entry
    return j;
}

// A file that cannot be opened only sets m_error; recording goes on in memory. Options left empty
// are written with the values that stand in for them here, so that a replay on another machine
// gets the same ones.
JournalRecorder::JournalRecorder(const HostOptions& options, Platform& platform, const std::string& path)
    : m_platform(platform) {
    if (!path.empty()) {
        m_file = std::fopen(path.c_str(), "w");
        if (!m_file) m_error = "cannot write the journal " + path + ": " + std::strerror(errno);
    }
    add(std::string(kMagic) + " " + std::to_string(kJournalVersion));
    add("option device-lang " +
        (options.deviceLang.empty() ? platform.deviceLanguage() : options.deviceLang));
    add("option os " + (options.os.empty() ? platform.osDescription() : options.os));
    add("option ads " + (options.ads.empty() ? ServicesConfig{}.adMode : options.ads));
}

JournalRecorder::~JournalRecorder() {
    // Only this recorder's own text is taken away, so one that took over later keeps its crash
    // journal. The handlers stay installed but find nothing to write.
    if (g_crashText == &m_text) g_crashText = nullptr;
    if (m_file) std::fclose(m_file);
}

// Takes one line without its line break; callers put free text through JSON, which escapes any
// break inside it. Lines after the end line are dropped, since the reader would refuse them.
void JournalRecorder::add(const std::string& line) {
    if (m_finished) return;
    m_text += line;
    m_text += '\n';
    if (m_file) {
        std::fputs(line.c_str(), m_file);
        std::fputc('\n', m_file);
        // Hands each line to the system at once; text still in the stream's buffer would be lost
        // if the process died.
        std::fflush(m_file);
    }
}

void JournalRecorder::attach(Player& player) {
    // A replay puts every store's first text in storage before it starts: what a store held when
    // it first opened is what storage held at the start, as nothing but the game writes it.
    player.stores().setOpenObserver([this](const std::string& name) {
        // The set lasts across relaunches, as a later launch would find what the run itself had
        // written. A store with no record is marked as well, so its first saved text is not taken
        // for a starting one.
        if (!m_storesSeen.insert(name).second) return;
        if (auto text = m_platform.storageRead(name))
            add("store " + name + " " +
                nlohmann::json(*text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    });
    // Both observers hold this recorder's address, so it must live as long as the player can call
    // them. The line is the frame, the word and that kind's values, with bytes that are not valid
    // UTF-8 replaced instead of making dump throw.
    player.setInputObserver([this](const InputEvent& e, uint64_t frame) {
        std::string line = std::to_string(frame) + " ";
        for (const Name& k : kNames)
            if (k.kind == e.kind) line += k.word;
        if (e.kind == InputEvent::Kind::PointerDown || e.kind == InputEvent::Kind::PointerUp)
            line += " " + exact(e.x) + " " + exact(e.y);
        else if (e.kind == InputEvent::Kind::Key)
            line += " " + std::to_string(e.keyCode);
        else if (e.kind == InputEvent::Kind::TextIn)
            line +=
                " " + nlohmann::json(e.text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        add(line);
    });
}

// The line carries no frame: readings are matched by their order alone. Seventeen digits bring
// back the same double.
double JournalRecorder::readWallClock() {
    using namespace std::chrono;
    double ms =
        static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", ms);
    add(std::string("wallclock ") + buf);
    return ms;
}

// `frame` belongs to the launch that ends; entries after this line count from 0.
void JournalRecorder::relaunch(uint64_t frame) { add(std::to_string(frame) + " relaunch"); }

// The end line has to go in before m_finished is set, because add ignores everything after that.
// Clearing m_file keeps the destructor from closing it twice.
void JournalRecorder::finish(uint64_t frame) {
    add("end " + std::to_string(frame));
    m_finished = true;
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

// Changes nothing in the recorder, so recording can go on afterwards; the end line exists only in
// the copy written here.
std::string JournalRecorder::writeTo(const std::string& path, uint64_t frame) const {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return "cannot write " + path + ": " + std::strerror(errno);
    std::string t = text(frame);
    bool ok = std::fwrite(t.data(), 1, t.size(), f) == t.size();
    // fclose comes first so that it runs even after a short write. It also reports a failure to
    // write out what was still buffered.
    ok = std::fclose(f) == 0 && ok;
    return ok ? std::string() : "cannot write " + path + ": " + std::strerror(errno);
}

// The path must fit with its closing zero, at most 4095 characters; a longer one changes nothing.
// Path and text are set before the handlers go in, so a signal finds both ready. The handler
// follows a pointer to m_text, hence a recorder must stay where it is.
void JournalRecorder::writeOnCrash(const std::string& path) {
    if (path.size() >= sizeof g_crashPath) return;
    std::memcpy(g_crashPath, path.c_str(), path.size() + 1);
    g_crashText = &m_text;
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, writeJournalAndDie);
}

// A finished journal already has its end line, and then `frame` is ignored.
std::string JournalRecorder::text(uint64_t frame) const {
    return m_finished ? m_text : m_text + "end " + std::to_string(frame) + "\n";
}

} // namespace mg
