/*
 * Measures the buttons placed in the content as they would appear on a phone and describes those
 * that are too small to tap. The walk starts at the root clip and goes down through nested clips,
 * multiplying transforms on the way, so a button is judged at its final scale. The minimum depends
 * on the button's name, which is looked up among the story tables' options and a fixed list.
 */
#include "scenes/tap_targets.h"

#include <cmath>
#include <set>
#include <sstream>

#include "scenes/story_scenes.h"
#include "scenes/timed_choices.h"
#include "shell/story_graph.h"

namespace mg {

namespace {

// The main actions that are not a choice's options: the way into the game, past the opening, out
// of a fail screen or a credits roll, and back from every screen.
const char* const kMainActions[] = {"playbutton",  "afterAdBtn",   "skipbutton", "retry",
                                    "stepback",    "returnstart",  "menubutton", "medalback",
                                    "creditsback", "settingsback", "mapback"};

// Stops a clip that contains itself at a changing scale, which the set of seen clips would not
// catch.
constexpr int kMaxNesting = 12;

// For keys and messages only: 12.34 gives "12.3" and 12 gives "12". The size check compares
// unrounded values.
std::string round1(float v) {
    std::ostringstream s;
    s << std::round(v * 10) / 10;
    return s.str();
}

class Walker {
  public:
    explicit Walker(const ContentLibrary& c) : m_content(c) {}

    void walk(const ClipDef& def, const Transform& t, int depth) {
        if (depth > kMaxNesting) return;
        for (const Placement& p : def.placements) {
            // A placement is measured as it stands on its first frame; later changes of its
            // transform are not looked at.
            Transform pt = t.then(p.transformAt(p.first));
            if (p.kind == PlacementKind::Button) {
                check(def, p, pt);
            } else if (p.kind == PlacementKind::Clip) {
                const ClipDef* child = m_content.clip(p.clipClass);
                // Once per clip and scale: a clip placed on many frames says the same each time.
                std::string key = p.clipClass + "@" + round1(pt.a) + "," + round1(pt.d);
                if (child && m_seen.insert(key).second) walk(*child, pt, depth + 1);
            }
        }
    }
    std::vector<std::string> problems;

  private:
    void check(const ClipDef& def, const Placement& p, const Transform& t) {
        const TapTargetRule& r = kTapTargets;
        // The absolute value is needed because a mirrored placement has a negative scale.
        float w = r.cssX(p.rect.w * std::fabs(t.a)), h = r.cssY(p.rect.h * std::fabs(t.d));
        bool main = isMainAction(p.name);
        float least = main ? r.mainAction : r.otherControl;
        if (w >= least && h >= least) return;
        // The closing rectangle is in the button's own units, so the minimum is divided by the
        // scale: at 0.5 it must be twice as large as at 1.
        std::string msg = def.sourceFile + ": " + def.name + ": button \"" + p.name + "\" is " + round1(w) +
                          "x" + round1(h) + " CSS px on a phone held landscape; " +
                          (main ? "a main action" : "a control") + " needs at least " + round1(least) +
                          " each way (a stage rectangle of " +
                          round1(least * r.stageWidth / r.phoneWidth / std::fabs(t.a)) + "x" +
                          round1(least * r.stageHeight / r.phoneHeight / std::fabs(t.d)) + " here)";
        if (m_reported.insert(msg).second) problems.push_back(msg);
    }

    const ContentLibrary& m_content;
    std::set<std::string> m_seen, m_reported;
};

} // namespace

// Matches by name alone, whichever clip holds the button. The set is built on the first call and
// kept.
bool isMainAction(const std::string& button) {
    static const std::set<std::string> all = [] {
        std::set<std::string> s(std::begin(kMainActions), std::end(kMainActions));
        for (auto& row : kChoiceRows)
            s.insert(std::string(row.button));
        for (const TimedChoiceSpec& spec : timedChoiceTable())
            for (const ChoiceOption& o : spec.options)
                s.insert(o.button);
        for (const ChoiceOption& o : pickOptions())
            s.insert(o.button);
        for (const ChoiceOption& o : sleepingOptions())
            s.insert(o.button);
        return s;
    }();
    return all.count(button) != 0;
}

std::vector<std::string> tapTargetProblems(const ContentLibrary& content) {
    Walker w(content);
    // Without a root clip nothing is walked and the list comes back empty.
    if (const ClipDef* root = content.clip(content.rootClass)) w.walk(*root, Transform{}, 0);
    return w.problems;
}

} // namespace mg
