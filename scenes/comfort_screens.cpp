// The comforts' own screens: the settings over the title, the progress counts in the medals
// screen's header and the story map over the medals screen.
//
// Each sits beside the game's own controls and covers them only while it is open, with a shield
// button over the whole stage so that nothing under it can be tapped. They read the game's record
// and never write it; the settings have a store of their own.
#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/painter.h"
#include "runtime/picture.h"
#include "runtime/player.h"
#include "scenes/comfort_screens.h"
#include "scenes/comforts.h"
#include "scenes/story_map.h"
#include "shell/root_timeline.h"

namespace mg {
namespace {

using PK = PlacementKind;

const char* const kAssistButtons[] = {"assist0", "assist1", "assist2", "assist3"};
const char* const kMotionButtons[] = {"motion0", "motion1", "motion2"};
static_assert(std::size(kAssistButtons) == kTimerAssistCount);
static_assert(std::size(kMotionButtons) == kMotionSettingCount);

bool isBackKey(const Event& e) { return e.keyCode == KeyCode::Back || e.keyCode == KeyCode::Backspace; }

// A screen that opens over another one: the Back key closes it as its back button does, unless a
// page opened over this screen took the key first.
void listenForBack(Clip& screen, std::function<void()> close) {
    screen.player().app().addEventListener(
        EventType::KeyDown, &screen, "backKey", [&screen, close = std::move(close)](Event& e) {
            if (screen.onStage() && isBackKey(e) && !e.isDefaultPrevented()) close();
        });
}

// ---------------------------------------------------------------------------------------------
// Settings: frame 1 the gear on the title, frame 2 the settings over it.

class SettingsMain : public Clip {
  public:
    explicit SettingsMain(const ClipInit& init) : Clip(init) {
        addFrameScript(1, [this] {
            stop();
            player().app().removeAllListenersOf(this);
            attachTap("settingsbutton", "settingsbuttonClicked", [this] { gotoAndStop("open"); });
        });
        addFrameScript(2, [this] {
            stop();
            for (int i = 0; i < kTimerAssistCount; ++i)
                attachTap(kAssistButtons[i], "assistClicked", [this, i] {
                    choose([i](ComfortSettings& s) { s.timerAssist = static_cast<TimerAssist>(i); });
                });
            for (int i = 0; i < kMotionSettingCount; ++i)
                attachTap(kMotionButtons[i], "motionClicked", [this, i] {
                    choose([i](ComfortSettings& s) { s.motion = static_cast<MotionSetting>(i); });
                });
            attachTap("settingsback", "settingsbackClicked", [this] { gotoAndStop("closed"); });
            listenForBack(*this, [this] { gotoAndStop("closed"); });
            showChoices();
        });
    }
    ~SettingsMain() override { player().app().removeAllListenersOf(this); }

  private:
    void choose(const std::function<void(ComfortSettings&)>& change) {
        ComfortSettings s = ComfortSettings::read(player().stores());
        change(s);
        s.write(player().stores());
        applyMotionSetting(player());
        showChoices();
    }

    // The chosen option of each row wears its mark.
    void showChoices() {
        ComfortSettings s = ComfortSettings::read(player().stores());
        auto mark = [this](const std::string& name, bool on) {
            if (Clip* m = childClip(name)) m->gotoAndStop(on ? 2 : 1);
        };
        for (int i = 0; i < kTimerAssistCount; ++i)
            mark("assistmark" + std::to_string(i), static_cast<int>(s.timerAssist) == i);
        for (int i = 0; i < kMotionSettingCount; ++i)
            mark("motionmark" + std::to_string(i), static_cast<int>(s.motion) == i);
    }
};

// The mark behind a chosen option: frame 1 none, frame 2 shown.
class SettingsMark : public Clip {
  public:
    explicit SettingsMark(const ClipInit& init) : Clip(init) {
        addFrameScript(1, [this] { stop(); });
        addFrameScript(2, [this] { stop(); });
    }
};

// ---------------------------------------------------------------------------------------------
// Progress counts: read once, as the medals screen opens (like its medals).

class ProgressCountsClip : public Clip {
  public:
    explicit ProgressCountsClip(const ClipInit& init) : Clip(init) {
        addFrameScript(1, [this] {
            ProgressCounts c = progressCounts(RootTimeline::of(*this).sd);
            setText("failsfound", std::to_string(c.fails) + "/" + std::to_string(kFailTotal));
            setText("medalsfound", std::to_string(c.medals) + "/" + std::to_string(kMedalTotal));
            setText("paintingsfound", std::to_string(c.paintings) + "/" + std::to_string(kPaintingTotal));
        });
    }
};

// ---------------------------------------------------------------------------------------------
// The story map: frame 1 the map button, frame 2 the map, scrolled by dragging, the wheel and the
// arrow keys.

constexpr float kViewTop = 82;   // under the map's header
constexpr float kArrowStep = 90; // one arrow key
constexpr float kEdgeWidth = 4;
const Color kEdgeColor{91, 70, 54, 255};

class StoryMapMain : public Clip {
  public:
    explicit StoryMapMain(const ClipInit& init) : Clip(init) {
        addFrameScript(1, [this] {
            stop();
            unlisten();
            attachTap("mapbutton", "mapbuttonClicked", [this] { gotoAndStop("open"); });
        });
        addFrameScript(2, [this] {
            stop();
            m_map = buildStoryMap(player().content());
            m_scrollX = m_scrollY = 0;
            attachTap("mapback", "mapbackClicked", [this] { gotoAndStop("closed"); });
            listen();
        });
    }
    ~StoryMapMain() override { unlisten(); }

