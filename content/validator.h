// Checks content against what the code expects of it. Every message names the file, the clip,
// the frame and the instance concerned.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "runtime/clipdef.h"

namespace mg::content {

class Expectations {
  public:
    // A label of `clip` that the code plays.
    void label(const std::string& clip, const std::string& label);
    // Playing `clip` from `label` must reach frame `target` without entering another frame that
    // has a script (the label's own frame may hold the script). target 0: the label's own frame.
    void labelReaches(const std::string& clip, const std::string& label, int target);
    // A frame that carries a script in `clip`.
    void scriptedFrame(const std::string& clip, int frame);
    // An instance a script names on `frame` of `clip`, of that kind.
    void instance(const std::string& clip, int frame, const std::string& name, PlacementKind kind);
    // The same instance (one placement) on every frame from `first` to `last`.
    void instanceSpan(const std::string& clip, int first, int last, const std::string& name,
                      PlacementKind kind);
    // The clip is defined and at least this long.
    void minFrames(const std::string& clip, int frames);
    // The clip of class `child` is placed in `parent` on `frame`.
    void placedOn(const std::string& parent, int frame, const std::string& child);

    struct LabelReach {
        std::string clip, label;
        int target;
    };
    struct Inst {
        std::string clip;
        int first, last;
        std::string name;
        PlacementKind kind;
    };
    std::vector<std::pair<std::string, std::string>> labels;
    std::vector<LabelReach> reaches;
    std::vector<std::pair<std::string, int>> scripted;
    std::vector<Inst> instances;
    std::vector<std::pair<std::string, int>> lengths;
    std::vector<std::pair<std::string, std::pair<int, std::string>>> placements;
};

// Structural checks (spans inside the clip, depths unique on shared frames, classes and sounds
// that exist, labels inside the clip) and, when given, the code's expectations.
std::vector<std::string> validate(const ContentLibrary& lib, const Expectations* expect = nullptr);

} // namespace mg::content
