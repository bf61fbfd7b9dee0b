// The seven paintings and the error window.
#include "scenes/collectibles.h"

#include "shell/root_timeline.h"

namespace mg {

// Registration and the content expectations both walk this table. It is static because each
// Painting and each registered factory refers to its row instead of copying it, so the rows must
// stay in place for the whole run.
const std::vector<PaintingSpec>& paintingTable() {
    using E = ButtonEvent;
    static const std::vector<PaintingSpec> table = {
        {"lolwutpress", "lolwutpainting", E::Tap, "lolwutbutton1Clicked", "lolwutpainting"},
        {"grellpress", "grell", E::Tap, "grellbuttonClicked", "grellpainting"},
        {"luigipress", "luigi", E::Tap, "luigibuttonClicked", "luigipainting"},
        {"pyramidpress", "pyramid", E::Press, "pyramidbuttonClicked", "pyramidpainting"},
        {"zeuspress", "zeus", E::Tap, "zeusbuttonClicked", "zeuspainting"},
        {"Sparta", "sparta", E::Tap, "spartabuttonClicked", "spartapainting"},
        {"MahBoi", "theking", E::Press, "thekingbuttonClicked", "thekingpainting"},
    };
    return table;
}

namespace {
// Must equal the number of rows in paintingTable: with an eighth row the award would already come
// at the seventh find.
constexpr int kPaintingCount = 7;
constexpr int kGlitchPresses = 3;
} // namespace

Painting::Painting(const ClipInit& init, const PaintingSpec& spec) : Clip(init), m_spec(spec) {
    addFrameScript(1, [this] {
        stop();
        if (m_spec.event == ButtonEvent::Tap)
            attachTap(m_spec.button, m_spec.handler, [this] { found(); });
        else
            attachPress(m_spec.button, m_spec.handler, [this] { found(); });
    });
    addFrameScript(2, [this] { stop(); });
}

// Never detached: a painting found before is tapped to no effect, since its flag remembers it.
void Painting::found() {
    RootTimeline& root = RootTimeline::of(*this);
    SaveRecord& sd = root.sd;
    // The saved flag lets each painting add to the count once, even when its clip is built anew
    // and shows frame 1 again.
    if (sd.get(m_spec.flag) == 0) {
        root.newSound.play();
        gotoAndStop(2);
        sd.add("paintings", 1);
        sd.set(m_spec.flag, 1);
        // Flushed after both writes, so the count and the flag are saved together. A flag saved
        // without its count would leave the total one short for good.
        sd.flush();
    }
    // Stands outside the first-find branch, so once the count is seven, a press on a painting
    // already found asks for the award again.
    if (sd.get("paintings") == kPaintingCount) root.award("obscureach", "obscure");
}

ErrorWindow::ErrorWindow(const ClipInit& init) : Clip(init) {
    addFrameScript(1, [this] {
        stop();
        attachPress("pokebutt", "pokebutton1Clicked", [this] { pokebutton1Clicked(); });
    });
    addFrameScript(2, [this] { stop(); });
}

// The count is lifelong and only reaches storage with the next flush of the record.
void ErrorWindow::pokebutton1Clicked() {
    RootTimeline& root = RootTimeline::of(*this);
    root.sd.add("pokenumber", 1);
    // Equality lets only the press that moves the count from 2 to 3 award; the next makes it 4 and
    // passes by. The button stays live on frame 2, so presses there count too.
    if (root.sd.get("pokenumber") == kGlitchPresses) root.award("glitchach", "glitch");
    gotoAndStop(2);
}

void registerCollectibles(ClassRegistry& reg) {
    // Capturing spec by reference binds to the table row, not to the loop variable, so the factory
    // can still use it after the loop ends.
    for (const PaintingSpec& spec : paintingTable())
        reg.add(spec.className, [&spec](const ClipInit& i) { return std::make_unique<Painting>(i, spec); });
    reg.add<ErrorWindow>("WINError1s");
}

void expectCollectibles(content::Expectations& e) {
    // Each button is one instance on both frames, so its handler outlives the change of look.
    for (const PaintingSpec& spec : paintingTable()) {
        e.minFrames(spec.className, 2);
        e.scriptedFrame(spec.className, 1);
        e.scriptedFrame(spec.className, 2);
        e.instanceSpan(spec.className, 1, 2, spec.button, PlacementKind::Button);
    }
    e.minFrames("WINError1s", 2);
    e.scriptedFrame("WINError1s", 1);
    e.scriptedFrame("WINError1s", 2);
    e.instanceSpan("WINError1s", 1, 2, "pokebutt", PlacementKind::Button);
}

} // namespace mg