    void drawExtra(Painter& painter, const Transform& t, float alpha) const override {
        if (currentFrame() != 2) return;
        const ContentLibrary& lib = player().content();
        const SaveRecord& sd = RootTimeline::of(*this).sd;
        Transform view = t.then(Transform::translate(-m_scrollX, kViewTop - m_scrollY));
        for (const StoryMapNode& n : m_map.nodes)
            if (n.parent >= 0) edge(m_map.nodes[size_t(n.parent)], n, view, painter);
        for (const StoryMapNode& n : m_map.nodes) {
            Point at = view.map(n.box.x, n.box.y);
            if (at.x > 960 || at.y > 540 || at.x + n.box.w < 0 || at.y + n.box.h < kViewTop)
                continue; // out of view
            picture(lib, n, sd, view.then(Transform::translate(n.box.x, n.box.y)), painter.out());
        }
    }

    // For tests and the driver: where the map is scrolled to and how far it can go.
    float scrollX() const { return m_scrollX; }
    float scrollY() const { return m_scrollY; }
    const StoryMap& map() const { return m_map; }

  private:
    static void picture(const ContentLibrary& lib, const StoryMapNode& n, const SaveRecord& sd,
                        const Transform& at, DrawList& out) {
        auto still = [&](const char* cls, int frame, const Transform& where) {
            if (const ClipDef* d = lib.clip(cls)) drawPicture(lib, *d, frame, where, out);
        };
        switch (n.kind) {
        case StoryMapNode::Kind::Choice:
            still("MapChoice", 1, at);
            break;
        case StoryMapNode::Kind::TimedChoice:
            still("MapTimedChoice", 1, at);
            break;
        case StoryMapNode::Kind::Ending:
            still("MapEnding", medalEarned(sd, n.flag) ? 2 : 1, at);
            break;
        case StoryMapNode::Kind::Fail: {
            const ClipDef* fail = lib.clip(n.id);
            if (!fail || !failFound(sd, n.flag)) {
                still("MapSilhouette", 1, at);
                break;
            }
            // The punchline: the fail screen's picture panel on its holding frame, shrunk.
            still("MapCard", 1, at);
            float s = kMapThumbW / kFailPicturePanel.w;
            PictureOptions o;
            o.within = &kFailPicturePanel;
            o.texts = false;
            drawPicture(lib, *fail, n.pictureFrame,
                        at.then(Transform{s, 0, 0, s, -kFailPicturePanel.x * s, -kFailPicturePanel.y * s}),
                        out, o);
            break;
        }
        }
    }

    static void line(Painter& out, const Transform& t, float x0, float y0, float x1, float y1) {
        StrokeStyle st;
        st.width = kEdgeWidth;
        out.line(x0, y0, x1, y1, t, kEdgeColor, st);
    }

    // From a choice down to its fail screens; along the row to the next choice, or round through
    // the gap between the columns to a path on a row of its own.
    static void edge(const StoryMapNode& from, const StoryMapNode& to, const Transform& t, Painter& out) {
        float fx = from.box.x + from.box.w / 2, fy = from.box.y + from.box.h / 2;
        float tx = to.box.x + to.box.w / 2, ty = to.box.y + to.box.h / 2;
        if (to.kind == StoryMapNode::Kind::Fail) {
            line(out, t, fx, from.box.y + from.box.h, tx, to.box.y);
            return;
        }
        float right = from.box.x + from.box.w, left = to.box.x;
        if (fy == ty) {
            line(out, t, right, fy, left, ty);
            return;
        }
        float gap = tx - kMapColumn / 2;
        line(out, t, right, fy, gap, fy);
        line(out, t, gap, fy, gap, ty);
        line(out, t, gap, ty, left, ty);
    }

