// The driver's view of the game: everything a test or a person needs to see what is on stage.
#include <nlohmann/json.hpp>

#include "hosts/headless/harness.h"
#include "scenes/comforts.h"
#include "shell/root_timeline.h"
#include "shell/save_record.h"

namespace mg {

using json = nlohmann::ordered_json;

std::string GameHarness::stateJson() const {
    json s = json::object();
    Player& p = player();
    Clip* r = p.root();
    s["frame"] = r ? r->currentFrame() : 0;
    s["label"] = r && r->currentLabel() ? json(*r->currentLabel()) : json(nullptr);
    s["playing"] = r ? r->isPlaying() : false;
    json clips = json::array(), buttons = json::array(), texts = json::object();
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
        json save = json::object();
        for (auto f : saveFieldNames()) {
            auto value = rt->sd.store()->valueJson(std::string(f));
            save[std::string(f)] = value ? json::parse(*value, nullptr, false) : json(nullptr);
        }
        s["save"] = save;
    } else {
        s["save"] = nullptr;
    }
    // What storage holds is written out as read, without a tree: a record can hold a great many
    // names. A damaged one is shown as its raw text.
    std::string stored = "null";
    if (auto text = const_cast<HeadlessPlatform&>(*m_platform).storageRead(kSaveStoreName)) {
        std::vector<RecordField> fields;
        std::string problem;
        if (readRecord(*text, fields, problem)) {
            stored = "{";
            for (auto& f : fields)
                stored += (stored.size() > 1 ? "," : "") + json(f.name).dump() + ":" + f.json;
            stored += "}";
        } else {
            stored = json(*text).dump(-1, ' ', false, json::error_handler_t::replace);
        }
    }
    json rest = json::object();
    rest["pickskip"] = rt ? rt->pickskip : 0;
    rest["mutedornot"] = rt ? rt->mutedornot : 0;
    rest["volume"] = p.sound().volume();
    rest["frameRate"] = p.stage().frameRate();
    rest["lang"] = rt && rt->chosenLanguage() ? json(*rt->chosenLanguage()) : json(nullptr);
    rest["popup"] = rt && rt->lastPopup ? json(*rt->lastPopup) : json(nullptr);
    rest["sounds"] = p.sound().playing();
    rest["opened"] = m_platform->opened;
    rest["openedTotal"] = m_platform->openedTotal();
    // Layers a service shows over the game, with the names of their controls (tap NAME answers them).
    json overlays = json::array();
    for (auto& id : p.overlayIds()) {
        overlays.push_back({{"id", id}, {"controls", p.overlayControls(id)}});
    }
    rest["overlays"] = overlays;
    // What the game handed the world to carry progress or share a picture.
    rest["clipboard"] = m_platform->clipboard;
    json files = json::array(), shared = json::array();
    for (auto& f : m_platform->offered)
        files.push_back({{"name", f.name}, {"bytes", f.bytes.size()}});
    for (auto& sp : m_platform->shared)
        shared.push_back(
            {{"file", sp.fileName}, {"text", sp.text}, {"size", {sp.width, sp.height}}, {"items", sp.items}});
    rest["files"] = files;
    rest["shared"] = shared;
    rest["written"] = m_platform->written();
    // The comforts around the game: where the focus ring is, fast-forward, the settings.
    json comforts = json::object();
    auto focus = p.focus().current();
    comforts["focus"] = focus && p.focus().visible() ? json(focus->name) : json(nullptr);
    comforts["fastForward"] = m_session && m_session->comforts() && m_session->comforts()->fastForwarding();
    ComfortSettings cs = ComfortSettings::read(p.stores());
    static const char* kAssist[] = {"off", "half", "quarter", "tenth"};
    static const char* kMotion[] = {"system", "reduced", "full"};
    comforts["timerAssist"] = kAssist[static_cast<int>(cs.timerAssist)];
    comforts["motion"] = kMotion[static_cast<int>(cs.motion)];
    comforts["reducedMotion"] = p.reducedMotion();
    rest["comforts"] = comforts;
    // {...s, "stored": stored, ...rest}
    std::string head = s.dump(-1, ' ', false, json::error_handler_t::replace);
    std::string tail = rest.dump(-1, ' ', false, json::error_handler_t::replace);
    head.back() = ',';
    head += "\"stored\":";
    head += stored;
    head += ',';
    head.append(tail, 1, std::string::npos);
    return head;
}

} // namespace mg
