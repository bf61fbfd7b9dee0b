#include "scenes/progress_panel.h"

#include <cmath>

#include "runtime/events.h"
#include "runtime/platform.h"
#include "runtime/player.h"
#include "shell/root_timeline.h"

namespace mg {

namespace {

constexpr const char* kPanelName = "progresspanel";
constexpr int kClosed = 1, kExport = 2, kImport = 3, kConfirm = 4, kMessage = 5;
// Groups of five letters a line on the export page, and the most letters it shows: a longer code
// (a record with many names the game does not know) is copied or saved, not read off the screen.
constexpr int kGroupsPerLine = 4;
constexpr size_t kShownLetters = 100;

long long totalOf(const progress::Summary& s) {
    return std::isfinite(s.totalFails) ? static_cast<long long>(s.totalFails) : 0;
}

// One line, for a message and the debug output.
std::string counts(const progress::Summary& s) {
    long long total = totalOf(s);
    return "fails found " + std::to_string(s.fails) + "/40, medals " + std::to_string(s.medals) + "/11, paintings " +
           std::to_string(s.paintings) + "/7, " + std::to_string(total) + (total == 1 ? " fail" : " fails") +
           " in all";
}

// A column of the confirmation, one count a line.
std::string column(const progress::Summary& s) {
    long long total = totalOf(s);
    return "Fails found " + std::to_string(s.fails) + "/40\nMedals " + std::to_string(s.medals) + "/11\nPaintings " +
           std::to_string(s.paintings) + "/7\n" + std::to_string(total) + (total == 1 ? " fail" : " fails") +
           " in all";
}

bool isBackKey(const Event& e) { return e.keyCode == KeyCode::Back || e.keyCode == KeyCode::Backspace; }

} // namespace

ProgressPanel::ProgressPanel(const ClipInit& init) : Clip(init) {
    addFrameScript(kClosed, [this] {
        stop();
        m_pending.reset();
        listen();
    });
    addFrameScript(kExport, [this] {
        stop();
        progress::Encoded e = progress::encode(progress::takeSnapshot(player().stores()));
        m_code = e.code;
        std::string shown = progress::layout(e.code, kGroupsPerLine);
        if (e.code.size() > kShownLetters) shown = progress::layout(e.code.substr(0, kShownLetters), kGroupsPerLine) + "…";
        setText("progresscode", shown);
        if (!e.error.empty())
            setStatus(e.error + ".");
        else if (!e.notes.empty())
            setStatus("Note: " + e.notes.front() + ".");
        else if (e.code.size() > kShownLetters)
            setStatus("A long code: copy it or save it as a file rather than typing it.");
        else
            setStatus("Keep it in a note or a message to yourself, then import it on the other phone.");
        attachTap("copycode", "copycodeClicked", [this] {
            if (m_code.empty()) return;
            setStatus(player().platform().copyText(m_code)
                          ? "Copied. Paste it into a note or a message to yourself."
                          : "This device would not copy it: write the code down, or save it as a file.");
        });
        attachTap("savecode", "savecodeClicked", [this] {
            if (m_code.empty()) return;
            std::string where =
                player().platform().offerFile(progress::kFileName, progress::fileText(m_code), "text/plain");
            setStatus(where.empty() ? "The file could not be saved: copy the code instead."
                                    : "Saved: " + where);
        });
        attachTap("progressback", "progressbackClicked", [this] { close(); });
    });
    addFrameScript(kImport, [this] {
        stop();
        setStatus("");
        attachTap("pastecode", "pastecodeClicked", [this] {
            if (!player().platform().requestText(Platform::TextSource::Clipboard))
                setStatus("Nothing can be pasted here: choose the file you saved instead.");
        });
        attachTap("choosefile", "choosefileClicked", [this] {
            if (!player().platform().requestText(Platform::TextSource::File))
                setStatus("Drop the progress file onto this window, or paste its code.");
        });
        attachTap("progressback", "progressbackClicked", [this] { close(); });
    });
    addFrameScript(kConfirm, [this] {
        stop();
        if (!m_pending) {
            close();
            return;
        }
        showSummary();
        attachTap("replaceprogress", "replaceprogressClicked", [this] {
            if (!m_pending) return;
            progress::Snapshot s = std::move(*m_pending);
            m_pending.reset();
            progress::apply(player().stores(), s);
            player().platform().debugOutput("Progress imported: " + counts(progress::summarize(s)));
            showMessage("Your progress is replaced: " + counts(progress::summarize(s)) + ".", "closed");
        });
        attachTap("keepprogress", "keepprogressClicked", [this] { close(); });
    });
    addFrameScript(kMessage, [this] {
        stop();
        setText("progressmessage", m_message);
        attachTap("progressok", "progressokClicked", [this] { gotoAndStop(m_afterMessage); });
    });
}

ProgressPanel::~ProgressPanel() { player().app().removeAllListenersOf(this); }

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
        if (!onStage() || currentFrame() == kClosed || !isBackKey(e)) return;
        e.preventDefault();
        close();
    });
}

