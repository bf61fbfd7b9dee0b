// Prints, as one JSON object, every table of the game's code that its content must follow: the
// language list, the caption family, the fail catalogue, the medals, the credits rolls, the timed
// choices, the story scenes, the paintings, the story graph, the save fields, and everything the
// scripts expect of the content (labels, scripted frames, instances and their spans, lengths,
// placements). The content generators read this instead of keeping copies of the tables.
//
//   build/content_tables > tables.json
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "content/validator.h"
#include "i18n/captions.h"
#include "scenes/collectibles.h"
#include "scenes/endings.h"
#include "scenes/fail_screens.h"
#include "scenes/game.h"
#include "scenes/medals.h"
#include "scenes/story_scenes.h"
#include "scenes/timed_choices.h"
#include "shell/languages.h"
#include "shell/save_record.h"
#include "shell/story_graph.h"

namespace {

using nlohmann::ordered_json;

// Turns the game's compiled-in tables into JSON values and prints them as a single object. Each
// builder below reads one table or group of tables, returns a finished array or object and shares
// no state with the others; main joins the results under fixed keys. The ordered JSON type keeps
// keys in the order they are written, so equal tables give equal output. Optional C strings pass
// through str(), which turns a null pointer into a JSON null.
ordered_json str(const char* s) { return s ? ordered_json(s) : ordered_json(nullptr); }

// Copies each element into a std::string, so it serves containers of C strings and string views
// alike. A null C string is not allowed here, unlike in str().
template <typename C> ordered_json list(const C& c) {
    // Starts as an explicit array because a default-made value is null: an empty container must
    // print [] and not null. The other builders do the same.
    ordered_json a = ordered_json::array();
    for (const auto& v : c)
        a.push_back(std::string(v));
    return a;
}

// The switch has no default, so a compiler can warn when a new kind is added without a name.
const char* kindName(mg::PlacementKind k) {
    switch (k) {
    case mg::PlacementKind::Clip:
        return "clip";
    case mg::PlacementKind::Button:
        return "button";
    case mg::PlacementKind::Text:
        return "text";
    }
    // Reached only for a value outside the three named kinds. The text then shows up in the output
    // instead of stopping the run.
    return "?";
}

ordered_json languages() { return list(mg::kLanguageCodes); }

// Writes two related lists: the members with their frame layout, and the clips that refer to a
// member by name.
ordered_json captions() {
    ordered_json members = ordered_json::array();
    for (const mg::CaptionMember& m : mg::captionMembers()) {
        // An object, so a member without baked frames prints {}. Each language code becomes a key,
        // and if a code came twice the later frame would win.
        ordered_json baked = ordered_json::object();
        for (auto& [code, frame] : m.baked)
            baked[code] = frame;
        ordered_json fields = ordered_json::array();
        for (const mg::CaptionField& f : m.fields)
            fields.push_back({{"caption", f.caption}, {"list", f.list}});
        // The library turns a braced list into an object only if each entry is a pair that starts
        // with a string. An entry without its key would make the whole row an array. lastFrame is
        // computed by the member, not stored in it.
        members.push_back({{"name", m.name},
                           {"baked", baked},
                           {"textFrame", m.textFrame},
                           {"firstTextIndex", m.firstTextIndex},
                           {"fields", fields},
                           {"separator", m.separator},
                           {"lastFrame", m.lastFrame()}});
    }
    ordered_json clips = ordered_json::array();
    // The rows keep the catalogue's order, and the texts are copied into std::string before they
    // enter the JSON.
    for (const mg::CaptionClipEntry& c : mg::captionCatalogue())
        clips.push_back({{"clip", std::string(c.clip)}, {"member", std::string(c.member)}});
    return {{"members", members}, {"clips", clips}};
}

// Unpacks each row's bit mask and per-button array into named entries, so that readers need not
// know the numbering of the buttons.
ordered_json fails() {
    using mg::fail::Nav;
    // Indexed by the numeric value of Nav. The names must stay in that enum's order and number at
    // least kNavCount, or buttons would be mislabelled or the read would run past the end.
    const char* navNames[] = {"retry", "returnstart", "stepback", "menubutton"};
    ordered_json rows = ordered_json::array();
    for (const mg::fail::FailRow& r : mg::failCatalogue()) {
        ordered_json stops = ordered_json::array(), pickskip = ordered_json::object();
        for (int i = 0; i < mg::fail::kNavCount; ++i) {
            // Lists only the buttons whose bit is set. With bits 0 and 2 set, the result is
            // ["retry", "stepback"].
            if (r.stops & mg::fail::bit(Nav(i))) stops.push_back(navNames[i]);
            // A negative value means no entry, while 0 is kept as a real value. For example {-1,
            // 0, 5, -1} gives {"returnstart": 0, "stepback": 5}.
            if (r.pickskip[i] >= 0) pickskip[navNames[i]] = r.pickskip[i];
        }
        // stepback is the one text here that may be missing, and str() then writes null. The key
        // stays present in every row.
        rows.push_back({{"class", r.cls},
                        {"flag", r.flag},
                        {"retry", r.retry},
                        {"stepback", str(r.stepback)},
                        {"rootFrame", r.rootFrame},
                        {"countFrame", r.frames.count},
                        {"wireFrame", r.frames.wire},
                        {"holdFrame", r.frames.hold},
                        {"tldrFrame", r.tldrFrame},
                        {"stopsSounds", stops},
                        {"pickskip", pickskip}});
    }
    return rows;
}

ordered_json medals() {
    ordered_json rows = ordered_json::array();
    // Loops by index because popupStart and popupEnd take a medal's position, not the medal.
    // Reordering kMedals therefore changes which popup frames a medal is given.
    for (size_t i = 0; i < mg::medal::kMedals.size(); ++i) {
        const mg::medal::Medal& m = mg::medal::kMedals[i];
        rows.push_back({{"flag", m.flag},
                        {"popup", m.popup},
                        {"clip", m.clip},
                        {"popupStart", mg::medal::popupStart(i)},
                        {"popupEnd", mg::medal::popupEnd(i)}});
    }
    // The values that hold for all medals stand beside the rows, so they are not repeated in each
    // one.
    return {{"popupClass", mg::medal::kPopupClass},
            {"screenClass", mg::medal::kScreenClass},
            {"screenRootFrame", mg::medal::kScreenRootFrame},
            {"popupFrames", mg::medal::kPopupFrames},
            {"medals", rows}};
}

// Gives one flat object per credits roll, in table order, with no derived values.
ordered_json creditsRolls() {
    ordered_json rows = ordered_json::array();
    for (const mg::credits::CreditsRow& r : mg::credits::kCredits)
        rows.push_back({{"class", r.cls},
                        {"wireFrame", r.wireFrame},
                        {"lastFrame", r.lastFrame},
                        {"stepback", r.stepback},
                        {"flag", r.flag},
                        {"popup", r.popup},
                        {"rootFrame", r.rootFrame}});
    return rows;
}

// Nests each choice's options inside its row, in table order, so a reader needs no second lookup
// to join them.
ordered_json timedChoices() {
    ordered_json rows = ordered_json::array();
    for (const mg::TimedChoiceSpec& s : mg::timedChoiceTable()) {
        ordered_json options = ordered_json::array();
        for (const mg::ChoiceOption& o : s.options)
            options.push_back({{"button", o.button}, {"handler", o.handler}, {"label", o.label}});
        // Any event other than Tap is written as "press". A third kind of button event would be
        // reported as a press until this line and the same test in paintings() are extended.
        rows.push_back({{"class", s.className},
                        {"options", options},
                        {"event", s.event == mg::ButtonEvent::Tap ? "tap" : "press"},
                        {"wiringFrame", s.wiringFrame},
                        {"closingFrame", s.closingFrame},
                        {"missLabel", s.missLabel},
                        {"rootFrame", s.rootFrame}});
    }
    return rows;
}

// Each row ties a frame of a class to the label it goes with, and also carries the root frame.
ordered_json endJumps() {
    ordered_json rows = ordered_json::array();
    for (const mg::EndJumpSpec& s : mg::endJumpTable())
        rows.push_back(
            {{"class", s.className}, {"frame", s.frame}, {"label", s.label}, {"rootFrame", s.rootFrame}});
    return rows;
}

// Uses the same tap-or-press wording as timedChoices(), so readers can treat both event fields
// alike.
ordered_json paintings() {
    ordered_json rows = ordered_json::array();
    for (const mg::PaintingSpec& s : mg::paintingTable())
        rows.push_back({{"class", s.className},
                        {"button", s.button},
                        {"event", s.event == mg::ButtonEvent::Tap ? "tap" : "press"},
                        {"flag", s.flag}});
    return rows;
}

// Joins two flat tables, the choice points and the choice rows, into nested options, and adds the
// label lists and scripted frames beside them.
ordered_json storyGraph() {
    // A generic lambda, so one body serves both label tables even if their container types or
    // sizes differ.
    auto labels = [](const auto& rows) {
        ordered_json a = ordered_json::array();
        for (const mg::StoryLabel& s : rows)
            a.push_back(
                {{"label", std::string(s.label)}, {"stopFrame", s.stopFrame}, {"clip", std::string(s.clip)}});
        return a;
    };
    ordered_json points = ordered_json::array();
    // Scans all choice rows for each point and keeps those with the same frame. With a point at
    // frame 10 and rows at 10, 12 and 10, it gets the first and third. A point without rows prints
    // an empty options array, and a row whose frame matches no point is left out silently.
    for (const mg::ChoicePoint& c : mg::kChoicePoints) {
        ordered_json options = ordered_json::array();
        for (const mg::ChoiceRow& r : mg::kChoiceRows)
            if (r.frame == c.frame)
                options.push_back({{"button", std::string(r.button)},
                                   {"handler", std::string(r.handler)},
                                   {"label", std::string(r.label)}});
        points.push_back({{"frame", c.frame}, {"label", std::string(c.label)}, {"options", options}});
    }
    ordered_json scripted = ordered_json::array();
    // Pushed one by one as numbers, because list() would try to turn each element into a string.
    for (int f : mg::rootScriptedFrames())
        scripted.push_back(f);
    return {{"titleFrame", mg::kTitleFrame},
            {"holdGateFrame", mg::kHoldGateFrame},
            {"titleLabels", labels(mg::kTitleLabels)},
            {"storyLabels", labels(mg::kStoryLabels)},
            {"choicePoints", points},
            {"scriptedFrames", scripted}};
}

// Writes only the names of the saved fields, grouped by purpose. Neither their types nor their
// starting values are part of the output.
ordered_json saveFields() {
    return {{"failCounters", list(mg::kFailCounterFields)},
            {"failFlags", list(mg::kFailFlagFields)},
            {"medalFlags", list(mg::kMedalFlagFields)},
            {"secretCounters", list(mg::kSecretCounterFields)},
            {"paintingFlags", list(mg::kPaintingFlagFields)}};
}

// Flattens the collected expectations into six arrays, one for each kind of demand the scripts
// make on the content.
ordered_json expectations() {
    mg::content::Expectations e;
    // Fills the empty collection, so it must run before the loops below, which would otherwise
    // print six empty arrays.
    mg::addGameExpectations(e);
    ordered_json labels = ordered_json::array(), reaches = ordered_json::array(),
                 scripted = ordered_json::array(), instances = ordered_json::array(),
                 lengths = ordered_json::array(), placements = ordered_json::array();
    for (auto& [clip, label] : e.labels)
        labels.push_back({{"clip", clip}, {"label", label}});
    for (auto& r : e.reaches)
        reaches.push_back({{"clip", r.clip}, {"label", r.label}, {"target", r.target}});
    for (auto& [clip, frame] : e.scripted)
        scripted.push_back({{"clip", clip}, {"frame", frame}});
    // An instance covers a span of frames, given by first and last. The kind is written as a word
    // through kindName(), so readers do not depend on the enum's numbers.
    for (auto& i : e.instances)
        instances.push_back({{"clip", i.clip},
                             {"first", i.first},
                             {"last", i.last},
                             {"name", i.name},
                             {"kind", kindName(i.kind)}});
    for (auto& [clip, frames] : e.lengths)
        lengths.push_back({{"clip", clip}, {"frames", frames}});
    // The second half of each entry is itself a pair, the frame first and the placed clip second.
    // Swapping them would put a clip name under "frame".
    for (auto& [parent, at] : e.placements)
        placements.push_back({{"parent", parent}, {"frame", at.first}, {"clip", at.second}});
    return {{"labels", labels},       {"reaches", reaches}, {"scripted", scripted},
            {"instances", instances}, {"lengths", lengths}, {"placements", placements}};
}

} // namespace

// Builds the whole object before printing, so an exception in any builder leaves the output empty
// rather than cut short. Readers depend on the keys, which differ from the function names in
// places: creditsRolls() is under "credits", storyGraph() under "story" and expectations() under
// "expect".
int main() {
    ordered_json out = {
        {"languages", languages()},   {"captions", captions()},    {"fails", fails()},
        {"medals", medals()},         {"credits", creditsRolls()}, {"timedChoices", timedChoices()},
        {"endJumps", endJumps()},     {"paintings", paintings()},  {"story", storyGraph()},
        {"saveFields", saveFields()}, {"expect", expectations()}};
    // Indents by one space per level. dump() throws when a string is not valid UTF-8, which ends
    // the program before anything is written.
    std::cout << out.dump(1) << "\n";
    return 0;
}
