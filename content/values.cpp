/*
 * Turns JSON strings from content into colours, language codes and alignments. Each parser returns
 * false for a wrong type or form and writes its output only once the value is fully accepted, so a
 * failed call leaves the caller's value unchanged.
 */
#include "content/values.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace mg::content {

bool parseColor(const nlohmann::json& v, Color& c) {
    if (!v.is_string()) return false;
    std::string s = v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Two hex digits from i as 0 to 255, or -1. The length check above keeps both reads inside the
    // string. "#ff8000" gives 255, 128, 0 and, having no alpha digits, an alpha of 255.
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
    // The >= leaves one byte of lang for the terminating zero.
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

} // namespace mg::content
