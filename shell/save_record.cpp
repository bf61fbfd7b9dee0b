/*
 * Keeps the game's numbers in a local store that it borrows and does not own. open must come
 * first: until then get gives not-a-number, and writes, initialise and flush do nothing.
 * initialise and clearAll walk the same name list, so both cover the same 64 fields.
 */
#include "shell/save_record.h"

#include <cmath>

#include "runtime/store.h"

namespace mg {

// Joined once, on the first call, from the five groups: 2 + 40 + 11 + 3 + 8 = 64. A name added to
// a group needs a larger array here and in the header, or the loops write past its end.
const std::array<std::string_view, 64>& saveFieldNames() {
    static const std::array<std::string_view, 64> all = [] {
        std::array<std::string_view, 64> a{};
        size_t i = 0;
        for (auto f : kFailCounterFields)
            a[i++] = f;
        for (auto f : kFailFlagFields)
            a[i++] = f;
        for (auto f : kMedalFlagFields)
            a[i++] = f;
        for (auto f : kSecretCounterFields)
            a[i++] = f;
        for (auto f : kPaintingFlagFields)
            a[i++] = f;
        return a;
    }();
    return all;
}

void SaveRecord::open(StoreManager& stores) { m_store = &stores.getLocal(kSaveStoreName); }

void SaveRecord::initialise() {
    if (!m_store) return;
    for (auto f : saveFieldNames()) {
        std::string k(f);
        // Missing or the empty value gets 0; anything else, 0 or an unexpected value, stands.
        if (!m_store->hasValue(k)) m_store->setNumber(k, 0);
    }
}

double SaveRecord::get(std::string_view field) const {
    if (!m_store) return std::nan("");
    return m_store->number(std::string(field));
}

void SaveRecord::set(std::string_view field, double value) {
    if (m_store) m_store->setNumber(std::string(field), value);
}

void SaveRecord::flush() {
    if (m_store) m_store->flush();
}

void SaveRecord::clearAll() {
    for (auto f : saveFieldNames())
        set(f, 0);
}

} // namespace mg
