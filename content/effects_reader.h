// Reading effects: particle shapes, and the shakes and flashes of a clip, with the limit on
// flashing checked as the clip loads.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/clipdef.h"
#include "runtime/effects.h"

namespace mg::content {

class ParticleReader {
  public:
    explicit ParticleReader(std::string where) : m_where(std::move(where)) {}
    // A key of a particles shape (effect, count, life, ...); false when `k` is not one.
    bool shapeKey(const std::string& k, const nlohmann::json& v, std::vector<std::string>& errors);
    // Builds the shape's ParticleDef: the named effect's values, then the shape's own.
    void finish(Shape& sh, std::vector<std::string>& errors);

  private:
    std::string m_where;
    std::vector<std::pair<std::string, nlohmann::json>> m_values;
};

// A clip's "shake" or "flash"; false when `k` is neither.
bool readClipEffects(ClipDef& def, const std::string& k, const nlohmann::json& v, const std::string& where,
                     std::vector<std::string>& errors);
// Refuses a clip that would flash more than three times in a second.
void checkFlashRate(const ClipDef& def, float fps, const std::string& where,
                    std::vector<std::string>& errors);

} // namespace mg::content
