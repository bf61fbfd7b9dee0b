"""The one way content JSON is written: a clip per block, a shape or placement per line, so that a
change to one shape is a one-line diff and the files still read well."""
import json


def tidy(v):
    """Whole floats as integers, rounding noise away from the rest."""
    if isinstance(v, float):
        if v == int(v):
            return int(v)
        return round(v, 4)
    if isinstance(v, list):
        return [tidy(x) for x in v]
    if isinstance(v, dict):
        return {k: tidy(x) for k, x in v.items()}
    return v


def _inline(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def _expands(v):
    """Objects holding objects or lists of objects open up; everything else stays on one line."""
    if isinstance(v, dict):
        return any(isinstance(x, dict) or (isinstance(x, list) and x and isinstance(x[0], (dict, list)))
                   for x in v.values())
    return isinstance(v, list) and bool(v) and isinstance(v[0], dict)


def _encode(v, indent):
    pad = "  " * indent
    if isinstance(v, dict) and _expands(v):
        items = [pad + "  " + json.dumps(k, ensure_ascii=False) + ": " + _encode(x, indent + 1)
                 for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list) and _expands(v):
        return "[\n" + ",\n".join(pad + "  " + _inline(x) for x in v) + "\n" + pad + "]"
    return _inline(v)


def dumps(obj):
    text = _encode(tidy(obj), 0) + "\n"
    json.loads(text)  # it must still parse
    return text


def write(path, obj):
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(obj))
