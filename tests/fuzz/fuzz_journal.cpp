// The journal reader on any bytes: a journal or a message naming the line, never a crash; what
// it accepts (when short) plays on the game without a crash either.
#include <cstdint>
#include <string>

#include "hosts/common/journal.h"
#include "hosts/headless/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mg::GameHarness* h = [] {
        mg::HostOptions o;
        o.headless = true;
        return new mg::GameHarness(o);
    }();
    std::string error;
    auto journal = mg::readJournal(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!journal) return 0;
    // Long journals are long to play, not wrong: only short ones are played here.
    uint64_t frames = journal->end;
    for (auto& e : journal->entries)
        frames += e.kind == mg::JournalEntry::Kind::Relaunch ? e.frame : 0;
    if (frames > 2000 || journal->entries.size() > 200) return 0;
    h->relaunch();
    h->replay(*journal);
    return 0;
}
