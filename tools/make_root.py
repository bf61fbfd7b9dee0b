#!/usr/bin/env python3
"""Writes content/data/root.json: the root timeline's labels, the title, the hold gate, the nine
choice points and their art. Scene clips are placed on the root by their own content files.

Run it again after changing the tables here; the JSON is what the game loads."""
import json
import os

FRAMES = 830
LABELS = {
    "menu": 19, "playhit": 20, "adgo": 21, "medals": 60, "medalstrans": 65, "menucredits": 69,
    "menucreditstrans": 73, "start": 78, "holdgame": 83, "museumintro": 84, "beforefirst": 85,
    "firstchoice": 106,
    "bustin": 121, "timed1": 128, "timedkick": 135, "timedjump": 146, "timed1miss": 155, "timedram": 165,
    "timed2": 174, "lance": 181, "mace": 192, "timed2miss": 199, "shield": 206, "timed3": 213, "basket": 221,
    "timed3fail": 231, "towcable": 238, "timed4": 247, "branch": 255, "timed4fail": 264, "rock": 271,
    "timed5": 277, "snade": 285, "t5fail": 293, "bubble": 300, "t56trans": 307, "tfinal": 315,
    "finaldrive": 322, "t6time": 332, "bribe": 341, "bribeend": 348, "diamondkick": 357, "bustcredits": 368,
    "sneakin": 378, "sneakinstart": 386, "jumble": 397, "antigrav": 405, "shrink": 413, "liquid": 420,
    "teleporter": 426, "roof": 434, "roofchoice": 441, "tranq": 451, "fpunch": 458, "invisible": 466,
    "penny": 474, "dabove": 481, "dabovechoice": 489, "drop": 501, "pgun": 507, "wire": 513,
    "wiretrans": 519, "ddiamond": 528, "lasercut": 537, "hammer": 545, "boxtrans": 553, "boxchoice": 562,
    "cannon": 571, "cheese": 579, "plank": 586, "sneakfinal": 593, "sfinalchoice": 603, "neck": 614,
    "rifle": 620, "jump": 625, "diamond": 631, "sneakcredits": 640, "pick": 651, "picktrans2": 657,
    "picktrans": 658, "bomber": 666, "gun": 674, "plane": 681, "sleepingstart": 688, "sleepdiamond": 701,
    "retro": 713, "retrotrans": 719, "retrochoice": 729, "metroid": 739, "crowbar": 747, "pokeball": 755,
    "mushroom": 763, "CCC": 773, "chaos": 779, "zero": 786, "nuke": 792, "satellite": 799, "robot": 808,
    "escape": 814, "epic": 822,
}

# Choice points: frame, the question, options (button instance, what the button says).
CHOICES = [
    (106, "The museum. The diamond is inside. How do you get in?",
     [("bustin", "Bust in"), ("sneakin", "Sneak in")]),
    (386, "You are in the vents. Pick a gadget.",
     [("jumblehoppers", "Jumble hoppers"), ("antigravity", "Anti-gravity"), ("teleporter", "Teleporter"),
      ("shrinkray", "Shrink ray"), ("pick", "Lock pick"), ("liquidchoice", "Liquidifiator")]),
    (441, "On the roof. A guard stands by the hatch.",
     [("penny", "Throw a penny"), ("tranquilizer", "Tranquilizer"), ("falconpunch", "Falcon punch"),
      ("invisiblepill", "Invisibility pill")]),
    (489, "Above the diamond hall. How do you get down?",
     [("dropchoice", "Just drop"), ("wire", "Wire"), ("portal", "Portal gun")]),
    (528, "The diamond sits in a glass case.",
     [("lasercutter", "Laser cutter"), ("hammer", "Hammer")]),
    (562, "Guards! Hide in a box, then...",
     [("cannonchoice", "Cannon"), ("cheesechoice", "Cheese"), ("plank", "Plank")]),
    (603, "The last guard blocks the exit.",
     [("snapneck", "Snap neck"), ("sdiamond", "Distract with diamond"), ("riflechoice", "Rifle"),
      ("jumpchoice", "Jump out")]),
    (729, "The retro room. Something old might help.",
     [("alien", "Alien"), ("crowbarchoice", "Crowbar"), ("greatball", "Great ball"), ("mushroom", "Mushroom")]),
    (779, "Chaos! Everything is on fire. Last chance.",
     [("zerochoice", "Zero gravity"), ("nukechoice", "Nuke"), ("sattellite", "Satellite"), ("robot", "Robot")]),
]

LANG_CODES = ["en", "pt", "zh-CN", "es", "tr", "ar", "de", "fr", "it", "ru", "th", "id", "vi", "ja", "ko", "zh-TW"]
LANG_NAMES = ["English", "Português", "简体中文", "Español", "Türkçe", "العربية", "Deutsch", "Français",
              "Italiano", "Русский", "ไทย", "Bahasa Indonesia", "Tiếng Việt", "日本語", "한국어", "繁體中文"]


