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

        # Tall enough for the medal's name and what it is for, each on two lines where a language
        # needs them.
        art.append(rect(0, 0, 0, 0, PAPER_TRANSLUCENT, UI, 4, s, e, keys=slide(290, 380, 112, 12)))
        art.append(ellipse(0, 0, 0, 0, UI, GOLD_DARK, 3, s, e, keys=slide(302, 70, 70, 33)))
        art.append(star(0, 0, 28, colour, s, e,
                        keys=[{"f": s, "x": 337, "y": 68 - 110}, {"f": s + 5, "y": 68},
                              {"f": e - 5, "y": 68}, {"f": e, "y": 68 - 110}]))
        if cap:
            children.append(caption(cap, 10 + i, 530, 68, s + 5, e - 5, 0.95))
    frames = max(tables.min_frames(table["popupClass"]), table["medals"][-1]["popupEnd"])
    return {"frames": frames, "labels": labels, "art": art, "children": children, "sounds": sounds}


# The medals in three columns of four cards: the medal on the left of its card, its name and what
# it is for beside it, in words big enough to read on a phone.
CARD_W, CARD_H, CARD_GAP, CARDS_TOP = 300, 106, 15, 88


def card(i):
    """The top-left corner of the i-th card."""
    return CARD_GAP + (i % 3) * (CARD_W + CARD_GAP), CARDS_TOP + (i // 3) * (CARD_H + 4)


def screen_clip(tables, look):
    art = [rect(0, 0, 960, 540, NIGHT), rect(0, 0, 960, 80, PAPER)]
    children = [caption("CapMedalsTitle", 1, 480, 40, 1, 1, 1.4)]
    for i, m in enumerate(tables.medals["medals"]):
        x, y = card(i)
        cy = y + CARD_H / 2
        art.append(rect(x, y, CARD_W, CARD_H, PAPER, NIGHT_LIGHT, 2))
        children.append(place(m["clip"], 10 + 2 * i, 1, 1, x + 52, cy, name="medal" + str(i + 1), scale=0.62))
        if m["popup"] in look:
            children.append(caption(look[m["popup"]][0], 11 + 2 * i, x + 197, cy, 1, 1, 0.9))
    # The empty twelfth card holds the way back.
    x, y = card(len(tables.medals["medals"]))
    children.append({"depth": 40, "name": "medalback", "button": [x + 30, y + 12, CARD_W - 60, CARD_H - 24],
                     "fill": UI, "first": 1, "last": 1})
    children.append(caption("CapBack", 41, x + CARD_W / 2, y + CARD_H / 2, 1, 1, 0.9))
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
