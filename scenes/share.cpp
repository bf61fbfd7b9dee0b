#include "scenes/share.h"

#include <cctype>

#include "runtime/picture.h"
#include "runtime/platform.h"
#include "runtime/player.h"
#include "scenes/fail_screens.h"
#include "scenes/story_map.h"

namespace mg {

namespace {

// The card, in stage units drawn twice as large: the ShareCard clip's band, the fail screen's
// picture panel under it, and under that the strip of the screen that holds its subtitle.
constexpr float kScale = 2;
constexpr float kBand = 48;
// Where a fail screen's subtitle stands, under its picture panel (the fail screens' shared layout).
constexpr Rect kFailSubtitleArea{30, 372, 560, 56};

std::string fileNameOf(const std::string& cls) {
    std::string name = cls.rfind("FAIL", 0) == 0 ? cls.substr(4) : cls, out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += char(std::tolower(static_cast<unsigned char>(c)));
    std::string file = "marrowgate-fail-";
    file += out.empty() ? std::string("picture") : out;
    file += ".png";
    return file;
}

} // namespace

PunchlineCard punchlineCard(const Player& player, const ClipDef& fail, int frame) {
    const ContentLibrary& lib = player.content();
    PunchlineCard card;
    card.width = static_cast<int>(kFailPicturePanel.w * kScale);
    card.height = static_cast<int>((kBand + kFailPicturePanel.h + kFailSubtitleArea.h) * kScale);
    card.fileName = fileNameOf(fail.name);
    if (const ClipDef* band = lib.clip("ShareCard"))
        drawPicture(lib, *band, 1, Transform{kScale, 0, 0, kScale, 0, 0}, card.list);
    PictureOptions o;
    o.within = &kFailPicturePanel;
    drawPicture(lib, fail, frame,
                Transform{kScale, 0, 0, kScale, -kFailPicturePanel.x * kScale,
                          (kBand - kFailPicturePanel.y) * kScale},
                card.list, o);
    size_t subtitleFrom = card.list.items.size();
    o.within = &kFailSubtitleArea;
    float stripY = kBand + kFailPicturePanel.h;
    drawPicture(lib, fail, frame,
                Transform{kScale, 0, 0, kScale, -kFailSubtitleArea.x * kScale,
                          (stripY - kFailSubtitleArea.y) * kScale},
                card.list, o);
    // Words in the player's language, as the stage shows them.
    std::string lang = player.textLanguage();
    card.list.language = lang;
    for (size_t i = 0; i < card.list.items.size(); ++i) {
        DrawItem& item = card.list.items[i];
        if (item.op != DrawOp::Text || item.style.lang[0]) continue;
        if (std::string_view t = lib.translations.find(lang, item.text); !t.empty()) item.text = t;
        setTextLanguage(item.style, lang);
        if (i < subtitleFrom) continue;
        if (!card.text.empty()) card.text += ' ';
        card.text.append(item.text);
    }
    return card;
}

Platform::Shared sharePunchline(Player& player, const ClipDef& fail, int frame) {
    PunchlineCard card = punchlineCard(player, fail, frame);
    Platform::Shared s =
        player.platform().sharePicture(card.list, card.width, card.height, card.fileName, card.text);
    std::string line = s.ok ? "Shared the punchline of " : "Could not share the punchline of ";
    line += fail.name;
    if (!s.where.empty()) {
        line += ": ";
        line += s.where;
    }
    player.platform().debugOutput(line);
    return s;
}

namespace {

class ShareFail : public Clip {
  public:
    explicit ShareFail(const ClipInit& init) : Clip(init) {
        addFrameScript(1, [this] {
            stop();
            attachTap("sharebutton", "sharebuttonClicked", [this] { share(); });
        });
    }

  private:
    // The screen this control sits on, as it holds its punchline.
    void share() {
        auto* fail = dynamic_cast<Clip*>(parent());
        if (!fail) return;
        Platform::Shared s = sharePunchline(player(), fail->def(), fail->currentFrame());
        // Nothing to say while the phone's share sheet is up: it speaks for itself.
        if (s.ok && s.where.empty()) return;
        gotoAndStop(s.ok ? "saved" : "failed");
        if (childText("sharedetail")) setText("sharedetail", s.where);
    }
};

} // namespace

void registerShare(ClassRegistry& reg) { reg.add<ShareFail>("ShareFail"); }

void expectShare(content::Expectations& e) {
    e.minFrames("ShareFail", 3);
    e.scriptedFrame("ShareFail", 1);
    e.instanceSpan("ShareFail", 1, 3, "sharebutton", PlacementKind::Button);
    e.label("ShareFail", "saved");
    e.label("ShareFail", "failed");
    e.minFrames("ShareCard", 1);
    for (const fail::FailRow& row : failCatalogue())
        e.placedOn(row.cls, row.frames.hold, "ShareFail");
}

} // namespace mg
