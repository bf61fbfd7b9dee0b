// Reading the small values content files share: colours, languages, alignments, and numbers
// checked against their ranges.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "runtime/clipdef.h"

namespace mg::content {

// "#rrggbb" or "#rrggbbaa".
bool parseColor(const nlohmann::json& v, Color& c);
// A language code of letters, digits and '-', such as "ja" or "zh-TW".
bool parseLang(const nlohmann::json& v, TextStyle& st);
// "left", "center" or "right".
bool parseAlign(const nlohmann::json& v, Align& a);

// The text as JSON, read without exceptions (the browser build runs with them off) and no deeper
// than 128 levels; on failure, nothing, and `problem` says why ("not valid JSON: ...").
std::optional<nlohmann::json> parseContent(const std::string& text, std::string& problem);

// Frame numbers and counts: a million frames is over eleven hours at 24 frames a second.
inline constexpr long long kMaxFrame = 1000000;
inline constexpr long long kMaxDepthIndex = 1000000; // placement depths

// Empty when v is a whole number from lo to hi (then stored in out); otherwise what is wrong with
// it, to follow the key's name in a message ("is out of range: 5000000000 is not from 1 to ...").
// Nothing is converted before it is known to fit.
std::string whole(const nlohmann::json& v, long long lo, long long hi, int& out);
// A number that fits a float; false for anything else (a text, 1e300).
bool real(const nlohmann::json& v, float& out);

} // namespace mg::content
