/*
 * Walks the story depth first from the first choice point and records what it meets as a tree of
 * nodes, then gives each node its rectangle. Labels lead to clips and clips to further labels; a
 * scene that only passes the story on leaves no node, so a branch's children are whatever its
 * options finally reach. Layout is a second pass because a row's height depends on the fail
 * screens hanging in it, which are known only once the tree is complete.
 */
#include "scenes/story_map.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "scenes/endings.h"
#include "scenes/fail_screens.h"
#include "scenes/story_scenes.h"
#include "scenes/timed_choices.h"
#include "shell/story_graph.h"

namespace mg {

namespace {

using Kind = StoryMapNode::Kind;

struct Option {
    std::string button; // "" for a timed choice's miss
    std::string label;
};

// Good for one build, since build() moves the finished map out. It keeps a reference to the
// content and pointers to the catalogue's rows, so both must outlive it.
class Builder {
  public:
    explicit Builder(const ContentLibrary& content) : m_content(content) {
        for (const fail::FailRow& f : failCatalogue())
            m_fails[f.cls] = &f;
        for (const credits::CreditsRow& e : credits::kCredits)
            m_endings[e.cls] = e.flag;
        for (auto& s : kStoryLabels)
            m_clipUnder[std::string(s.label)] = std::string(s.clip);
    }

    StoryMap build() {
        add(std::string(kChoicePoints.front().label), -1, "");
        layout();
        return std::move(m_map);
    }

  private:
    // Adds what the player meets under `label` (following scenes that only lead on), hung from
    // `parent`; returns its index or -1 when nothing on the map stands there.
    int add(const std::string& label, int parent, const std::string& via) {
        // A label is expanded only on the first path that reaches it, in option order; a later
        // path gets -1 and adds no node. This keeps the map a tree and ends the recursion where
        // the story loops back.
        if (!m_visited.insert(label).second) return -1;
        for (auto& cp : kChoicePoints)
            if (cp.label == label) {
                std::vector<Option> options;
                for (auto& row : kChoiceRows)
                    if (row.frame == cp.frame && row.button != "menubutton")
                        options.push_back({std::string(row.button), std::string(row.label)});
                return branch(Kind::Choice, label, parent, via, options);
            }
        auto it = m_clipUnder.find(label);
        if (it == m_clipUnder.end()) return -1;
        return addClip(it->second, label, parent, via);
    }

    // The order of the tests decides the result: a scene holding a nested fail screen ends there,
    // even if the end-jump table lists it too. Fail screens and endings are leaves, and a clip
    // that no test knows gives -1.
    int addClip(const std::string& cls, const std::string& label, int parent, const std::string& via) {
        if (auto f = m_fails.find(cls); f != m_fails.end()) {
            StoryMapNode n{Kind::Fail, cls, f->second->flag, via, parent, f->second->frames.hold, {}};
            return push(n);
        }
        if (auto e = m_endings.find(cls); e != m_endings.end())
            return push({Kind::Ending, cls, e->second, via, parent, 0, {}});
        for (const TimedChoiceSpec& spec : timedChoiceTable())
            if (spec.className == cls) {
                std::vector<Option> options;
                for (auto& o : spec.options)
                    options.push_back({o.button, o.label});
                options.push_back({"", spec.missLabel});
                return branch(Kind::TimedChoice, label, parent, via, options);
            }
        if (cls == "PickTransScene" || cls == "SleepingScene") {
            std::vector<Option> options;
            for (auto& o : cls == "PickTransScene" ? pickOptions() : sleepingOptions())
                options.push_back({o.button, o.label});
            int i = branch(cls == "PickTransScene" ? Kind::TimedChoice : Kind::Choice, label, parent, via,
                           options);
            // Time runs out: the scene plays on into its own fail screen.
            if (std::string nested = nestedFail(cls); !nested.empty()) addClip(nested, "", i, "");
            return i;
        }
        if (std::string nested = nestedFail(cls); !nested.empty()) return addClip(nested, "", parent, via);
        for (const EndJumpSpec& spec : endJumpTable())
            if (spec.className == cls) return add(spec.label, parent, via);
        return -1;
    }

    // A fail screen the scene's content places inside it.
    std::string nestedFail(const std::string& cls) const {
        const ClipDef* d = m_content.clip(cls);
        if (!d) return {};
        for (const Placement& p : d->placements)
            if (p.kind == PlacementKind::Clip && m_fails.count(p.clipClass)) return p.clipClass;
        return {};
    }

