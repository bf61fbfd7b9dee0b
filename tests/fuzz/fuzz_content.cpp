// The content loader and validator on any text: a list of mistakes or a library, never a crash.
// The input is one content file; when it holds a line "---", the part before it is the index.
#include <cstdint>
#include <string>

#include "content/loader.h"
#include "content/validator.h"
#include "scenes/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string index = R"({"stage": {"root": "Root"}, "files": ["a.json"]})";
    if (auto cut = text.find("\n---\n"); cut != std::string::npos) {
        index = text.substr(0, cut);
        text = text.substr(cut + 5);
    }
    mg::ContentLibrary lib;
    auto r = mg::content::loadTexts({{"index.json", index}, {"a.json", text}}, lib);
    if (!r.ok) return 0;
    // The game's own expectations when the content says it is the game, as a host checks it.
    mg::content::Expectations e;
    bool isGame = lib.rootClass == "RootTimeline";
    if (isGame) mg::addGameExpectations(e);
    mg::content::validate(lib, isGame ? &e : nullptr);
    return 0;
}
