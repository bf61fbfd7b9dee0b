#include "runtime/store.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "runtime/platform.h"
#include "runtime/trace.h"

namespace mg {

namespace {

std::string jsonString(const std::string& s) { return nlohmann::json(s).dump(); }

// Builds the fields of a record from the parser's events. Values inside a field are written
// straight out as compact JSON text, so no tree is built, nothing recurses and a name is found in
// constant time: the cost stays linear in the text whatever its shape.
class RecordReader {
  public:
    using json = nlohmann::json;
    explicit RecordReader(std::vector<RecordField>& fields) : m_fields(fields) {}
    std::string problem;

    bool null() { return scalar("null", 0, false, true); }
    bool boolean(bool b) { return scalar(b ? "true" : "false", 0, false, false); }
    bool number_integer(json::number_integer_t v) {
        return scalar(std::to_string(v), static_cast<double>(v), true, false);
    }
    bool number_unsigned(json::number_unsigned_t v) {
        return scalar(std::to_string(v), static_cast<double>(v), true, false);
    }
    bool number_float(json::number_float_t v, const json::string_t& token) {
        return scalar(token, v, true, false);
    }
    bool string(json::string_t& s) { return scalar(jsonString(s), 0, false, false); }
    bool binary(json::binary_t&) { return false; }

    bool start_object(std::size_t) { return open('{'); }
    bool end_object() { return close('}'); }
    bool start_array(std::size_t) { return open('['); }
    bool end_array() { return close(']'); }

    bool key(json::string_t& k) {
        if (m_open.empty()) { // a name of the record itself
            m_name = k;
            return true;
        }
        comma();
        m_text += jsonString(k);
        m_text += ':';
        m_afterKey = true;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        if (problem.empty()) problem = "it is not valid JSON";
        return false;
    }

  private:
    // Nesting of the record: the record's own object is level 1, a field's array or object is 2.
    int level() const { return m_inRecord ? 2 + static_cast<int>(m_open.size()) : 1; }

    bool open(char bracket) {
        if (!m_inRecord) {
            if (bracket != '{') return notAnObject();
            m_inRecord = true;
            return true;
        }
        if (level() > kMaxRecordDepth) {
            problem = "it is nested deeper than " + std::to_string(kMaxRecordDepth) + " levels";
            return false;
        }
        comma();
        m_text += bracket;
        m_open.push_back(true);
        return true;
    }

    bool close(char bracket) {
        if (m_open.empty()) { // the record's own object ends
            m_inRecord = false;
            return true;
        }
        m_text += bracket;
        m_open.pop_back();
        if (m_open.empty()) {
            commit(std::move(m_text), 0, false, false);
            m_text.clear();
        }
        return true;
    }

    bool scalar(std::string text, double number, bool isNumber, bool isNull) {
        if (!m_inRecord) return notAnObject();
        if (m_open.empty()) {
            commit(std::move(text), number, isNumber, isNull);
            return true;
        }
        comma();
        m_text += text;
        return true;
    }

    // Before a value or a name inside a field's value: a comma unless it is the first one, or the
    // value that follows a name.
    void comma() {
        if (m_open.empty()) return;
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (!m_open.back()) m_text += ',';
        m_open.back() = false;
    }

    void commit(std::string text, double number, bool isNumber, bool isNull) {
        auto [it, added] = m_index.try_emplace(m_name, m_fields.size());
        if (added) m_fields.push_back({m_name, {}, 0, false, false});
        RecordField& f = m_fields[it->second];
        f.json = std::move(text);
        f.number = number;
        f.isNumber = isNumber;
        f.isNull = isNull;
    }

    bool notAnObject() {
        problem = "it holds JSON but not an object";
        return false;
    }

