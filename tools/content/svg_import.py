"""Art drawn as SVG (in Inkscape or any editor) turned into content shapes, with svgelements.

An SVG file beside an authored file (content/src/fails/FAILBasket.svg next to FAILBasket.json,
scenes/, collectibles/, choices/) is that clip's picture, drawn under the file's own art; one in
content/src/lib/ is a symbol of that name. The document's user units are stage pixels (a clip's
picture is drawn on a 960 x 540 page), and:

- every path, rectangle, circle, ellipse, line, polyline and polygon becomes a `path` shape with
  its transforms applied, its fill, stroke, stroke width, caps, joins and opacity;
- a layer (an Inkscape layer, or any group) labelled `frames 5-14` or `frame 5` holds what shows on
  those frames only; other layers are drawn on every frame; hidden layers are left out;
- an element's id names it as a part: the authored file's "parts" give a part keys of its own
  (`"parts": {"arm": {"keys": [...], "px": 210, "py": 200}}`), and it becomes a group that moves,
  turns and fades as one; its coordinates stay the page's, so a pivot is given in stage pixels.

Words never come from a picture (they are translated from the authored files), nor do bitmaps or
gradients: each is refused with the file, the element and what to do instead."""
import re

from svgelements import SVG, Group, Image, Path, Shape, Text

FRAMES = re.compile(r"^\s*(?:frames?|f)\s*(\d+)\s*(?:(?:-|–|to)\s*(\d+))?\s*$", re.IGNORECASE)
LABEL = "{http://www.inkscape.org/namespaces/inkscape}label"
CAPS = {"round": "round", "butt": "butt", "square": "square"}
JOINS = {"round": "round", "miter": "miter", "miter-clip": "miter", "arcs": "round", "bevel": "bevel"}


def _colour(c, opacity):
    """'#rrggbb' or '#rrggbbaa' for an svgelements colour, or None for none."""
    if c is None or c.value is None:
        return None
    alpha = round(c.alpha * opacity)
    return c.hex[:7] + ("" if alpha >= 255 else f"{alpha:02x}")


def _round(v):
    return float(f"{v:.2f}")


def _path_data(element):
    """The element's outline in page coordinates, numbers to two decimals."""
    d = Path(element).d()
    return re.sub(r"-?\d+\.\d+(?:e-?\d+)?", lambda m: f"{float(m.group()):.2f}".rstrip("0").rstrip("."), d)


class SvgArt:
    def __init__(self, path, where, problems, frames=None, parts=None):
        """path: the file; where: its name in messages; frames: the clip's frame count, or None for
        a symbol (whose frames the layers decide); parts: id -> the keys the authored file gives."""
        self.where = where
        self.problems = problems
        self.frames = frames
        self.parts = dict(parts or {})
        self.used = set()
        self.last_frame = 1
        self.shapes = []
        try:
            svg = SVG.parse(path, reify=False)
        except Exception as e:  # svgelements raises what the XML parser raises
            problems.add(where, f"not an SVG file that can be read: {e}")
            return
        self.shapes = self._children(svg, None)
        for name in self.parts:
            if name not in self.used:
                problems.add(where, f'parts: no element of the picture has the id "{name}"')

    def _name(self, e, index):
        return f'element "{e.id}"' if e.id else f"<{e.values.get('tag', type(e).__name__.lower())}> {index}"

    def _span(self, e, index, inherited):
        label = e.values.get("attributes", {}).get(LABEL) or ""
        m = FRAMES.match(label) if isinstance(e, Group) else None
        if not m:
            return inherited
        first = int(m.group(1))
        last = int(m.group(2) or m.group(1))
        if first < 1 or last < first or (self.frames and last > self.frames):
            limit = f" (the clip has {self.frames})" if self.frames else ""
            self.problems.add(self.where, f'{self._name(e, index)}: layer "{label}": frames {first} to {last} '
                                          f"are not a span of the clip's frames{limit}")
            return inherited
        self.last_frame = max(self.last_frame, last)
        return (first, last)

    def _children(self, group, span):
        out = []
        for i, e in enumerate(group):
            out += self._element(e, i, span)
        return out

    def _element(self, e, index, span):
        name = self._name(e, index)
        if isinstance(e, Text):
            self.problems.add(self.where, f"{name}: words belong in the authored JSON file (a text shape "
                                          "or a subtitle), where they are translated; draw none in the picture")
            return []
        if isinstance(e, Image):
            self.problems.add(self.where, f"{name}: a bitmap cannot be drawn at every size on every "
                                          "phone; draw it as paths")
            return []
        if isinstance(e, Group):
            return self._part(e, self._children(e, self._span(e, index, span)))
        if not isinstance(e, Shape):
            return []
        attrs = e.values.get("attributes", {})
        for key in ("fill", "stroke"):
            value = attrs.get(key) or ""
            style = attrs.get("style") or ""
            if "url(" in value or re.search(key + r"\s*:\s*url\(", style):
                self.problems.add(self.where, f"{name}: {key} is a gradient or pattern; the art is flat "
                                              "colours (the palette's), so give it one colour")
                return []
        opacity = float(e.values.get("opacity", 1) or 1)
        s = {"type": "path", "x": 0, "y": 0, "d": _path_data(e)}
        fill = _colour(e.fill, opacity)
        stroke = _colour(e.stroke, opacity)
        if fill:
            s["fill"] = fill
        if stroke:
            s["stroke"] = stroke
            s["width"] = _round(e.implicit_stroke_width)
            cap = e.values.get("stroke-linecap")
            join = e.values.get("stroke-linejoin")
            if cap in CAPS and cap != "round":
                s["cap"] = CAPS[cap]
            if join in JOINS and JOINS[join] != "round":
                s["join"] = JOINS[join]
        if not fill and not stroke:
            return []  # nothing to draw: a guide, an empty path
        if span:
            s["first"], s["last"] = span
        return self._part(e, [s])

    def _part(self, e, shapes):
        """An element the authored file keys: a group of its shapes, moving as one."""
        if not e.id or e.id not in self.parts or not shapes:
            return shapes
        self.used.add(e.id)
        part = self.parts[e.id]
        # The shapes keep their frames: a group's art counts the clip's frames too.
        group = {"type": "group", "x": 0, "y": 0}
        group.update(part)
        group["art"] = shapes
        return [group]
