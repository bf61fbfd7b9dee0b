"""scenes.json, timed.json and collectibles.json: the story scenes, the timed choices and the
hidden collectibles.

Each clip's art, subtitles, sounds, props and the look of its buttons come from its own file,
content/src/scenes/<Class>.json or content/src/collectibles/<Class>.json. What the code fixes comes
from its tables: a scene's length (the frame it jumps on, or its last scripted frame), the windows
of its buttons, the labels it plays, the fail screen nested in its closing frames, and its place on
the root. A timed choice also gets its timer from here: "Get ready..." until the window opens, then
the draining bar and "CHOOSE NOW!" until it closes."""
from authored import Authored
from palette import ALARM, DIM, SHADE, UI, UI_TEXT, WHITE
from shapes import rect, text

W = 960
SCENE_KEYS = {"art", "children", "sounds", "labels", "buttons", "subtitles", "timer", "parts"}
ROOT = "RootTimeline"
NESTED_DEPTH = 50


def subtitle_band(s):
    """The line at the top of the picture that says what is going on."""
    first, last = s.get("first"), s.get("last")
    return [rect(0, 0, W, 58, SHADE, first=first, last=last),
            text(20, 8, W - 40, 42, s["text"], 24, WHITE, align="start", bold=True, first=first, last=last)]


def timer(window, closing):
    """The draining bar of a timed window, full on its first frame, empty on its last."""
    return [rect(170, 506, 620, 22, DIM, first=window, last=closing),
            rect(0, 0, 0, 0, ALARM, first=window, last=closing,
                 keys=[{"f": window, "x": 180, "y": 510, "w": 600, "h": 14}, {"f": closing, "w": 0}]),
            rect(330, 64, 300, 36, DIM, first=window, last=closing),
            text(330, 64, 300, 36, "CHOOSE NOW!", 26, UI, bold=True, first=window, last=closing)]


def option_row(names, y=439, bw=220, h=62, gap=30):
    """Default rectangles for option buttons side by side, centred."""
    n = len(names)
    x0 = (W - (n * bw + (n - 1) * gap)) / 2
    return {name: [x0 + i * (bw + gap), y, bw, h] for i, name in enumerate(names)}


def root_span(tables, frame):
    """A clip placed on a root frame that carries a script stands on that frame only; one placed on
    a frame the root plays through stays until the next scripted frame."""
    scripted = tables.story["scriptedFrames"]
    if frame in scripted:
        return frame, frame
    later = [f for f in scripted if f > frame]
    return frame, (later[0] - 1 if later else tables.min_frames(ROOT))


def nested_fails(tables, cls):
    """The fail screen the code expects in a scene's last scripted frame enters just after the
    scripted frame before it (the medal frame or the time-out) and stays to the end."""
    out = []
    scripted = tables.scripted(cls)
    for frame, child in tables.placed_in(cls):
        if child.startswith("FAIL"):
            before = [f for f in scripted if f < frame]
            out.append({"depth": NESTED_DEPTH, "name": "fail", "clip": child,
                        "first": (before[-1] + 1) if before else 1, "last": frame, "x": 0, "y": 0})
    return out


def option_timer(tables, a):
    """A scene with a limited time to pick ("timer": true) draws the timer over the window in which
    the code keeps its option buttons live."""
    spans = {(f, l) for f, l, kind in tables.instances(a.clip).values() if kind == "button"}
    if len(spans) != 1:
        a.add(": clip: timer", "a timer needs option buttons that share one window")
        return []
    first, last = spans.pop()
    return timer(first, last - 1)


def scene_clip(tables, a, frames, extra_art=(), default_rects=None, button_first=None):
    c = {"frames": frames}
    if a.labels:
        c["labels"] = dict(a.labels)
    if a.sounds:
        c["sounds"] = list(a.sounds)
    art = list(a.art)
    for s in a.subtitles:
        art += subtitle_band(s)
    art += list(extra_art)
    c["art"] = art
    children = list(a.children)
    named = [n for n, v in tables.instances(a.clip).items() if v[2] == "button"]
    # Buttons in the order the file gives their looks (left to right), then any it leaves out.
    order = [n for n in a.buttons if n in named] + [n for n in named if n not in a.buttons]
    if default_rects:
        default_rects = dict(zip(order, default_rects.values()))
    for i, name in enumerate(order):
        style = {}
        if button_first is not None:
            style["first"] = button_first
        rect_ = (default_rects or {}).get(name)
        if rect_ is not None:
            style.update({"size": 22, "fill": UI, "color": UI_TEXT})
            if not a.buttons.get(name, {}).get("text"):
                a.add(f": clip: buttons: {name}", 'needs "text": the words on the option button')
        children.append(a.button(name, 20 + i, rect_, **style))
    children += nested_fails(tables, a.clip)
    children.sort(key=lambda p: p["depth"])
    if children:
        c["children"] = children
    return c


