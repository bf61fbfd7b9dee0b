#!/usr/bin/env python3
"""Writes content/data/scenes.json, timed.json and collectibles.json: the story scenes, the timed
choices and the hidden collectibles, with their placeholder art (a background, a caption line saying
what happens, stick figures, labelled buttons), one sound per scene started on its frame 1, and
their places on the root timeline.

Run it again after changing the scenes here; the JSON is what the game loads. The frames the scripts
stand on (wiring, closing, end jumps, loops and skips) are the code's; the validator checks the JSON
against them."""
import json
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "data")

W, H = 960, 540
INK = "#151515"
LIGHT = "#f2f2f2"
GUARD = "#2050c0"
BTN = "#f5d250"


# ---------------------------------------------------------------------------------------------
# Shapes

def rect(x, y, w, h, fill, first=None, last=None, stroke=None, width=None, keys=None):
    s = {"type": "rect", "fill": fill}
    if keys:
        s["keys"] = keys
    else:
        s.update({"x": x, "y": y, "w": w, "h": h})
    if stroke:
        s["stroke"] = stroke
        s["width"] = width or 2
    if first: s["first"] = first
    if last: s["last"] = last
    return s


def ellipse(x, y, w, h, fill, first=None, last=None, keys=None, stroke=None):
    s = rect(x, y, w, h, fill, first, last, keys=keys, stroke=stroke)
    s["type"] = "ellipse"
    return s


def poly(x, y, points, fill, first=None, last=None, stroke=None):
    s = {"type": "poly", "x": x, "y": y, "points": points, "fill": fill}
    if stroke:
        s["stroke"] = stroke
        s["width"] = 2
    if first: s["first"] = first
    if last: s["last"] = last
    return s


def line(x, y, w, h, stroke, width=3, first=None, last=None, keys=None):
    s = {"type": "line", "stroke": stroke, "width": width}
    if keys:
        s["keys"] = keys
    else:
        s.update({"x": x, "y": y, "w": w, "h": h})
    if first: s["first"] = first
    if last: s["last"] = last
    return s


def text(x, y, w, h, t, size=22, color=INK, first=None, last=None, bold=False, align="center"):
    s = {"type": "text", "x": x, "y": y, "w": w, "h": h, "text": t, "size": size, "color": color,
         "align": align}
    if bold: s["bold"] = True
    if first: s["first"] = first
    if last: s["last"] = last
    return s


def fig(pose, x, y=310, stroke=INK, first=None, last=None, keys=None, w=60, h=120):
    """A stick figure, feet at y + h; keys are (frame, x[, y]) tuples for movement."""
    s = {"type": "figure", "pose": pose, "stroke": stroke, "width": 4}
    if keys:
        ks = []
        for k in keys:
            d = {"f": k[0], "x": k[1], "y": k[2] if len(k) > 2 else y, "w": w, "h": h}
            ks.append(d)
        s["keys"] = ks
    else:
        s.update({"x": x, "y": y, "w": w, "h": h})
    if first: s["first"] = first
    if last: s["last"] = last
    return s


def caption(t, first=None, last=None):
    """The line at the top of the screen that says what is going on."""
    return [rect(0, 0, W, 58, "#000000b0", first, last),
            text(20, 8, W - 40, 42, t, 24, LIGHT, first, last, bold=True)]


def sky(color):
    return [rect(0, 0, W, H, color)]


def ground(color, y=430):
    return [rect(0, y, W, H - y, color)]


def countdown(first, last):
    """The draining bar of a timed window, full on its first frame, empty on its last."""
    return [rect(170, 506, 620, 22, "#00000080", first, last),
            rect(0, 0, 0, 0, "#e23b3b", first, last,
                 keys=[{"f": first, "x": 180, "y": 510, "w": 600, "h": 14}, {"f": last, "w": 0}]),
            rect(330, 64, 300, 36, "#00000080", first, last),
            text(330, 64, 300, 36, "CHOOSE NOW!", 26, "#ffdf40", first, last, bold=True)]


def museum(x=260, y=150, w=440, h=280, first=None, last=None):
    """The museum's front: steps, columns and a pediment."""
    shapes = [rect(x, y + 40, w, h - 40, "#c9b79c", first, last, stroke="#6d5f4b"),
              poly(x - 20, y + 40, [0, 0, w / 2 + 20, -70, w + 40, 0], "#b8a588", first, last, "#6d5f4b"),
              text(x, y - 4, w, 34, "MARROWGATE MUSEUM", 20, "#3b3226", first, last, bold=True)]
    for i in range(5):
        shapes.append(rect(x + 30 + i * (w - 80) / 4, y + 60, 22, h - 100, "#e4d8c2", first, last))
    shapes.append(rect(x + w / 2 - 40, y + h - 100, 80, 100, "#5b4330", first, last))
    return shapes


def diamond(x, y, first=None, last=None, scale=1.0):
    s = scale
    return [poly(x, y, [0, 14 * s, 14 * s, 0, 34 * s, 0, 48 * s, 14 * s, 24 * s, 44 * s], "#9fe8ff",
                 first, last, "#2a7f9e")]


