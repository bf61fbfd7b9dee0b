/*
 * Turns the record into a code and a code back into a record, on a five-frame clip whose frame
 * scripts do each page's work. Incoming text arrives as an application event, is decoded in
 * received() and waits in m_pending until the confirmation page applies it or the closed page
 * drops it. Refusals and a finished import go through showMessage(), which stores the words before
 * it enters the message page, because that page's script reads them. The closed page's script adds
 * the application listeners, and the destructor removes them.
 */
#include "scenes/progress_panel.h"

#include <cmath>

#include "runtime/events.h"
#include "runtime/platform.h"
#include "runtime/player.h"
#include "shell/root_timeline.h"

namespace mg {

namespace {

constexpr const char* kPanelName = "progresspanel";
// The loops in expectProgressPanel() count from one page to another, so these must stay
// consecutive and in this order.
constexpr int kClosed = 1, kExport = 2, kImport = 3, kConfirm = 4, kMessage = 5;
// Groups of five letters a line on the export page, and the most letters it shows: a longer code
// (a record with many names the game does not know) is copied or saved, not read off the screen.
constexpr int kGroupsPerLine = 4;
// With five letters a group and four groups a line, 100 letters fill five lines.
constexpr size_t kShownLetters = 100;

// A NaN or infinite total counts as 0, since C++ leaves the cast of such a value to an integer
// undefined.
long long totalOf(const progress::Summary& s) {
    return std::isfinite(s.totalFails) ? static_cast<long long>(s.totalFails) : 0;
}

// One line, for the debug output.
std::string counts(const progress::Summary& s) {
    // The limits 40, 11 and 7 are written out here and again in showSummary(); change both
    // together.
    return "fails found " + std::to_string(s.fails) + "/40, medals " + std::to_string(s.medals) +
           "/11, paintings " + std::to_string(s.paintings) + "/7, " + std::to_string(totalOf(s)) + " in all";
}

// The message clip's frame for each reason a code is refused.
const char* messageFor(progress::Problem p) {
    // Each label returned here is also asked of ProgressMessage in expectProgressPanel(), so a new
    // reason needs its label in both places.
    switch (p) {
    case progress::Problem::Nothing:
        return "nothing";
    case progress::Problem::TooLong:
        return "toolong";
    case progress::Problem::Foreign:
        return "foreign";
    case progress::Problem::Newer:
        return "newer";
    case progress::Problem::Character:
        return "character";
    case progress::Problem::Incomplete:
        return "incomplete";
    case progress::Problem::Impossible:
        return "impossible";
    case progress::Problem::Unreadable:
        return "unreadable";
    // None shares the fallback with Damaged, so a refusal that came without a reason still has a
    // frame to show.
    case progress::Problem::None:
    case progress::Problem::Damaged:
        break;
    }
    return "damaged";
}

bool isBackKey(const Event& e) { return e.keyCode == KeyCode::Back || e.keyCode == KeyCode::Backspace; }

} // namespace

ProgressPanel::ProgressPanel(const ClipInit& init) : Clip(init) {
    addFrameScript(kClosed, [this] {
        stop();
        // close() leads here from every page, so a code the player did not accept is forgotten at
        // this point.
        m_pending.reset();
        listen();
    });
    addFrameScript(kExport, [this] {
        stop();
        // The snapshot is taken anew on each entry to the page, so the code matches the record as
        // it is now.
        progress::Encoded e = progress::encode(progress::takeSnapshot(player().stores()));
        m_code = e.code;
        std::string shown = progress::layout(e.code, kGroupsPerLine);
        // Only the text on screen is cut; m_code keeps the full code for copying and saving. A
        // code of 100 letters is shown whole, one of 130 as its first 100 and an ellipsis.
        if (e.code.size() > kShownLetters)
            shown = progress::layout(e.code.substr(0, kShownLetters), kGroupsPerLine) + "…";
        setText("progresscode", shown);
        // There is one note clip, so the most serious news wins: an error, then fields left out,
        // then the length. A long code with something left out therefore says "leftout", not
        // "long".
        if (!e.error.empty()) {
            player().platform().debugOutput("Progress not exported: " + e.error);
            note("odd", e.oddField);
        } else if (!e.notes.empty()) {
            player().platform().debugOutput("Progress exported: " + e.notes.front());
            note("leftout");
        } else {
            note(e.code.size() > kShownLetters ? "long" : "keep");
        }
        attachTap("copycode", "copycodeClicked", [this] {
            if (m_code.empty()) return;
            note(player().platform().copyText(m_code) ? "copied" : "nocopy");
        });
        attachTap("savecode", "savecodeClicked", [this] {
            if (m_code.empty()) return;
            std::string where =
                player().platform().offerFile(progress::kFileName, progress::fileText(m_code), "text/plain");
            // An empty answer is taken as not saved; otherwise the note shows the place returned.
            if (where.empty())
                note("nosave");
            else
                note("saved", where);
        });
        attachTap("progressback", "progressbackClicked", [this] { close(); });
    });
    addFrameScript(kImport, [this] {
        stop();
        note("blank");
        attachTap("pastecode", "pastecodeClicked", [this] {
            // The text is not read here. The handler reports only a request that could not be
            // made, and the text itself comes in through the listener that calls received().
            if (!player().platform().requestText(Platform::TextSource::Clipboard)) note("nopaste");
        });
        attachTap("choosefile", "choosefileClicked", [this] {
            if (!player().platform().requestText(Platform::TextSource::File)) note("nopicker");
        });
        attachTap("progressback", "progressbackClicked", [this] { close(); });
    });
    addFrameScript(kConfirm, [this] {
        stop();
        // showSummary() dereferences m_pending, so this check has to come before it.
        if (!m_pending) {
            close();
            return;
        }
        showSummary();
        attachTap("replaceprogress", "replaceprogressClicked", [this] {
            if (!m_pending) return;
            // The snapshot is taken out of m_pending before it is applied, so a second tap finds
            // nothing to apply. The local copy then serves the debug line.
            progress::Snapshot s = std::move(*m_pending);
            m_pending.reset();
            progress::apply(player().stores(), s);
            player().platform().debugOutput("Progress imported: " + counts(progress::summarize(s)));
            showMessage("imported", "", "closed");
        });
        attachTap("keepprogress", "keepprogressClicked", [this] { close(); });
    });
    addFrameScript(kMessage, [this] {
        stop();
        showMessageClip();
        // After a refused code this leads back to "import" for another try, after an import to
        // "closed".
        attachTap("progressok", "progressokClicked", [this] { gotoAndStop(m_afterMessage); });
    });
}

// The listeners sit on the application and capture a bare this; left behind, they would call into
// a destroyed panel.
ProgressPanel::~ProgressPanel() { player().app().removeAllListenersOf(this); }

// Gives null when the root has no child of that name or it is of another class, so callers must
// check.
ProgressPanel* ProgressPanel::on(Clip& anyClipOfTheGame) {
    return dynamic_cast<ProgressPanel*>(RootTimeline::of(anyClipOfTheGame).childClip(kPanelName));
}

// Text pasted or a file dropped reaches the panel whichever page is up, the closed one too: the
// player's intent is plain, and nothing changes before the confirmation.
void ProgressPanel::listen() {
    Application& app = player().app();
    app.addEventListener(EventType::TextIn, this, "progressText", [this](Event& e) {
        if (onStage()) received(e.text);
    });
    // Back closes the page and only the page: the settings under it take no key it took.
    app.addEventListener(EventType::KeyDown, this, "progressBack", [this](Event& e) {
        // On the closed page the key passes untouched to whatever else listens for it.
        if (!onStage() || currentFrame() == kClosed || !isBackKey(e)) return;
        e.preventDefault();
        close();
    });
}

// A refusal leaves m_pending alone: a code that was already waiting stays there until a good one
// overwrites it or the closed page drops it.
void ProgressPanel::received(const std::string& text) {
    progress::Decoded d = progress::decode(text);
    if (!d.ok) {
        player().platform().debugOutput("Progress code refused: " + d.error);
        showMessage(messageFor(d.problem), d.detail, "import");
        return;
    }
    m_pending = std::move(d.snapshot);
    // The page is already up, so its texts are refreshed directly instead of counting on its
    // script to run again.
    if (currentFrame() == kConfirm)
        showSummary(); // a second code while the first is on show
    else
        gotoAndStop(kConfirm);
}

// Needs m_pending to be set; both callers see to that. The field names are joined from side and
// count, as in "codefails" or "recordtotal", and must match those in expectProgressPanel().
void ProgressPanel::showSummary() {
    progress::Summary code = progress::summarize(*m_pending);
    progress::Summary mine = progress::summarize(progress::takeSnapshot(player().stores()));
    for (auto [prefix, s] : {std::pair{"code", &code}, {"record", &mine}}) {
        setText(std::string(prefix) + "fails", std::to_string(s->fails) + "/40");
        setText(std::string(prefix) + "medals", std::to_string(s->medals) + "/11");
        setText(std::string(prefix) + "paintings", std::to_string(s->paintings) + "/7");
        setText(std::string(prefix) + "total", std::to_string(totalOf(*s)));
    }
}

void ProgressPanel::showMessage(const char* label, std::string detail, const char* afterOk) {
    m_message = label;
    m_messageDetail = std::move(detail);
    m_afterMessage = afterOk;
    // When a message is already up, as when a second bad code arrives, only its words change.
    if (currentFrame() == kMessage)
        showMessageClip();
    else
        gotoAndStop(kMessage);
}

void ProgressPanel::showMessageClip() {
    Clip* m = childClip("progressmessage");
    if (!m) return;
    // The frame is changed first, because the detail field is looked up on the frame now showing
    // and may be absent there.
    m->gotoAndStop(m_message);
    if (m->childText("messagedetail")) m->setText("messagedetail", m_messageDetail);
}

// Without a detail the field is set to empty, which clears what an earlier note, such as the place
// of a saved file, left in it.
void ProgressPanel::note(const char* label, const std::string& detail) {
    Clip* n = childClip("progressnote");
    if (!n) return;
    n->gotoAndStop(label);
    if (n->childText("notedetail")) n->setText("notedetail", detail);
}

// What the pages say after an action and why a code is refused: one frame of words each, so that
// the words are the content's, in the player's language.
class ProgressWords : public Clip {
  public:
    explicit ProgressWords(const ClipInit& init) : Clip(init) {
        addFrameScript(1, [this] { stop(); });
    }
};

// The settings' row: export and import open the panel's pages over the settings, which stay open
// under them.
class ProgressRow : public Clip {
  public:
    explicit ProgressRow(const ClipInit& init) : Clip(init) {
        addFrameScript(1, [this] {
            stop();
            attachTap("exportprogress", "exportprogressClicked", [this] {
                // With no panel on the root the tap does nothing.
                if (ProgressPanel* p = ProgressPanel::on(*this)) p->openExport();
            });
            attachTap("importprogress", "importprogressClicked", [this] {
                if (ProgressPanel* p = ProgressPanel::on(*this)) p->openImport();
            });
        });
    }
};

void registerProgressPanel(ClassRegistry& reg) {
    reg.add<ProgressPanel>("ProgressPanel");
    reg.add<ProgressRow>("ProgressRow");
    // One class serves both clips, since each just rests on its first frame until the panel sends
    // it to a label.
    reg.add<ProgressWords>("ProgressNote");
    reg.add<ProgressWords>("ProgressMessage");
}

void expectProgressPanel(content::Expectations& e) {
    using K = PlacementKind;
    const std::string p = "ProgressPanel";
    e.minFrames(p, kMessage);
    for (int f = kClosed; f <= kMessage; ++f)
        e.scriptedFrame(p, f);
    // Pages are opened by label in some places and by number in others, and currentFrame() is
    // compared with the numbers, so both must mean the same frame.
    for (auto [label, frame] : {std::pair{"closed", kClosed},
                                {"export", kExport},
                                {"import", kImport},
                                {"confirm", kConfirm},
                                {"message", kMessage}})
        e.labelReaches(p, label, frame);
    for (int f = kExport; f <= kMessage; ++f)
        e.instance(p, f, "progressshield", K::Button);
    for (const char* b : {"copycode", "savecode", "progressback"})
        e.instance(p, kExport, b, K::Button);
    e.instance(p, kExport, "progresscode", K::Text);
    for (const char* b : {"pastecode", "choosefile", "progressback"})
        e.instance(p, kImport, b, K::Button);
    // note() is used on both of these pages, so the clip has to be there on each.
    e.instanceSpan(p, kExport, kImport, "progressnote", K::Clip);
    for (const char* b : {"replaceprogress", "keepprogress"})
        e.instance(p, kConfirm, b, K::Button);
    // Two sides with four counts make the eight text fields that showSummary() fills.
    for (const char* side : {"code", "record"})
        for (const char* count : {"fails", "medals", "paintings", "total"})
            e.instance(p, kConfirm, std::string(side) + count, K::Text);
    e.instance(p, kMessage, "progressok", K::Button);
    e.instance(p, kMessage, "progressmessage", K::Clip);
    for (const char* label : {"blank", "keep", "long", "copied", "nocopy", "saved", "odd", "nosave",
                              "leftout", "nopaste", "nopicker"})
        e.label("ProgressNote", label);
    for (const char* label : {"nothing", "toolong", "foreign", "newer", "character", "impossible",
                              "incomplete", "damaged", "unreadable", "imported"})
        e.label("ProgressMessage", label);
    e.placedOn("RootTimeline", 19, p);
    e.scriptedFrame("ProgressRow", 1);
    for (const char* b : {"exportprogress", "importprogress"})
        e.instance("ProgressRow", 1, b, K::Button);
    e.placedOn("SettingsMain", 2, "ProgressRow");
}

} // namespace mg
