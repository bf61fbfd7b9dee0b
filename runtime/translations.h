// The content's words in other languages: for each language, the text as the content writes it
// (its English source) and what to show instead. The loader fills it; a frame's texts are looked
// up as they are drawn, so a text follows the player's language wherever it stands.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mg {

class Translations {
  public:
    void add(std::string_view language, std::string_view source, std::string_view text);
    // The translation of `source` into `language`; empty when there is none.
    std::string_view find(std::string_view language, std::string_view source) const;
    // How many texts a language has (0 for a language the content does not translate into).
    size_t count(std::string_view language) const;

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Table = std::unordered_map<std::string, std::string, Hash, std::equal_to<>>;
    std::unordered_map<std::string, Table, Hash, std::equal_to<>> m_languages;
};

// Whether a language reads from right to left ("ar", ...).
bool isRightToLeft(std::string_view language);

} // namespace mg
