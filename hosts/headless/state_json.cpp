// The driver's view of the game: everything a test or a person needs to see what is on stage.
#include <nlohmann/json.hpp>

#include "hosts/headless/harness.h"
#include "scenes/comforts.h"
#include "shell/root_timeline.h"
#include "shell/save_record.h"

namespace mg {

using json = nlohmann::ordered_json;

// Builds the reply from the live stage, the open save, the platform's storage and its records. The
// ordered json type keeps keys in the order they are assigned here. It needs a loaded session, as
// player() is used right away.
std::string GameHarness::stateJson() const {
    json s = json::object();
    Player& p = player();
    Clip* r = p.root();
    s["frame"] = r ? r->currentFrame() : 0;
    s["label"] = r && r->currentLabel() ? json(*r->currentLabel()) : json(nullptr);
    s["playing"] = r ? r->isPlaying() : false;
    json clips = json::array(), buttons = json::array(), texts = json::object();
    // One walk fills all three lists, so clips and buttons come out in walk order. Texts are keyed
    // by path, so if two fields shared a path the later one would replace the earlier.
    p.walk([&](DisplayObject& o) {
        switch (o.kind()) {
        case Kind::Clip: {
            auto& c = static_cast<Clip&>(o);
            clips.push_back({{"path", c.path()},
                             {"class", c.className()},
                             {"frame", c.currentFrame()},
                             {"playing", c.isPlaying()}});
            break;
        }
        case Kind::Button: {
            auto& b = static_cast<Button&>(o);
            // The two listener lists match the event types that untilButton waits for.
            buttons.push_back({{"name", b.name()},
                               {"path", b.path()},
                               {"tap", b.listenerNames(EventType::Click)},
                               {"press", b.listenerNames(EventType::MouseDown)}});
            break;
        }
        case Kind::Text:
            texts[o.path()] = static_cast<TextField&>(o).text();
            break;
        }
    });
    s["clips"] = clips;
    s["buttons"] = buttons;
    s["texts"] = texts;
    RootTimeline* rt = root();
    if (rt && rt->sd.isOpen()) {
        // The open save is serialized and parsed back, then copied field by field, so the reply
        // has the same keys in the same order each time. A field the save lacks appears as null.
        json all = json::parse(rt->sd.store()->serialize());
        json save = json::object();
        for (auto f : saveFieldNames()) {
            std::string k(f);
            save[k] = all.contains(k) ? all[k] : json(nullptr);
        }
        s["save"] = save;
    } else {
        s["save"] = nullptr;
    }
    // Reads what storage holds, while "save" above shows the record in memory; the two can differ
    // until the game writes. The cast is needed because storageRead is not const.
    auto stored = const_cast<HeadlessPlatform&>(*m_platform).storageRead(kSaveStoreName);
    if (!stored) {
        s["stored"] = nullptr;
    } else {
        try {
            s["stored"] = json::parse(*stored);
        } catch (const json::exception&) {
            s["stored"] = *stored; // damaged: shown as the raw text
        }
    }
    // Zero is also the answer when the root is not the game's, so it does not prove that the field
    // itself is zero.
    s["pickskip"] = rt ? rt->pickskip : 0;
    s["mutedornot"] = rt ? rt->mutedornot : 0;
    s["volume"] = p.sound().volume();
    s["frameRate"] = p.stage().frameRate();
    s["lang"] = rt && rt->chosenLanguage() ? json(*rt->chosenLanguage()) : json(nullptr);
    s["popup"] = rt && rt->lastPopup ? json(*rt->lastPopup) : json(nullptr);
    s["sounds"] = p.sound().playing();
    s["opened"] = m_platform->opened;
    // Layers a service shows over the game, with the names of their controls (tap NAME answers them).
    json overlays = json::array();
    for (auto& id : p.overlayIds()) {
        overlays.push_back({{"id", id}, {"controls", p.overlayControls(id)}});
    }
    s["overlays"] = overlays;
    // What the game handed the world to carry progress or share a picture.
    s["clipboard"] = m_platform->clipboard;
    json files = json::array(), shared = json::array();
    // Only the byte count is given, which keeps file contents out of the reply.
    for (auto& f : m_platform->offered)
        files.push_back({{"name", f.name}, {"bytes", f.bytes.size()}});
    for (auto& sp : m_platform->shared)
        shared.push_back(
            {{"file", sp.fileName}, {"text", sp.text}, {"size", {sp.width, sp.height}}, {"items", sp.items}});
    s["files"] = files;
    s["shared"] = shared;
    s["written"] = m_platform->written();
    // The comforts around the game: where the focus ring is, fast-forward, the settings.
    json comforts = json::object();
    auto focus = p.focus().current();
    // A focused item is named only while the ring is visible; a hidden ring gives null.
    comforts["focus"] = focus && p.focus().visible() ? json(focus->name) : json(nullptr);
    comforts["fastForward"] = m_session && m_session->comforts() && m_session->comforts()->fastForwarding();
    ComfortSettings cs = ComfortSettings::read(p.stores());
    // The enum values index these two tables, so the names must keep the order of the enums, and a
    // new value needs its name at the same position.
    static const char* kAssist[] = {"off", "half", "quarter", "tenth"};
    static const char* kMotion[] = {"system", "reduced", "full"};
    comforts["timerAssist"] = kAssist[static_cast<int>(cs.timerAssist)];
    comforts["motion"] = kMotion[static_cast<int>(cs.motion)];
    comforts["reducedMotion"] = p.reducedMotion();
    s["comforts"] = comforts;
    // Called without an indent, dump() writes everything on one line, as the driver's one reply
    // per line requires.
    return s.dump();
}

} // namespace mg
