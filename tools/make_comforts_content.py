#!/usr/bin/env python3
"""Writes content/data/comforts.json: the settings screen reached from the title, the progress
counts and the story map reached from the medals screen, their icons, the map's pieces and the
fast-forward sign.

Run it again after changing the tables here; the JSON is what the game loads. The instance names
are the code's (scenes/comfort_screens.cpp)."""
import json
import math
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "data")

INK = "#1f2233"      # UI text
UI = "#f6d04d"       # UI yellow
PAPER = "#f4f1e8"
PALE = "#e8e4d8"
LINE = "#5b4636"
RED = "#b0222f"
CLEAR = "#00000000"

def text(t, x, y, w, h, size, color=INK, align="left", bold=False, first=None, last=None):
    s = {"type": "text", "text": t, "x": x, "y": y, "w": w, "h": h, "size": size, "color": color, "align": align}
    if bold: s["bold"] = True
    if first is not None: s["first"] = first
    if last is not None: s["last"] = last
    return s

def rect(x, y, w, h, fill, stroke=None, width=None, typ="rect", first=None, last=None):
    s = {"type": typ, "x": x, "y": y, "w": w, "h": h, "fill": fill}
    if stroke: s["stroke"] = stroke; s["width"] = width or 2
    if first is not None: s["first"] = first
    if last is not None: s["last"] = last
    return s

def line(x, y, w, h, stroke, width):
    return {"type": "line", "x": x, "y": y, "w": w, "h": h, "stroke": stroke, "width": width}

def poly(points, fill, x=0, y=0, stroke=None, width=None):
    s = {"type": "poly", "points": [round(p, 1) for p in points], "fill": fill, "x": x, "y": y}
    if stroke: s["stroke"] = stroke; s["width"] = width or 2
    return s

