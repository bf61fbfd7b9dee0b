// Clip definitions: the shared, immutable data of a timeline (frames, labels, placements, sounds
// and art). Loaded once from content; instances (Clip) hold the per-instance state.
#pragma once
#include <algorithm>
#include <climits>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/audio/music.h"
#include "runtime/audio/sound_def.h"
#include "runtime/ease.h"
#include "runtime/geometry.h"
#include "runtime/pathdata.h"
#include "runtime/translations.h"

namespace mg {

enum class PlacementKind { Clip, Button, Text };
// Start: the side its lines begin on in the text's language (right in Arabic, left in English),
// for narration and subtitles; the runtime settles it to Left or Right as it draws.
enum class Align { Left, Center, Right, Start };

struct TextStyle {
    float size = 20;
    Color color{20, 20, 20, 255};
    Align align = Align::Center;
    bool bold = false;
    // The language the text is written in ("ja", "zh-TW", ...), when the content says; empty:
    // the game's current language. Hosts pick faces by it (Han text looks different in each).
    char lang[8] = {};
};

// A keyframe of a shape, a group, a symbol or a placement. Between two keys each value moves
// from one to the other along the first key's easing; before the first key and after the last
// the nearest key holds. A key's geometry is drawn at (x, y), turned by `rot` degrees
// (clockwise) and scaled by (sx, sy) about the pivot (x + px, y + py).
struct ShapeKey {
    int frame = 1;
    float x = 0, y = 0, w = 0, h = 0; // Line: (x, y) to (x + w, y + h)
    float alpha = 1;
    float rot = 0, sx = 1, sy = 1;
    // The pivot, from (x, y); not a number: the middle of the box (w / 2, h / 2).
    float px = std::numeric_limits<float>::quiet_NaN(), py = std::numeric_limits<float>::quiet_NaN();
    Ease ease; // towards the next key
};
// Sets a style's language; false (and the style unchanged) when the code does not fit.
inline bool setTextLanguage(TextStyle& style, std::string_view code) {
    if (code.size() >= sizeof style.lang) return false;
    std::copy(code.begin(), code.end(), style.lang);
    style.lang[code.size()] = 0;
    return true;
}

// One entry of a timeline: an instance that exists while the playhead is in [first, last].
struct Placement {
    int depth = 0;
    std::string name; // instance name; may be empty for anonymous art clips
    PlacementKind kind = PlacementKind::Clip;
    std::string clipClass; // Clip: the class name of the clip definition
    int first = 1;
    int last = 1;
    Transform at;                  // position, rotation and scale of the instance in its parent
    float rot = 0, px = 0, py = 0; // the rotation in `at`, in degrees, about the pivot (px, py)
    float alpha = 1;
    // Motion over the parent's frames; when present it gives `at` and `alpha` on each frame.
    std::vector<ShapeKey> keys;
    // Button and Text: the rectangle in the parent's coordinates.
    Rect rect;
    // Button: its label, drawn inside it; Text: the initial text.
    std::string text;
    // Button: what a screen reader says for it when no words are drawn on it (an icon).
    std::string alt;
    TextStyle style;
    Color fill{245, 210, 80, 255}; // Button face
    bool hitTest = true;           // false: the instance and its subtree never take pointer input
    bool hidden = false;           // Text: a field that holds data and is never drawn
    bool spans(int frame) const { return frame >= first && frame <= last; }
    // Where the instance stands while its parent shows `parentFrame`; `alpha` gets its opacity.
    Transform transformAt(int parentFrame, float* alpha = nullptr) const;
};

enum class ShapeType { Rect, Ellipse, Line, Polygon, Text, Figure, Path, Group, Symbol, Particles };
enum class LineCap : uint8_t { Round, Butt, Square };
enum class LineJoin : uint8_t { Round, Miter, Bevel };
// How a symbol placed in art plays against its parent's frames, as graphic symbols do: on in
// step and round again, on in step and holding its last frame, or holding one frame.
enum class SymbolPlay : uint8_t { Loop, Once, Single };

struct SymbolDef;
struct FigureDef;
struct ParticleDef;
struct RigPose;
struct CharacterDef;

struct Shape {
    ShapeType type = ShapeType::Rect;
    int first = 1;
    int last = INT_MAX;
    Color fill{0, 0, 0, 0};
    Color stroke{0, 0, 0, 0};
    float strokeWidth = 0;
    LineCap cap = LineCap::Round;
    LineJoin join = LineJoin::Round;
    std::vector<ShapeKey> keys;                   // at least one
    std::vector<float> points;                    // Polygon: x0 y0 x1 y1 ... relative to the key's (x, y)
    std::string text;                             // Text
    TextStyle style;                              // Text
    std::string pose;                             // Figure: the pose named on the shape itself
    std::shared_ptr<const FigureDef> figure;      // Figure: its rig keys, face and parts
    std::shared_ptr<const ParticleDef> particles; // Particles: what they are and how they fly
    std::shared_ptr<const PathGeometry> path;     // Path: flattened outline, relative to (x, y)
    std::vector<Shape> children;                  // Group: its art, in its own coordinates
    const SymbolDef* symbol = nullptr;            // Symbol: the art it places
    SymbolPlay play = SymbolPlay::Loop;           // Symbol
    int start = 1;                                // Symbol: its frame on this shape's first frame
    bool visibleAt(int frame) const { return frame >= first && frame <= last; }
};

// Reusable art (a prop, a set, a character's part): frames of shapes with no names, scripts
// or buttons, placed in any clip's or symbol's art and played in step with it.
struct SymbolDef {
    std::string name;
    int frames = 1;
    std::vector<Shape> art;
    std::string sourceFile; // for messages
    // The symbol's frame while the shape `use` shows the parent's frame `parentFrame`.
    int frameFor(const Shape& use, int parentFrame) const;
};

// A clip shaking: from `frame`, for `frames` frames, up to `amp` px, falling to 0.
struct ShakeDef {
    int frame = 1;
    int frames = 6;
    float amp = 8;
};

// A flash over the stage (or over `rect` of the clip): `color` at `alpha` on its first frame,
// fading out over `frames`.
struct FlashDef {
    int frame = 1;
    int frames = 2;
    Color color{255, 255, 255, 255};
    float alpha = 0.9f;
    bool hasRect = false;
    Rect rect;
};

struct FrameSound {
    int frame = 1;
    std::string name; // export name in the sound library
};

struct ClipDef {
    std::string name;      // the clip's own name
    std::string behaviour; // the code class that drives it (usually the same as name)
    int frames = 1;
    std::vector<std::pair<std::string, int>> labels; // in frame order
    std::vector<Placement> placements;               // sorted by depth
    std::vector<FrameSound> sounds;
    std::vector<Shape> art;
    std::vector<ShakeDef> shakes;
    std::vector<FlashDef> flashes;
    std::string sourceFile; // for messages

