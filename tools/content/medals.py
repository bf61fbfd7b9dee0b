"""medals.json: the medal pop-up, the eleven medal clips and the medals screen.

The pop-up's runs (one label each, the runs one after another) and the medal clips come from the
code's medal table; each medal's caption clip and colour come from content/src/medals.json:

    {"medals": {"aggressive": {"caption": "CapMedalAggressive", "color": "#e74c3c"}, ...}}

keyed by the label of the medal's pop-up run."""
from palette import GOLD_DARK, INK, MUTED, NIGHT, NIGHT_LIGHT, PAPER, PAPER_TRANSLUCENT, SLATE, UI, UI_DARK
from shapes import caption, ellipse, place, rect, star, text
from sources import check_keys


def looks(tables, sources):
    """Popup label -> (caption clip, colour), one for every medal of the code's table."""
    obj = sources.read("medals.json") or {}
    where = sources.rel("medals.json")
    check_keys(sources.problems, where, obj, {"medals"})
    given = obj.get("medals", {})
    out = {}
    for m in tables.medals["medals"]:
        look = given.get(m["popup"])
        if not isinstance(look, dict) or not isinstance(look.get("caption"), str) \
                or not isinstance(look.get("color"), str):
            sources.problems.add(where, f'medals: needs "{m["popup"]}": {{"caption": "Cap...", "color": "#rrggbb"}}')
            continue
        check_keys(sources.problems, f"{where}: medals: {m['popup']}", look, {"caption", "color"})
        out[m["popup"]] = (look["caption"], look["color"])
    for label in given:
        if label not in {m["popup"] for m in tables.medals["medals"]}:
            sources.problems.add(where, f'medals: "{label}" is no medal of the game')
    return out


def popup_clip(tables, look):
    table = tables.medals
    labels, art, children, sounds = {}, [], [], []
    for i, m in enumerate(table["medals"]):
        s, e = m["popupStart"], m["popupEnd"]
        cap, colour = look.get(m["popup"], ("", INK))
        labels[m["popup"]] = s
        sounds.append({"frame": s, "name": "medaljingle"})

        def slide(x, w, h, top):
            # Slides down from above the stage, holds, and slides back up.
            return [{"f": s, "x": x, "y": top - 110, "w": w, "h": h}, {"f": s + 5, "y": top},
                    {"f": e - 5, "y": top}, {"f": e, "y": top - 110}]

        art.append(rect(0, 0, 0, 0, PAPER_TRANSLUCENT, UI, 4, s, e, keys=slide(290, 380, 90, 12)))
        art.append(ellipse(0, 0, 0, 0, UI, GOLD_DARK, 3, s, e, keys=slide(302, 70, 70, 22)))
        art.append(star(0, 0, 28, colour, s, e,
                        keys=[{"f": s, "x": 337, "y": 57 - 110}, {"f": s + 5, "y": 57},
                              {"f": e - 5, "y": 57}, {"f": e, "y": 57 - 110}]))
        if cap:
            children.append(caption(cap, 10 + i, 530, 57, s + 5, e - 5))
    frames = max(tables.min_frames(table["popupClass"]), table["medals"][-1]["popupEnd"])
    return {"frames": frames, "labels": labels, "art": art, "children": children, "sounds": sounds}


# The medals screen: four cells a row under the heading, each the medal over its caption.
CELL_W, CELL_H, CELL_GAP, CELL_LEFT, CELL_TOP = 224, 132, 8, 20, 88


def cell(i):
    col, row = i % 4, i // 4
    return CELL_LEFT + col * (CELL_W + CELL_GAP), CELL_TOP + row * (CELL_H + 6)


def screen_clip(tables, look):
    art = [rect(0, 0, 960, 540, NIGHT), rect(0, 0, 960, 80, PAPER)]
    children = [caption("CapMedalsTitle", 1, 480, 40, 1, 1, 1.4)]
    for i, m in enumerate(tables.medals["medals"]):
        x, y = cell(i)
        cx = x + CELL_W / 2
        art.append(rect(x, y, CELL_W, CELL_H, PAPER, NIGHT_LIGHT, 2))
        children.append(place(m["clip"], 10 + 2 * i, 1, 1, cx, y + 28, name="medal" + str(i + 1), scale=0.5))
        if m["popup"] in look:
            children.append(caption(look[m["popup"]][0], 11 + 2 * i, cx, y + 92, 1, 1))
    # The empty twelfth cell holds the way back.
    x, y = cell(len(tables.medals["medals"]))
    children.append({"depth": 40, "name": "medalback", "button": [x + 22, y + 31, 180, 70], "fill": UI,
                     "first": 1, "last": 1})
    children.append(caption("CapBack", 41, x + 112, y + 66, 1, 1))
    return {"frames": 1, "sounds": [{"frame": 1, "name": "medalsmusic"}], "art": art, "children": children}


def build(tables, sources):
    look = looks(tables, sources)
    table = tables.medals
    clips = {table["popupClass"]: popup_clip(tables, look)}
    clips["MedalBase"] = {"frames": 2, "art": [
        ellipse(-45, -45, 90, 90, SLATE, UI_DARK, 3, 1, 1),
        text(-45, -30, 90, 60, "?", 44, MUTED, bold=True, first=1, last=1),
        ellipse(-45, -45, 90, 90, UI, GOLD_DARK, 3, 2, 2),
    ]}
    for m in table["medals"]:
        colour = look.get(m["popup"], ("", INK))[1]
        clips[m["clip"]] = {"base": "MedalBase", "art+": [star(0, 0, 34, colour, 2, 2)]}
    clips[table["screenClass"]] = screen_clip(tables, look)
    return {
        "clips": clips,
        "extend": {"RootTimeline": {"children+": [
            {"depth": 50, "name": "medalscreen", "clip": table["screenClass"],
             "first": table["screenRootFrame"], "last": table["screenRootFrame"]}]}},
    }
