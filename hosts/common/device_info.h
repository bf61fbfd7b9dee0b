// What a device tells about itself, in the forms the game expects: the language code from a BCP 47
// tag (navigator.language, a desktop locale) and the operating system's description from a browser
// user agent. Plain C++ with no platform calls, so the native tests check it.
#pragma once
#include <cctype>
#include <string>
#include <vector>

namespace mg::device {

namespace detail {

inline std::vector<std::string> splitTag(const std::string& tag) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : tag) {
        if (c == '-' || c == '_') {
            parts.push_back(cur);
            cur.clear();
        } else if (c == '.' || c == '@') {
            break; // "en_US.UTF-8", "de_DE@euro": an encoding or modifier ends the tag
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

inline std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

inline bool allAlpha(const std::string& s) {
    for (char c : s)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

inline bool allDigit(const std::string& s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

} // namespace detail

// A BCP 47 tag ("pt-BR", "zh-Hant-HK", "es-419") as the game's language code: the primary
// subtag, except Chinese, which keeps its region ("zh-HK"); with a script and no region, Hans
// gives "zh-CN" and Hant "zh-TW". Bare "zh" stays "zh". Nothing usable gives "en".
inline std::string languageFromTag(const std::string& tag) {
    auto parts = detail::splitTag(tag);
    std::string primary = detail::lower(parts[0]);
    if (!detail::allAlpha(primary) || primary.size() < 2 || primary.size() > 8) return "en";
    if (primary != "zh") return primary;
    std::string script, region;
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (script.empty() && region.empty() && p.size() == 4 && detail::allAlpha(p)) {
            script = detail::lower(p);
        } else if (region.empty() &&
                   ((p.size() == 2 && detail::allAlpha(p)) || (p.size() == 3 && detail::allDigit(p)))) {
            region = detail::upper(p);
            break;
        }
    }
    if (!region.empty()) return "zh-" + region;
    if (script == "hans") return "zh-CN";
    if (script == "hant") return "zh-TW";
    return "zh";
}

namespace detail {

// The run of characters from `from` that `keep` accepts.
template <class Pred> std::string takeWhile(const std::string& s, size_t from, Pred keep) {
    size_t end = from;
    while (end < s.size() && keep(s[end]))
        ++end;
    return s.substr(from, end - from);
}

inline bool versionChar(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '_';
}

inline std::string dotted(std::string v) {
    for (char& c : v)
        if (c == '_') c = '.';
    while (!v.empty() && v.back() == '.')
        v.pop_back();
    return v;
}

} // namespace detail

// The operating system's description from a user agent: "Linux Android 14" for Android (the
// kernel release is not in a user agent), "iPhone OS 17.2 iPhone" for iOS (with "iPad" or
// "iPod" as the model where the agent says so), "Windows 10", "Mac OS 10.15.7", "Linux x86_64".
inline std::string osFromUserAgent(const std::string& ua) {
    for (const char* model : {"iPhone", "iPad", "iPod"}) {
        size_t at = ua.find(std::string("(") + model);
        if (at == std::string::npos) continue;
        size_t close = ua.find(')', at);
        size_t os = ua.find(" OS ", at);
        std::string v = os != std::string::npos && os < close
                            ? detail::dotted(detail::takeWhile(ua, os + 4, detail::versionChar))
                            : "";
        return "iPhone OS " + (v.empty() ? std::string() : v + " ") + model;
    }
    if (size_t at = ua.find("Android"); at != std::string::npos) {
        size_t from = at + 7;
        while (from < ua.size() && ua[from] == ' ')
            ++from;
        std::string v = detail::dotted(detail::takeWhile(ua, from, detail::versionChar));
        return v.empty() ? "Linux Android" : "Linux Android " + v;
    }
    if (size_t at = ua.find("Windows NT "); at != std::string::npos) {
        static const std::pair<const char*, const char*> names[] = {
            {"10.0", "10"}, {"6.3", "8.1"}, {"6.2", "8"}, {"6.1", "7"}, {"6.0", "Vista"}, {"5.1", "XP"}};
        std::string nt = detail::dotted(detail::takeWhile(ua, at + 11, detail::versionChar));
        for (auto& [k, name] : names)
            if (nt == k) return std::string("Windows ") + name;
        return "Windows NT " + nt;
    }
    if (size_t at = ua.find("Mac OS X "); at != std::string::npos) {
        std::string v = detail::dotted(detail::takeWhile(ua, at + 9, detail::versionChar));
        return v.empty() ? "Mac OS" : "Mac OS " + v;
    }
    // "(X11; Linux x86_64)": the machine after "Linux"; ChromeOS is Linux underneath.
    for (const char* word : {"Linux", "CrOS"}) {
        size_t at = ua.find(word);
        if (at == std::string::npos) continue;
        size_t from = at + std::string(word).size();
        while (from < ua.size() && ua[from] == ' ')
            ++from;
        std::string arch = detail::takeWhile(
            ua, from, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
        return arch.empty() ? "Linux" : "Linux " + arch;
    }
    return "Unknown";
}

} // namespace mg::device