def case(x, y, first=None, last=None):
    """The diamond on its plinth under glass."""
    return ([rect(x, y + 70, 90, 90, "#7a6a58", first, last)] + diamond(x + 21, y + 22, first, last) +
            [rect(x - 5, y, 100, 72, "#c8f0ff40", first, last, stroke="#8fd0e8")])


def guard(x, y=310, first=None, last=None, pose="stand", keys=None):
    shapes = [fig(pose, x, y, GUARD, first, last, keys)]
    if not keys:
        shapes.append(rect(x + 14, y - 6, 32, 10, GUARD, first, last))  # the cap
    return shapes


# ---------------------------------------------------------------------------------------------
# Placements

def button(name, x, y, w, h, label, depth, first=None, last=None, fill=BTN, size=24, color=INK):
    p = {"depth": depth, "name": name, "button": [x, y, w, h], "text": label, "size": size, "fill": fill,
         "color": color}
    if first is not None: p["first"] = first
    if last is not None: p["last"] = last
    return p


def child(clip, depth, first, last, x=0, y=0, name=None, scale=None):
    p = {"depth": depth, "name": name or clip, "clip": clip, "first": first, "last": last, "x": x, "y": y}
    if scale:
        p["sx"] = scale
        p["sy"] = scale
    return p


def option_row(names_labels, first, last, y=446, depth=20):
    """Option buttons side by side, labelled with what they do."""
    n = len(names_labels)
    bw, gap = 200, 40
    x0 = (W - (n * bw + (n - 1) * gap)) / 2
    return [button(name, x0 + i * (bw + gap), y, bw, 54, lab, depth + i, first, last)
            for i, (name, lab) in enumerate(names_labels)]


# ---------------------------------------------------------------------------------------------
# Sounds: one per scene, started on its frame 1, long enough to outlast the scene.

# Each scene starts its own sound, sfx<Scene>, on its frame 1; content/data/sounds.json defines them.
def scene_sound(cls, frames, wave="sine"):
    return [{"frame": 1, "name": "sfx" + cls[0].upper() + cls[1:]}]


def clip(cls, frames, art, children=(), labels=None, sound=True, wave="sine"):
    c = {"frames": frames}
    if labels: c["labels"] = labels
    c["sounds"] = scene_sound(cls, frames, wave) if sound else []
    if not c["sounds"]: del c["sounds"]
    c["art"] = art
    if children: c["children"] = list(children)
    return c


# ---------------------------------------------------------------------------------------------
# Collectibles

PAINTING_ART = {
    # class: (button, title, canvas colour)
    "lolwutpress": ("lolwutpainting", "lol wut", "#b9a37c"),
    "grellpress": ("grell", "Grell", "#8a9a6b"),
    "luigipress": ("luigi", "Luigi", "#5d9a5d"),
    "pyramidpress": ("pyramid", "Pyramid", "#c7a55a"),
    "zeuspress": ("zeus", "Zeus", "#8ca0c8"),
    "Sparta": ("sparta", "SPARTA", "#b0705a"),
    "MahBoi": ("theking", "The King", "#a07ab0"),
}


def painting(cls):
    btn, title, canvas = PAINTING_ART[cls]
    art = [rect(-6, -6, 122, 98, "#ffe066", 2, 2),                  # the glow of a find
           rect(0, 0, 110, 86, "#6b4a2a", stroke="#3b2814"),         # the frame
           text(0, 88, 110, 20, "Found!", 14, "#ffe066", 2, 2, bold=True)]
    children = [button(btn, 8, 8, 94, 70, title, 1, 1, 2, fill=canvas, size=14, color="#2a2a2a")]
    return {"frames": 2, "art": art, "children": children}


def error_window():
    art = [rect(0, 0, 240, 130, "#d4d0c8", stroke="#404040"),
           rect(2, 2, 236, 24, "#0a246a"),
           text(8, 2, 200, 24, "Error", 16, LIGHT, bold=True, align="left"),
           text(10, 32, 220, 40, "MISSINGNO. has appeared!", 16, INK),
           # after a press the window glitches
           rect(20, 30, 60, 18, "#ff00ff", 2, 2), rect(120, 50, 90, 14, "#00ffaa", 2, 2),
           rect(60, 60, 40, 26, "#202020", 2, 2), rect(160, 28, 50, 22, "#ffaa00", 2, 2),
           text(10, 104, 220, 22, "ERR0R 0x?? ?? ??", 14, "#a00000", 2, 2, bold=True)]
    children = [button("pokebutt", 80, 78, 80, 28, "OK", 1, 1, 2, fill="#e8e8e8", size=16)]
    return {"frames": 2, "art": art, "children": children}


# ---------------------------------------------------------------------------------------------
# Story scenes (scenes.json)