    std::vector<RecordField>& m_fields;
    std::unordered_map<std::string, size_t> m_index;
    std::string m_name, m_text;
    std::vector<bool> m_open; // per open bracket inside a field: nothing written in it yet
    bool m_inRecord = false, m_afterKey = false;
};

} // namespace

bool readRecord(std::string_view text, std::vector<RecordField>& fields, std::string& problem) {
    fields.clear();
    if (text.size() > kMaxRecordBytes) {
        problem = "it is larger than " + std::to_string(kMaxRecordBytes / 1024) + " KB";
        return false;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        problem = "it is empty";
        return false;
    }
    RecordReader reader(fields);
    // Parsed without exceptions: the browser build runs with exception catching off.
    bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
    if (ok) return true;
    problem = reader.problem.empty() ? "it is not valid JSON" : reader.problem;
    fields.clear();
    return false;
}

std::string recordNumber(double value) {
    if (value == 0) return "0";
    if (value == std::floor(value) && std::isfinite(value)) {
        // Every whole double has an exact decimal form without a fraction.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return buf;
    }
    return nlohmann::json(value).dump();
}

struct LocalStore::Data {
    std::vector<RecordField> fields;
    std::unordered_map<std::string, size_t> index;

    void reindex() {
        index.clear();
        index.reserve(fields.size());
        for (size_t i = 0; i < fields.size(); ++i)
            index.emplace(fields[i].name, i);
    }
};

LocalStore::LocalStore(Platform& platform, std::string name)
    : m_platform(platform), m_name(std::move(name)), m_data(std::make_unique<Data>()) {
    StoredText stored = m_platform.storageLoad(m_name);
    std::string problem = stored.refused;
    if (problem.empty()) {
        if (!stored.text) return;
        if (readRecord(*stored.text, m_data->fields, problem)) {
            m_data->reindex();
            return;
        }
    }
    std::string kept = m_platform.storageKeepAside(m_name);
    m_platform.debugOutput(
        "Local store \"" + m_name + "\" could not be read (" + problem + "); " +
        (kept.empty() ? std::string("it could not be kept aside") : "kept aside as " + kept) +
        "; starting from an empty record");
}

LocalStore::~LocalStore() = default;

RecordField* LocalStore::find(const std::string& field) const {
    auto it = m_data->index.find(field);
    return it == m_data->index.end() ? nullptr : &m_data->fields[it->second];
}

bool LocalStore::hasValue(const std::string& field) const {
    const RecordField* f = find(field);
    return f && !f->isNull;
}

double LocalStore::number(const std::string& field) const {
    const RecordField* f = find(field);
    return f && f->isNumber ? f->number : std::numeric_limits<double>::quiet_NaN();
}

void LocalStore::setNumber(const std::string& field, double value) {
    RecordField* f = find(field);
    bool finite = std::isfinite(value);
    // Arithmetic on a stored value that is not a number gives not-a-number; the stored value is
    // kept as it is rather than replaced by a null.
    if (!finite && f && !f->isNull && !f->isNumber) return;
    if (!f) {
        m_data->index.emplace(field, m_data->fields.size());
        m_data->fields.push_back({field, {}, 0, false, false});
        f = &m_data->fields.back();
    }
    f->json = finite ? recordNumber(value) : "null";
    f->number = finite ? value : 0;
    f->isNumber = finite;
    f->isNull = !finite;
    m_dirty = true;
}

std::optional<std::string> LocalStore::valueJson(const std::string& field) const {
    const RecordField* f = find(field);
    if (!f) return std::nullopt;
    return f->json;
}

std::vector<std::string> LocalStore::fieldNames() const {
    std::vector<std::string> out;
    out.reserve(m_data->fields.size());
    for (auto& f : m_data->fields)
        out.push_back(f.name);
    return out;
}

std::string LocalStore::serialize() const {
    std::string out = "{";
    for (auto& f : m_data->fields) {
        if (out.size() > 1) out += ',';
        out += jsonString(f.name);
        out += ':';
        out += f.json;
    }
    out += '}';
    return out;
}

bool LocalStore::replaceWith(const std::string& objectText) {
    // Read with the same bounds as a stored record: what replaces it must load again next time.
    std::vector<RecordField> fields;
    std::string problem;
    if (!readRecord(objectText, fields, problem)) return false;
    m_data->fields = std::move(fields);
    m_data->reindex();
    m_dirty = true;
    return true;
}

bool LocalStore::flush() {
    bool ok = m_platform.storageWrite(m_name, serialize());
    if (ok) m_dirty = false;
    return ok;
}

void LocalStore::flushIfChanged() {
    if (m_dirty) flush();
}

LocalStore& StoreManager::getLocal(const std::string& name) {
    auto& slot = m_stores[name];
    if (!slot) {
        if (m_openObserver) m_openObserver(name);
        slot = std::make_unique<LocalStore>(m_platform, name);
    }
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
