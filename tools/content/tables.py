"""The game code's tables, as printed by the content_tables tool (tools/content/tables.cpp).

Every frame number, label, button name and list that the scripts rely on comes from here, so the
generators never keep a copy of a table the code holds."""
import json
import subprocess


class Tables:
    def __init__(self, data):
        self.data = data
        self.languages = data["languages"]
        self.captions = data["captions"]
        self.fails = data["fails"]
        self.medals = data["medals"]
        self.credits = data["credits"]
        self.timed = data["timedChoices"]
        self.end_jumps = data["endJumps"]
        self.paintings = data["paintings"]
        self.story = data["story"]
        self.save_fields = data["saveFields"]
        self._expect = data["expect"]

    @staticmethod
    def load(path=None, tool=None):
        """From a JSON file the tool wrote, or by running the tool."""
        if tool:
            out = subprocess.run([tool], check=True, capture_output=True, text=True).stdout
            return Tables(json.loads(out))
        with open(path, encoding="utf-8") as f:
            return Tables(json.load(f))

    # ------------------------------------------------------------------ what the code expects

    def min_frames(self, clip):
        """The length the code needs of a clip (0 when it names none)."""
        return max([e["frames"] for e in self._expect["lengths"] if e["clip"] == clip], default=0)

    def scripted(self, clip):
        """The frames of a clip that carry a script, in order."""
        return sorted({e["frame"] for e in self._expect["scripted"] if e["clip"] == clip})

    def instances(self, clip):
        """Instance name -> (first, last, kind): the frames on which the scripts need one instance.
        Several needs of one name merge into the span that covers them all."""
        out = {}
        for e in self._expect["instances"]:
            if e["clip"] != clip:
                continue
            first, last, kind = e["first"], e["last"], e["kind"]
            if e["name"] in out:
                f0, l0, _ = out[e["name"]]
                first, last = min(first, f0), max(last, l0)
            out[e["name"]] = (first, last, kind)
        return out

    def placed_in(self, parent):
        """(frame, clip) pairs: the clips the code expects placed in `parent`."""
        return [(e["frame"], e["clip"]) for e in self._expect["placements"] if e["parent"] == parent]

    def labels(self, clip):
        """Labels of a clip the code plays, each with the frame it must reach (0: its own)."""
        out = {e["label"]: 0 for e in self._expect["labels"] if e["clip"] == clip}
        for e in self._expect["reaches"]:
            if e["clip"] == clip:
                out[e["label"]] = e["target"]
        return out

    # ------------------------------------------------------------------ named rows

    def fail(self, cls):
        return next((r for r in self.fails if r["class"] == cls), None)

    def caption_member(self, name):
        return next((m for m in self.captions["members"] if m["name"] == name), None)

    def caption_clips(self):
        """Caption clip name -> the member of the caption family that drives it."""
        return {c["clip"]: c["member"] for c in self.captions["clips"]}

    def root_placements(self):
        """Story and title labels: the clip under each label and the root frame it stands on."""
        out = []
        for s in self.story["titleLabels"] + self.story["storyLabels"]:
            if s["clip"] and (s["clip"], s["stopFrame"]) not in out:
                out.append((s["clip"], s["stopFrame"]))
        return out