def scenes():
    s = {}

    s["Pre"] = clip("Pre", 71, sky("#20304a") + ground("#2a2a2a") + museum(300, 160) +
                    caption("Tonight's the night: the thief gets ready for the heist...") +
                    [fig("cheer", 120, keys=[(1, 120), (36, 160), (71, 200)]),
                     rect(330, 480, 300, 14, "#00000080"),
                     rect(0, 0, 0, 0, "#f5d250", keys=[{"f": 1, "x": 330, "y": 480, "w": 0, "h": 14},
                                                        {"f": 71, "w": 300}])])

    # The opening: news on the telly gives the thief an idea.
    tv = (sky("#e9d8b4") + ground("#8b6a4a", 420) +
          [rect(560, 170, 300, 200, "#222222", stroke="#555555"), rect(580, 190, 260, 160, "#4d7ea8"),
           text(580, 200, 260, 30, "BREAKING NEWS", 20, "#ffdf40", bold=True)] +
          diamond(686, 250) +
          [text(580, 310, 260, 30, "Diamond on show tonight!", 16, LIGHT),
           rect(120, 330, 240, 90, "#8a3b3b"), rect(110, 300, 30, 120, "#7a2b2b"),
           rect(340, 300, 30, 120, "#7a2b2b")] +
          caption("Evening news: the Marrowgate Diamond goes on show at the museum.", 1, 200) +
          caption("\"That diamond will be mine,\" thinks our thief.", 201, 360) +
          caption("Off to the museum! (Tap Skip to jump to the first choice.)", 361, 508) +
          [fig("sit", 210, 260, first=1, last=300),
           fig("point", 210, 300, first=301, last=380),
           fig("walk", 0, first=381, last=508, keys=[(381, 210), (508, 900)])])
    s["TVIntro"] = clip("TVIntro", 508, tv, [
        child("lolwutpress", 10, 30, 500, 60, 100),
        button("skipbutton", 800, 470, 140, 50, "Skip >>", 20, 1, 508)])

    s["MuseumIntro"] = clip("MuseumIntro", 133, sky("#1b2a4a") + ground("#303030") + museum() +
                            [ellipse(800, 40, 70, 70, "#f4f0d0")] +
                            caption("Midnight. The thief arrives at the museum. Which way in?") +
                            [fig("sneak", 0, stroke=LIGHT, keys=[(1, -60), (133, 420)])])

    # The sneak-in path.
    s["SneakInScene"] = clip("SneakInScene", 168, sky("#1b2a4a") + ground("#303030") +
                             museum(120, 150) +
                             [rect(600, 250, 60, 180, "#5b4330"), text(560, 220, 140, 30, "Back door", 16, LIGHT)] +
                             caption("Quiet as a mouse, the thief creeps round the back of the museum.") +
                             [fig("sneak", 0, stroke=LIGHT, keys=[(1, 40), (168, 620)])])

    jumble = (sky("#e8dcc0") + ground("#9a8670") +
              caption("Jumble hoppers on! Boing... boing... the thief hops into the hall.", 1, 200) +
              caption("Round and round like a rolling d6... where will it land?", 201, 288) +
              caption("Oh no: straight into the guards' tea table!", 289, 344) +
              [fig("jump", 0, keys=[(1, 40, 310), (30, 160, 220), (60, 280, 310), (90, 400, 220),
                                    (120, 520, 310), (150, 640, 220), (180, 700, 310)], first=1, last=200),
               rect(0, 0, 0, 0, "#ffffff", 201, 288, stroke=INK,
                    keys=[{"f": 201, "x": 300, "y": 300, "w": 80, "h": 80}, {"f": 288, "x": 620, "y": 320}]),
               ellipse(330, 330, 14, 14, INK, 201, 288), ellipse(350, 350, 14, 14, INK, 201, 288),
               rect(600, 360, 200, 20, "#7a5a3a", 289, 344)] + guard(760, first=289, last=344))
    s["JumbleHopperScene"] = clip("JumbleHopperScene", 344, jumble, [
        child("FAILJumble", 50, 289, 344, name="fail")])

    liquid = (sky("#d8e8e0") + ground("#7a8a80") +
              [rect(420, 250, 60, 110, "#66ccff80", 1, 300, stroke="#2a7f9e"),
               rect(435, 220, 30, 30, "#2a7f9e", 1, 300)] +
              caption("The Liquidifiator: one sip turns you into a puddle that flows under doors.", 1, 200) +
              caption("Glug glug... the thief melts into a puddle...", 201, 440) +
              caption("...and drains away down the museum's plughole.", 441, 585) +
              [fig("stand", 340, first=1, last=200),
               fig("fall", 340, first=201, last=300),
               ellipse(0, 0, 0, 0, "#66ccff", 301, 585,
                       keys=[{"f": 301, "x": 320, "y": 420, "w": 120, "h": 20}, {"f": 585, "x": 700, "w": 40}])])
    s["LiquidScene"] = clip("LiquidScene", 585, liquid, [
        # The misspelt label on the bottle is a hidden button.
        button("mispel", 418, 290, 64, 24, "Liqiud", 10, 89, 585, fill="#66ccff", size=12, color="#1a4a6a"),
        button("skipbutton", 800, 470, 140, 50, "Skip >>", 20, 89, 463),
        child("FAILLiquidifiator", 50, 464, 585, name="fail")], labels={"skipped": 441})

    s["TeleporterScene"] = clip("TeleporterScene", 287, sky("#cfd6e6") + ground("#6a7080") +
                                [rect(420, 200, 120, 230, "#9ab0d0", stroke="#405070"),
                                 ellipse(430, 190, 100, 30, "#ffffff80", 120, 200)] +
                                caption("Into the teleporter... ZAP!", 1, 150) +
                                caption("The thief rematerialises on the museum roof.", 151, 287) +
                                [fig("walk", 0, keys=[(1, 100), (110, 450)], first=1, last=140),
                                 fig("jump", 450, first=141, last=200)],
                                [child("pyramidpress", 10, 20, 287, 120, 110)])

    s["RoofScene"] = clip("RoofScene", 114, sky("#101a30") + ground("#3a3a48", 400) +
                          [rect(380, 360, 120, 40, "#555566"), text(380, 360, 120, 40, "Skylight", 16, LIGHT)] +
                          caption("On the roof. Guards below. How to get inside?") +
                          [fig("sneak", 0, 280, stroke=LIGHT, keys=[(1, 60, 280), (114, 300, 280)])])

    s["PennyScene"] = clip("PennyScene", 138, sky("#e8dcc0") + ground("#9a8670") +
                           caption("The thief flicks a penny down the hall. Clink!", 1, 70) +
                           caption("The guards chase after it. The way is clear!", 71, 138) +
                           [ellipse(0, 0, 0, 0, "#d4a030", keys=[{"f": 1, "x": 200, "y": 200, "w": 16, "h": 16},
                                                                  {"f": 60, "x": 800, "y": 420}]),
                            fig("point", 120)] +
                           guard(0, keys=[(1, 500), (138, 900)], pose="run"))

    s["DAboveScene"] = clip("DAboveScene", 122, sky("#3a3040") + [rect(0, 0, W, 120, "#55485a")] +
                            case(420, 320) +
                            caption("Right above the diamond room. It's a long way down...") +
                            [fig("sneak", 440, 0)])

    s["WireScene"] = clip("WireScene", 95, sky("#3a3040") + [rect(0, 0, W, 60, "#55485a")] + case(420, 320) +
                          caption("Down the wire, slowly, slowly...") +
                          [line(0, 0, 0, 0, "#cccccc", 2, keys=[{"f": 1, "x": 470, "y": 60, "w": 0, "h": 20},
                                                                 {"f": 95, "h": 150}]),
                           fig("jump", 0, keys=[(1, 440, 80), (95, 440, 210)])])

    s["WireTransScene"] = clip("WireTransScene", 93, sky("#3a3040") + case(420, 320) +
                               caption("Hanging over the glass case. The diamond sparkles below.") +
                               [line(470, 0, 0, 210, "#cccccc", 2), fig("jump", 440, 210)])

    s["HammerScene"] = clip("HammerScene", 162, sky("#3a3040") + ground("#504558") + case(420, 270) +
                            caption("A careful tap with the hammer... the glass comes off whole.", 1, 100) +
                            caption("Got it! Now to get out...", 101, 162) +
                            [fig("point", 330), rect(380, 330, 40, 12, "#777777", 1, 100)])

    s["BoxTransScene"] = clip("BoxTransScene", 199, sky("#e8dcc0") + ground("#9a8670") +
                              caption("ALARM! A guard comes running. There's a gap in the floor ahead.", 1, 120) +
                              caption("Boxes, a plank, a cannon... something here will help.", 121, 199) +
                              [rect(500, 430, 160, 110, "#1a1a1a"), fig("run", 0, keys=[(1, 80), (120, 420)])] +
                              guard(0, keys=[(1, -60), (199, 200)], pose="run"))

    s["PlankScene"] = clip("PlankScene", 228, sky("#e8dcc0") + ground("#9a8670") +
                           [rect(500, 430, 160, 110, "#1a1a1a"), rect(470, 424, 220, 10, "#a07040")] +
                           caption("The plank bridges the gap. Across, and kick it away!") +
                           [fig("walk", 0, keys=[(1, 380), (150, 720)])] +
                           guard(0, keys=[(1, 150), (228, 440)], pose="run"))

    s["SneakFinalScene"] = clip("SneakFinalScene", 128, sky("#e8dcc0") + ground("#9a8670") +
                                [rect(820, 260, 90, 170, "#5b4330"), text(800, 230, 130, 30, "EXIT", 18, "#207020", bold=True)] +
                                caption("One last guard stands between the thief and the exit.") +
                                [fig("sneak", 0, keys=[(1, 80), (128, 400)])] + guard(620))

    neck = (sky("#e8dcc0") + ground("#9a8670") +
            caption("The thief tries a movie neck-snap on the guard...", 1, 120) +
            caption("*bunp*  ...the guard turns round, very annoyed.", 121, 206) +
            [fig("point", 0, keys=[(1, 380), (120, 560)])] + guard(620))
    s["NeckScene"] = clip("NeckScene", 206, neck, [child("FAILNeck", 50, 188, 206, name="fail")])

    s["DiamondScene"] = clip("DiamondScene", 248, sky("#1b2a4a") + ground("#303030") + museum(60, 150) +
                             caption("Out into the night with the diamond. Nobody saw a thing!") +
                             diamond(0, 0, scale=0.6) +
                             [fig("cheer", 0, stroke=LIGHT, keys=[(1, 520), (248, 860)])])

    # The pick route, towards the epic ending.
    s["PickScene"] = clip("PickScene", 133, sky("#1b2a4a") + ground("#303030") +
                          [rect(560, 250, 70, 180, "#5b4330"), ellipse(610, 330, 10, 10, "#d4a030")] +
                          caption("Picking the lock of the side door... click... click...") +
                          [fig("sneak", 500, stroke=LIGHT)])

    pick = (sky("#e8dcc0") + ground("#9a8670") +
            caption("The door opens onto the great hall... and the ceiling cracks!", 1, 419) +
            caption("The ceiling is coming down! Get out of here!", 420, 451) +
            caption("Gun, plane or bomb: pick one before the debris lands!", 452, 1122) +
            caption("Too late...", 1123, 1168) +
            countdown(452, 1121) +
            [fig("stand", 440, first=1, last=1122)] +
            [rect(0, 0, 0, 0, "#6b5a48", 200, 1168, keys=[{"f": 200, "x": 200 + 90 * i, "y": -80, "w": 60, "h": 50},
                                                          {"f": 1168, "y": 380}]) for i in range(6)])
    s["PickTransScene"] = clip("PickTransScene", 1168, pick, option_row(
        [("gun", "Gun"), ("plane", "Plane"), ("bomb", "Bomb")], 428, 1122) +
        [child("FAILDebrisTimeOut", 50, 1123, 1168, name="fail")], labels={"ww2": 420})

    s["PlaneScene"] = clip("PlaneScene", 123, sky("#87b8e8") +
                           caption("A paper plane! The thief glides over the falling debris.") +
                           [poly(0, 0, [0, 20, 80, 0, 40, 30], "#ffffff", stroke=INK),
                            fig("sit", 0, keys=[(1, 20, 240), (123, 820, 120)])])

    sleeping = (sky("#2a2f45") + ground("#3a3a4a") +
                [rect(120, 180, 140, 250, "#5b4330"), text(110, 150, 160, 30, "Diamond hall", 16, LIGHT),
                 rect(700, 180, 140, 250, "#5b4330"), text(690, 150, 160, 30, "Retro room", 16, LIGHT)] +
                caption("A guard snores in his chair. Tiptoe to one of the doors...", 1, 73) +
                caption("Zzz... Press a door to sneak through it. No hurry: he's fast asleep.", 74, 171) +
                guard(440, 330, pose="sit") +
                [text(500, 270, 80, 40, "Zzz", 28, LIGHT, 100, 171),
                 fig("sneak", 0, stroke=LIGHT, keys=[(1, -40), (73, 300)], first=1, last=73),
                 fig("sneak", 300, stroke=LIGHT, first=74, last=171)])
    s["SleepingScene"] = clip("SleepingScene", 171, sleeping, [
        child("MahBoi", 10, 1, 171, 400, 70),
        button("diamondhall", 100, 440, 180, 56, "Diamond hall", 20, 50, 171),
        button("retroroom", 680, 440, 180, 56, "Retro room", 21, 50, 171)], labels={"sleepingloop": 100})

    retro = (sky("#2b1d3f") + ground("#3f2d55") +
             [rect(100 + 170 * i, 300, 120, 130, "#606070", stroke="#9090a0") for i in range(5)] +
             caption("The retro room: old consoles as far as the eye can see.", 1, 140) +
             caption("One of them is still switched on...", 141, 277) +
             [fig("walk", 0, stroke=LIGHT, keys=[(1, 40), (200, 400)])])
    s["SleepTrans"] = clip("SleepTrans", 277, retro, [child("WINError1s", 10, 30, 277, 620, 110)])

    s["RetroTransScene"] = clip("RetroTransScene", 115, sky("#2b1d3f") + ground("#3f2d55") +
                                [rect(380, 200, 200, 150, "#111111", stroke="#9090a0"),
                                 text(380, 250, 200, 40, "PRESS START", 20, "#40ff40", 30, 115)] +
                                caption("The console flickers on. A monster, a crowbar, a ball, a mushroom...") +
                                [fig("stand", 300, stroke=LIGHT)])

    s["MushroomScene"] = clip("MushroomScene", 869, sky("#87b8e8") + ground("#5a9a3a") +
                              caption("The thief eats the mushroom...", 1, 300) +
                              caption("...and grows to the size of a house!", 301, 600) +
                              caption("Big enough to lift the museum's roof off. Chaos!", 601, 869) +
                              [ellipse(420, 340, 80, 50, "#e03030", 1, 120), rect(450, 380, 20, 40, "#f0f0e0", 1, 120),
                               fig("stand", 0, stroke=INK, w=60, h=120, first=1, last=300, keys=[(1, 300)]),
                               {"type": "figure", "pose": "cheer", "stroke": INK, "width": 6, "first": 301,
                                "keys": [{"f": 301, "x": 300, "y": 310, "w": 60, "h": 120},
                                         {"f": 600, "x": 200, "y": 70, "w": 180, "h": 360}]}],
                              [child("luigipress", 10, 40, 869, 760, 110)])

    s["ChaosTrans"] = clip("ChaosTrans", 1030, sky("#603040") + ground("#402030") +
                           caption("Alarms! Sirens! Guards everywhere!", 1, 340) +
                           caption("Helicopters circle the museum. The army is on its way.", 341, 700) +
                           caption("Time for a really big idea...", 701, 1030) +
                           [fig("run", 0, stroke=LIGHT, keys=[(1, 60), (500, 700), (1030, 100)])] +
                           guard(0, keys=[(1, -80), (500, 600), (1030, 20)], pose="run"),
                           [child("zeuspress", 10, 30, 1030, 400, 100)])

    s["RobotScene"] = clip("RobotScene", 856, sky("#c0c8d0") + ground("#707880") +
                           caption("The thief builds a giant robot out of museum exhibits.", 1, 400) +
                           caption("The robot punches through the wall and grabs the diamond!", 401, 856) +
                           [rect(0, 0, 0, 0, "#909aa8", 200, 856, stroke="#404850",
                                 keys=[{"f": 200, "x": 600, "y": 380, "w": 160, "h": 50},
                                       {"f": 400, "y": 140, "h": 290}]),
                            text(600, 300, 160, 30, "ROBOT", 22, "#404850", 400, 856, bold=True),
                            ellipse(640, 160, 20, 20, "#ff4040", 400, 856), ellipse(700, 160, 20, 20, "#ff4040", 400, 856),
                            fig("point", 300)] + diamond(660, 190, 420, 856),
                           [child("Sparta", 10, 30, 856, 100, 90)])

    s["EscapeScene"] = clip("EscapeScene", 564, sky("#1b2a4a") + ground("#303030") + museum(40, 150) +
                            caption("The robot carries the thief and the diamond off into the night.") +
                            [rect(0, 0, 0, 0, "#909aa8", stroke="#404850",
                                  keys=[{"f": 1, "x": 520, "y": 140, "w": 160, "h": 290}, {"f": 564, "x": 980}])],
                            [child("grellpress", 10, 30, 564, 780, 90)])

    # The bust-in path.
    s["IntroScooter"] = clip("IntroScooter", 373, sky("#1b2a4a") + ground("#303030") + museum(520, 150) +
                             caption("Bust in it is! Full throttle on the scooter, straight for the gates.") +
                             [rect(0, 0, 0, 0, "#c03030", keys=[{"f": 1, "x": -120, "y": 400, "w": 110, "h": 24},
                                                                 {"f": 373, "x": 420}]),
                              fig("sit", 0, stroke=LIGHT, keys=[(1, -100, 290), (373, 440, 290)])])

    s["shieldScene"] = clip("shieldScene", 216, sky("#b8b0a0") + ground("#6a6050") +
                            caption("Clang! Clang! The shield stops every blow. Onward!") +
                            [fig("walk", 0, keys=[(1, 200), (216, 760)]),
                             ellipse(0, 0, 0, 0, "#a0a0b0", keys=[{"f": 1, "x": 250, "y": 340, "w": 40, "h": 60},
                                                                   {"f": 216, "x": 810}])])

    s["TowCableScene"] = clip("TowCableScene", 506, sky("#b8b0a0") + [rect(0, 430, 300, 110, "#6a6050"),
                                                                        rect(660, 430, 300, 110, "#6a6050")] +
                              caption("The tow cable hooks the far side. Swing across the chasm!", 1, 300) +
                              caption("Made it! On to the pit room...", 301, 506) +
                              [line(0, 0, 0, 0, "#303030", 3, keys=[{"f": 1, "x": 480, "y": 60, "w": -300, "h": 260},
                                                                     {"f": 300, "w": 250}]),
                               fig("jump", 0, keys=[(1, 160, 310), (300, 700, 310), (506, 860, 310)])])

    s["RockScene"] = clip("RockScene", 272, sky("#4a4036") + [rect(0, 200, 300, 340, "#6a5a48"), rect(660, 200, 300, 340, "#6a5a48")] +
                          caption("The rock holds. Climb, climb, out of the pit!") +
                          [fig("jump", 0, keys=[(1, 440, 380), (200, 440, 80), (272, 700, 80)])])

    s["BubbleScene"] = clip("BubbleScene", 237, sky("#c0d0e0") + ground("#707880") +
                            caption("Safe inside the bubble, the thief rolls past the lasers.") +
                            [ellipse(0, 0, 0, 0, "#a0e0ff60", keys=[{"f": 1, "x": 100, "y": 280, "w": 150, "h": 150},
                                                                     {"f": 237, "x": 700}]),
                             fig("stand", 0, keys=[(1, 145), (237, 745)]),
                             line(400, 60, 0, 370, "#ff3030", 2), line(560, 60, 0, 370, "#ff3030", 2)])

    s["FinalTransition"] = clip("FinalTransition", 197, sky("#4a4f5a") + ground("#35383f") +
                                [ellipse(560, 150, 260, 260, "#9098a8", stroke="#505868")] +
                                caption("The vault door at last. It swings open...") +
                                [fig("walk", 0, keys=[(1, 80), (197, 480)])])

    s["BribeScene"] = clip("BribeScene", 100, sky("#4a4f5a") + ground("#35383f") + case(760, 270) +
                           caption("\"How much for the diamond?\" The guard counts the money...") +
                           [fig("point", 340), rect(420, 360, 40, 20, "#40a040")] + guard(500))

    s["BustThroughEnding"] = clip("BustThroughEnding", 338, sky("#4a4f5a") + ground("#35383f") +
                                  caption("DIAMOND KICK! The diamond flies out of its case...", 1, 150) +
                                  caption("...into the thief's hands, and out through the wall!", 151, 338) +
                                  [fig("jump", 0, keys=[(1, 300), (338, 900)]),
                                   rect(840, 150, 40, 280, "#35383f", 151, 338)] +
                                  diamond(560, 250, 1, 150))

    s["MedalsExit"] = clip("MedalsExit", 15, [rect(0, 0, 0, 0, "#101820", keys=[{"f": 1, "x": 0, "y": 0, "w": 0, "h": H},
                                                                               {"f": 15, "w": W}]),
                                            text(0, 240, W, 60, "Back to the menu...", 30, LIGHT, 6, 15)])
    s["CreditsExit"] = clip("CreditsExit", 15, [rect(0, 0, 0, 0, "#201810", keys=[{"f": 1, "x": W, "y": 0, "w": 0, "h": H},
                                                                                 {"f": 15, "x": 0, "w": W}]),
                                              text(0, 240, W, 60, "Back to the menu...", 30, LIGHT, 6, 15)])
    return s


