// Clip definitions: the shared, immutable data of a timeline (frames, labels, placements, sounds
// and art). Loaded once from content; instances (Clip) hold the per-instance state.
#pragma once
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/music.h"
#include "runtime/audio/sound_def.h"
#include "runtime/geometry.h"

namespace mg {

enum class PlacementKind { Clip, Button, Text };
enum class Align { Left, Center, Right };

struct TextStyle {
    float size = 20;
    Color color{20, 20, 20, 255};
    Align align = Align::Center;
    bool bold = false;
    // The language the text is written in ("ja", "zh-TW", ...), when the content says; empty:
    // the game's current language. Hosts pick faces by it (Han text looks different in each).
    char lang[8] = {};
};

// One entry of a timeline: an instance that exists while the playhead is in [first, last].
struct Placement {
    int depth = 0;
    std::string name; // instance name; may be empty for anonymous art clips
    PlacementKind kind = PlacementKind::Clip;
    std::string clipClass; // Clip: the class name of the clip definition
    int first = 1;
    int last = 1;
    Transform at; // position and scale of the instance in its parent
    // Button and Text: the rectangle in the parent's coordinates.
    Rect rect;
    // Button: its label, drawn inside it; Text: the initial text.
    std::string text;
    TextStyle style;
    Color fill{245, 210, 80, 255}; // Button face
    bool hitTest = true;           // false: the instance and its subtree never take pointer input
    bool hidden = false;           // Text: a field that holds data and is never drawn
    bool spans(int frame) const { return frame >= first && frame <= last; }
};

enum class ShapeType { Rect, Ellipse, Line, Polygon, Text, Figure };

// A keyframe of a shape. Values between keys are interpolated linearly; before the first key
// and after the last the nearest key holds.
struct ShapeKey {
    int frame = 1;
    float x = 0, y = 0, w = 0, h = 0; // Line: (x, y) to (x + w, y + h)
    float alpha = 1;
};

struct Shape {
    ShapeType type = ShapeType::Rect;
    int first = 1;
    int last = INT_MAX;
    Color fill{0, 0, 0, 0};
    Color stroke{0, 0, 0, 0};
    float strokeWidth = 0;
    std::vector<ShapeKey> keys; // at least one
    std::vector<float> points;  // Polygon: x0 y0 x1 y1 ... relative to the key's (x, y)
    std::string text;           // Text
    TextStyle style;            // Text
    std::string pose;           // Figure: stand, walk, run, jump, fall, cheer, sit, lie
    bool visibleAt(int frame) const { return frame >= first && frame <= last; }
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
    std::string sourceFile; // for messages

    int labelFrame(const std::string& label) const; // 0 when absent
    const std::string* labelAt(int frame) const;    // the label standing on that frame
};

// All definitions of a content set, shared by every instance.
class ContentLibrary {
  public:
    const ClipDef* clip(const std::string& name) const;
    const SoundDef* sound(const std::string& name) const;
    void addClip(ClipDef def);
    void addSound(SoundDef def);
    const std::map<std::string, std::shared_ptr<const ClipDef>>& clips() const { return m_clips; }
    const std::map<std::string, SoundDef>& sounds() const { return m_sounds; }
    std::map<std::string, SoundDef>& mutableSounds() { return m_sounds; } // the loader's, to resolve names
    float stageWidth = 960, stageHeight = 540, frameRate = 24;
    std::string rootClass = "RootTimeline";
    // The instruments and songs that music sounds play.
    audio::MusicLibrary music;
    // The library sound a tap on a live button makes (empty: none). Not a channel of the game.
    std::string tapSound;

  private:
    std::map<std::string, std::shared_ptr<const ClipDef>> m_clips;
    std::map<std::string, SoundDef> m_sounds;
};

} // namespace mg
