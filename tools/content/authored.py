"""One authored file's additions to a clip whose frames, labels and code-named instances come from
the code's tables.

An authored file (content/src/fails/FAILBasket.json, content/src/scenes/TVIntro.json, ...) holds:

    {
      "sounds": {"sfxBasketRip": {...}},     sound definitions it brings (optional)
      "clips": {"FAILBasketLoop": {...}},    helper clips, named after the clip they serve (optional)
      "clip": {                              what it adds to the clip itself
        "art": [...],                        shapes, in drawing order
        "children": [...],                   placements the code does not name (props, loops, paintings)
        "sounds": [{"frame": 1, "name": "sfxBasketRip"}],
        "labels": {"ww2": 420},              only labels the code plays, within the frames it allows
        "buttons": {"skipbutton": {...}},    the look of buttons the code names: rect, text, size, ...
        "subtitles": [{"first": 1, "last": 200, "text": "..."}],
        "subtitle": "...",                   (fail screens: the one line that lands the gag)
        "timer": true,                       (scenes: draw the timer over the code's option window)
        "parts": {"arm": {"keys": [...]}}    keys for parts of the SVG picture beside the file, by id
      }
    }

An SVG file of the same name beside it (FAILBasket.svg) is the clip's picture, drawn under "art"
(svg_import.py says how layers and ids map).

The frame count, the spans on which code-named instances live and the clips the code places in
it are never taken from here; this reader refuses a file that tries to set them."""
import os

from sources import check_keys, expect_type
from svg_import import SvgArt

BUTTON_LOOK = {"rect", "text", "size", "fill", "color", "lang", "depth", "first", "last"}


