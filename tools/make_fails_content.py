#!/usr/bin/env python3
"""Writes content/data/fails.json, medals.json and endings.json: the forty fail screens, the medal
pop-up, the medal clips and the medals screen, and the three credits rolls, with their placeholder
art and their places on the root timeline.

Run it again after changing the tables here; the JSON is what the game loads. The frames the
scripts stand on (counting, wiring, holding, the pop-up runs, the credits' wiring and last frames)
are the code's; the validator checks the JSON against them."""
import json
import math
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "data")

INK = "#0e1018"
BTN = "#ffd23f"

def text(t, x, y, w, h, size, color=INK, align="center", bold=False, first=None, last=None):
    s = {"type": "text", "text": t, "x": x, "y": y, "w": w, "h": h, "size": size, "color": color,
         "align": align}
    if bold: s["bold"] = True
    if first is not None: s["first"] = first
    if last is not None: s["last"] = last
    return s

def rect(x, y, w, h, fill, stroke=None, width=None, first=None, last=None, typ="rect"):
    s = {"type": typ, "x": x, "y": y, "w": w, "h": h, "fill": fill}
    if stroke: s["stroke"] = stroke; s["width"] = width or 2
    if first is not None: s["first"] = first
    if last is not None: s["last"] = last
    return s

def caption(cls, depth, x, y, first, last, sx=1.0):
    p = {"depth": depth, "clip": cls, "x": x, "y": y, "first": first, "last": last, "hit": False}
    if sx != 1.0: p["sx"] = sx; p["sy"] = sx
    return p

def button(name, depth, rectv, first, last, fill=BTN, **kw):
    p = {"depth": depth, "name": name, "button": rectv, "fill": fill, "first": first, "last": last}
    p.update(kw)
    return p

def field(name, depth, rectv, first, last, size=48, color="#b0222f"):
    return {"depth": depth, "name": name, "textfield": rectv, "text": "", "size": size, "color": color,
            "align": "center", "bold": True, "first": first, "last": last}

def star(cx, cy, r, fill, first=None, last=None, keys=None):
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + i * math.pi / 5
        pts += [round(rr * math.cos(a), 1), round(rr * math.sin(a), 1)]
    s = {"type": "poly", "points": pts, "fill": fill}
    if keys: s["keys"] = keys
    else: s["x"] = cx; s["y"] = cy
    if first is not None: s["first"] = first
    if last is not None: s["last"] = last
    return s

# ---------------------------------------------------------------- fail screens
# The button row; depths follow the four-button order so the two rows never disagree.
SLOT_W, ROW_Y, ROW_H = 204, 425, 80
NAV = [("retry", "CapRetry", 0), ("stepback", "CapStepBack", 1),
       ("returnstart", "CapReturnStart", 2), ("menubutton", "CapMenu", 3)]

def counter_children(count, hold):
    """The two counters: one instance each from the counting frame to the holding frame."""
    return [
        field("failcount", 1, [660, 165, 230, 70], count, hold),
        caption("CapFails", 2, 775, 140, count, hold, 0.9),
        field("unique", 3, [660, 295, 230, 70], count, hold),
        caption("CapUniqueFails", 4, 775, 270, count, hold, 0.9),
    ]

