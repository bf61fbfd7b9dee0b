"""captions.json: every caption clip of the game and its translations.

Which caption clips exist and which member of the caption family drives each come from the code's
caption catalogue, and each member's frames, fields and separator from the family's table. The
English lines of each caption come from content/src/captions.json,

    {"CapPlay": {"purpose": "the title's Play button", "lines": ["Play"]}}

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

HALF_W, HALF_H = 110, 22  # a caption's text is centred on its origin in about 220 x 44


def line_boxes(count):
    """(y, h, size, bold) of each caption line, centred on the caption's origin: one line in the
    220 x 44 box; two (a name and what it means) in 220 x 106, each free to wrap onto two lines,
    big enough to read on a phone at nine tenths of their size."""
    if count == 1:
        return [(-HALF_H, 2 * HALF_H, 20, False)]
    if count == 2:
        return [(-53, 56, 21, True), (3, 50, 19, False)]
    step = 2 * HALF_H / count
    return [(-HALF_H + i * step, step, 9, False) for i in range(count)]


def baked_shape(text, code, frame, box):
    y, h, size, bold = box
    x, w, align = -HALF_W, 2 * HALF_W, "center"
    if code == "ar":
        # Arabic reads right to left: right-aligned in a box about as wide as the line, so the line
        # still sits on the caption's centre.
        w = min(2 * HALF_W, round(len(text) * size * 0.5) + 8)
        x, align = -w / 2, "right"
    return {"type": "text", "first": frame, "last": frame, "text": text, "x": x, "y": y, "w": w, "h": h,
            "size": size, "bold": bold, "color": INK, "align": align, "lang": code}


def build_clip(tables, name, m, purpose, lines, done, problems, where):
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

    boxes = line_boxes(len(lines))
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
        for i, (f, (y, h, size, bold)) in enumerate(zip(fields, boxes)):
            entries = [line(i, c) for c in langs[first:]]
            for code, e in zip(langs[first:], entries):
                if sep in e:
                    problems.add(where, f"{name}: the {code} text {e!r} holds the separator {sep!r} of its list")
            joined = sep.join(entries)
            box = [-HALF_W, y, 2 * HALF_W, h]
            cap, lst = f["caption"], f["list"]
            children.append({"depth": depth, "name": cap, "textfield": box, "first": 2, "last": text_frame,
                             "text": joined if cap == lst else "", "size": size, "bold": bold, "color": INK,
                             "align": "center"})
            depth += 1
            if cap != lst:
                children.append({"depth": depth, "name": lst, "textfield": box, "first": 2, "last": 2,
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
        check_keys(problems, f"{where}: {name}", entry, {"purpose", "lines"})
        m = tables.caption_member(member)
        clip = build_clip(tables, name, m, entry.get("purpose", ""), lines, done, problems, where)
        if clip:
            clips[name] = clip
    for name in given:
        if name not in members and name not in ("comment", "//"):
            problems.add(where, f"{name}: not in the code's caption catalogue")
    return {"clips": clips}