void ProgressPanel::received(const std::string& text) {
    progress::Decoded d = progress::decode(text);
    if (!d.ok) {
        player().platform().debugOutput("Progress code refused: " + d.error);
        showMessage(d.error + " Your progress is unchanged.", "import");
        return;
    }
    m_pending = std::move(d.snapshot);
    if (currentFrame() == kConfirm)
        showSummary(); // a second code while the first is on show
    else
        gotoAndStop(kConfirm);
}

void ProgressPanel::showSummary() {
    setText("codesummary", column(progress::summarize(*m_pending)));
    setText("recordsummary", column(progress::summarize(progress::takeSnapshot(player().stores()))));
}

void ProgressPanel::showMessage(std::string text, const char* afterOk) {
    m_message = std::move(text);
    m_afterMessage = afterOk;
    if (currentFrame() == kMessage) {
        setText("progressmessage", m_message);
        return;
    }
    gotoAndStop(kMessage);
}

void ProgressPanel::setStatus(const std::string& text) {
    if (childText("progressstatus")) setText("progressstatus", text);
}

// The settings' row: export and import open the panel's pages over the settings, which stay open
// under them.
class ProgressRow : public Clip {
  public:
    explicit ProgressRow(const ClipInit& init) : Clip(init) {
        addFrameScript(1, [this] {
            stop();
            attachTap("exportprogress", "exportprogressClicked", [this] {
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
}

void expectProgressPanel(content::Expectations& e) {
    using K = PlacementKind;
    const std::string p = "ProgressPanel";
    e.minFrames(p, kMessage);
    for (int f = kClosed; f <= kMessage; ++f)
        e.scriptedFrame(p, f);
    for (auto [label, frame] : {std::pair{"closed", kClosed}, {"export", kExport}, {"import", kImport},
                                {"confirm", kConfirm}, {"message", kMessage}})
        e.labelReaches(p, label, frame);
    for (int f = kExport; f <= kMessage; ++f)
        e.instance(p, f, "progressshield", K::Button);
    for (const char* b : {"copycode", "savecode", "progressback"})
        e.instance(p, kExport, b, K::Button);
    for (const char* t : {"progresscode", "progressstatus"})
        e.instance(p, kExport, t, K::Text);
    for (const char* b : {"pastecode", "choosefile", "progressback"})
        e.instance(p, kImport, b, K::Button);
    e.instance(p, kImport, "progressstatus", K::Text);
    for (const char* b : {"replaceprogress", "keepprogress"})
        e.instance(p, kConfirm, b, K::Button);
    for (const char* t : {"codesummary", "recordsummary"})
        e.instance(p, kConfirm, t, K::Text);
    e.instance(p, kMessage, "progressok", K::Button);
    e.instance(p, kMessage, "progressmessage", K::Text);
    e.placedOn("RootTimeline", 19, p);
    e.scriptedFrame("ProgressRow", 1);
    for (const char* b : {"exportprogress", "importprogress"})
        e.instance("ProgressRow", 1, b, K::Button);
    e.placedOn("SettingsMain", 2, "ProgressRow");
}

} // namespace mg
