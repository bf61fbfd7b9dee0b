// Reading the small values content files share: colours, languages, alignments.
#pragma once
#include <nlohmann/json.hpp>

#include "runtime/clipdef.h"

namespace mg::content {

// "#rrggbb" or "#rrggbbaa".
bool parseColor(const nlohmann::json& v, Color& c);
// A language code of letters, digits and '-', such as "ja" or "zh-TW".
bool parseLang(const nlohmann::json& v, TextStyle& st);
// "left", "center" or "right".
bool parseAlign(const nlohmann::json& v, Align& a);

} // namespace mg::content
