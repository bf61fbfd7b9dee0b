/*
 * Holds one table of source text to translation per language and tells which languages read right
 * to left.
 */
#include "runtime/translations.h"

#include <array>

namespace mg {

void Translations::add(std::string_view language, std::string_view source, std::string_view text) {
    auto lang = m_languages.find(language);
    if (lang == m_languages.end()) lang = m_languages.emplace(std::string(language), Table{}).first;
    // Adding the same source again replaces the earlier text.
    lang->second.insert_or_assign(std::string(source), std::string(text));
}

std::string_view Translations::find(std::string_view language, std::string_view source) const {
    auto lang = m_languages.find(language);
    if (lang == m_languages.end()) return {};
    auto it = lang->second.find(source);
    // The view points into the stored string, so it must not be kept across an add that replaces
    // this entry.
    return it == lang->second.end() ? std::string_view() : std::string_view(it->second);
}

size_t Translations::count(std::string_view language) const {
    auto lang = m_languages.find(language);
    return lang == m_languages.end() ? 0 : lang->second.size();
}

bool isRightToLeft(std::string_view language) {
    // The primary subtag decides: "ar", "ar-EG", ...
    const std::string_view primary = language.substr(0, language.find('-'));
    // A tag without a hyphen is compared whole. Matching is case-sensitive, so "ar-EG" matches
    // through "ar" but "AR" does not.
    constexpr std::array<std::string_view, 5> rtl = {"ar", "he", "fa", "ur", "yi"};
    for (std::string_view r : rtl)
        if (primary == r) return true;
    return false;
}

} // namespace mg
