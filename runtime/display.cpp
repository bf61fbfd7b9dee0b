/*
 * Runs the display tree: clips step or jump between frames, and their children come and go with
 * the placements that span each frame. Both advance() and jumpTo() end in enterFrame(), which sets
 * the frame, updates the children, starts sounds, runs the frame's script and then the first-frame
 * scripts of new child clips. Scripts can jump again from inside that call, so the code after a
 * script checks whether a clip is still on stage. Objects taken off are flagged and handed to the
 * player rather than destroyed on the spot.
 */
#include "runtime/display.h"

#include <algorithm>

#include "runtime/player.h"
#include "runtime/trace.h"

namespace mg {

namespace {
// Nested jumps deeper than this are a loop in the content or the scripts.
constexpr int kMaxScriptDepth = 100;
} // namespace

DisplayObject::DisplayObject(Kind kind, Player& player)
    : m_kind(kind), m_player(&player), m_serial(player.nextSerial()) {}

std::string DisplayObject::path() const {
    // The root adds nothing to a path, so its children's paths start with their own names.
    if (!m_parent) return "";
    // An unnamed instance is named by its depth: "#3".
    std::string me = m_name.empty() ? std::string(1, '#').append(std::to_string(depth())) : m_name;
    std::string up = m_parent->path();
    return up.empty() ? me : up + "/" + me;
}

Transform DisplayObject::globalTransform() const {
    Transform t;
    if (m_parent) t = m_parent->globalTransform();
    // Each placement is read at its parent's current frame, so keyframed motion is included all
    // the way up.
    if (m_placement) t = t.then(m_placement->transformAt(m_parent ? m_parent->currentFrame() : 1));
    return t;
}

Button::Button(Player& player, const Placement& p)
    : DisplayObject(Kind::Button, player), m_placement_rect(p.rect), m_label(p.text) {}

bool Button::hitTestable() const {
    // One ancestor with hitTest off is enough to shut out a button deep inside it.
    for (const DisplayObject* o = this; o; o = o->parent())
        if (o->placement() && !o->placement()->hitTest) return false;
    return true;
}

TextField::TextField(Player& player, const Placement& p)
    : DisplayObject(Kind::Text, player), m_text(p.text), m_rect(p.rect), m_style(p.style),
      m_hidden(p.hidden) {}

void TextField::setText(std::string text) {
    // Setting the same text again costs no redraw.
    if (text == m_text) return;
    m_text = std::move(text);
    player().markDirty();
}

// The definition is held by pointer, as are the placements inside it, so it must outlive the clip.
Clip::Clip(const ClipInit& init) : DisplayObject(Kind::Clip, init.player), m_def(&init.def) {}

Clip::~Clip() = default;

void Clip::play() {
    if (!onStage()) return;
    m_playing = true;
}

void Clip::stop() {
    if (!onStage()) return;
    m_playing = false;
}

int Clip::resolveLabel(const std::string& label, const char* call) const {
    // Frames count from 1, which leaves 0 free to mean "no such label"; the callers skip the jump
    // on it.
    int f = m_def->labelFrame(label);
    if (f == 0) trace("Warning: " + std::string(call) + ": no label \"" + label + "\" in " + className());
    return f;
}

void Clip::jumpTo(int frame, bool playAfter) {
    if (!onStage()) return; // a clip that left the stage gets no more frames
    if (frame < 1 || frame > totalFrames()) {
        trace("Warning: frame " + std::to_string(frame) + " is outside " + className() + " (1 to " +
              std::to_string(totalFrames()) + ")");
        return;
    }
    // Set before the frame is entered, so a script there has the last word: after gotoAndPlay(5),
    // a stop() in the script of frame 5 leaves the clip stopped.
    m_playing = playAfter;
    if (frame == m_frame) return; // the frame already shown: only play or stop
    enterFrame(frame, true);
}

void Clip::gotoAndPlay(int frame) { jumpTo(frame, true); }
void Clip::gotoAndStop(int frame) { jumpTo(frame, false); }

void Clip::gotoAndPlay(const std::string& label) {
    if (int f = resolveLabel(label, "gotoAndPlay")) jumpTo(f, true);
}

void Clip::gotoAndStop(const std::string& label) {
    if (int f = resolveLabel(label, "gotoAndStop")) jumpTo(f, false);
}

void Clip::addFrameScript(int frame, std::function<void()> script) {
    if (frame < 1) return;
    auto i = static_cast<size_t>(frame);
    // Scripts are indexed by frame number, so slot 0 stays unused. The count goes up when a frame
    // gets its first script, not when one is replaced.
    if (i >= m_scripts.size()) m_scripts.resize(i + 1);
    if (!m_scripts[i]) ++m_scriptCount;
    m_scripts[i] = std::make_shared<const std::function<void()>>(std::move(script));
}

DisplayObject* Clip::getChildByName(const std::string& name) const {
    for (auto& c : m_children)
        if (c->name() == name) return c.get();
    return nullptr;
}

Clip* Clip::childClip(const std::string& name) const {
    auto* o = getChildByName(name);
    // The first child with the name decides: if it is of another kind the answer is null, even
    // when a later child would fit.
    return o && o->kind() == Kind::Clip ? static_cast<Clip*>(o) : nullptr;
}

Button* Clip::childButton(const std::string& name) const {
    auto* o = getChildByName(name);
    return o && o->kind() == Kind::Button ? static_cast<Button*>(o) : nullptr;
}

TextField* Clip::childText(const std::string& name) const {
    auto* o = getChildByName(name);
    return o && o->kind() == Kind::Text ? static_cast<TextField*>(o) : nullptr;
}

Button* Clip::findButton(const std::string& name, const char* what) const {
    Button* b = childButton(name);
    if (!b)
        trace("Warning: " + std::string(what) + ": no button \"" + name + "\" on frame " +
              std::to_string(m_frame) + " of " + className());
    return b;
}

void Clip::attachTap(const std::string& button, const std::string& handlerName, std::function<void()> fn) {
    if (Button* b = findButton(button, "attach"))
        b->addEventListener(EventType::Click, this, handlerName, [fn = std::move(fn)](Event&) { fn(); });
}

void Clip::attachPress(const std::string& button, const std::string& handlerName, std::function<void()> fn) {
    if (Button* b = findButton(button, "attach"))
        b->addEventListener(EventType::MouseDown, this, handlerName, [fn = std::move(fn)](Event&) { fn(); });
}

void Clip::detachTap(const std::string& button, const std::string& handlerName) {
    if (Button* b = findButton(button, "detach")) b->removeEventListener(EventType::Click, this, handlerName);
}

void Clip::detachPress(const std::string& button, const std::string& handlerName) {
    if (Button* b = findButton(button, "detach"))
        b->removeEventListener(EventType::MouseDown, this, handlerName);
}

void Clip::setText(const std::string& field, const std::string& text) {
    if (TextField* t = childText(field))
        t->setText(text);
    else
        trace("Warning: setText: no text field \"" + field + "\" on frame " + std::to_string(m_frame) +
              " of " + className());
}

std::string Clip::getText(const std::string& field) const {
    if (TextField* t = childText(field)) return t->text();
    // A missing field returns the same empty string as a blank one; the warning tells them apart.
    trace("Warning: getText: no text field \"" + field + "\" on frame " + std::to_string(m_frame) + " of " +
          className());
    return {};
}

// Builds an instance with its whole frame-1 subtree, but runs no scripts or frame sounds. Child
// clips are noted in m_bornWith so that runFirstFrameScripts() can reach them once the tree is in
// place. An unknown clip class gives null, and callers leave that child out.
std::unique_ptr<DisplayObject> Clip::instantiate(const Placement& p) {
    std::unique_ptr<DisplayObject> obj;
    switch (p.kind) {
    case PlacementKind::Clip: {
        const ClipDef* d = player().content().clip(p.clipClass);
        if (!d) {
            trace("Warning: no clip \"" + p.clipClass + "\" for instance \"" + p.name + "\" in " +
                  className());
            return nullptr;
        }
        auto clip = player().classes().create(ClipInit{player(), *d});
        clip->m_parent = this;
        clip->m_placement = &p;
        clip->m_name = p.name;
        // Children of the new instance's frame 1; their scripts run in the frame-1 step.
        for (const Placement& cp : d->placements) {
            if (!cp.spans(1)) continue;
            auto child = clip->instantiate(cp);
            if (!child) continue;
            if (child->kind() == Kind::Clip) clip->m_bornWith.push_back(static_cast<Clip*>(child.get()));
            // Appending is enough here because a definition's placements are sorted by depth.
            clip->m_children.push_back(std::move(child));
        }
        obj = std::move(clip);
        break;
    }
    case PlacementKind::Button:
        obj = std::make_unique<Button>(player(), p);
        break;
    case PlacementKind::Text:
        obj = std::make_unique<TextField>(player(), p);
        break;
    }
    obj->m_parent = this;
    obj->m_placement = &p;
    obj->m_name = p.name;
    return obj;
}

// Flags the whole subtree, so play, stop, jumps and frame scripts do nothing from here on, even
// when called by a script that is still running.
void Clip::leaveStage() {
    m_onStage = false;
    m_playing = false;
    for (auto& c : m_children) {
        if (c->kind() == Kind::Clip)
            static_cast<Clip*>(c.get())->leaveStage();
        else
            c->m_onStage = false;
    }
}

void Clip::removeChildAt(size_t index) {
    // Moved out before the erase, which would otherwise destroy it. The script now running may
    // belong to this very clip, so the object goes to the player to be retired.
    std::unique_ptr<DisplayObject> obj = std::move(m_children[index]);
    m_children.erase(m_children.begin() + static_cast<long>(index));
    if (obj->kind() == Kind::Clip)
        static_cast<Clip*>(obj.get())->leaveStage();
    else
        obj->m_onStage = false;
    player().retire(std::move(obj));
}

void Clip::updateChildren(int from, int to, std::vector<Clip*>& created) {
    bool changed = false;
    // Runs backwards so that removing a child does not shift those still to be checked.
    for (size_t i = m_children.size(); i-- > 0;) {
        if (!m_children[i]->placement()->spans(to)) {
            removeChildAt(i);
            changed = true;
        }
    }
    for (const Placement& p : m_def->placements) {
        // A placement that spans both frames keeps its instance and state. One spanning 5 to 10 is
        // created on a move from 4 to 7, kept from 7 to 9, and built anew on a jump back from 12
        // to 7. A `from` of 0 means no frame was shown before.
        if (!p.spans(to) || (from > 0 && p.spans(from))) continue;
        auto obj = instantiate(p);
        if (!obj) continue;
        changed = true;
        if (obj->kind() == Kind::Clip) created.push_back(static_cast<Clip*>(obj.get()));
        auto pos =
            std::upper_bound(m_children.begin(), m_children.end(), p.depth,
                             [](int d, const std::unique_ptr<DisplayObject>& c) { return d < c->depth(); });
        m_children.insert(pos, std::move(obj));
    }
    if (changed) player().markDirty();
}

void Clip::startFrameSounds(int frame) {
    for (const FrameSound& s : m_def->sounds)
        if (s.frame == frame) player().sound().playByName(s.name);
}

void Clip::runScript(int frame) {
    if (!onStage()) return;
    if (!hasFrameScript(frame)) return;
    // The counter belongs to the player, so jumps that bounce between different clips count
    // together. A hundred scripts can be nested; the next one is skipped with a warning.
    int& depth = player().jumpDepth();
    if (depth >= kMaxScriptDepth) {
        trace("Warning: scripts jumped more than " + std::to_string(kMaxScriptDepth) +
              " times in a row; frame " + std::to_string(frame) + " of " + className() + " skipped");
        return;
    }
    ++depth;
    // The copy keeps the function alive while it runs, even if the script replaces itself through
    // addFrameScript() or makes the list grow.
    std::shared_ptr<const std::function<void()>> script = m_scripts[static_cast<size_t>(frame)];
    (*script)();
    --depth;
}

void Clip::enterFrame(int frame, bool jump) {
    int from = m_frame;
    // Set before anything else, so that scripts see the new frame and a nested jump starts from
    // it.
    m_frame = frame;
    if (jump) m_jumped = true;
    player().markDirty();
    std::vector<Clip*> created;
    updateChildren(from, frame, created);
    startFrameSounds(frame);
    runScript(frame);
    // The parent's script runs before those of its new children. It may have jumped and removed
    // some of them, and those are passed over.
    for (Clip* c : created)
        if (c->onStage()) c->runFirstFrameScripts();
}

void Clip::runFirstFrameScripts() {
    // Taken out of the member first, so each newborn gets its first-frame run once. The order is
    // parent, then children, down the tree.
    std::vector<Clip*> born = std::move(m_bornWith);
    m_bornWith.clear();
    startFrameSounds(1);
    runScript(1);
    for (Clip* c : born)
        if (c->onStage()) c->runFirstFrameScripts();
}

void Clip::advance() {
    // A clip of one frame is not re-entered, so its script and sounds do not repeat on each step.
    if (totalFrames() <= 1) return;
    int next = m_frame + 1;
    if (next > totalFrames()) next = 1;
    enterFrame(next, false);
}

std::unique_ptr<Clip> ClassRegistry::create(const ClipInit& init) const {
    // The behaviour picks the class, with the clip's name as fallback. With no factory registered,
    // a plain Clip plays the timeline without code of its own.
    auto it = m_factories.find(init.def.behaviour.empty() ? init.def.name : init.def.behaviour);
    if (it != m_factories.end()) return it->second(init);
    return std::make_unique<Clip>(init);
}

} // namespace mg
