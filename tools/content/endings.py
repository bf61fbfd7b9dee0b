"""endings.json: the three credits rolls.

Each roll's length, wiring frame and place on the root come from the code's credits table; the
lines of the roll and each ending's headline, pose and prop come from content/src/endings.json:

    {"roll": ["Marrowgate", "A stick-figure heist", ...],
     "endings": {"BustCredits": {"headline": "...", "pose": "cheer", "prop": "smashed wall"}, ...}}

The roll's lines alternate heading and name."""
from palette import ALARM, DIAMOND, INK, MUTED, PAPER, STONE_SHADOW, UI, WHITE
from shapes import caption, rect, text, textfield
from sources import check_keys

SPAN = 180     # frames a line of the roll takes to rise from the buttons to under the heading
THEME = 144    # frames of the credits theme (6 s at 24 fps): it starts again as it ends


def credits_clip(row, look, roll):
    wire, last = row["wireFrame"], row["lastFrame"]
    shown = last - 1
    art = [rect(0, 0, 960, 540, INK),
           text(20, 12, 920, 34, look["headline"], 22, UI, first=1, last=shown),
           rect(240, 60, 480, 104, PAPER, UI, 3, first=1, last=shown)]
    gap = max(20, (shown - SPAN) // max(1, len(roll)))
    for i, line in enumerate(roll):
        f0 = 1 + i * gap
        f1 = min(f0 + SPAN, shown)
        heading = i % 2 == 0
        art.append(text(0, 0, 0, 0, line, 26 if heading else 22, WHITE if heading else MUTED, bold=heading,
                        first=f0, last=f1,
                        keys=[{"f": f0, "x": 280, "y": 410, "w": 400, "h": 32}, {"f": f0 + SPAN, "y": 180}]))
    # The hero celebrates on the right, the ending's prop on the left.
    art.append({"type": "figure", "pose": look["pose"], "stroke": WHITE, "width": 4, "first": 1, "last": shown,
                "keys": [{"f": 1, "x": 790, "y": 240, "w": 70, "h": 140}]})
    art.append({"type": "poly", "x": 880, "y": 200, "points": [0, 0, 24, 20, 0, 40, -24, 20],
                "fill": DIAMOND, "first": 1, "last": shown})
    art.append(rect(60, 250, 140, 130, STONE_SHADOW, WHITE, 2, first=1, last=shown))
    art.append(text(40, 385, 180, 26, look["prop"], 18, WHITE, first=1, last=shown))
    # The last frame: the player's totals.
    art.append(rect(280, 110, 400, 320, PAPER, UI, 4, first=last))
    ch = [caption("CapCreditsRoll", 1, 480, 112, 1, shown)]
    b0 = wire - 12  # the buttons come in half a second before they go live
    for i, (name, cap) in enumerate([("stepback", "CapStepBack"), ("returnstart", "CapReturnStart"),
                                     ("menubutton", "CapMenu")]):
        x = 60 + i * 300
        ch.append({"depth": 10 + 2 * i, "name": name, "button": [x, 450, 240, 70], "fill": UI,
                   "first": b0, "last": last})
        ch.append(caption(cap, 11 + 2 * i, x + 120, 485, b0, last, 0.9))
    ch += [
        caption("CapTotalFails", 20, 480, 140, last, last, 0.9),
        textfield("failcount", 21, 380, 162, 200, 60, 44, ALARM, last, last),
        caption("CapUniqueFails", 22, 480, 250, last, last, 1.0),
        textfield("unique", 23, 380, 272, 200, 60, 44, ALARM, last, last),
        caption("CapThanks", 24, 480, 385, last, last, 1.1),
    ]
    sounds = [{"frame": f, "name": "creditstheme"} for f in range(1, last, THEME)]
    return {"frames": last, "sounds": sounds, "art": art, "children": ch}


def build(tables, sources):
    obj = sources.read("endings.json") or {}
    where = sources.rel("endings.json")
    check_keys(sources.problems, where, obj, {"roll", "endings"})
    roll = obj.get("roll", [])
    if not (isinstance(roll, list) and roll and all(isinstance(s, str) and s for s in roll)):
        sources.problems.add(where, '"roll" must be the lines of the credits roll, none of them empty')
        roll = []
    given = obj.get("endings", {})
    clips, placed = {}, []
    for row in tables.credits:
        look = given.get(row["class"]) if isinstance(given, dict) else None
        if not isinstance(look, dict) or not all(isinstance(look.get(k), str) for k in ("headline", "pose", "prop")):
            sources.problems.add(where, f'endings: needs "{row["class"]}": '
                                        '{"headline": "...", "pose": "...", "prop": "..."}')
            continue
        check_keys(sources.problems, f"{where}: endings: {row['class']}", look, {"headline", "pose", "prop"})
        clips[row["class"]] = credits_clip(row, look, roll)
        placed.append({"depth": 50, "name": "credits", "clip": row["class"], "first": row["rootFrame"],
                       "last": row["rootFrame"]})
    for cls in given:
        if cls not in {r["class"] for r in tables.credits}:
            sources.problems.add(where, f'endings: "{cls}" is no credits roll of the game')
    return {"clips": clips, "extend": {"RootTimeline": {"children+": placed}}}
