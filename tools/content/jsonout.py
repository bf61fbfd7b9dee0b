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


def _long_texts(v):
    """A long list of texts (a language's translations) takes a line per text."""
    return isinstance(v, list) and len(v) > 16 and all(isinstance(x, str) for x in v)


def _expands(v):
    """Objects holding objects or lists of objects open up; everything else stays on one line."""
    if isinstance(v, dict):
        return any(isinstance(x, dict) or _long_texts(x) or
                   (isinstance(x, list) and x and isinstance(x[0], (dict, list))) for x in v.values())
    return isinstance(v, list) and bool(v) and (isinstance(v[0], dict) or _long_texts(v))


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
