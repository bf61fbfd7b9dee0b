// The display tree: clip instances with their playheads, buttons and text fields.
//
// Timeline rules (see Clip::enterFrame):
//  - An instance exists while its parent's playhead is inside its placement's [first, last].
//  - Moving A -> B keeps the instances whose placement holds both frames exactly as they are,
//    removes those that do not hold B (with their whole subtree) and creates those that hold B
//    but not A, fresh on their frame 1.
//  - Entering a frame: play state, frame, children, the clip's own script, then the frame-1
//    scripts of the children created in this step, bottom to top.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/clipdef.h"
#include "runtime/draw.h"
#include "runtime/events.h"

namespace mg {

class Player;
class Clip;
class Button;
class TextField;
class Painter;

enum class Kind { Clip, Button, Text };

class DisplayObject {
  public:
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return m_kind; }
    const std::string& name() const { return m_name; }
    Clip* parent() const { return m_parent; }
    bool onStage() const { return m_onStage; }
    uint64_t serial() const { return m_serial; }
    const Placement* placement() const { return m_placement; }
    int depth() const { return m_placement ? m_placement->depth : 0; }
    Player& player() const { return *m_player; }
    // Slash-separated instance names from the root ("" for the root itself).
    std::string path() const;
    // This object's transform to stage coordinates.
    Transform globalTransform() const;

  protected:
    DisplayObject(Kind kind, Player& player);

  private:
    friend class Clip;
    friend class Player;
    Kind m_kind;
    Player* m_player;
    Clip* m_parent = nullptr;
    const Placement* m_placement = nullptr;
    std::string m_name;
    bool m_onStage = true;
    uint64_t m_serial = 0;
};

class Button : public DisplayObject, public EventDispatcher {
  public:
    Button(Player& player, const Placement& p);
    const Rect& rect() const { return m_placement_rect; }
    const std::string& label() const { return m_label; }
    // Buttons take input unless the placement or an ancestor's placement says otherwise.
    bool hitTestable() const;

  private:
    Rect m_placement_rect;
    std::string m_label;
};

class TextField : public DisplayObject {
  public:
    TextField(Player& player, const Placement& p);
    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const Rect& rect() const { return m_rect; }
    const TextStyle& style() const { return m_style; }
    bool hidden() const { return m_hidden; }

  private:
    std::string m_text;
    Rect m_rect;
    TextStyle m_style;
    bool m_hidden = false;
};

// What a clip class's constructor receives.
struct ClipInit {
    Player& player;
    const ClipDef& def;
};

class Clip : public DisplayObject {
  public:
    explicit Clip(const ClipInit& init);
    ~Clip() override;

    const ClipDef& def() const { return *m_def; }
    const std::string& className() const { return m_def->name; }

    // Timeline.
    int currentFrame() const { return m_frame; }
    int totalFrames() const { return m_def->frames; }
    bool isPlaying() const { return m_playing; }
    const std::string* currentLabel() const { return m_def->labelAt(m_frame); }
    void play();
    void stop();
    void gotoAndPlay(int frame);
    void gotoAndStop(int frame);
    void gotoAndPlay(const std::string& label);
    void gotoAndStop(const std::string& label);

    // Frame scripts, by frame number from 1. Registering a frame again replaces its script.
    void addFrameScript(int frame, std::function<void()> script);
    bool hasFrameScript(int frame) const {
        return frame >= 0 && static_cast<size_t>(frame) < m_scripts.size() &&
               m_scripts[static_cast<size_t>(frame)];
    }
    size_t frameScriptCount() const { return m_scriptCount; }

    // Children on stage, bottom to top.
    const std::vector<std::unique_ptr<DisplayObject>>& children() const { return m_children; }
    DisplayObject* getChildByName(const std::string& name) const;
    Clip* childClip(const std::string& name) const;
    Button* childButton(const std::string& name) const;
    TextField* childText(const std::string& name) const;

    // Script helpers. Each resolves the name now; a missing instance writes a debug warning and
    // does nothing. The handler key is (this clip, handlerName).
    void attachTap(const std::string& button, const std::string& handlerName, std::function<void()> fn);
    void attachPress(const std::string& button, const std::string& handlerName, std::function<void()> fn);
    void detachTap(const std::string& button, const std::string& handlerName);
    void detachPress(const std::string& button, const std::string& handlerName);
    void setText(const std::string& field, const std::string& text);
    std::string getText(const std::string& field) const;

    // Art a clip class draws itself, in its own coordinates mapped by `t`, above its content art
    // and below its children (a screen whose picture is computed, such as a scrolled map).
    virtual void drawExtra(Painter& painter, const Transform& t, float alpha) const {}

  private:
    friend class Player;
    struct Created {
        Clip* clip;
    };
    // Moves the playhead to `frame` (which differs from the current one) and runs the rules of
    // entering a frame. `jump` marks the clip as moved this tick so it does not also advance.
    void enterFrame(int frame, bool jump);
    void updateChildren(int from, int to, std::vector<Clip*>& created);
    std::unique_ptr<DisplayObject> instantiate(const Placement& p);
    void runScript(int frame);
    void runFirstFrameScripts();
    void advance(); // one tick of play
    void startFrameSounds(int frame);
    void leaveStage(); // this clip and its subtree
    void removeChildAt(size_t index);
    Button* findButton(const std::string& name, const char* what) const;
    void jumpTo(int frame, bool play);
    int resolveLabel(const std::string& label, const char* call) const;

    const ClipDef* m_def;
    int m_frame = 1;
    bool m_playing = true;
    bool m_jumped = false;
    // Indexed by frame; shared so that a script that registers its own frame again finishes as it began.
    std::vector<std::shared_ptr<const std::function<void()>>> m_scripts;
    size_t m_scriptCount = 0;
    std::vector<std::unique_ptr<DisplayObject>> m_children;
    std::vector<Clip*> m_bornWith; // children created with this instance, for its frame-1 step
};

// Creates instances of clip classes by name. An unknown class gives a plain Clip (art only).
class ClassRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Clip>(const ClipInit&)>;
    void add(const std::string& className, Factory f) { m_factories[className] = std::move(f); }
    template <class T> void add(const std::string& className) {
        add(className, [](const ClipInit& i) { return std::make_unique<T>(i); });
    }
    bool has(const std::string& className) const { return m_factories.count(className) != 0; }
    std::unique_ptr<Clip> create(const ClipInit& init) const;

  private:
    std::map<std::string, Factory> m_factories;
};

} // namespace mg
