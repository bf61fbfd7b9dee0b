// Hidden collectibles: seven paintings in the story's art and an error window.
//
// A painting found for the first time chimes, shows its found look and is counted in the save
// record; the find that makes seven awards "obscure". The error window counts every press on its
// button over the player's whole history and awards "glitch" at the third.
#pragma once
#include <string>
#include <vector>

#include "content/validator.h"
#include "runtime/display.h"
#include "scenes/timed_choices.h"

namespace mg {

struct PaintingSpec {
    std::string className;
    std::string button;
    ButtonEvent event = ButtonEvent::Tap;
    std::string handler;
    std::string flag; // save field remembering the find
};

const std::vector<PaintingSpec>& paintingTable();

class Painting : public Clip {
  public:
    Painting(const ClipInit& init, const PaintingSpec& spec);

  private:
    void found();
    const PaintingSpec& m_spec;
};

// `WINError1s`: frame 1 the window with its button `pokebutt`, frame 2 its look after a press.
class ErrorWindow : public Clip {
  public:
    explicit ErrorWindow(const ClipInit& init);

  private:
    void pokebutton1Clicked();
};

// Registers the family's clip classes and says what its scripts expect of the content.
void registerCollectibles(ClassRegistry& reg);
void expectCollectibles(content::Expectations& e);

} // namespace mg