class Authored:
    def __init__(self, sources, parts, clip, frames, tables, allowed, required=True):
        self.clip = clip
        self.frames = frames
        self.where = sources.rel(*parts)
        self.problems = sources.problems
        self.tables = tables
        self.sound_defs, self.clips = {}, {}
        self.art, self.children, self.sounds = [], [], []
        self.labels, self.buttons, self.subtitles = {}, {}, []
        self.refused = set()  # buttons whose look was refused: named once, not again when built
        self.subtitle = None
        self.timer = False
        obj = sources.read(*parts, required=required)
        self.found = obj is not None
        if obj is None:
            return
        check_keys(self.problems, self.where, obj, {"sounds", "clips", "clip"})
        self._read_defs(obj)
        body = obj.get("clip", {})
        if not expect_type(self.problems, self.where, body, dict, '"clip"'):
            return
        check_keys(self.problems, self.where + ": clip", body, allowed)
        self._read_art(body)
        self._read_children(body)
        self._read_sounds(body)
        self._read_labels(body)
        self._read_buttons(body)
        self._read_subtitles(body)
        self.timer = body.get("timer", False) is True
        self._read_picture(sources, parts, body)

    def add(self, where, what):
        self.problems.add(self.where + where, what)

    # ------------------------------------------------------------------ parts

    def _read_defs(self, obj):
        defs = obj.get("sounds", {})
        if expect_type(self.problems, self.where, defs, dict, '"sounds"'):
            self.sound_defs = defs
        clips = obj.get("clips", {})
        if expect_type(self.problems, self.where, clips, dict, '"clips"'):
            for name, c in clips.items():
                if not name.startswith(self.clip):
                    self.add(f": clips: {name}", f"a helper clip's name starts with {self.clip}, "
                                                 "so that two files never define the same clip")
                elif expect_type(self.problems, f"{self.where}: clips: {name}", c, dict, "a clip"):
                    self.clips[name] = c

    def _span_ok(self, where, item):
        first, last = item.get("first", 1), item.get("last", self.frames)
        if not (isinstance(first, int) and isinstance(last, int) and 1 <= first <= last <= self.frames):
            self.add(where, f"frames {first} to {last} are not inside the clip's frames 1 to {self.frames}")
            return False
        return True

    def _read_art(self, body):
        art = body.get("art", [])
        if not expect_type(self.problems, self.where + ": clip", art, list, '"art"'):
            return
        for i, s in enumerate(art):
            if expect_type(self.problems, f"{self.where}: clip: art[{i}]", s, dict, "a shape"):
                self._span_ok(f": clip: art[{i}]", s)
                self.art.append(s)

    def _read_children(self, body):
        children = body.get("children", [])
        if not expect_type(self.problems, self.where + ": clip", children, list, '"children"'):
            return
        named = self.tables.instances(self.clip)
        placed = {c for _, c in self.tables.placed_in(self.clip)}
        for i, p in enumerate(children):
            where = f": clip: children[{i}]"
            if not expect_type(self.problems, self.where + where, p, dict, "a placement"):
                continue
            if p.get("name") in named:
                self.add(where, f'"{p["name"]}" is an instance the code names: give its look under '
                                f'"buttons", its frames come from the code')
                continue
            if p.get("clip") in placed:
                self.add(where, f'{p["clip"]} is placed here by the pipeline, from the code\'s tables')
                continue
            self._span_ok(where, p)
            self.children.append(p)

    def _read_sounds(self, body):
        sounds = body.get("sounds", [])
        if not expect_type(self.problems, self.where + ": clip", sounds, list, '"sounds"'):
            return
        for i, s in enumerate(sounds):
            where = f": clip: sounds[{i}]"
            if not isinstance(s, dict) or not isinstance(s.get("name"), str):
                self.add(where, 'must be {"frame": N, "name": "sound"}')
            elif not (isinstance(s.get("frame"), int) and 1 <= s["frame"] <= self.frames):
                self.add(where, f"frame {s.get('frame')} is not inside the clip's frames 1 to {self.frames}")
            else:
                self.sounds.append(s)

    def _read_labels(self, body):
        labels = body.get("labels", {})
        if not expect_type(self.problems, self.where + ": clip", labels, dict, '"labels"'):
            return
        wanted = self.tables.labels(self.clip)
        scripted = self.tables.scripted(self.clip)
        for name, frame in labels.items():
            where = f": clip: labels: {name}"
            if name not in wanted:
                self.add(where, "the code plays no such label of this clip" +
                         (f" (it plays {', '.join(sorted(wanted))})" if wanted else ""))
            elif not (isinstance(frame, int) and 1 <= frame <= self.frames):
                self.add(where, f"frame {frame} is not inside the clip's frames 1 to {self.frames}")
            else:
                target = wanted[name] or frame
                between = [f for f in scripted if frame < f < target]
                if frame > target:
                    self.add(where, f"stands on frame {frame}, after frame {target} that it must reach")
                elif between:
                    self.add(where, f"from frame {frame} the clip passes the scripted frame {between[0]} "
                                    f"before it reaches {target}")
                else:
                    self.labels[name] = frame
        for name in wanted:
            if name not in labels:
                self.add(": clip: labels", f'needs "{name}" (the code plays it)')

    def _read_buttons(self, body):
        buttons = body.get("buttons", {})
        if not expect_type(self.problems, self.where + ": clip", buttons, dict, '"buttons"'):
            return
        named = {n: v for n, v in self.tables.instances(self.clip).items() if v[2] == "button"}
        for name, look in buttons.items():
            where = f": clip: buttons: {name}"
            if name not in named:
                self.add(where, "the code names no such button in this clip" +
                         (f" (it names {', '.join(sorted(named))})" if named else ""))
                continue
            self.refused.add(name)
            if not expect_type(self.problems, self.where + where, look, dict, "a button's look"):
                continue
            check_keys(self.problems, self.where + where, look, BUTTON_LOOK)
            first, last, _ = named[name]
            f, l = look.get("first", first), look.get("last", last)
            if not (isinstance(f, int) and isinstance(l, int) and 1 <= f <= first and last <= l <= self.frames):
                self.add(where, f"must be on stage at least from frame {first} to {last} (the code's "
                                f"window), inside the clip's {self.frames} frames; it is on {f} to {l}")
                continue
            rect = look.get("rect")
            if rect is not None and not (isinstance(rect, list) and len(rect) == 4):
                self.add(where, '"rect" must be [x, y, w, h]')
                continue
            self.buttons[name] = look
            self.refused.discard(name)

    def _read_subtitles(self, body):
        if "subtitle" in body:
            if isinstance(body["subtitle"], str) and body["subtitle"].strip():
                self.subtitle = body["subtitle"]
            else:
                self.add(": clip: subtitle", "must be a text that is not empty")
        subs = body.get("subtitles", [])
        if not expect_type(self.problems, self.where + ": clip", subs, list, '"subtitles"'):
            return
        for i, s in enumerate(subs):
            where = f": clip: subtitles[{i}]"
            if not isinstance(s, dict) or not isinstance(s.get("text"), str) or not s["text"].strip():
                self.add(where, 'must be {"first": N, "last": N, "text": "..."}')
            elif self._span_ok(where, s):
                self.subtitles.append(s)

    def _read_picture(self, sources, parts, body):
        """The SVG beside the file, when there is one: drawn first, under the file's own art."""
        svg = parts[:-1] + (os.path.splitext(parts[-1])[0] + ".svg",)
        keyed = body.get("parts", {})
        if not expect_type(self.problems, self.where + ": clip", keyed, dict, '"parts"'):
            keyed = {}
        if not sources.exists(*svg):
            if keyed:
                self.add(": clip: parts", f"there is no picture {sources.rel(*svg)} to take them from")
            return
        picture = SvgArt(os.path.join(sources.dir, *svg), sources.rel(*svg), self.problems, self.frames, keyed)
        self.art = picture.shapes + self.art

    # ------------------------------------------------------------------ building

    def button(self, name, depth, default_rect=None, **style):
        """The placement of a code-named button: its window from the code, its look from the file
        (or the defaults given)."""
        first, last, _ = self.tables.instances(self.clip)[name]
        look = dict(style)
        look.update(self.buttons.get(name, {}))
        rect = look.pop("rect", default_rect)
        if rect is None:
            if name not in self.refused:
                self.add(f": clip: buttons: {name}", 'needs "rect" [x, y, w, h]: the code names this button')
            rect = [0, 0, 0, 0]
        p = {"depth": look.pop("depth", depth), "name": name, "button": rect}
        p.update(look)
        p.setdefault("first", first)
        p.setdefault("last", last)
        return p
