"""fails.json: the forty fail screens.

The layout every screen shares (the header, the picture frame, the counters panel, the button row)
is built here from the fail catalogue: the counters live from the counting frame to the holding
frame, the buttons come in with the counters and the code makes them live on the wiring frame, a
screen without a way back has three buttons. Each screen's gag (its art, its subtitle, helper clips
and sounds) comes from content/src/fails/<Class>.json."""
from collections import Counter

from authored import Authored
from palette import ALARM, DAYLIGHT, INK, LIGHT_BUTTON, NIGHT, PAPER, UI, UI_TEXT, WHITE, WOOD
from shapes import caption, line, rect, text, textfield

# The button row: four slots, or three wider ones on a screen without a way back.
ROW_Y, ROW_H, SLOT_W, MARGIN = 428, 72, 204, 30
NAV = [("retry", "CapRetry", 0), ("stepback", "CapStepBack", 1),
       ("returnstart", "CapReturnStart", 2), ("menubutton", "CapMenu", 3)]
# Under the picture, the line that lands the gag: room for two lines, as translations run longer.
SUBTITLE = (36, 374, 548, 52, 18)  # x, y, w, h, size

PICTURE = (30, 80, 560, 292)  # the picture panel (the code's kFailPicturePanel)

BASE_ART = [
    rect(0, 0, 960, 540, NIGHT),
    rect(0, 0, 960, 72, ALARM),
    text(0, 6, 960, 60, "FAIL", 50, WHITE, bold=True),
    rect(*PICTURE, DAYLIGHT, INK, 3),
    line(30, 360, 560, 0, WOOD, 4),
]


def out_of(count, total):
    """Beside the count of distinct fails, on its baseline: out of how many there are."""
    return text(796, 307, 110, 60, f"/{total}", 30, UI_TEXT, align="left", bold=True, first=count)


def counters(count, hold):
    """The two counters, one instance each from the counting frame to the holding frame."""
    return [
        textfield("failcount", 1, 660, 165, 230, 70, 48, ALARM, count, hold),
        caption("CapFails", 2, 775, 140, count, hold, 0.9),
        # Right-aligned so that with out_of() beside it the count of distinct fails reads "N/40".
        textfield("unique", 3, 620, 295, 170, 70, 48, ALARM, count, hold, align="right"),
        caption("CapUniqueFails", 4, 775, 270, count, hold, 0.9),
    ]


def nav_buttons(count, hold, four):
    """The button row, spread evenly over three or four slots; depths follow the four-slot order."""
    names = NAV if four else [n for n in NAV if n[0] != "stepback"]
    w = SLOT_W if four else 260
    gap = (960 - 2 * MARGIN - len(names) * w) // (len(names) - 1)
    out = []
    for i, (name, cap, slot) in enumerate(names):
        x = MARGIN + i * (w + gap)
        d = 10 + 2 * slot
        out.append({"depth": d, "name": name, "button": [x, ROW_Y, w, ROW_H], "fill": UI,
                    "first": count, "last": hold})
        out.append(caption(cap, d + 1, x + w // 2, ROW_Y + ROW_H // 2, count, hold, 0.85))
    return out


def build(tables, sources):
    import share  # its card follows this layout, so it imports this module
    rows = tables.fails
    usual = Counter((r["countFrame"], r["holdFrame"]) for r in rows).most_common(1)[0][0]
    count, hold = usual
    clips = {
        "FailBase": {"frames": hold, "sounds": [{"frame": 1, "name": "failsting"}],
                     "art": BASE_ART + [rect(620, 80, 310, 346, PAPER, INK, 3, first=count), out_of(count, len(rows))],
                     "children": counters(count, hold) + [share.placement(hold)]},
        "FailBase3": {"base": "FailBase", "children+": nav_buttons(count, hold, False)},
        "FailBase4": {"base": "FailBase", "children+": nav_buttons(count, hold, True)},
    }
    sounds = {}
    for row in rows:
        cls = row["class"]
        four = row["stepback"] is not None
        frames = row["holdFrame"]
        gag = Authored(sources, ("fails", cls + ".json"), cls, frames, tables,
                       {"art", "children", "sounds", "buttons", "subtitle", "parts"})
        c = {"base": "FailBase4" if four else "FailBase3"}
        if (row["countFrame"], row["holdFrame"]) != usual:
            c["frames"] = frames
            c["children"] = (counters(row["countFrame"], frames) + nav_buttons(row["countFrame"], frames, four) +
                             [share.placement(frames)])
        art = list(gag.art)
        if gag.subtitle:
            x, y, w, h, size = SUBTITLE
            art.append(text(x, y, w, h, gag.subtitle, size, WHITE, align="start"))
        elif gag.found:
            gag.add(": clip", 'needs "subtitle": the line under the picture that lands the gag')
        c["art+"] = art
        extra = list(gag.children)
        if row["tldrFrame"]:
            extra.append(gag.button("tldrbutton", 30, fill=LIGHT_BUTTON))
        if extra:
            c["children+"] = extra
        if gag.sounds:
            c["sounds"] = [{"frame": 1, "name": "failsting"}] + gag.sounds
        clips[cls] = c
        clips.update(gag.clips)
        sounds.update(gag.sound_defs)
    placed = [{"depth": 50, "name": "failscreen", "clip": r["class"], "first": r["rootFrame"],
               "last": r["rootFrame"]} for r in sorted(rows, key=lambda r: r["rootFrame"]) if r["rootFrame"]]
    out = {}
    if sounds:
        out["sounds"] = sounds
    out["clips"] = clips
    out["extend"] = {"RootTimeline": {"children+": placed}}
    return out