def button_children(count, hold, four):
    """The button row, evenly spread over three or four slots. The buttons come in with the
    counters and go live on the wiring frame."""
    names = NAV if four else [n for n in NAV if n[0] != "stepback"]
    w = SLOT_W if four else 260
    gap = (960 - 2 * 30 - len(names) * w) // (len(names) - 1)
    ch = []
    for i, (name, cap, slot) in enumerate(names):
        x = 30 + i * (w + gap)
        d = 10 + 2 * slot
        ch.append(button(name, d, [x, ROW_Y, w, ROW_H], count, hold))
        ch.append(caption(cap, d + 1, x + w // 2, ROW_Y + ROW_H // 2, count, hold, 0.85))
    return ch

def fail_children(count, hold, four):
    return counter_children(count, hold) + button_children(count, hold, four)

BASE_ART = [
    rect(0, 0, 960, 540, "#1d1f2b"),
    rect(0, 0, 960, 84, "#b0222f"),
    text("FAIL", 0, 8, 960, 70, 56, "#ffffff", bold=True),
    rect(30, 100, 560, 300, "#c9d6e3", INK, 3),
    {"type": "line", "x": 30, "y": 360, "w": 560, "h": 0, "stroke": "#5b4636", "width": 4},
    rect(620, 100, 310, 300, "#f4f1e8", INK, 3, first=5),
]

GROUND = 360
# class, caption (what went wrong), pose of the figure, prop (shape, fill, label)
FAILS = [
    ("FAILTimed1", "Too slow! The guard tackles you at the door.", "lie", ("rect", "#6b4f3a", "door")),
    ("FAILTimedJump", "You jump at the door. The door wins.", "fall", ("rect", "#6b4f3a", "door")),
    ("FAILTimedKick", "You kick the door. Your leg gives way, not the door.", "sit", ("rect", "#6b4f3a", "door")),
    ("FAILLance", "You charge with the lance. It snaps, and so do you.", "fall", ("line", "#8a8f99", "lance")),
    ("FAILMace", "The mace swings all the way round. Lights out.", "lie", ("ellipse", "#555a66", "mace")),
    ("FAILTimed2Miss", "You stood still. The guards did not.", "lie", ("rect", "#2f5d8a", "guard")),
    ("FAILBasket", "The basket rips. You fall.", "fall", ("rect", "#a9743b", "basket")),
    ("FAILTimed3", "You waited too long. The balloon drifts off without you.", "sit", ("ellipse", "#d94f4f", "balloon")),
    ("FAILBranch", "You grab the branch. It snaps.", "fall", ("line", "#6b4f3a", "branch")),
    ("FAILTimed4", "Too slow! You slam into the museum wall.", "lie", ("rect", "#9aa0a6", "wall")),
    ("FAILSnade", "You throw the snake grenade. It comes back for you.", "fall", ("ellipse", "#3f8f3f", "snade")),
    ("FAILTimed5", "No move in time. The guards pile on.", "lie", ("rect", "#2f5d8a", "guards")),
    ("FAILBribe", "The guard takes your money, then takes you in.", "stand", ("rect", "#555a66", "bars")),
    ("FAILFinalDrive", "You drive off. The diamond stays behind.", "sit", ("rect", "#c0392b", "car")),
    ("FAILT6", "Out of time. The alarm locks every door.", "sit", ("rect", "#e74c3c", "alarm")),
    ("FAILAntiGrav", "The anti-gravity works. You float away for good.", "jump", ("ellipse", "#8e44ad", "anti-grav")),
    ("FAILJumble", "The jumble hoppers bounce you straight into a guard.", "fall", ("ellipse", "#27ae60", "hoppers")),
    ("FAILLiquidifiator", "Liquidified. You drain away down the grate.", "lie", ("rect", "#3498db", "puddle")),
    ("FAILShrinkRay", "The shrink ray works. A pigeon eats you.", "stand", ("ellipse", "#7f8c8d", "pigeon")),
    ("FAILBomb", "The bomb was a bit too big.", "fall", ("ellipse", "#2c3e50", "bomb")),
    ("FAILGun", "You shoot the lock. The bullet bounces back.", "lie", ("rect", "#34495e", "gun")),
    ("FAILDebrisTimeOut", "You dithered. The falling debris flattens you.", "lie", ("rect", "#7f6a55", "debris")),
    ("FAILSleep", "The sleeping guard was only pretending.", "sit", ("rect", "#2f5d8a", "guard")),
    ("FAILCrowbae", "You pry at the case. The crowbar springs back at you.", "fall", ("line", "#c0392b", "crowbar")),
    ("FAILMetroid", "The alien jellyfish latches onto your head.", "fall", ("ellipse", "#9b59b6", "alien")),
    ("FAILPokeball", "The great ball catches you instead.", "sit", ("ellipse", "#2980b9", "great ball")),
    ("FAILNuke", "You press the big red button. Goodbye, museum.", "fall", ("ellipse", "#e67e22", "boom")),
    ("FAILSatellite", "The satellite laser misses the case. Not you.", "lie", ("line", "#e74c3c", "laser")),
    ("FAILZero", "Zero gravity. You drift helplessly to the ceiling.", "jump", ("rect", "#95a5a6", "ceiling")),
    ("FAILFalconPunch", "Your flying punch misses. The guard's does not.", "fall", ("rect", "#2f5d8a", "guard")),
    ("FAILInvisible", "You are invisible. The laser alarm is not fooled.", "stand", ("line", "#e74c3c", "lasers")),
    ("FAILTranquilizer", "The dart bounces off the guard and hits you. Nap time.", "lie", ("line", "#16a085", "dart")),
    ("FAILDrop", "You drop from the ceiling, right onto the alarm.", "fall", ("rect", "#e74c3c", "alarm")),
    ("FAILPGun", "The portal opens under your feet. You fall forever.", "fall", ("ellipse", "#e67e22", "portal")),
    ("FAILLasercut", "The laser cuts the glass, and the alarm wire too.", "stand", ("line", "#e74c3c", "laser")),
    ("FAILCannon", "The cannon fires you through the wall. Outside.", "jump", ("rect", "#2c3e50", "cannon")),
    ("FAILCheese", "The cheese brings a guard, not a mouse.", "point", ("poly", "#f1c40f", "cheese")),
    ("FAILJump", "You leap for the diamond. You miss.", "fall", ("poly", "#5dade2", "diamond")),
    ("FAILNeck", "The neck snap goes wrong. The guard wakes up angry.", "sit", ("rect", "#2f5d8a", "guard")),
    ("FAILRifle", "The rifle jams. The guards do not.", "lie", ("line", "#34495e", "rifle")),
]
THREE_BUTTONS = {"FAILTimed1", "FAILTimedJump", "FAILTimedKick", "FAILAntiGrav", "FAILJumble",
                 "FAILLiquidifiator", "FAILShrinkRay"}
ROOT_FRAME = {
    "FAILTimed1": 155, "FAILTimedJump": 146, "FAILTimedKick": 135, "FAILLance": 181, "FAILMace": 192,
    "FAILTimed2Miss": 199, "FAILBasket": 221, "FAILTimed3": 231, "FAILBranch": 255, "FAILTimed4": 264,
    "FAILSnade": 285, "FAILTimed5": 293, "FAILBribe": 348, "FAILFinalDrive": 322, "FAILT6": 332,
    "FAILAntiGrav": 405, "FAILShrinkRay": 413, "FAILBomb": 666, "FAILGun": 674, "FAILSleep": 701,
    "FAILCrowbae": 747, "FAILMetroid": 739, "FAILPokeball": 755, "FAILNuke": 792, "FAILSatellite": 799,
    "FAILZero": 786, "FAILFalconPunch": 458, "FAILInvisible": 466, "FAILTranquilizer": 451,
    "FAILDrop": 501, "FAILPGun": 507, "FAILLasercut": 537, "FAILCannon": 571, "FAILCheese": 579,
    "FAILJump": 625, "FAILRifle": 620,
}
assert len(FAILS) == 40 and len(ROOT_FRAME) == 36

def figure_art(pose, endf):
    """The figure gets into trouble over frames 1..endf."""
    if pose == "fall":
        keys = [{"f": 1, "x": 200, "y": 110, "w": 60, "h": 120}, {"f": endf, "y": GROUND - 120}]
    elif pose == "lie":
        keys = [{"f": 1, "x": 150, "y": GROUND - 100, "w": 120, "h": 100}, {"f": endf, "x": 200}]
    elif pose == "jump":
        keys = [{"f": 1, "x": 200, "y": GROUND - 120, "w": 60, "h": 120}, {"f": endf, "y": 115}]
    elif pose == "sit":
        keys = [{"f": 1, "x": 200, "y": GROUND - 110, "w": 60, "h": 110}]
    else:
        keys = [{"f": 1, "x": 160, "y": GROUND - 120, "w": 60, "h": 120}, {"f": endf, "x": 200}]
    return {"type": "figure", "pose": pose, "stroke": INK, "width": 4, "keys": keys}

def prop_art(prop):
    shape, fill, label = prop
    x, y, w, h = 390, 190, 130, 110
    out = []
    if shape == "line":
        out.append({"type": "line", "x": x, "y": y + 40, "w": w, "h": 60, "stroke": fill, "width": 8})
    elif shape == "poly":
        out.append({"type": "poly", "x": x + w / 2, "y": y + 20,
                    "points": [0, 0, 60, 50, 0, 100, -60, 50], "fill": fill, "stroke": INK, "width": 2})
    else:
        out.append(rect(x, y, w, h, fill, INK, 2, typ=shape))
    out.append(text(label, x - 20, y + h + 2, w + 40, 24, 18, INK))
    return out

def impact(first):
    return star(300, 200, 34, "#ff5a36", first=first)

def fail_clip(cls, cap, pose, prop):
    late = cls == "FAILPokeball"
    count, hold = (17, 62) if late else (5, 35)
    art = [figure_art(pose, count - 1)] + prop_art(prop) + [
        impact(max(2, count - 2)),
        text(cap, 40, 366, 540, 30, 21, INK),
    ]
    c = {"base": "FailBase4" if cls not in THREE_BUTTONS else "FailBase3", "art+": art}
    if late:
        # The great ball wobbles three times before it clicks shut: counters and buttons later.
        c["frames"] = 62
        c["children"] = fail_children(17, 62, True)
        art.insert(0, text("wobble... wobble... wobble...", 40, 110, 540, 30, 20, "#2980b9",
                           first=4, last=16))
    if cls == "FAILPGun":
        # The hidden medal button: a small tag in the corner of the picture.
        c["children+"] = [button("tldrbutton", 30, [530, 106, 54, 28], 5, 35, fill="#e8e8e8",
                                 text="tl;dr", size=14)]
    return c

def fails_json():
    clips = {
        # The common layout: the picture frame, the counters and the sound; two button rows.
        "FailBase": {"frames": 35, "sounds": [{"frame": 1, "name": "failsting"}], "art": BASE_ART,
                     "children": counter_children(5, 35)},
        "FailBase3": {"base": "FailBase", "children+": button_children(5, 35, False)},
        "FailBase4": {"base": "FailBase", "children+": button_children(5, 35, True)},
    }
    for cls, cap, pose, prop in FAILS:
        clips[cls] = fail_clip(cls, cap, pose, prop)
    placed = [{"depth": 50, "name": "failscreen", "clip": cls, "first": f, "last": f}
              for cls, f in sorted(ROOT_FRAME.items(), key=lambda kv: kv[1])]
    return {
        "clips": clips,
        "extend": {"RootTimeline": {"children+": placed}},
    }

# ---------------------------------------------------------------- medals
MEDALS = [  # popup label, medal clip, caption, earned colour
    ("aggressive", "MedalAggressiveM", "CapMedalAggressive", "#e74c3c"),
    ("sneaky", "MedalUndetectedM", "CapMedalSneaky", "#2c3e50"),
    ("epic", "MedalEpicM", "CapMedalEpic", "#8e44ad"),
    ("unique", "MedalFailChampM", "CapMedalUnique", "#27ae60"),
    ("fails", "MedalFailtasticM", "CapMedalFails", "#c0392b"),
    ("d6", "MedalLikeD6M", "CapMedalD6", "#16a085"),
    ("bunp", "MedalBUNPM", "CapMedalBunp", "#d35400"),
    ("tldr", "MedalWordsMissingno", "CapMedalTldr", "#7f8c8d"),
    ("obscure", "MedalObscureM", "CapMedalObscure", "#34495e"),
    ("joke", "MedalJokeGuysM", "CapMedalJoke", "#f39c12"),
    ("glitch", "MedalMissingnoM", "CapMedalGlitch", "#9b59b6"),
]
POPUP = 48

def popup_clip():
    labels, art, children, sounds = {}, [], [], []
    for i, (label, _, cap, colour) in enumerate(MEDALS):
        s = 2 + i * POPUP
        e = s + POPUP - 1
        labels[label] = s
        sounds.append({"frame": s, "name": "medaljingle"})
        def slide(x, w, h, top):
            return [{"f": s, "x": x, "y": top - 110, "w": w, "h": h}, {"f": s + 5, "y": top},
                    {"f": e - 5, "y": top}, {"f": e, "y": top - 110}]
        art.append({"type": "rect", "fill": "#f4f1e8f0", "stroke": "#ffd23f", "width": 4,
                    "first": s, "last": e, "keys": slide(290, 380, 90, 12)})
        art.append({"type": "ellipse", "fill": "#ffd23f", "stroke": "#8a6d00", "width": 3,
                    "first": s, "last": e, "keys": slide(302, 70, 70, 22)})
        art.append(star(0, 0, 28, colour, first=s, last=e,
                        keys=[{"f": s, "x": 337, "y": 57 - 110}, {"f": s + 5, "y": 57},
                              {"f": e - 5, "y": 57}, {"f": e, "y": 57 - 110}]))
        children.append(caption(cap, 10 + i, 530, 57, s + 5, e - 5, 0.95))
    return {"frames": 1 + len(MEDALS) * POPUP, "labels": labels, "art": art, "children": children,
            "sounds": sounds}

def medals_json():
    clips = {"AchPopup": popup_clip()}
    clips["MedalBase"] = {"frames": 2, "art": [
        rect(-45, -45, 90, 90, "#5c5f6b", "#2b2d36", 3, first=1, last=1, typ="ellipse"),
        text("?", -45, -30, 90, 60, 44, "#a9acb8", bold=True, first=1, last=1),
        rect(-45, -45, 90, 90, "#ffd23f", "#8a6d00", 3, first=2, last=2, typ="ellipse"),
    ]}
    for _, clip, _, colour in MEDALS:
        clips[clip] = {"base": "MedalBase", "art+": [star(0, 0, 34, colour, first=2, last=2)]}
    art = [rect(0, 0, 960, 540, "#20243a"), rect(0, 0, 960, 80, "#f4f1e8")]
    children = [caption("CapMedalsTitle", 1, 480, 40, 1, 1, 1.4)]
    for i, (_, clip, cap, _) in enumerate(MEDALS):
        cx, cy = 150 + (i % 4) * 220, 150 + (i // 4) * 135
        art.append(rect(cx - 100, cy - 62, 200, 126, "#e8e4d8", "#4a5280", 2))
        children.append({"depth": 10 + 2 * i, "name": "medal" + str(i + 1), "clip": clip,
                         "x": cx, "y": cy - 26, "sx": 0.7, "sy": 0.7, "first": 1, "last": 1})
        children.append(caption(cap, 11 + 2 * i, cx, cy + 36, 1, 1, 0.8))
    # The empty twelfth cell holds the way back.
    children.append(button("medalback", 40, [720, 385, 180, 70], 1, 1))
    children.append(caption("CapBack", 41, 810, 420, 1, 1, 0.8))
    clips["MedalScreen"] = {"frames": 1, "sounds": [{"frame": 1, "name": "medalsmusic"}], "art": art,
                            "children": children}
    return {
        "clips": clips,
        "extend": {"RootTimeline": {"children+": [
            {"depth": 50, "name": "medalscreen", "clip": "MedalScreen", "first": 60, "last": 60}]}},
    }

# ---------------------------------------------------------------- credits
CREDITS = [  # class, root frame, wiring frame, last frame, headline, pose, prop label
    ("BustCredits", 368, 110, 726, "The bust-through ending: the diamond is yours. So is the wreckage.",
     "cheer", "smashed wall"),
    ("SneakCredits", 640, 110, 726, "The sneak ending: in and out, and nobody saw a thing.",
     "sneak", "empty case"),
    ("EpicCredits", 822, 271, 960, "The epic ending: you escape on a giant robot, diamond in hand.",
     "cheer", "robot"),
]
ROLL = ["Marrowgate", "A stick-figure heist", "Story and animation", "The Marrowgate team",
        "Programming", "The Marrowgate team", "Sound", "Placeholder tones", "Stick figures",
        "Played by themselves", "Guards", "Played by other stick figures", "Diamond",
        "Played by a polygon"]

def credits_clip(cls, wire, last, headline, pose, prop):
    art = [rect(0, 0, 960, 540, INK),
           text(headline, 20, 12, 920, 34, 22, "#ffd23f", first=1, last=last - 1),
           rect(240, 60, 480, 104, "#f4f1e8", "#ffd23f", 3, first=1, last=last - 1)]
    # The roll: each line rises from the button row to under the heading, one after another.
    span = 180
    gap = max(20, (last - 1 - span) // len(ROLL))
    for i, line in enumerate(ROLL):
        f0 = 1 + i * gap
        f1 = min(f0 + span, last - 1)
        art.append({"type": "text", "text": line, "size": 26 if i % 2 == 0 else 22,
                    "color": "#ffffff" if i % 2 == 0 else "#a9acb8", "align": "center",
                    "bold": i % 2 == 0, "first": f0, "last": f1,
                    "keys": [{"f": f0, "x": 280, "y": 410, "w": 400, "h": 32}, {"f": f0 + span, "y": 180}]})
    # The hero celebrates on the right; the prop of the ending on the left.
    art.append({"type": "figure", "pose": pose, "stroke": "#ffffff", "width": 4, "first": 1,
                "last": last - 1, "keys": [{"f": 1, "x": 790, "y": 240, "w": 70, "h": 140}]})
    art.append({"type": "poly", "x": 880, "y": 200, "points": [0, 0, 24, 20, 0, 40, -24, 20],
                "fill": "#5dade2", "first": 1, "last": last - 1})
    art.append(rect(60, 250, 140, 130, "#7f8c8d", "#ffffff", 2, first=1, last=last - 1))
    art.append(text(prop, 40, 385, 180, 26, 18, "#ffffff", first=1, last=last - 1))
    # The last frame: the player's totals.
    art.append(rect(280, 110, 400, 320, "#f4f1e8", "#ffd23f", 4, first=last))
    ch = [caption("CapCreditsRoll", 1, 480, 112, 1, last - 1, 2.0)]
    b0 = wire - 12  # the buttons come in half a second before they go live
    for i, (name, cap) in enumerate([("stepback", "CapStepBack"), ("returnstart", "CapReturnStart"),
                                     ("menubutton", "CapMenu")]):
        x = 60 + i * 300
        ch.append(button(name, 10 + 2 * i, [x, 450, 240, 70], b0, last))
        ch.append(caption(cap, 11 + 2 * i, x + 120, 485, b0, last, 0.9))
    ch += [
        caption("CapTotalFails", 20, 480, 140, last, last, 0.9),
        field("failcount", 21, [380, 162, 200, 60], last, last, 44),
        caption("CapUniqueFails", 22, 480, 250, last, last, 0.9),
        field("unique", 23, [380, 272, 200, 60], last, last, 44),
        caption("CapThanks", 24, 480, 385, last, last, 1.1),
    ]
    # The theme (6 s, 144 frames at 24 fps) starts again as the last one ends, never over it.
    sounds = [{"frame": f, "name": "creditstheme"} for f in range(1, last, 144)]
    return {"frames": last, "sounds": sounds, "art": art, "children": ch}

def endings_json():
    clips = {c[0]: credits_clip(c[0], c[2], c[3], c[4], c[5], c[6]) for c in CREDITS}
    return {
        "clips": clips,
        "extend": {"RootTimeline": {"children+": [
            {"depth": 50, "name": "credits", "clip": c[0], "first": c[1], "last": c[1]} for c in CREDITS]}},
    }

def dump(obj, path):
    """One placement or shape per line: readable, and diffs stay small."""
    def enc(v, indent):
        pad = "  " * indent
        if isinstance(v, dict) and any(isinstance(x, (dict, list)) and x and
                                       (isinstance(x, dict) or isinstance(x[0], (dict, list)))
                                       for x in v.values()):
            items = [pad + "  " + json.dumps(k) + ": " + enc(x, indent + 1) for k, x in v.items()]
            return "{\n" + ",\n".join(items) + "\n" + pad + "}"
        if isinstance(v, list) and v and isinstance(v[0], dict):
            return "[\n" + ",\n".join(pad + "  " + json.dumps(x, ensure_ascii=False) for x in v) + "\n" + pad + "]"
        return json.dumps(v, ensure_ascii=False)
    with open(path, "w") as f:
        f.write(enc(obj, 0) + "\n")

dump(fails_json(), OUT + "/fails.json")
dump(medals_json(), OUT + "/medals.json")
dump(endings_json(), OUT + "/endings.json")
