"""share.json: sharing a fail's punchline.

`ShareFail` is the small control that every fail screen carries on its holding frame, in the top
right corner of its header, clear of the counters and the buttons (fails.py places it): the share
button, and on the header's left what became of the picture. `ShareCard` is the band above the
punchline picture that the code draws for sharing (scenes/share.cpp): the screen's picture panel,
twice the stage's size, under it."""
from fails import PICTURE
from palette import ALARM, NIGHT, UI, UI_TEXT, WHITE
from shapes import button, line, place, poly, text, textfield, rect

DEPTH = 45  # on a fail screen, beside the counters (1-4) and buttons (10-17, 30)
BAND, STRIP = 48, 56  # the card's band over the picture and its strip under it (the code's kBand, kFailSubtitleArea)
SAVED, FAILED = 2, 3


def share_icon():
    """An arrow rising out of an open tray: 40x40."""
    return [line(6, 20, 0, 16, UI_TEXT, 4), line(6, 36, 28, 0, UI_TEXT, 4), line(34, 36, 0, -16, UI_TEXT, 4),
            line(20, 28, 0, -22, UI_TEXT, 4), poly(0, 0, [11, 12, 20, 2, 29, 12], UI_TEXT)]


def control():
    return {"class": "ShareFail", "frames": FAILED, "labels": {"ready": 1, "saved": SAVED, "failed": FAILED},
            "comment": "frame 1: the share button; 2: where the picture was saved; 3: it could not be shared",
            "art": [text(16, 4, 400, 26, "Saved as:", 18, WHITE, "left", True, first=SAVED, last=SAVED),
                    text(16, 10, 400, 64, "The picture could not be shared.", 18, WHITE, "left",
                         first=FAILED, last=FAILED)],
            "children": [button("sharebutton", 1, 880, 10, 60, 52, UI, 1, FAILED),
                         place("IconShare", 2, 1, FAILED, 890, 16, hit=False),
                         textfield("sharedetail", 3, 16, 30, 420, 50, 17, WHITE, SAVED, SAVED, align="left",
                                   bold=False)]}


def card():
    # The code draws the screen's picture panel under the band and its subtitle on the strip.
    strip = BAND + PICTURE[3]
    return {"frames": 1, "comment": "the band over a shared punchline and the strip under it for its subtitle "
                                    "(drawn twice as large)",
            "art": [rect(0, 0, 560, BAND, ALARM), rect(0, strip, 560, STRIP, NIGHT),
                    text(0, 4, 560, 40, "FAIL", 30, WHITE, bold=True),
                    text(372, 12, 176, 28, "Marrowgate", 16, WHITE, "right", lang="en")]}


def placement(hold):
    """The control on a fail screen, on its holding frame."""
    return place("ShareFail", DEPTH, hold, hold, name="sharefail")


def build(tables, sources):
    return {"clips": {"ShareFail": control(), "ShareCard": card(), "IconShare": {"frames": 1, "art": share_icon()}}}