    void scrollBy(float dx, float dy) {
        float maxX = std::max(0.0f, m_map.width - 960),
              maxY = std::max(0.0f, m_map.height - (540 - kViewTop));
        float x = std::clamp(m_scrollX + dx, 0.0f, maxX), y = std::clamp(m_scrollY + dy, 0.0f, maxY);
        if (x == m_scrollX && y == m_scrollY) return;
        m_scrollX = x;
        m_scrollY = y;
        player().markDirty();
    }

    void listen() {
        Stage& stage = player().stage();
        stage.addEventListener(EventType::StageDown, this, "mapDrag", [this](Event& e) {
            m_dragging = onStage();
            m_lastX = e.stageX;
            m_lastY = e.stageY;
        });
        stage.addEventListener(EventType::StageMove, this, "mapDrag", [this](Event& e) {
            if (!m_dragging || !onStage()) return;
            scrollBy(m_lastX - e.stageX, m_lastY - e.stageY);
            m_lastX = e.stageX;
            m_lastY = e.stageY;
        });
        stage.addEventListener(EventType::StageUp, this, "mapDrag", [this](Event&) { m_dragging = false; });
        stage.addEventListener(EventType::Wheel, this, "mapWheel", [this](Event& e) {
            if (onStage()) scrollBy(0, e.deltaY);
        });
        // The arrows scroll the map; Tab still moves the focus ring to the back button.
        stage.addEventListener(EventType::Navigate, this, "mapKeys", [this](Event& e) {
            if (!onStage()) return;
            switch (static_cast<NavKey>(e.keyCode)) {
            case NavKey::Up:
                scrollBy(0, -kArrowStep);
                break;
            case NavKey::Down:
                scrollBy(0, kArrowStep);
                break;
            case NavKey::Left:
                scrollBy(-kArrowStep, 0);
                break;
            case NavKey::Right:
                scrollBy(kArrowStep, 0);
                break;
            default:
                return;
            }
            e.preventDefault();
        });
        listenForBack(*this, [this] { gotoAndStop("closed"); });
    }

    void unlisten() {
        player().stage().removeAllListenersOf(this);
        player().app().removeAllListenersOf(this);
        m_dragging = false;
    }

    StoryMap m_map;
    float m_scrollX = 0, m_scrollY = 0;
    bool m_dragging = false;
    float m_lastX = 0, m_lastY = 0;
};

} // namespace

void registerComfortScreens(ClassRegistry& reg) {
    reg.add<SettingsMain>("SettingsMain");
    reg.add<SettingsMark>("SettingsMark");
    reg.add<ProgressCountsClip>("ProgressCounts");
    reg.add<StoryMapMain>("StoryMapMain");
}

void expectComfortScreens(content::Expectations& e) {
    const std::string settings = "SettingsMain", map = "StoryMapMain", counts = "ProgressCounts";
    e.minFrames(settings, 2);
    e.scriptedFrame(settings, 1);
    e.scriptedFrame(settings, 2);
    e.label(settings, "open");
    e.label(settings, "closed");
    e.instance(settings, 1, "settingsbutton", PK::Button);
    for (const char* b : {"settingsshield", "settingsback"})
        e.instance(settings, 2, b, PK::Button);
    for (int i = 0; i < kTimerAssistCount; ++i) {
        e.instance(settings, 2, kAssistButtons[i], PK::Button);
        e.instance(settings, 2, "assistmark" + std::to_string(i), PK::Clip);
    }
    for (int i = 0; i < kMotionSettingCount; ++i) {
        e.instance(settings, 2, kMotionButtons[i], PK::Button);
        e.instance(settings, 2, "motionmark" + std::to_string(i), PK::Clip);
    }
    e.placedOn("RootTimeline", 19, settings);

    for (const char* f : {"failsfound", "medalsfound", "paintingsfound"})
        e.instance(counts, 1, f, PK::Text);
    e.placedOn("MedalScreen", 1, counts);

    e.minFrames(map, 2);
    e.label(map, "open");
    e.label(map, "closed");
    e.instance(map, 1, "mapbutton", PK::Button);
    for (const char* b : {"mapshield", "mapback"})
        e.instance(map, 2, b, PK::Button);
    e.placedOn("MedalScreen", 1, map);
    for (const char* piece : {"MapChoice", "MapTimedChoice", "MapSilhouette", "MapCard", "MapEnding"})
        e.minFrames(piece, 1);
    e.minFrames("MapEnding", 2);
}

} // namespace mg