def ring_points(cx, cy, radii, n):
    """A closed outline around (cx, cy) whose radius steps through `radii`, n points in all."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n - math.pi / 2
        r = radii[i % len(radii)]
        pts += [cx + r * math.cos(a), cy + r * math.sin(a)]
    return pts

def button(name, depth, r, first, last, fill=UI, **kw):
    p = {"depth": depth, "name": name, "button": r, "fill": fill, "first": first, "last": last}
    p.update(kw)
    return p

def place(clip, depth, x, y, first=1, last=1, sx=1.0, name=None):
    p = {"depth": depth, "clip": clip, "x": x, "y": y, "first": first, "last": last, "hit": False}
    if sx != 1.0: p["sx"] = sx; p["sy"] = sx
    if name: p["name"] = name
    return p

# ---------------------------------------------------------------- icons (drawn in a 40x40 box)

def gear():
    teeth = ring_points(20, 20, [18, 18, 13, 13], 32)
    return [poly(teeth, "#8c8fa3", stroke=INK, width=2), rect(12, 12, 16, 16, PAPER, INK, 2, typ="ellipse")]

def stopwatch():
    return [rect(16, 0, 8, 6, INK), rect(4, 5, 32, 32, PAPER, INK, 3, typ="ellipse"),
            line(20, 21, 0, -11, RED, 3), line(20, 21, 7, 4, INK, 3)]

def shake():
    # A picture frame that trembles: the shake and the flash that reduced motion turns off.
    return [rect(8, 8, 24, 24, PAPER, INK, 3), line(2, 10, 0, 20, INK, 3), line(38, 10, 0, 20, INK, 3),
            poly([20, 0, 23, 6, 17, 6], UI, stroke=INK, width=1)]

def fail_icon():
    return [rect(2, 2, 36, 36, RED, INK, 2), line(11, 11, 18, 18, "#ffffff", 5), line(29, 11, -18, 18, "#ffffff", 5)]

def medal_icon():
    return [poly([10, 0, 18, 0, 22, 14, 14, 14], "#2f5fb3"), poly([22, 0, 30, 0, 26, 14, 18, 14], RED),
            rect(7, 12, 26, 26, UI, "#a07a1c", 3, typ="ellipse"), rect(15, 20, 10, 10, "#fff3b0", typ="ellipse")]

def painting_icon():
    return [rect(2, 4, 36, 32, "#7a5230", "#4a3018", 2), rect(7, 9, 26, 22, "#9fd0f0"),
            poly([7, 31, 15, 18, 21, 26, 26, 20, 33, 31], "#5c9a48")]

def map_icon():
    # A folded map with a dotted path and a cross where the diamond is.
    return [poly([2, 6, 14, 2, 26, 6, 38, 2, 38, 34, 26, 38, 14, 34, 2, 38], "#f3ead2", stroke=INK, width=2),
            line(14, 2, 0, 32, "#a8987a", 2), line(26, 6, 0, 32, "#a8987a", 2),
            line(7, 30, 8, -8, RED, 2), line(17, 20, 8, -4, RED, 2),
            line(27, 9, 7, 7, INK, 3), line(34, 9, -7, 7, INK, 3)]

def trophy(fill, stroke):
    return [poly([-22, -24, 22, -24, 16, 0, 6, 6, -6, 6, -16, 0], fill, stroke=stroke, width=2),
            rect(-4, 6, 8, 10, fill, stroke, 2), rect(-14, 16, 28, 7, fill, stroke, 2)]

ICONS = {"IconGear": gear(), "IconStopwatch": stopwatch(), "IconShake": shake(), "IconFail": fail_icon(),
         "IconMedal": medal_icon(), "IconPainting": painting_icon(), "IconMap": map_icon()}

# ---------------------------------------------------------------- settings (on the title)

SETTINGS_PANEL = [100, 30, 760, 480]
ASSIST = [("assist0", "1"), ("assist1", "1/2"), ("assist2", "1/4"), ("assist3", "1/10")]
MOTION = [("motion0", "Auto"), ("motion1", "Off"), ("motion2", "On")]
ROW_Y = [112, 196]          # the two rows of today; two more fit under them (y 280 and 364)

def settings_clip():
    art = [
        rect(0, 0, 960, 540, "#1f2233e6", first=2),
        rect(*SETTINGS_PANEL, PAPER, INK, 3, first=2),
        text("Settings", 190, 44, 400, 50, 32, bold=True, first=2),
        text("Timed choices", 190, ROW_Y[0], 300, 34, 24, bold=True, first=2),
        text("slower, to give you time", 190, ROW_Y[0] + 32, 300, 28, 18, "#4a4f66", first=2),
        text("Shake and flashes", 190, ROW_Y[1], 300, 34, 24, bold=True, first=2),
        text("Auto: as your device says", 190, ROW_Y[1] + 32, 300, 28, 18, "#4a4f66", first=2),
        line(130, 270, 700, 0, "#d6cfbd", 2),
    ]
    for s in art:
        s.setdefault("last", 2)
    ch = [
        button("settingsbutton", 1, [850, 150, 90, 60], 1, 1),
        place("IconGear", 2, 875, 160, 1, 1),
        # Over the whole title while the panel is open: a tap anywhere else lands on it and does nothing.
        button("settingsshield", 10, [0, 0, 960, 540], 2, 2, fill=CLEAR),
        place("IconGear", 11, 136, 46, 2, 2),
        place("IconStopwatch", 12, 136, ROW_Y[0] + 8, 2, 2),
        place("IconShake", 13, 136, ROW_Y[1] + 8, 2, 2),
    ]
    d = 20
    for i, (name, label) in enumerate(ASSIST):
        x = 500 + i * 86
        ch.append(place("SettingsMarkS", d, x, ROW_Y[0], 2, 2, name=name.replace("assist", "assistmark")))
        ch.append(button(name, d + 1, [x, ROW_Y[0], 76, 60], 2, 2, fill=PALE, text=label, size=24))
        d += 2
    for i, (name, label) in enumerate(MOTION):
        x = 500 + i * 116
        ch.append(place("SettingsMarkM", d, x, ROW_Y[1], 2, 2, name=name.replace("motion", "motionmark")))
        ch.append(button(name, d + 1, [x, ROW_Y[1], 106, 60], 2, 2, fill=PALE, text=label, size=22))
        d += 2
    ch.append(button("settingsback", 60, [380, 432, 200, 64], 2, 2))
    ch.append(place("CapBack", 61, 480, 464, 2, 2, 0.85))
    return {"class": "SettingsMain", "frames": 2, "labels": {"closed": 1, "open": 2},
            "comment": "frame 1: the gear on the title; frame 2: the settings over it",
            "art": art, "children": ch}

def mark(w, h):
    # Behind a chosen option: a yellow halo around its face.
    return {"class": "SettingsMark", "frames": 2, "art": [rect(-7, -7, w + 14, h + 14, UI, INK, 2, first=2)]}

# ---------------------------------------------------------------- medals screen: counts and the map

def counts_clip():
    ch, art = [], []
    for i, (icon, field) in enumerate([("IconFail", "failsfound"), ("IconMedal", "medalsfound"),
                                       ("IconPainting", "paintingsfound")]):
        x = 18 + i * 118
        ch.append(place(icon, 1 + 2 * i, x, 20))
        ch.append({"depth": 2 + 2 * i, "name": field, "textfield": [x + 44, 20, 74, 40], "text": "",
                   "size": 22, "bold": True, "color": INK, "align": "left"})
    return {"class": "ProgressCounts", "frames": 1, "art": art, "children": ch,
            "comment": "fails found, medals and paintings, each N/total, in the medals screen's header"}

def map_clip():
    art = [rect(0, 0, 960, 540, "#f3ead2", first=2, last=2)]
    ch = [
        button("mapbutton", 1, [850, 10, 90, 60], 1, 1),
        place("IconMap", 2, 875, 20, 1, 1),
        button("mapshield", 10, [0, 0, 960, 540], 2, 2, fill=CLEAR),
        place("MapHeader", 11, 0, 0, 2, 2),
        button("mapback", 12, [16, 10, 160, 60], 2, 2),
        place("CapBack", 13, 96, 40, 2, 2, 0.85),
    ]
    return {"class": "StoryMapMain", "frames": 2, "labels": {"closed": 1, "open": 2},
            "comment": "frame 1: the map button in the medals screen's header; frame 2: the story map, "
                       "drawn by the code from the story's tables",
            "art": art, "children": ch}

def map_header():
    return {"frames": 1, "art": [rect(0, 0, 960, 80, INK), rect(0, 78, 960, 4, UI),
                                 text("Story map", 200, 14, 560, 52, 30, "#ffffff", "center", True)],
            "children": [place("IconMap", 1, 730, 20)]}

THUMB_W, THUMB_H = 140, 75

def map_pieces():
    fork = [rect(0, 0, 64, 64, UI, INK, 3, typ="ellipse"), line(18, 46, 14, -12, INK, 5),
            line(32, 34, 0, -16, INK, 5), line(32, 34, 14, 12, INK, 5),
            poly([32, 10, 38, 20, 26, 20], INK)]
    timed = [rect(0, 0, 64, 64, UI, INK, 3, typ="ellipse"), rect(14, 16, 36, 36, PAPER, INK, 3, typ="ellipse"),
             rect(28, 8, 8, 8, INK), line(32, 34, 0, -12, RED, 3), line(32, 34, 8, 5, INK, 3)]
    # An unfound fail: a dark card with a fallen figure's outline and a question mark.
    silhouette = [rect(0, 0, THUMB_W, THUMB_H, "#4a4f66", INK, 3),
                  {"type": "figure", "pose": "fall", "stroke": "#9ca1bb", "width": 4,
                   "x": 34, "y": 8, "w": 34, "h": 62, "alpha": 0.45},
                  text("?", 88, 10, 40, 50, 38, "#c9cde0", "center", True)]
    card = [rect(0, 0, THUMB_W, THUMB_H, "#c9d6e3", INK, 3)]
    ending_off = [rect(0, 0, THUMB_W, THUMB_H, "#4a4f66", INK, 3, last=1)] + \
                 [dict(s, x=s["x"] + 70, y=s["y"] + 40, last=1) for s in trophy("#6b7088", "#3a3e52")]
    ending_on = [rect(0, 0, THUMB_W, THUMB_H, "#2f5fb3", INK, 3, first=2)] + \
                [dict(s, x=s["x"] + 70, y=s["y"] + 40, first=2) for s in trophy(UI, "#a07a1c")]
    return {
        "MapChoice": {"frames": 1, "art": fork},
        "MapTimedChoice": {"frames": 1, "art": timed},
        "MapSilhouette": {"frames": 1, "art": silhouette},
        "MapCard": {"frames": 1, "art": card},
        "MapEnding": {"frames": 2, "comment": "frame 1 not reached yet, frame 2 reached",
                      "art": ending_off + ending_on},
    }

def fast_forward():
    return {"frames": 1, "comment": "shown while fast-forward runs",
            "art": [rect(858, 14, 88, 50, "#1f2233cc", UI, 2),
                    poly([0, 0, 24, 14, 0, 28], UI, 872, 25), poly([0, 0, 24, 14, 0, 28], UI, 902, 25)]}

# ---------------------------------------------------------------- the file

def comforts_json():
    clips = {name: {"frames": 1, "art": art} for name, art in ICONS.items()}
    clips["SettingsMain"] = settings_clip()
    clips["SettingsMarkS"] = mark(76, 60)
    clips["SettingsMarkM"] = mark(106, 60)
    clips["ProgressCounts"] = counts_clip()
    clips["StoryMapMain"] = map_clip()
    clips["MapHeader"] = map_header()
    clips.update(map_pieces())
    clips["ComfortFastForward"] = fast_forward()
    return {
        "clips": clips,
        "extend": {
            # Depths 120-139 on the root are the comforts'.
            "RootTimeline": {"children+": [{"depth": 120, "name": "settings", "clip": "SettingsMain",
                                            "first": 19, "last": 19}]},
            "MedalScreen": {"children+": [{"depth": 50, "name": "progress", "clip": "ProgressCounts"},
                                          {"depth": 51, "name": "storymap", "clip": "StoryMapMain"}]},
        },
    }

def main():
    path = os.path.join(OUT, "comforts.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(comforts_json(), f, ensure_ascii=False, indent=1)
        f.write("\n")

if __name__ == "__main__":
    main()
