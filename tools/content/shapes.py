"""Shapes and placements of the content format (content/FORMAT.md), one argument order for all:
geometry first (x, y, w, h), then what the item shows, then its style; `first` and `last` limit
the frames it is on. Arguments left at None are left out of the JSON."""
import math

from palette import INK


def _span(d, first, last):
    if first is not None:
        d["first"] = first
    if last is not None:
        d["last"] = last
    return d


def _box(d, x, y, w, h, keys):
    if keys:
        d["keys"] = keys
    else:
        d.update({"x": x, "y": y, "w": w, "h": h})
    return d


def _stroke(d, stroke, width):
    if stroke:
        d["stroke"] = stroke
        d["width"] = width or 2
    return d


def rect(x, y, w, h, fill, stroke=None, width=None, first=None, last=None, keys=None):
    return _span(_stroke(_box({"type": "rect", "fill": fill}, x, y, w, h, keys), stroke, width), first, last)


def ellipse(x, y, w, h, fill, stroke=None, width=None, first=None, last=None, keys=None):
    s = rect(x, y, w, h, fill, stroke, width, first, last, keys)
    s["type"] = "ellipse"
    return s


def line(x, y, w, h, stroke, width=3, first=None, last=None, keys=None):
    return _span(_box({"type": "line", "stroke": stroke, "width": width}, x, y, w, h, keys), first, last)


def poly(x, y, points, fill, stroke=None, width=None, first=None, last=None, keys=None):
    d = {"type": "poly", "points": points, "fill": fill}
    if keys:
        d["keys"] = keys
    else:
        d.update({"x": x, "y": y})
    return _span(_stroke(d, stroke, width), first, last)


def text(x, y, w, h, t, size, color=INK, align="center", bold=False, first=None, last=None, keys=None,
         lang=None):
    d = _box({"type": "text", "text": t}, x, y, w, h, keys)
    d.update({"size": size, "color": color, "align": align})
    if bold:
        d["bold"] = True
    if lang:
        d["lang"] = lang
    return _span(d, first, last)


def star(x, y, r, fill, first=None, last=None, keys=None):
    """A five-pointed star of outer radius r centred on (x, y)."""
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + i * math.pi / 5
        pts += [round(rr * math.cos(a), 1), round(rr * math.sin(a), 1)]
    return poly(x, y, pts, fill, first=first, last=last, keys=keys)


# ---------------------------------------------------------------------- placements

def button(name, depth, x, y, w, h, fill, first=None, last=None, **look):
    """A button placement; `look` takes text, size, color, lang."""
    p = {"depth": depth, "name": name, "button": [x, y, w, h], "fill": fill}
    p.update({k: v for k, v in look.items() if v is not None})
    return _span(p, first, last)


def textfield(name, depth, x, y, w, h, size, color, first=None, last=None, text="", align="center",
              bold=True):
    p = {"depth": depth, "name": name, "textfield": [x, y, w, h], "text": text, "size": size, "color": color,
         "align": align}
    if bold:
        p["bold"] = True
    return _span(p, first, last)


def place(clip, depth, first=None, last=None, x=None, y=None, name=None, scale=None, hit=None):
    """A clip instance; `scale` sets both sx and sy."""
    p = {"depth": depth}
    if name:
        p["name"] = name
    p["clip"] = clip
    _span(p, first, last)
    if x is not None:
        p["x"] = x
    if y is not None:
        p["y"] = y
    if scale is not None and scale != 1:
        p["sx"] = scale
        p["sy"] = scale
    if hit is not None:
        p["hit"] = hit
    return p


def caption(clip, depth, x, y, first=None, last=None, scale=None):
    """A caption clip centred on (x, y): it never takes a tap meant for the button under it."""
    return place(clip, depth, first, last, x, y, scale=scale, hit=False)
