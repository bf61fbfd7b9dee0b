// The store's reader on any bytes: it never crashes, and whatever it accepts it writes back in a
// form it reads again to the very same record.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/platform.h"
#include "runtime/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    mg::NullPlatform platform;
    platform.storage["Marrowgate"] = text;
    mg::LocalStore store(platform, "Marrowgate");
    // What the game does to a record: read numbers, change some, write it back.
    for (const char* f : {"totalfails", "uniquefails", "basket"}) {
        double v = store.number(f);
        if (!store.hasValue(f))
            store.setNumber(f, 0);
        else
            store.setNumber(f, v + 1);
    }
    std::string once = store.serialize();
    std::vector<mg::RecordField> back;
    std::string problem;
    if (!mg::readRecord(once, back, problem)) std::abort(); // the store wrote what it cannot read
    mg::NullPlatform again;
    again.storage["Marrowgate"] = once;
    mg::LocalStore reread(again, "Marrowgate");
    if (reread.serialize() != once) std::abort(); // a second round trip changed the record
    if (!again.traceLines.empty()) std::abort();
    return 0;
}
