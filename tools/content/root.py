"""root.json: the root timeline, its labels, the title, the hold gate and the nine choice points.

From the code's tables: the root's length, every label and the frame it must reach, the title's
buttons and the sixteen language buttons, the hold gate's button, each choice point's frame and
option buttons, the menu button of every choice point, and the medal pop-up over everything.
From content/src/root.json: the stage, the root's own art (launch frames, title, the stretch after
Play, the hold gate, the lead-in to the first choice), its sounds, the look of the title's and the
hold gate's buttons, the language names, and the frames of the few labels that stand before the
frame they run into. From content/src/choices/<label>.json: each choice point's picture and the
words on its option buttons. Scene clips place themselves on the root from their own files."""
import os

from palette import LIGHT_BUTTON, UI
from shapes import caption, place
from sources import check_keys, expect_type
from svg_import import SvgArt

ROOT = "RootTimeline"
ROOT_KEYS = {"stage", "art", "sounds", "buttons", "languageNames", "labels"}
LOOK_KEYS = {"rect", "fill", "depth", "caption"}
CHOICE_KEYS = {"art", "children", "buttons", "parts"}


def labels(tables, given, problems, where):
    """Each label on the frame it must reach, unless root.json puts it earlier; an earlier frame
    must run into its target without passing another scripted frame."""
    wanted = tables.labels(ROOT)
    scripted = tables.story["scriptedFrames"]
    out = {}
    for name, target in wanted.items():
        frame = given.get(name, target)
        if not target:
            problems.add(where, f'labels: the code plays "{name}" but no table says where it stands')
            continue
        between = [f for f in scripted if frame < f < target]
        if not isinstance(frame, int) or frame > target or frame < 1:
            problems.add(where, f"labels: {name}: frame {frame} cannot reach frame {target}")
        elif between:
            problems.add(where, f"labels: {name}: from frame {frame} the root passes the scripted frame "
                                f"{between[0]} before it reaches {target}")
        out[name] = frame
    for name in given:
        if name not in wanted:
            problems.add(where, f'labels: the code plays no root label "{name}"')
    return dict(sorted(out.items(), key=lambda kv: (kv[1], kv[0])))


def look_button(name, look, frame, problems, where):
    """A code-named button of the root drawn as root.json says, with its caption clip centred."""
    check_keys(problems, f"{where}: buttons: {name}", look, LOOK_KEYS)
    x, y, w, h = look.get("rect", [0, 0, 0, 0])
    out = [{"depth": look.get("depth", 10), "name": name, "button": [x, y, w, h], "first": frame,
            "last": frame, "fill": look.get("fill", UI)}]
    cap = look.get("caption")
    if cap:
        out.append(caption(cap["clip"], cap["depth"], x + w / 2, y + h / 2, frame, frame, cap.get("scale")))
    return out


