#include "content/values.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string>

namespace mg::content {

namespace {

// Content is hand-written or generated, never deep; anything deeper is a mistake (and a copy of
// it would recurse without end).
constexpr int kMaxDepth = 128;

// Builds the tree as nlohmann's own reader does, but stops at kMaxDepth and reports a problem
// without throwing (the browser build runs with exceptions off).
class BoundedReader : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
    using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;

  public:
    explicit BoundedReader(nlohmann::json& out) : Base(out, false) {}
    std::string problem;
    bool start_object(std::size_t n) { return deeper() && Base::start_object(n); }
    bool end_object() { return --m_depth, Base::end_object(); }
    bool start_array(std::size_t n) { return deeper() && Base::start_array(n); }
    bool end_array() { return --m_depth, Base::end_array(); }
    bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception& e) {
        if (problem.empty()) problem = std::string("not valid JSON: ") + e.what();
        return Base::parse_error(at, token, e);
    }

  private:
    bool deeper() {
        if (++m_depth <= kMaxDepth) return true;
        problem = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    int m_depth = 0;
};

} // namespace

std::optional<nlohmann::json> parseContent(const std::string& text, std::string& problem) {
    nlohmann::json out;
    BoundedReader reader(out);
    if (nlohmann::json::sax_parse(text.begin(), text.end(), &reader) && problem.empty()) return out;
    problem = reader.problem.empty() ? "not valid JSON" : reader.problem;
    return std::nullopt;
}

bool parseColor(const nlohmann::json& v, Color& c) {
    if (!v.is_string()) return false;
    std::string s = v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    auto hex = [&](size_t i) -> int {
        int out = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char ch = s[k];
            int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                    : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                               : -1;
            if (d < 0) return -1;
            out = out * 16 + d;
        }
        return out;
    };
    int r = hex(1), g = hex(3), b = hex(5), a = s.size() == 9 ? hex(7) : 255;
    if (r < 0 || g < 0 || b < 0 || a < 0) return false;
    c = Color{uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
    return true;
}

bool parseLang(const nlohmann::json& v, TextStyle& st) {
    if (!v.is_string()) return false;
    std::string s = v.get<std::string>();
    if (s.empty() || s.size() >= sizeof st.lang) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    std::copy(s.begin(), s.end(), st.lang);
    st.lang[s.size()] = 0;
    return true;
}

bool parseAlign(const nlohmann::json& v, Align& a) {
    if (!v.is_string()) return false;
    std::string s = v.get<std::string>();
    if (s == "left")
        a = Align::Left;
    else if (s == "center")
        a = Align::Center;
    else if (s == "right")
        a = Align::Right;
    else if (s == "start")
        a = Align::Start;
    else
        return false;
    return true;
}

std::string whole(const nlohmann::json& v, long long lo, long long hi, int& out) {
    std::string range = "from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (!v.is_number_integer()) return "must be a whole number " + range;
    // Non-negative numbers come as unsigned; neither kind is converted before it is known to fit.
    long long x = 0;
    bool inside = false;
    if (v.is_number_unsigned()) {
        unsigned long long u = v.get<unsigned long long>();
        inside = hi >= 0 && u <= static_cast<unsigned long long>(hi);
        if (inside) x = static_cast<long long>(u);
    } else {
        x = v.get<long long>();
        inside = x <= hi;
    }
    inside = inside && x >= lo;
    if (!inside) return "is out of range: " + v.dump() + " is not " + range;
    out = static_cast<int>(x);
    return {};
}

bool real(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

} // namespace mg::content