def text(t, x, y, w, h, size=22, color="#1b1b1b", align="center", bold=False, first=None, last=None):
    s = {"type": "text", "text": t, "x": x, "y": y, "w": w, "h": h, "size": size, "color": color,
         "align": align, "bold": bold}
    if first is not None:
        s["first"] = first
        s["last"] = last if last is not None else first
    return s


def rect(x, y, w, h, fill, first, last, stroke=None):
    s = {"type": "rect", "x": x, "y": y, "w": w, "h": h, "fill": fill, "first": first, "last": last}
    if stroke:
        s["stroke"] = stroke
        s["width"] = 2
    return s


# A few props per choice point so each one shows where the thief stands.
def museum(frame):
    return [rect(560, 180, 340, 100, "#c9b99a", frame, frame, "#7a6a4a"),
            {"type": "poly", "points": [0, 40, 170, 0, 340, 40], "x": 560, "y": 140, "fill": "#b5a37f",
             "stroke": "#7a6a4a", "width": 2, "first": frame, "last": frame},
            rect(700, 220, 60, 60, "#5b4632", frame, frame),
            text("MUSEUM", 560, 150, 340, 30, 18, "#3a2d1a", bold=True, first=frame)]


def diamond(x, y, frame, size=1.0):
    return {"type": "poly", "points": [0, 16 * size, 16 * size, 0, 32 * size, 16 * size, 16 * size, 40 * size],
            "x": x, "y": y, "fill": "#7fd6ff", "stroke": "#2a6f9e", "width": 2, "first": frame, "last": frame}


def guard(x, frame):
    return [{"type": "figure", "pose": "stand", "x": x, "y": 150, "w": 60, "h": 130, "first": frame, "last": frame,
             "stroke": "#5aa0ff"},
            rect(x + 16, 150, 28, 8, "#2d5fb3", frame, frame)]


PROPS = {
    106: museum(106),
    386: [rect(560, 150, 360, 60, "#8d949e", 386, 386, "#4c525a"), rect(560, 210, 360, 10, "#4c525a", 386, 386),
          text("air vent", 560, 160, 360, 40, 18, "#2b2f35", first=386)],
    441: [{"type": "poly", "points": [0, 120, 180, 40, 360, 120], "x": 560, "y": 160, "fill": "#6b4b3a",
           "stroke": "#3a2a20", "width": 2, "first": 441, "last": 441}, rect(700, 200, 60, 24, "#333333", 441, 441),
          *guard(760, 441)],
    489: [rect(560, 230, 360, 50, "#777777", 489, 489), rect(720, 180, 40, 50, "#d9d9d9", 489, 489),
          diamond(724, 140, 489), text("the diamond hall, far below", 560, 285, 360, 30, 16, "#f3ead2", first=489)],
    528: [rect(700, 150, 80, 100, "#cfefff80", 528, 528, "#9fd3ee"), rect(690, 250, 100, 30, "#d9d9d9", 528, 528),
          diamond(724, 180, 528)],
    562: [rect(600, 190, 90, 80, "#c8a165", 562, 562, "#7a5a2a"), text("box", 600, 215, 90, 30, 16, "#5a3a1a", first=562),
          *guard(740, 562), *guard(820, 562)],
    603: [rect(820, 140, 90, 140, "#5b4632", 603, 603), text("EXIT", 820, 110, 90, 30, 18, "#a6e3a1", bold=True, first=603),
          *guard(740, 603), diamond(520, 200, 603, 0.8)],
    729: [rect(600, 150, 70, 130, "#3b2d6b", 729, 729, "#9f8cff"), rect(610, 165, 50, 40, "#86f0a8", 729, 729),
          rect(700, 150, 70, 130, "#6b2d3b", 729, 729, "#ff8c9f"), rect(710, 165, 50, 40, "#f0e686", 729, 729),
          text("retro room", 590, 285, 200, 30, 16, "#f3ead2", first=729)],
    779: [{"type": "poly", "points": [0, 60, 20, 0, 40, 40, 60, 10, 80, 60], "x": x0, "y": 210, "fill": "#ff7a2a",
           "stroke": "#c43c00", "width": 2, "first": 779, "last": 779} for x0 in (560, 660, 760, 840)],
}