# ---------------------------------------------------------------------------------------------
# Timed choices (timed.json)

def timed():
    s = {}

    def chain(cls, w, e, art, options, question, y=446, intro=None):
        """A timed choice: its buttons show a second before the window opens, which a
        draining bar then measures out."""
        first = max(1, w - 24)
        q_first = 1
        if intro:
            art = art + caption(intro[0], 1, intro[1])
            q_first = intro[1] + 1
        art = (art + caption(question, q_first, e) + countdown(w, e - 1) +
               [rect(330, 64, 300, 36, "#00000080", first, w - 1),
                text(330, 64, 300, 36, "Get ready...", 26, "#ffdf40", first, w - 1, bold=True)])
        return clip(cls, e, art, option_row(options, first, e, y))

    s["bustinFirstScene"] = chain("bustinFirstScene", 39, 90,
                                  sky("#1b2a4a") + ground("#303030") + museum(520, 150) +
                                  [rect(0, 0, 0, 0, "#c03030", keys=[{"f": 1, "x": 60, "y": 400, "w": 110, "h": 24},
                                                                      {"f": 89, "x": 340}]),
                                   fig("sit", 0, stroke=LIGHT, keys=[(1, 80, 290), (89, 360, 290)])] +
                                  guard(600, 310),
                                  [("kick", "Kick"), ("ram", "Ram"), ("jump", "Jump")],
                                  "A guard blocks the gate! Kick him, ram the gate or jump it?")

    s["Timed1Correct"] = clip("Timed1Correct", 404, sky("#1b2a4a") + ground("#303030") + museum(520, 150) +
                              caption("RAM! The scooter smashes through the gate.", 1, 200) +
                              caption("Into the museum, straight for the armour hall...", 201, 404) +
                              [rect(0, 0, 0, 0, "#c03030", keys=[{"f": 1, "x": 200, "y": 400, "w": 110, "h": 24},
                                                                  {"f": 404, "x": 900}]),
                               fig("sit", 0, stroke=LIGHT, keys=[(1, 220, 290), (404, 920, 290)])] +
                              guard(0, keys=[(1, 600), (60, 680, 250), (120, 760, 330)], pose="fall"))

    s["timed2scene"] = chain("timed2scene", 53, 97,
                             sky("#b8b0a0") + ground("#6a6050") +
                             [fig("stand", 200)] + [fig("walk", 0, stroke="#707070", keys=[(1, 900), (96, 560)])],
                             [("lance", "Lance"), ("shield", "Shield"), ("mace", "Mace")],
                             "Knights in the armour hall attack! Lance, shield or mace?")

    s["timed3Scene"] = chain("timed3Scene", 50, 150,
                             sky("#b8b0a0") + [rect(0, 430, 300, 110, "#6a6050"), rect(660, 430, 300, 110, "#6a6050")] +
                             [fig("stand", 200), text(300, 380, 360, 30, "the chasm", 18, "#6a6050"),
                              ellipse(90, 400, 50, 30, "#c8a060", stroke="#805020")],
                             [("basket", "Basket"), ("towcable", "Tow cable")],
                             "The floor gives way to a chasm! Basket or tow cable?")

    s["Timed4Scene"] = chain("Timed4Scene", 144, 173,
                             sky("#4a4036") + [rect(0, 200, 300, 340, "#6a5a48"), rect(660, 200, 300, 340, "#6a5a48")] +
                             [fig("fall", 0, keys=[(1, 440, 80), (173, 440, 330)])],
                             [("branch", "Branch"), ("rock", "Rock")],
                             "Falling! Press the branch or the rock to grab it!", y=300,
                             intro=("Into the pit room... the floor drops away!", 119))

    s["timed5Scene"] = chain("timed5Scene", 41, 70,
                             sky("#c0d0e0") + ground("#707880") +
                             [fig("stand", 200), line(600, 250, -300, 60, "#ff3030", 3, 30, 70)] + guard(640) + guard(760),
                             [("bubble", "Bubble"), ("snade", "Snade")],
                             "Laser guards! Press to throw the snade or raise the bubble!")

    s["TFinalScene"] = chain("TFinalScene", 38, 253,
                             sky("#4a4f5a") + ground("#35383f") + case(760, 270) +
                             [fig("stand", 200)] + guard(560),
                             [("drive", "Drive"), ("bribe", "Bribe"), ("diamondkick", "Diamond kick")],
                             "The vault's last guard! Drive past him, bribe him, or kick the diamond?")
    return s


