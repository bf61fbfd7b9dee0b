// The sixteen interface languages, in the fixed order of the language buttons (langBtn1 is "en",
// langBtn16 "zh-TW"). The caption clips pick entries of their translation lists by this index.
#pragma once
#include <array>
#include <string_view>

namespace mg {

inline constexpr std::array<std::string_view, 16> kLanguageCodes = {
    "en", "pt", "zh-CN", "es", "tr", "ar", "de", "fr", "it", "ru", "th", "id", "vi", "ja", "ko", "zh-TW"};

// The index of a code in the list, or -1 when the code is not one of the sixteen.
constexpr int languageIndex(std::string_view code) {
    for (size_t i = 0; i < kLanguageCodes.size(); ++i)
        if (kLanguageCodes[i] == code) return static_cast<int>(i);
    return -1;
}

} // namespace mg
