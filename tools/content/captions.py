"""captions.json: every caption clip of the game and its translations.

Which caption clips exist and which member of the caption family drives each come from the code's
caption catalogue, and each member's frames, fields and separator from the family's table. The
English lines of each caption come from content/src/captions.json,

    {"CapPlay": {"purpose": "the title's Play button", "lines": ["Play"]},
     "CapClearAsk": {"purpose": "...", "lines": ["Really delete all progress?"], "box": [220, 64]}}

("box" gives a one-line caption more room, for translations that wrap.)

and their translations from the catalogue (i18n/po): a line without a finished translation takes
its English text, and the translation check names it.

A member has baked frames (the caption as art, one language each) and, for most members, a text
frame whose caption fields are filled from list fields: one entry per language of the text frame,
in the order of the language list, joined by the member's separator. The English frame names no
language of its own, so it is drawn in the player's language where the catalogue has one (a member
that bakes only some languages shows it to the others). An entry that holds its member's separator
is refused."""
from palette import INK
from sources import check_keys

# A caption's lines stand in a box centred on the caption's origin: one line of 20 px; a title
# of 20 px over a description of 17 px that may take two lines; or, for a roll of credits, a line
# of 18 px each. Nothing is set under 17 px, so a caption reads on a phone held landscape.
LINE_BOXES = {
    1: (220, [(44, 20, False)]),
    2: (220, [(28, 20, True), (50, 17, False)]),
}
ROLL_LINE = (460, 26, 18)  # width, height and size of each line of a caption with more lines


def line_boxes(count, box=None):
    """(x, y, w, h, size, bold) of each caption line; `box` [w, h] widens or heightens a one-line
    caption that a long translation wraps onto two lines."""
    if count in LINE_BOXES:
        w, rows = LINE_BOXES[count]
    else:
        w, h, size = ROLL_LINE
        rows = [(h, size, False)] * count
    if box and count == 1:
        w, rows = box[0], [(box[1], rows[0][1], rows[0][2])]
    total = sum(h for h, _, _ in rows)
    out, y = [], -total / 2
    for h, size, bold in rows:
        out.append((-w / 2, y, w, h, size, bold))
        y += h
    return out


def baked_shape(text, code, frame, box):
    x, y, w, h, size, bold = box
    align = "center"
    if code == "ar":
        # Arabic reads right to left: right-aligned in a box about as wide as the line, so the line
        # still sits on the caption's centre.
        narrow = min(w, round(len(text) * size * 0.5) + 8)
        x, w, align = -narrow / 2, narrow, "right"
    return {"type": "text", "first": frame, "last": frame, "text": text, "x": x, "y": y, "w": w, "h": h,
            "size": size, "bold": bold, "color": INK, "align": align, "lang": code}


def build_clip(tables, name, m, purpose, lines, done, problems, where, box=None):
    langs = tables.languages
    text_frame = m["textFrame"]
    first = m["firstTextIndex"]
    fields = m["fields"]
    if text_frame and len(lines) != len(fields):
        problems.add(where, f"{name}: {m['name']} has {len(fields)} caption fields, the caption has "
                            f"{len(lines)} lines")
        return None

    def line(i, code):
        return lines[i] if code == langs[0] else done.get(code, {}).get(lines[i], lines[i])

    boxes = line_boxes(len(lines), box)
    art = []
    for code, frame in m["baked"].items():
        for i, box in enumerate(boxes):
            shape = baked_shape(line(i, code), code, frame, box)
            if code == langs[0]:
                del shape["lang"]
            art.append(shape)
    clip = {"class": m["name"], "frames": m["lastFrame"], "comment": purpose, "art": art}
    if text_frame:
        sep = m["separator"]
        children = []
        depth = 1
        for i, (f, (x, y, w, h, size, bold)) in enumerate(zip(fields, boxes)):
            entries = [line(i, c) for c in langs[first:]]
            for code, e in zip(langs[first:], entries):
                if sep in e:
                    problems.add(where, f"{name}: the {code} text {e!r} holds the separator {sep!r} of its list")
            joined = sep.join(entries)
            rect = [x, y, w, h]
            cap, lst = f["caption"], f["list"]
            children.append({"depth": depth, "name": cap, "textfield": rect, "first": 2, "last": text_frame,
                             "text": joined if cap == lst else "", "size": size, "bold": bold, "color": INK,
                             "align": "center"})
            depth += 1
            if cap != lst:
                children.append({"depth": depth, "name": lst, "textfield": rect, "first": 2, "last": 2,
                                 "text": joined, "hidden": True})
                depth += 1
        clip["children"] = children
    return clip


def build(tables, sources, done):
    """done: language -> {English: finished translation}."""
    problems = sources.problems
    where = sources.rel("captions.json")
    given = sources.read("captions.json") or {}
    clips = {}
    members = tables.caption_clips()
    for name, member in members.items():
        entry = given.get(name)
        lines = entry.get("lines") if isinstance(entry, dict) else None
        if not (isinstance(lines, list) and lines and all(isinstance(x, str) and x.strip() for x in lines)):
            problems.add(where, f'needs "{name}": {{"purpose": "...", "lines": ["...", ...]}}, the English lines')
            continue
        check_keys(problems, f"{where}: {name}", entry, {"purpose", "lines", "box"})
        box = entry.get("box")
        if box is not None and not (isinstance(box, list) and len(box) == 2 and len(lines) == 1):
            problems.add(where, f'{name}: "box" is [w, h], for a caption of one line')
            box = None
        m = tables.caption_member(member)
        clip = build_clip(tables, name, m, entry.get("purpose", ""), lines, done, problems, where, box)
        if clip:
            clips[name] = clip
    for name in given:
        if name not in members and name not in ("comment", "//"):
            problems.add(where, f"{name}: not in the code's caption catalogue")
    return {"clips": clips}