# ---------------------------------------------------------------------------------------------

def root_extend(entries):
    """Each scene on the root at its label's stop frame (depth 50)."""
    out = []
    for cls, first, last in entries:
        out.append({"depth": 50, "name": cls, "clip": cls, "first": first, "last": last})
    return {"RootTimeline": {"children+": out}}


SCENE_ROOT = [("Pre", 20, 58), ("MedalsExit", 65, 65), ("CreditsExit", 73, 73), ("TVIntro", 78, 78),
              ("MuseumIntro", 84, 84), ("IntroScooter", 121, 121), ("shieldScene", 206, 206),
              ("TowCableScene", 238, 238), ("RockScene", 271, 271), ("BubbleScene", 300, 300),
              ("FinalTransition", 307, 307), ("BribeScene", 341, 341), ("BustThroughEnding", 357, 357),
              ("SneakInScene", 378, 378), ("JumbleHopperScene", 397, 397), ("LiquidScene", 420, 420),
              ("TeleporterScene", 426, 426), ("RoofScene", 434, 434), ("PennyScene", 474, 474),
              ("DAboveScene", 481, 481), ("WireScene", 513, 513), ("WireTransScene", 519, 519),
              ("HammerScene", 545, 545), ("BoxTransScene", 553, 553), ("PlankScene", 586, 586),
              ("SneakFinalScene", 593, 593), ("NeckScene", 614, 614), ("DiamondScene", 631, 631),
              ("PickScene", 651, 651), ("PickTransScene", 658, 658), ("PlaneScene", 681, 681),
              ("SleepingScene", 688, 688), ("SleepTrans", 713, 713), ("RetroTransScene", 719, 719),
              ("MushroomScene", 763, 763), ("ChaosTrans", 773, 773), ("RobotScene", 808, 808),
              ("EscapeScene", 814, 814)]
