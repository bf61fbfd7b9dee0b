// The caption family: clips whose text follows the interface language.
//
// A caption clip starts on frame 1, its English look. The script of its second frame asks the
// services facade for the language and settles once: a language the member holds as art shows that
// baked frame; a language of the member's text frame fills the caption fields from the clip's own
// list fields (one entry per language, in the order of the language list with the baked languages
// left out) and shows the text frame; anything else shows frame 1 with every field empty.
// The eight members differ only in their table row (captionMembers()); one class, configured by
// the row, drives them all, registered under each member's name.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/validator.h"
#include "runtime/display.h"

namespace mg {

struct CaptionField {
    std::string caption; // the field that shows the text
    std::string list;    // the field holding the translations (may be the caption field itself)
};

struct CaptionMember {
    std::string name;
    std::vector<std::pair<std::string, int>> baked; // language code -> frame holding it as art
    int textFrame = 0;                              // 0: the member has no text frame
    int firstTextIndex = 0; // languages from this index of the language list on use the text frame
    std::vector<CaptionField> fields;
    std::string separator;

    int bakedFrame(std::string_view code) const; // 0 when the code is not baked
    int lastFrame() const;                       // the last frame the script can show
};

const std::vector<CaptionMember>& captionMembers();
const CaptionMember* captionMember(std::string_view name);

// Splits a list field's text at the separator, entries exactly as they stand between separators.
std::vector<std::string> splitEntries(std::string_view text, std::string_view separator);

class CaptionClip final : public Clip {
  public:
    CaptionClip(const ClipInit& init, const CaptionMember& member);
    const CaptionMember& member() const { return m_member; }

  private:
    void chooseLanguage(); // the script of frame 2
    void emptyEveryField();
    const CaptionMember& m_member;
};

// Every caption clip of the game's content and the member that drives it. Other screens place these
// by name, so the names are fixed; the validator checks each against its member's needs.
struct CaptionClipEntry {
    std::string_view clip;
    std::string_view member;
};
const std::vector<CaptionClipEntry>& captionCatalogue();

// Registers the family's clip classes and says what its scripts expect of the content.
void registerCaptions(ClassRegistry& reg);
void expectCaptions(content::Expectations& e);

} // namespace mg