def build(tables, sources):
    timed_rows = {r["class"]: r for r in tables.timed}
    jumps = {r["class"]: r for r in tables.end_jumps}
    scenes, timed, sounds_scenes, sounds_timed = {}, {}, {}, {}
    placed_scenes, placed_timed = [], []
    root_frames = {}
    for frame, clip in tables.placed_in(ROOT):
        root_frames.setdefault(clip, [])
        if frame not in root_frames[clip]:
            root_frames[clip].append(frame)

    for cls in sources.list("scenes"):
        if cls in timed_rows:
            row = timed_rows[cls]
            w, e = row["wiringFrame"], row["closingFrame"]
            a = Authored(sources, ("scenes", cls + ".json"), cls, e, tables, SCENE_KEYS)
            first = max(1, w - 24)  # the options show a second before the window opens
            ready = [rect(330, 64, 300, 36, DIM, first=first, last=w - 1),
                     text(330, 64, 300, 36, "Get ready...", 26, UI, bold=True, first=first, last=w - 1)]
            clip = scene_clip(tables, a, e, timer(w, e - 1) + ready, option_row([o["button"] for o in row["options"]]),
                              button_first=first)
            timed[cls] = clip
            sounds_timed.update(a.sound_defs)
            timed.update(a.clips)
            target, placed, defs = timed, placed_timed, sounds_timed
        else:
            frames = jumps[cls]["frame"] if cls in jumps else tables.min_frames(cls)
            if not frames:
                sources.problems.add(sources.rel("scenes", cls + ".json"),
                                     f"the code knows no scene {cls} (its tables name every scene the story plays)")
                continue
            a = Authored(sources, ("scenes", cls + ".json"), cls, frames, tables, SCENE_KEYS)
            scenes[cls] = scene_clip(tables, a, frames, option_timer(tables, a) if a.timer else ())
            sounds_scenes.update(a.sound_defs)
            scenes.update(a.clips)
            placed = placed_scenes
        for frame in sorted(root_frames.get(cls, [])):
            first, last = root_span(tables, frame)
            placed.append({"depth": 50, "name": cls, "clip": cls, "first": first, "last": last})

    # Every scene the code plays needs its file.
    needed = set(jumps) | set(timed_rows) | {c for c, _ in tables.root_placements()}
    family = {r["class"] for r in tables.fails} | {r["class"] for r in tables.credits} | \
             {tables.medals["screenClass"], "CreditsMenu"}
    for cls in sorted(needed - family - set(scenes) - set(timed)):
        sources.problems.add(sources.rel("scenes", cls + ".json"), f"missing: the story plays {cls}")

    coll, sounds_coll = {}, {}
    for cls in sources.list("collectibles"):
        frames = tables.min_frames(cls)
        if not frames:
            sources.problems.add(sources.rel("collectibles", cls + ".json"), f"the code knows no clip {cls}")
            continue
        a = Authored(sources, ("collectibles", cls + ".json"), cls, frames, tables, SCENE_KEYS)
        coll[cls] = scene_clip(tables, a, frames)
        coll.update(a.clips)
        sounds_coll.update(a.sound_defs)
    for p in tables.paintings:
        if p["class"] not in coll:
            sources.problems.add(sources.rel("collectibles", p["class"] + ".json"), "missing: a painting of the game")

    def out(clips, defs, placed):
        o = {}
        if defs:
            o["sounds"] = defs
        o["clips"] = clips
        if placed:
            o["extend"] = {ROOT: {"children+": sorted(placed, key=lambda p: p["first"])}}
        return o

    return {"scenes.json": out(scenes, sounds_scenes, placed_scenes),
            "timed.json": out(timed, sounds_timed, placed_timed),
            "collectibles.json": out(coll, sounds_coll, [])}