def choice_point(tables, sources, point, problems):
    """The picture and the option buttons of one choice point; everything stands on its frame."""
    frame, label = point["frame"], point["label"]
    where = sources.rel("choices", label + ".json")
    obj = sources.read("choices", label + ".json") or {}
    check_keys(problems, where, obj, {"clip"})
    body = obj.get("clip", {})
    check_keys(problems, where + ": clip", body, CHOICE_KEYS)
    art, children = [], []
    # A picture beside the file (choices/<label>.svg) is drawn first; its layers hold no frames, as
    # a choice point is one frame.
    if sources.exists("choices", label + ".svg"):
        picture = SvgArt(os.path.join(sources.dir, "choices", label + ".svg"), sources.rel("choices", label + ".svg"),
                         problems, 1, body.get("parts", {}))
        art += [dict({k: v for k, v in s.items() if k not in ("first", "last")}, first=frame, last=frame)
                for s in picture.shapes]
    for key, dest in (("art", art), ("children", children)):
        items = body.get(key, [])
        if not expect_type(problems, f"{where}: clip", items, list, f'"{key}"'):
            continue
        for i, s in enumerate(items):
            if not isinstance(s, dict):
                problems.add(f"{where}: clip: {key}[{i}]", "must be an object")
                continue
            if s.get("first", frame) != frame or s.get("last", frame) != frame:
                problems.add(f"{where}: clip: {key}[{i}]", f"a choice point is the one frame {frame}: "
                                                           "leave out first and last, or animate in a clip")
            dest.append(dict(s, first=frame, last=frame))
    options = [o["button"] for o in point["options"] if o["button"] != "menubutton"]
    texts = body.get("buttons", {})
    for name in texts:
        if name not in options:
            problems.add(f"{where}: clip: buttons", f'"{name}" is no option of this choice point '
                                                    f"(its options are {', '.join(options)})")
    # The options in rows of up to three when there are more than four, else one row.
    n = len(options)
    per_row = 3 if n > 4 else n
    rows = (n + per_row - 1) // per_row
    w, h, gap = 230, 64, 20
    for i, name in enumerate(options):
        look = texts.get(name)
        if not isinstance(look, dict) or not isinstance(look.get("text"), str) or not look["text"]:
            problems.add(f"{where}: clip: buttons", f'needs "{name}": {{"text": "..."}}: the words on the button')
            look = {"text": name}
        r, c = divmod(i, per_row)
        in_row = min(per_row, n - r * per_row)
        x0 = (960 - (in_row * w + (in_row - 1) * gap)) / 2
        y = 300 + r * (h + gap) if rows > 1 else 340
        b = {"depth": 10 + i, "name": name, "button": [x0 + c * (w + gap), y, w, h], "first": frame,
             "last": frame, "text": look["text"], "size": look.get("size", 22), "fill": UI}
        children.append(b)
    children.append({"depth": 30, "name": "menubutton", "button": [20, 7, 170, 62], "first": frame,
                     "last": frame, "fill": LIGHT_BUTTON})
    children.append(caption("CapMenu", 61, 105, 38, frame, frame, 0.9))
    return art, children


def build(tables, sources):
    problems = sources.problems
    where = sources.rel("root.json")
    obj = sources.read("root.json") or {}
    check_keys(problems, where, obj, ROOT_KEYS)
    frames = tables.min_frames(ROOT)
    art = list(obj.get("art", []))
    children = []
    title = tables.story["titleFrame"]
    gate = tables.story["holdGateFrame"]
    looks = obj.get("buttons", {})
    named = tables.instances(ROOT)
    for name, (first, last, kind) in named.items():
        if kind != "button" or first != last or first not in (title, gate) or name.startswith("langBtn"):
            continue
        if name not in looks:
            problems.add(where, f'buttons: needs "{name}": the code names it on frame {first}')
            continue
        children += look_button(name, looks[name], first, problems, where)
    for name in looks:
        if name not in named:
            problems.add(where, f'buttons: the code names no root button "{name}" on the title or the hold gate')
    names = obj.get("languageNames", {})
    for i, code in enumerate(tables.languages):
        if code not in names:
            problems.add(where, f'languageNames: needs "{code}": the name of the language in itself')
        col, row = i % 2, i // 2
        children.append({"depth": 20 + i, "name": f"langBtn{i + 1}", "button": [12 + col * 114, 40 + row * 60, 106, 50],
                         "first": title, "last": title, "text": names.get(code, code), "size": 17,
                         "fill": LIGHT_BUTTON, "lang": code})
    for point in tables.story["choicePoints"]:
        a, c = choice_point(tables, sources, point, problems)
        art += a
        children += c
    for name in sources.list("choices"):
        if name not in {p["label"] for p in tables.story["choicePoints"]}:
            problems.add(sources.rel("choices", name + ".json"), "no choice point of the story has this label")
    # The medal pop-up, over everything on every frame, never in the way of a tap.
    children.append(place("AchPopup", 1000, 1, frames, name="ach", hit=False))
    root = {"frames": frames, "labels": labels(tables, obj.get("labels", {}), problems, where), "art": art,
            "children": children, "sounds": obj.get("sounds", [])}
    return {"clips": {ROOT: root}}, obj.get("stage")
