// Playing the game the way a player does, for the story-scene, timed-choice and collectible tests:
// wait until a button is live, then tap or press it; walk a route of such steps.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "hosts/headless/harness.h"
#include "runtime/player.h"
#include "shell/root_timeline.h"

namespace mg::routes {

enum class How { Tap, Press };

struct Step {
    const char* button;
    How how = How::Tap;
};

inline bool soundPlaying(GameHarness& h, const std::string& name) {
    auto names = h.player().sound().playing();
    return std::find(names.begin(), names.end(), name) != names.end();
}

inline double saved(GameHarness& h, const char* field) { return h.root()->sd.get(field); }

// What storage holds for one field of the record, or -1 when it holds nothing for it.
inline double stored(GameHarness& h, const std::string& field) {
    auto text = h.platform().storageRead("Marrowgate");
    if (!text) return -1;
    auto record = nlohmann::json::parse(*text, nullptr, false);
    if (!record.is_object() || !record.contains(field) || !record[field].is_number()) return -1;
    return record[field].get<double>();
}

// Puts a record in storage before the title first opens it (call before the first tick).
inline void seedRecord(GameHarness& h, const std::string& json) {
    h.platform().storageWrite("Marrowgate", json);
}

// Waits (at most `max` frames) until `button` has a handler, then taps or presses it.
inline ::testing::AssertionResult take(GameHarness& h, const Step& s, int max = 20000) {
    if (!h.untilButton(s.button, max))
        return ::testing::AssertionFailure() << "button " << s.button << " never came alive (root on "
                                             << h.rootFrame() << " \"" << h.rootLabel() << "\")";
    std::string err = s.how == How::Tap ? h.tap(s.button) : h.press(s.button);
    if (!err.empty()) return ::testing::AssertionFailure() << err;
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult walk(GameHarness& h, std::initializer_list<Step> steps) {
    for (const Step& s : steps)
        if (auto r = take(h, s); !r) return r;
    return ::testing::AssertionSuccess();
}

// From launch through the title and the hold gate into the opening scene.
inline ::testing::AssertionResult toOpening(GameHarness& h) {
    if (!h.ok())
        return ::testing::AssertionFailure() << "content: " << (h.errors().empty() ? "" : h.errors()[0]);
    return walk(h, {{"playbutton"}, {"afterAdBtn"}});
}

// From launch to the first choice point, skipping the opening.
inline ::testing::AssertionResult toFirstChoice(GameHarness& h) {
    if (auto r = toOpening(h); !r) return r;
    return walk(h, {{"skipbutton"}});
}

// Runs frames until a clip of class `cls` is on stage.
inline ::testing::AssertionResult waitClip(GameHarness& h, const char* cls, int max = 20000) {
    if (h.until([&] { return h.findClip(cls) != nullptr; }, max)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "clip " << cls << " never came on stage";
}

// Runs frames until `button` has a handler, without touching it.
inline ::testing::AssertionResult waitLive(GameHarness& h, const char* button, int max = 20000) {
    if (h.untilButton(button, max)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "button " << button << " never came alive";
}

// From launch to the sneak-in path's first choice point, its options live.
inline ::testing::AssertionResult toSneakinStart(GameHarness& h) {
    if (auto r = toFirstChoice(h); !r) return r;
    if (auto r = walk(h, {{"sneakin"}}); !r) return r;
    return waitLive(h, "jumblehoppers");
}

// The right options of the bust-in chain, from the first choice to the bust-through ending.
inline constexpr Step kBustRoute[] = {
    {"bustin"},     {"ram"}, {"shield"}, {"towcable"}, {"rock", How::Press}, {"bubble", How::Press},
    {"diamondkick"}};
// From "sneakinstart" to the sneak ending.
inline constexpr Step kSneakRoute[] = {{"teleporter"}, {"penny"}, {"wire"},
                                       {"hammer"},     {"plank"}, {"sdiamond"}};
// From "sneakinstart" to the epic ending.
inline constexpr Step kEpicRoute[] = {
    {"pick"}, {"plane"}, {"retroroom", How::Press}, {"mushroom"}, {"robot"}};

// Takes the first `count` steps of a route (all of them by default).
template <size_t N>
::testing::AssertionResult walkRoute(GameHarness& h, const Step (&steps)[N], size_t count = N) {
    for (size_t i = 0; i < count && i < N; ++i)
        if (auto r = take(h, steps[i]); !r) return r;
    return ::testing::AssertionSuccess();
}

} // namespace mg::routes
