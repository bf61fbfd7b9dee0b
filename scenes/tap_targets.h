// How big the game's controls and texts must be to use on a small phone: the one place the rule
// stands. A 390x844 phone held landscape shows the 960x540 stage as 844x390 CSS pixels (exact
// fit, stretched in both directions); there the main actions (Play, every choice's option, the
// fail screens' and the credits' buttons, skip, menu, back) are at least 44 CSS pixels each way,
// every other control at least 32, and every text at least 12.
//
// The content test checks every button of the content against it, a test of the screens every
// text the game draws, and the browser test the same on a phone-sized page.
#pragma once
#include <string>
#include <vector>

#include "runtime/clipdef.h"

namespace mg {

struct TapTargetRule {
    float phoneWidth = 844, phoneHeight = 390; // CSS pixels, held landscape
    float stageWidth = 960, stageHeight = 540;
    float mainAction = 44, otherControl = 32, text = 12; // CSS pixels
    float cssX(float stagePx) const { return stagePx * phoneWidth / stageWidth; }
    float cssY(float stagePx) const { return stagePx * phoneHeight / stageHeight; }
};
inline constexpr TapTargetRule kTapTargets{};

// Whether a button of this instance name is one of the main actions.
bool isMainAction(const std::string& button);

// Every button placement of the content, from the root down, that is smaller than the rule
// allows on its parents' scale: one message each, naming the clip, the instance and its size.
std::vector<std::string> tapTargetProblems(const ContentLibrary& content);

} // namespace mg
