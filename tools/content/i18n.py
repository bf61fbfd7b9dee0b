"""The translation catalogue: every text the player can see, in gettext PO files, one per language.

The English source of each text is what the content writes. The pipeline extracts every such text
from the content it builds (shapes' and buttons' words that name no language of their own) into
i18n/po/marrowgate.pot, merges each language's PO file with it (msgmerge: new texts come in
untranslated, changed ones fuzzy), and compiles the translated, non-fuzzy entries into the
content's "translations", which the runtime looks up as it draws. The caption family's baked
frames and list fields are built from the same catalogue."""
import os
import subprocess
import tempfile

import polib

POT_NAME = "marrowgate.pot"
HEADER = {
    "Project-Id-Version": "Marrowgate",
    "Report-Msgid-Bugs-To": "",
    "MIME-Version": "1.0",
    "Content-Type": "text/plain; charset=UTF-8",
    "Content-Transfer-Encoding": "8bit",
}
WRAP = 1 << 20  # never wrap: one entry's text stays on one line, as msgmerge --no-wrap keeps it


def po_path(po_dir, lang):
    return os.path.join(po_dir, lang + ".po")


def load(po_dir, languages):
    """Language -> its PO file (polib), for every language that has one."""
    out = {}
    for lang in languages:
        path = po_path(po_dir, lang)
        if os.path.exists(path):
            out[lang] = polib.pofile(path, wrapwidth=WRAP)
    return out


def translated(po):
    """Source -> translation: the entries a translator has finished (translated, not fuzzy)."""
    if po is None:
        return {}
    return {e.msgid: e.msgstr for e in po if e.msgstr and not e.fuzzy and not e.obsolete and not e.msgctxt}


class Extractor:
    """Collects the texts of the built content, in the order the content holds them."""

    def __init__(self):
        self.entries = {}

    def add(self, text, origin, note):
        # A text without a letter ("1/4", "?", "/40") reads the same in every language.
        if not isinstance(text, str) or not any(c.isalpha() for c in text):
            return
        e = self.entries.setdefault(text, {"origins": [], "notes": []})
        if origin and origin not in e["origins"]:
            e["origins"].append(origin)
        if note and note not in e["notes"]:
            e["notes"].append(note)

    def walk_clip(self, fname, name, clip, origin):
        """Texts of shapes and button labels; a text that names its own language is not the
        player's language's to change (a language's own name, a caption's baked frame)."""
        for key in ("art", "art+"):
            for s in clip.get(key, []):
                if s.get("type") == "text" and not s.get("lang"):
                    w, h = s.get("w"), s.get("h")
                    box = f", {round(w)} x {round(h)} px" if w and h else ""
                    what = f"{name} ({clip['comment']})" if clip.get("comment") else name
                    self.add(s.get("text"), origin(fname, name, s), f"{what}: text{box} at {s.get('size', 20)} px")
        for key in ("children", "children+"):
            for p in clip.get(key, []):
                if "button" in p and p.get("text") and not p.get("lang"):
                    w, h = p["button"][2], p["button"][3]
                    self.add(p["text"], origin(fname, name, p),
                             f"{name}: button {p.get('name', '')}, {round(w)} x {round(h)} px at {p.get('size', 20)} px")
                if "button" in p and p.get("alt"):
                    self.add(p["alt"], origin(fname, name, p),
                             f"{name}: button {p.get('name', '')}: what a screen reader says for it")

    def walk(self, files, origin):
        """origin(file, clip, item): the source file to name as the text's reference."""
        for fname, obj in files.items():
            for name, clip in obj.get("clips", {}).items():
                self.walk_clip(fname, name, clip, origin)
            for name, ext in obj.get("extend", {}).items():
                self.walk_clip(fname, name, ext, origin)

    def pot(self):
        po = polib.POFile(wrapwidth=WRAP)
        po.metadata = dict(HEADER)
        for text, e in self.entries.items():
            po.append(polib.POEntry(msgid=text, msgstr="", occurrences=[(o, "") for o in e["origins"]],
                                    comment="\n".join(e["notes"])))
        return str(po) + "\n"


def merged(po_dir, lang, pot_text):
    """The language's PO file merged with the template by msgmerge, as text: what the file should
    hold. A language without a file yet starts from the template."""
    with tempfile.TemporaryDirectory() as tmp:
        pot = os.path.join(tmp, POT_NAME)
        with open(pot, "w", encoding="utf-8") as f:
            f.write(pot_text)
        old = po_path(po_dir, lang)
        if not os.path.exists(old):
            po = polib.pofile(pot, wrapwidth=WRAP)
            po.metadata.update({"Language": lang, "Language-Team": lang, "Last-Translator": "",
                                "PO-Revision-Date": "YEAR-MO-DA HO:MI+ZONE"})
            old = os.path.join(tmp, lang + ".po")
            po.save(old)
        out = os.path.join(tmp, "out.po")
        subprocess.run(["msgmerge", "--quiet", "--no-wrap", "--previous", "--lang=" + lang, "-o", out, old, pot],
                       check=True)
        with open(out, encoding="utf-8") as f:
            return f.read()


def missing(po):
    """(kind, source) for every entry a translator still has to finish."""
    out = []
    for e in po:
        if e.obsolete:
            continue
        if e.fuzzy:
            out.append(("fuzzy", e.msgid))
        elif not e.msgstr:
            out.append(("untranslated", e.msgid))
    return out
