// Reading art from content files: shapes, their keys and easings, paths, groups, symbols placed
// in art, and the motion keys of placements. Messages name the file, the clip or symbol, the
// shape (art[2].art[0]), the key's frame and the key.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/clipdef.h"

namespace mg::content {

struct ArtContext {
    std::vector<std::string>* errors;
    // The symbol of that name, built on demand; null with `error` set when there is none or it
    // cannot be built.
    std::function<const SymbolDef*(const std::string& name, std::string& error)> symbol;
    // A pose (the content's or the rig's own) and a character, likewise; null when missing.
    std::function<const RigPose*(const std::string& name, std::string& error)> pose;
    std::function<const CharacterDef*(const std::string& name, std::string& error)> character;
    int depth = 0; // of groups, to refuse art nested past reason
};

// `list` must be an array of shapes; each is read with `where` + "[i]" in its messages.
void readArt(ArtContext& cx, const nlohmann::json& list, const std::string& where, std::vector<Shape>& out);
// One shape; false (with an error) when it is not usable.
bool readShape(ArtContext& cx, const nlohmann::json& s, const std::string& where, Shape& out);

// Reads "keys": each key repeats what it does not name from the key before, the first from
// `initial`. Names no shape key has go to `extra` (key index, name, value, the key's place for
// messages), which says whether it took them.
using ExtraKey = std::function<bool(size_t, const std::string&, const nlohmann::json&, const std::string&)>;
bool readKeys(const nlohmann::json& v, const std::string& where, const ShapeKey& initial,
              std::vector<ShapeKey>& keys, std::vector<std::string>& errors, const ExtraKey& extra = {});

// A placement's key `k` for its motion (rot, px, py, alpha, keys). False when the key is not one
// of them; true when it is (any mistake is in `errors`).
bool readPlacementMotion(Placement& pl, const std::string& k, const nlohmann::json& v,
                         const std::string& where, std::vector<std::string>& errors);
// After all of a placement's keys `p`: turns its still values into `at`, or checks its keys.
void finishPlacementMotion(Placement& pl, const nlohmann::json& p, const std::string& where,
                           std::vector<std::string>& errors);

} // namespace mg::content
