"""comforts.json: the settings screen reached from the title, the progress counts and the story map
reached from the medals screen, their icons, the map's pieces and the fast-forward sign.

The instance names are the code's (scenes/comfort_screens.cpp): the settings' option buttons
`assist0`.. and `motion0`.. with a mark clip each (`assistmark0`..), the shields that cover the
screen under an open one, the back buttons. The story map itself is drawn by the code from the
story's tables; this file gives it its pieces: a choice, a timed choice, a found fail's card, an
unfound one's silhouette and an ending."""
import math

from palette import (ALARM, BADGE, GOLD_DARK, GRASS, GUARD, INK, PAPER, PATH, RULE, SCRIM, STEEL, STONE_SHADOW,
                     SUBTLE_TEXT, TITLE_PAPER, UI, UI_DARK, UI_TEXT, UNFOUND, UNFOUND_LINE, UNFOUND_MARK, WHITE,
                     WOOD, DAYLIGHT, DIAMOND)
from shapes import button, caption, ellipse, line, place, poly, rect, text, textfield

CLEAR = "#00000000"     # a button with no face: a shield over the screen under an open one
PALE = "#e8e4d8"        # the settings' options, as the medals screen's cards

# ---------------------------------------------------------------- icons, each in a 40x40 box


def ring_points(cx, cy, radii, n):
    """A closed outline around (cx, cy) whose radius steps through `radii`, n points in all."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n - math.pi / 2
        r = radii[i % len(radii)]
        pts += [round(cx + r * math.cos(a), 1), round(cy + r * math.sin(a), 1)]
    return pts


def gear():
    return [poly(0, 0, ring_points(20, 20, [18, 18, 13, 13], 32), STEEL, UI_TEXT, 2),
            ellipse(12, 12, 16, 16, PAPER, UI_TEXT, 2)]


def stopwatch():
    return [rect(16, 0, 8, 6, UI_TEXT), ellipse(4, 5, 32, 32, PAPER, UI_TEXT, 3),
            line(20, 21, 0, -11, ALARM, 3), line(20, 21, 7, 4, UI_TEXT, 3)]


def shake():
    # A picture frame that trembles: the shake and the flash that reduced motion turns off.
    return [rect(8, 8, 24, 24, PAPER, UI_TEXT, 3), line(2, 10, 0, 20, UI_TEXT, 3), line(38, 10, 0, 20, UI_TEXT, 3),
            poly(0, 0, [20, 0, 23, 6, 17, 6], UI, UI_TEXT, 1)]


def fail_icon():
    return [rect(2, 2, 36, 36, ALARM, UI_TEXT, 2), line(11, 11, 18, 18, WHITE, 5), line(29, 11, -18, 18, WHITE, 5)]


def medal_icon():
    return [poly(0, 0, [10, 0, 18, 0, 22, 14, 14, 14], GUARD), poly(0, 0, [22, 0, 30, 0, 26, 14, 18, 14], ALARM),
            ellipse(7, 12, 26, 26, UI, GOLD_DARK, 3), ellipse(15, 20, 10, 10, WHITE)]


def painting_icon():
    return [rect(2, 4, 36, 32, WOOD, INK, 2), rect(7, 9, 26, 22, DIAMOND),
            poly(0, 0, [7, 31, 15, 18, 21, 26, 26, 20, 33, 31], GRASS)]


def map_icon():
    # A folded map with a dotted path and a cross where the diamond is.
    return [poly(0, 0, [2, 6, 14, 2, 26, 6, 38, 2, 38, 34, 26, 38, 14, 34, 2, 38], TITLE_PAPER, UI_TEXT, 2),
            line(14, 2, 0, 32, STONE_SHADOW, 2), line(26, 6, 0, 32, STONE_SHADOW, 2),
            line(7, 30, 8, -8, ALARM, 2), line(17, 20, 8, -4, ALARM, 2),
            line(27, 9, 7, 7, UI_TEXT, 3), line(34, 9, -7, 7, UI_TEXT, 3)]


def trophy(x, y, fill, edge, first=None, last=None):
    return [poly(x, y, [-22, -24, 22, -24, 16, 0, 6, 6, -6, 6, -16, 0], fill, edge, 2, first, last),
            rect(x - 4, y + 6, 8, 10, fill, edge, 2, first, last),
            rect(x - 14, y + 16, 28, 7, fill, edge, 2, first, last)]


ICONS = {"IconGear": gear, "IconStopwatch": stopwatch, "IconShake": shake, "IconFail": fail_icon,
         "IconMedal": medal_icon, "IconPainting": painting_icon, "IconMap": map_icon}

# ---------------------------------------------------------------- settings, over the title

# How much slower the timed windows run, and what a screen reader says for each.
ASSIST = [("1", "Timed choices at full speed"), ("1/2", "Timed choices at half speed"),
          ("1/4", "Timed choices at a quarter of the speed"), ("1/10", "Timed choices at a tenth of the speed")]
# Shake and flashes: as the device says, never, always.
MOTION = [("Auto", "Shake and flashes as the device says"), ("Off", "No shake and flashes"),
          ("On", "Shake and flashes on")]
ROW_Y = [112, 196]  # today's two rows; two more fit under them (at 280 and 364)


def settings():
    art = [
        rect(0, 0, 960, 540, SCRIM),
        rect(100, 30, 760, 480, PAPER, UI_TEXT, 3),
        text(190, 44, 400, 50, "Settings", 32, UI_TEXT, "left", True),
        text(190, ROW_Y[0], 300, 34, "Timed choices", 24, UI_TEXT, "left", True),
        text(190, ROW_Y[0] + 32, 300, 48, "slower, to give you time", 18, SUBTLE_TEXT, "left"),
        text(190, ROW_Y[1], 300, 34, "Shake and flashes", 24, UI_TEXT, "left", True),
        text(190, ROW_Y[1] + 32, 300, 48, "Auto: as your device says", 18, SUBTLE_TEXT, "left"),
        line(130, 279, 700, 0, RULE, 2),
    ]
    for s in art:
        s["first"], s["last"] = 2, 2
    ch = [
        button("settingsbutton", 1, 850, 150, 90, 60, UI, 1, 1, alt="Settings"),
        place("IconGear", 2, 1, 1, 875, 160, hit=False),
        # Over the whole title while the settings are open: a tap anywhere else lands on it.
        button("settingsshield", 10, 0, 0, 960, 540, CLEAR, 2, 2),
        place("IconGear", 11, 2, 2, 136, 46, hit=False),
        place("IconStopwatch", 12, 2, 2, 136, ROW_Y[0] + 8, hit=False),
        place("IconShake", 13, 2, 2, 136, ROW_Y[1] + 8, hit=False),
    ]
    depth = 20
    for row, (names, labels, w, step, size) in enumerate([("assist", ASSIST, 76, 86, 24),
                                                          ("motion", MOTION, 106, 116, 22)]):
        for i, (label, alt) in enumerate(labels):
            x = 500 + i * step
            ch.append(place("SettingsMark" + ("S" if w == 76 else "M"), depth, 2, 2, x, ROW_Y[row],
                            name=f"{names}mark{i}", hit=False))
            ch.append(button(f"{names}{i}", depth + 1, x, ROW_Y[row], w, 60, PALE, 2, 2, text=label, size=size,
                             alt=alt))
            depth += 2
    ch.append(button("settingsback", 60, 380, 432, 200, 64, UI, 2, 2))
    ch.append(caption("CapBack", 61, 480, 464, 2, 2, 0.85))
    return {"class": "SettingsMain", "frames": 2, "labels": {"closed": 1, "open": 2},
            "comment": "frame 1: the gear on the title; frame 2: the settings over it",
            "art": art, "children": ch}


def mark(w, h):
    """Behind a chosen option: a yellow halo round its face."""
    return {"class": "SettingsMark", "frames": 2, "art": [rect(-7, -7, w + 14, h + 14, UI, UI_TEXT, 2, first=2)]}

# ---------------------------------------------------------------- the medals screen: counts and the map


def counts():
    ch = []
    for i, (icon, field) in enumerate([("IconFail", "failsfound"), ("IconMedal", "medalsfound"),
                                       ("IconPainting", "paintingsfound")]):
        x = 18 + i * 118
        ch.append(place(icon, 1 + 2 * i, x=x, y=20, hit=False))
        ch.append(textfield(field, 2 + 2 * i, x + 44, 20, 74, 40, 22, UI_TEXT, align="left"))
    return {"class": "ProgressCounts", "frames": 1, "children": ch,
            "comment": "fails found, medals and paintings, each N/total, in the medals screen's header"}


def story_map():
    return {"class": "StoryMapMain", "frames": 2, "labels": {"closed": 1, "open": 2},
            "comment": "frame 1: the map button in the medals screen's header; frame 2: the story map, "
                       "drawn by the code from the story's tables",
            "art": [rect(0, 0, 960, 540, TITLE_PAPER, first=2, last=2)],
            "children": [
                button("mapbutton", 1, 850, 10, 90, 60, UI, 1, 1, alt="Story map"),
                place("IconMap", 2, 1, 1, 875, 20, hit=False),
                button("mapshield", 10, 0, 0, 960, 540, CLEAR, 2, 2),
                place("MapHeader", 11, 2, 2, 0, 0, hit=False),
                button("mapback", 12, 16, 8, 160, 64, UI, 2, 2),
                caption("CapBack", 13, 96, 40, 2, 2, 0.85),
            ]}


def map_header():
    return {"frames": 1,
            "art": [rect(0, 0, 960, 80, UI_DARK), rect(0, 78, 960, 4, UI),
                    text(200, 14, 560, 52, "Story map", 30, WHITE, bold=True)],
            "children": [place("IconMap", 1, x=730, y=20, hit=False)]}


THUMB_W, THUMB_H = 140, 75  # a fail screen's picture panel, shrunk (the code's kMapThumbW, kMapThumbH)


def map_pieces():
    fork = [ellipse(0, 0, 64, 64, UI, UI_TEXT, 3), line(18, 46, 14, -12, UI_TEXT, 5),
            line(32, 34, 0, -16, UI_TEXT, 5), line(32, 34, 14, 12, UI_TEXT, 5),
            poly(0, 0, [32, 10, 38, 20, 26, 20], UI_TEXT)]
    timed = [ellipse(0, 0, 64, 64, UI, UI_TEXT, 3), ellipse(14, 16, 36, 36, PAPER, UI_TEXT, 3),
             rect(28, 8, 8, 8, UI_TEXT), line(32, 34, 0, -12, ALARM, 3), line(32, 34, 8, 5, UI_TEXT, 3)]
    # Not found yet: a dark card with a faint falling figure and a question mark.
    silhouette = [rect(0, 0, THUMB_W, THUMB_H, UNFOUND, UI_TEXT, 3),
                  {"type": "figure", "pose": "fall", "stroke": UNFOUND_LINE, "width": 4,
                   "x": 34, "y": 8, "w": 34, "h": 62, "alpha": 0.45},
                  text(88, 10, 40, 50, "?", 38, UNFOUND_MARK, bold=True)]
    card = [rect(0, 0, THUMB_W, THUMB_H, DAYLIGHT, UI_TEXT, 3)]
    ending = ([rect(0, 0, THUMB_W, THUMB_H, UNFOUND, UI_TEXT, 3, last=1)] +
              trophy(70, 40, STEEL, UI_TEXT, last=1) +
              [rect(0, 0, THUMB_W, THUMB_H, GUARD, UI_TEXT, 3, first=2)] +
              trophy(70, 40, UI, GOLD_DARK, first=2))
    return {
        "MapChoice": {"frames": 1, "art": fork},
        "MapTimedChoice": {"frames": 1, "art": timed},
        "MapSilhouette": {"frames": 1, "art": silhouette},
        "MapCard": {"frames": 1, "art": card},
        "MapEnding": {"frames": 2, "comment": "frame 1 not reached yet, frame 2 reached", "art": ending},
    }


def fast_forward():
    return {"frames": 1, "comment": "shown while fast-forward runs",
            "art": [rect(858, 14, 88, 50, BADGE, UI, 2),
                    poly(872, 25, [0, 0, 24, 14, 0, 28], UI), poly(902, 25, [0, 0, 24, 14, 0, 28], UI)]}

# ---------------------------------------------------------------- the file


def build(tables, sources):
    clips = {name: {"frames": 1, "art": make()} for name, make in ICONS.items()}
    clips["SettingsMain"] = settings()
    clips["SettingsMarkS"] = mark(76, 60)
    clips["SettingsMarkM"] = mark(106, 60)
    clips["ProgressCounts"] = counts()
    clips["StoryMapMain"] = story_map()
    clips["MapHeader"] = map_header()
    clips.update(map_pieces())
    clips["ComfortFastForward"] = fast_forward()
    return {
        "clips": clips,
        "extend": {
            # Depths 120-139 of the root are the comforts'.
            "RootTimeline": {"children+": [place("SettingsMain", 120, 19, 19, name="settings")]},
            "MedalScreen": {"children+": [place("ProgressCounts", 50, name="progress"),
                                          place("StoryMapMain", 51, name="storymap")]},
        },
    }
