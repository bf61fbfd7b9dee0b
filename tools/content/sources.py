"""Reading the authored content under content/src, with messages that name the file and the key.

Every problem found is collected, so one run lists them all; a build with problems writes nothing."""
import json
import os


class Problems:
    def __init__(self):
        self.items = []

    def add(self, where, what):
        self.items.append(f"{where}: {what}")

    def __bool__(self):
        return bool(self.items)


class Sources:
    """The folder of authored content; paths in messages are relative to the checkout."""

    def __init__(self, src_dir, problems):
        self.dir = os.path.abspath(src_dir)
        self.problems = problems
        self.base = os.path.dirname(os.path.dirname(self.dir))  # the checkout, for messages

    def rel(self, *parts):
        return os.path.relpath(os.path.join(self.dir, *parts), self.base)

    def exists(self, *parts):
        return os.path.exists(os.path.join(self.dir, *parts))

    def list(self, folder, ext=".json"):
        """The file names (without extension) of one folder, sorted; none when it is missing."""
        path = os.path.join(self.dir, folder)
        if not os.path.isdir(path):
            return []
        return sorted(f[: -len(ext)] for f in os.listdir(path) if f.endswith(ext))

    def read(self, *parts, required=True):
        """One JSON object, or None (with a problem noted when it was required or is broken)."""
        path = os.path.join(self.dir, *parts)
        where = self.rel(*parts)
        if not os.path.exists(path):
            if required:
                self.problems.add(where, "missing")
            return None
        try:
            with open(path, encoding="utf-8") as f:
                obj = json.load(f)
        except json.JSONDecodeError as e:
            self.problems.add(where, f"not valid JSON: {e.msg} at line {e.lineno}, column {e.colno}")
            return None
        if not isinstance(obj, dict):
            self.problems.add(where, "must hold one JSON object")
            return None
        return obj


def check_keys(problems, where, obj, allowed):
    """Notes every key of obj that is not allowed; returns whether all were."""
    ok = True
    for k in obj:
        if k not in allowed and k not in ("comment", "//"):
            problems.add(where, f'unknown key "{k}" (allowed: {", ".join(sorted(allowed))})')
            ok = False
    return ok


def expect_type(problems, where, value, kind, what):
    if not isinstance(value, kind):
        name = {list: "an array", dict: "an object", str: "a text", int: "a whole number"}.get(kind, str(kind))
        problems.add(where, f"{what} must be {name}")
        return False
    return True