def main():
    art, children = [], []
    # Launch frames: a splash that fades in.
    art.append(rect(0, 0, 960, 540, "#20304a", 1, 18))
    art.append({"type": "text", "text": "MARROWGATE", "first": 1, "last": 18, "size": 64, "bold": True,
                "color": "#f5d250", "align": "center",
                "keys": [{"f": 1, "x": 0, "y": 200, "w": 960, "h": 90, "alpha": 0.1},
                         {"f": 10, "alpha": 1}]})
    # The title.
    art.append(rect(0, 0, 960, 540, "#f3ead2", 19, 19))
    art.append(rect(250, 20, 460, 150, "#20304a", 19, 19))
    art.append(text("MARROWGATE", 250, 40, 460, 80, 60, "#f5d250", bold=True, first=19))
    art.append(text("one stick figure, one diamond, forty ways to fail", 250, 115, 460, 40, 18, "#f3ead2", first=19))
    art.append({"type": "figure", "pose": "sneak", "x": 620, "y": 250, "w": 80, "h": 160, "first": 19, "last": 19,
                "stroke": "#1b1b1b"})
    art.append({"type": "poly", "points": [0, 20, 20, 0, 40, 20, 20, 50], "x": 700, "y": 300, "fill": "#7fd6ff",
                "stroke": "#2a6f9e", "width": 2, "first": 19, "last": 19})
    # Between the title and the story: the loading stretch and the hold gate.
    art.append(rect(0, 0, 960, 540, "#20304a", 20, 59))
    art.append(text("Here we go...", 0, 240, 960, 60, 36, "#f5d250", first=20, last=59))
    art.append(rect(0, 0, 960, 540, "#20304a", 83, 83))
    art.append(text("Ready when you are.", 0, 180, 960, 60, 36, "#f3ead2", first=83))
    art.append(rect(0, 0, 960, 540, "#2b2b2b", 85, 105))
    art.append(text("The museum at night.", 0, 230, 960, 60, 34, "#f3ead2", first=85, last=105))

    title = [("playbutton", 380, 200, 200, 70, "CapPlay"), ("medalsbutton", 380, 285, 200, 56, "CapMedals"),
             ("creditsbutton", 380, 355, 200, 56, "CapCredits"), ("tollbridge", 760, 450, 180, 66, "CapMoreGames")]
    depth = 10
    for name, x, y, w, h, cap in title:
        children.append({"depth": depth, "name": name, "button": [x, y, w, h], "first": 19, "last": 19,
                         "fill": "#f5d250"})
        children.append({"depth": 60 + (depth - 10), "clip": cap, "x": x + w / 2, "y": y + h / 2, "first": 19,
                         "last": 19, "hit": False})
        depth += 1
    for i, lang in enumerate(LANG_NAMES):
        col, row = i % 2, i // 2
        children.append({"depth": 20 + i, "name": f"langBtn{i + 1}", "button": [12 + col * 114, 40 + row * 60, 106, 50],
                         "first": 19, "last": 19, "text": lang, "size": 14, "fill": "#dfe9f5",
                         "lang": LANG_CODES[i]})
    art.append(text("Language", 12, 8, 220, 28, 16, "#20304a", first=19))

    # The hold gate.
    children.append({"depth": 10, "name": "afterAdBtn", "button": [330, 300, 300, 90], "first": 83, "last": 83,
                     "fill": "#f5d250"})
    children.append({"depth": 60, "clip": "CapHoldGate", "x": 480, "y": 345, "first": 83, "last": 83, "hit": False})

    # The nine choice points.
    for frame, question, options in CHOICES:
        art.append(rect(0, 0, 960, 540, "#3a3f58", frame, frame))
        art.append(text(question, 40, 70, 880, 60, 28, "#f3ead2", first=frame))
        art.append({"type": "figure", "pose": "sneak" if frame != 106 else "stand", "x": 300, "y": 150, "w": 60,
                    "h": 130, "first": frame, "last": frame, "stroke": "#f3ead2"})
        art.append(rect(0, 280, 960, 4, "#5a6078", frame, frame))
        art.extend(PROPS.get(frame, []))
        n = len(options)
        per_row = 3 if n > 4 else n
        rows = (n + per_row - 1) // per_row
        for i, (button, label) in enumerate(options):
            r, c = divmod(i, per_row)
            in_row = min(per_row, n - r * per_row)
            w, h, gap = 230, 64, 20
            x0 = (960 - (in_row * w + (in_row - 1) * gap)) / 2
            y = 300 + r * (h + gap) if rows > 1 else 340
            children.append({"depth": 10 + i, "name": button, "button": [x0 + c * (w + gap), y, w, h],
                             "first": frame, "last": frame, "text": label, "size": 22, "fill": "#f5d250"})
        children.append({"depth": 30, "name": "menubutton", "button": [20, 16, 140, 44], "first": frame,
                         "last": frame, "fill": "#dfe9f5"})
        children.append({"depth": 61, "clip": "CapMenu", "x": 90, "y": 38, "sx": 0.7, "sy": 0.7, "first": frame,
                         "last": frame, "hit": False})

    # The medal pop-up, over everything on every frame, never in the way of a tap.
    children.append({"depth": 1000, "name": "ach", "clip": "AchPopup", "first": 1, "last": FRAMES, "hit": False})

    root = {"frames": FRAMES, "labels": LABELS, "art": art, "children": children,
            "sounds": [{"frame": 19, "name": "titletheme"}]}
    out = {"clips": {"RootTimeline": root}}
    path = os.path.join(os.path.dirname(__file__), "..", "content", "data", "root.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(out, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
