// Sharing a fail's punchline: its picture panel on the frame the punchline holds, with its
// subtitle, under a band with the game's name, drawn twice the stage's size and handed to the
// platform (the phone's share sheet, a download, a file in the pictures folder). Sharing reads
// the content only: it changes nothing of the game and nothing of the record.
//
// ShareFail is the small control beside a fail screen's buttons, in its header: frame 1 the
// share button, frame 2 the button and where the picture was saved, frame 3 the button and that
// it could not be shared.
#pragma once
#include <string>

#include "content/validator.h"
#include "runtime/display.h"
#include "runtime/draw.h"
#include "runtime/platform.h"

namespace mg {

class Player;

struct PunchlineCard {
    DrawList list; // in the card's own pixels, from (0, 0)
    int width = 0, height = 0;
    std::string text;     // the subtitle, in the player's language
    std::string fileName; // marrowgate-fail-<name>.png
};

// The card of a fail screen's clip definition on `frame` (its holding frame for the punchline);
// the texts are in the player's language.
PunchlineCard punchlineCard(const Player& player, const ClipDef& fail, int frame);
// Draws and hands over the card; returns what the platform said became of it.
Platform::Shared sharePunchline(Player& player, const ClipDef& fail, int frame);

void registerShare(ClassRegistry& reg);
void expectShare(content::Expectations& e);

} // namespace mg