TIMED_ROOT = [("bustinFirstScene", 128, 128), ("Timed1Correct", 165, 165), ("timed2scene", 174, 174),
              ("timed3Scene", 213, 213), ("Timed4Scene", 247, 247), ("timed5Scene", 277, 277),
              ("TFinalScene", 315, 315)]


def dump(path, obj):
    """One clip per block, one shape or placement per line: diffable and still readable."""
    def tidy(v):
        if isinstance(v, float) and v == int(v):
            return int(v)
        if isinstance(v, list):
            return [tidy(x) for x in v]
        if isinstance(v, dict):
            return {k: tidy(x) for k, x in v.items()}
        return v

    def enc(v):
        return json.dumps(tidy(v), ensure_ascii=False, separators=(", ", ": "))

    lines = ["{"]
    top = list(obj.items())
    for ti, (k, v) in enumerate(top):
        tcomma = "," if ti < len(top) - 1 else ""
        if k == "clips":
            lines.append('  "clips": {')
            items = list(v.items())
            for ci, (name, c) in enumerate(items):
                lines.append("    %s: {" % enc(name))
                keys = list(c.items())
                for ki, (ck, cv) in enumerate(keys):
                    comma = "," if ki < len(keys) - 1 else ""
                    if isinstance(cv, list) and cv:
                        lines.append("      %s: [" % enc(ck))
                        for ii, item in enumerate(cv):
                            lines.append("        %s%s" % (enc(item), "," if ii < len(cv) - 1 else ""))
                        lines.append("      ]%s" % comma)
                    else:
                        lines.append("      %s: %s%s" % (enc(ck), enc(cv), comma))
                lines.append("    }%s" % ("," if ci < len(items) - 1 else ""))
            lines.append("  }" + tcomma)
        elif k == "extend":
            lines.append('  "extend": {"RootTimeline": {"children+": [')
            ch = v["RootTimeline"]["children+"]
            for ii, item in enumerate(ch):
                lines.append("    %s%s" % (enc(item), "," if ii < len(ch) - 1 else ""))
            lines.append("  ]}}" + tcomma)
        elif k == "sounds":
            lines.append('  "sounds": {')
            items = list(v.items())
            for si, (sn, sd) in enumerate(items):
                lines.append("    %s: %s%s" % (enc(sn), enc(sd), "," if si < len(items) - 1 else ""))
            lines.append("  }" + tcomma)
    lines.append("}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    json.load(open(path))  # it must still parse


sc = scenes()
tc = timed()
dump(os.path.join(OUT, "scenes.json"), {"clips": sc, "extend": root_extend(SCENE_ROOT)})
dump(os.path.join(OUT, "timed.json"), {"clips": tc, "extend": root_extend(TIMED_ROOT)})
coll = {name: painting(name) for name in PAINTING_ART}
coll["WINError1s"] = error_window()
dump(os.path.join(OUT, "collectibles.json"), {"clips": coll})
print("scenes", len(sc), "timed", len(tc), "collectibles", len(coll))
