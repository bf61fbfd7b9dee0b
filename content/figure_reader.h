// Reading stick figures: the rig's keys on a figure shape (pose, single joints, face, facing,
// squash), costume parts and props on bones, characters, and the content's own poses.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/art_reader.h"
#include "runtime/rig.h"

namespace mg::content {

class FigureReader {
  public:
    FigureReader(ArtContext& cx, std::string where) : m_cx(cx), m_where(std::move(where)) {}
    // A figure's own key on the shape (face, flip, squash, blink, headFill, character, wear, hold);
    // false when `k` is not one.
    bool shapeKey(const std::string& k, const nlohmann::json& v);
    // What takes the figure's names inside its keys (pose, face, flip, squash, a bone's angle).
    ExtraKey keyReader();
    // Resolves poses, faces and parts into the shape's FigureDef.
    void finish(Shape& sh);

  private:
    struct KeyValues {
        std::vector<std::pair<std::string, nlohmann::json>> values;
        std::string at;
    };
    void error(std::string msg) { m_cx.errors->push_back(std::move(msg)); }
    const RigPose* pose(const std::string& name, const std::string& at);
    void parts(const nlohmann::json& v, bool hold, const std::string& key);

    ArtContext& m_cx;
    std::string m_where;
    std::vector<KeyValues> m_keys;
    std::vector<std::pair<std::string, nlohmann::json>> m_still;
    std::vector<FigurePart> m_parts;
    const CharacterDef* m_character = nullptr;
};

// One costume part or prop: an object with `bone` (for props default "handFront"), `behind`,
// `symbol` and the keys of a symbol shape.
bool readPart(ArtContext& cx, const nlohmann::json& v, bool hold, const std::string& where, FigurePart& out);
// A character's look: stroke, width, headFill, face, blink, wear, hold.
bool readCharacter(ArtContext& cx, const std::string& name, const nlohmann::json& v, const std::string& where,
                   CharacterDef& out);
// A pose: bone angles, optionally from a `base` pose, or a `cycle` with `keys` of angles.
bool readPose(ArtContext& cx, const std::string& name, const nlohmann::json& v, const std::string& where,
              RigPose& out);

} // namespace mg::content