    int labelFrame(const std::string& label) const; // 0 when absent
    const std::string* labelAt(int frame) const;    // the label standing on that frame
};

// All definitions of a content set, shared by every instance.
class ContentLibrary {
  public:
    const ClipDef* clip(const std::string& name) const;
    const SoundDef* sound(const std::string& name) const;
    const SymbolDef* symbol(const std::string& name) const;
    void addClip(ClipDef def);
    void addSound(SoundDef def);
    // The symbol stays at the address returned for as long as the library lives.
    const SymbolDef* addSymbol(SymbolDef def);
    // A pose of the content, else one of the rig's own; null when neither has the name.
    const RigPose* pose(const std::string& name) const;
    const RigPose* addPose(std::shared_ptr<const RigPose> pose);
    const CharacterDef* character(const std::string& name) const;
    const CharacterDef* addCharacter(std::shared_ptr<const CharacterDef> character);
    const std::map<std::string, std::shared_ptr<const ClipDef>>& clips() const { return m_clips; }
    const std::map<std::string, SoundDef>& sounds() const { return m_sounds; }
    std::map<std::string, SoundDef>& mutableSounds() { return m_sounds; } // the loader's, to resolve names
    const std::map<std::string, std::shared_ptr<const SymbolDef>>& symbols() const { return m_symbols; }
    float stageWidth = 960, stageHeight = 540, frameRate = 24;
    std::string rootClass = "RootTimeline";
    // The instruments and songs that music sounds play.
    audio::MusicLibrary music;
    // The library sound a tap on a live button makes (empty: none). Not a channel of the game.
    std::string tapSound;
    Translations translations; // the content's texts in the other languages

  private:
    std::map<std::string, std::shared_ptr<const ClipDef>> m_clips;
    std::map<std::string, SoundDef> m_sounds;
    std::map<std::string, std::shared_ptr<const SymbolDef>> m_symbols;
    std::map<std::string, std::shared_ptr<const RigPose>> m_poses;
    std::map<std::string, std::shared_ptr<const CharacterDef>> m_characters;
};

} // namespace mg
