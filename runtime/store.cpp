/*
 * Keeps each named record in memory as an ordered JSON object, read from storage when its store is
 * built. Changes touch only that copy and raise a dirty flag; flush writes the whole record and
 * lowers the flag once the platform reports success. StoreManager owns the stores, so callers
 * using the same name share one record and one flag.
 */
#include "runtime/store.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "runtime/platform.h"
#include "runtime/trace.h"

namespace mg {

struct LocalStore::Data {
    nlohmann::ordered_json obj = nlohmann::ordered_json::object();
};

LocalStore::LocalStore(Platform& platform, std::string name)
    : m_platform(platform), m_name(std::move(name)), m_data(std::make_unique<Data>()) {
    std::optional<std::string> text = m_platform.storageRead(m_name);
    if (!text) return;
    std::string problem;
    // Parsed without exceptions: the browser build runs with exception catching off.
    auto j = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (j.is_discarded())
        problem = text->empty() ? "it is empty" : "it is not valid JSON";
    else if (j.is_object())
        m_data->obj = std::move(j);
    else
        problem = "it holds JSON but not an object";
    if (problem.empty()) return;
    // Done while loading, before any flush can write the new record under the same name.
    std::string kept = m_platform.storageKeepAside(m_name);
    m_platform.debugOutput(
        "Local store \"" + m_name + "\" could not be read (" + problem + "); " +
        (kept.empty() ? std::string("it could not be kept aside") : "kept aside as " + kept) +
        "; starting from an empty record");
}

LocalStore::~LocalStore() = default;

bool LocalStore::hasValue(const std::string& field) const {
    auto it = m_data->obj.find(field);
    return it != m_data->obj.end() && !it->is_null();
}

double LocalStore::number(const std::string& field) const {
    auto it = m_data->obj.find(field);
    if (it == m_data->obj.end() || !it->is_number()) return std::numeric_limits<double>::quiet_NaN();
    return it->get<double>();
}

void LocalStore::setNumber(const std::string& field, double value) {
    // A missing field is created here as null, so the null test below covers new fields too.
    // Setting not-a-number on one leaves a null, which hasValue reports as no value.
    auto& slot = m_data->obj[field];
    if (std::isnan(value) || std::isinf(value)) {
        // Arithmetic on a stored value that is not a number gives not-a-number; the stored value
        // is kept as it is rather than replaced by a null.
        if (!slot.is_null() && !slot.is_number()) return;
        slot = nullptr;
    } else if (value == std::floor(value) && std::fabs(value) < 9e15) {
        // The 9e15 bound lies under 2^53, so the cast is exact and fits: 3.0 is stored as 3, while
        // 2.5 stays a double.
        slot = static_cast<int64_t>(value);
    } else {
        slot = value;
    }
    m_dirty = true;
}

std::vector<std::string> LocalStore::fieldNames() const {
    std::vector<std::string> out;
    for (auto& [k, v] : m_data->obj.items())
        out.push_back(k);
    return out;
}

std::string LocalStore::serialize() const { return m_data->obj.dump(); }

bool LocalStore::replaceWith(const std::string& objectText) {
    auto j = nlohmann::ordered_json::parse(objectText, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    m_data->obj = std::move(j);
    m_dirty = true;
    return true;
}

bool LocalStore::flush() {
    bool ok = m_platform.storageWrite(m_name, serialize());
    // After a failed write the flag stays up, so the next flushIfChanged tries again.
    if (ok) m_dirty = false;
    return ok;
}

void LocalStore::flushIfChanged() {
    if (m_dirty) flush();
}

LocalStore& StoreManager::getLocal(const std::string& name) {
    // A new name gets an empty pointer, filled on the next line. Entries are not erased, so the
    // returned reference lasts as long as the manager.
    auto& slot = m_stores[name];
    if (!slot) slot = std::make_unique<LocalStore>(m_platform, name);
    return *slot;
}

LocalStore* StoreManager::find(const std::string& name) const {
    auto it = m_stores.find(name);
    return it == m_stores.end() ? nullptr : it->second.get();
}

void StoreManager::flushAllChanged() {
    for (auto& [name, s] : m_stores)
        s->flushIfChanged();
}

} // namespace mg