    int branch(Kind kind, const std::string& label, int parent, const std::string& via,
               const std::vector<Option>& options) {
        // The node is stored before its options are followed, so they have an index to hang from,
        // and the first choice becomes node 0, where layout starts. An index stays good while the
        // recursion grows the vector; a reference would not.
        int i = push({kind, label, "", via, parent, 0, {}});
        for (const Option& o : options)
            add(o.label, i, o.button);
        return i;
    }

    int push(StoryMapNode n) {
        m_map.nodes.push_back(std::move(n));
        return static_cast<int>(m_map.nodes.size()) - 1;
    }

    void layout() {
        auto& nodes = m_map.nodes;
        std::vector<std::vector<int>> kids(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].parent >= 0) kids[size_t(nodes[i].parent)].push_back(int(i));
        std::vector<int> col(nodes.size(), 0), row(nodes.size(), 0), failCount(nodes.size(), 0);
        std::vector<int> rowFails(1, 0); // the longest column of fail screens in each row
        int rows = 1, maxCol = 0;
        // Places everything under node i. A further path takes its row number only after its
        // earlier siblings' whole subtrees are placed, so rows never cross: if a choice leads to
        // A, B and C, and A forks once more, A keeps row 0, its second path gets row 1, B row 2
        // and C row 3.
        std::function<void(int)> place = [&](int i) {
            bool first = true;
            for (int k : kids[size_t(i)]) {
                if (nodes[size_t(k)].kind == Kind::Fail) {
                    col[size_t(k)] = col[size_t(i)];
                    row[size_t(k)] = row[size_t(i)];
                    // The reference must not be kept past this branch, because adding a row below
                    // can move the vector's storage.
                    int& longest = rowFails[size_t(row[size_t(i)])];
                    longest = std::max(longest, ++failCount[size_t(i)]);
                    continue;
                }
                col[size_t(k)] = col[size_t(i)] + 1;
                // Every new row gets its counter here, which keeps rowFails as long as the number
                // of rows.
                if (!first) rowFails.push_back(0);
                row[size_t(k)] = first ? row[size_t(i)] : rows++;
                first = false;
                maxCol = std::max(maxCol, col[size_t(k)]);
                place(k);
            }
        };
        if (!nodes.empty()) place(0);
        std::vector<float> rowTop(size_t(rows) + 1, kMapMargin);
        // A row without fail screens is 64 + 12 + 24 = 100 high and each fail screen in its
        // longest column adds 87. With two of them in row 0, row 1 starts at 30 + 100 + 174 = 304.
        for (int r = 0; r < rows; ++r)
            rowTop[size_t(r) + 1] = rowTop[size_t(r)] + kMapChoiceSize + kMapGap +
                                    float(rowFails[size_t(r)]) * (kMapThumbH + kMapGap) + 2 * kMapGap;
        std::vector<int> next(nodes.size(), 0);
        for (size_t i = 0; i < nodes.size(); ++i) {
            float x = kMapMargin + float(col[i]) * kMapColumn, y = rowTop[size_t(row[i])];
            float cx = x + kMapColumn / 2;
            StoryMapNode& n = nodes[i];
            switch (n.kind) {
            case Kind::Choice:
            case Kind::TimedChoice:
                n.box = {cx - kMapChoiceSize / 2, y, kMapChoiceSize, kMapChoiceSize};
                break;
            case Kind::Ending:
                // Centred on the height of the choices in the row, so the taller thumbnail starts
                // 5.5 above the row's top, within the space left there.
                n.box = {cx - kMapThumbW / 2, y + kMapChoiceSize / 2 - kMapThumbH / 2, kMapThumbW,
                         kMapThumbH};
                break;
            case Kind::Fail: {
                // Slots are counted per parent, in node order: the first fail screen starts 76
                // below the row's top, the second 163. The parent is a valid index because node 0
                // is always a choice.
                int slot = next[size_t(n.parent)]++;
                n.box = {cx - kMapThumbW / 2,
                         y + kMapChoiceSize + kMapGap + float(slot) * (kMapThumbH + kMapGap), kMapThumbW,
                         kMapThumbH};
                break;
            }
            }
        }
        // Fail screens share their choice's column, so they never widen the map; a deepest column
        // of 3 gives 60 + 4 * 180 = 780.
        m_map.width = 2 * kMapMargin + float(maxCol + 1) * kMapColumn;
        m_map.height = rowTop[size_t(rows)] + kMapMargin;
    }

    const ContentLibrary& m_content;
    StoryMap m_map;
    std::set<std::string> m_visited;
    std::map<std::string, const fail::FailRow*> m_fails;
    std::map<std::string, std::string> m_endings;
    std::map<std::string, std::string> m_clipUnder;
};

} // namespace

StoryMap buildStoryMap(const ContentLibrary& content) { return Builder(content).build(); }

} // namespace mg
