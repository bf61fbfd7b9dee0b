#!/usr/bin/python3
"""The content pipeline's own checks: pictures imported from SVG, authored files that try to set
what the code fixes refused with the file and key named, and a new text reaching every catalogue
as one to translate.

    test_pipeline.py --tables-tool build/content_tables
"""
import argparse
import json
import os
import subprocess
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import build  # noqa: E402
import i18n  # noqa: E402
import polib  # noqa: E402
from sources import Problems  # noqa: E402
from svg_import import SvgArt  # noqa: E402
from tables import Tables  # noqa: E402

TABLES = None
GAME = None  # the game's binary, to load a built content set as the game does

SVG_HEAD = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" '
            'width="960" height="540" viewBox="0 0 960 540">')


def picture(body, frames=35, parts=None):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(SVG_HEAD + body + "</svg>")
    try:
        problems = Problems()
        art = SvgArt(f.name, "FAILTest.svg", problems, frames, parts)
        return art, problems.items
    finally:
        os.unlink(f.name)


class SvgPictures(unittest.TestCase):
    def test_layers_give_frames_ids_give_parts_and_transforms_are_applied(self):
        art, problems = picture(
            '<g inkscape:groupmode="layer" inkscape:label="background"><rect width="960" height="540" fill="#28304a"/></g>'
            '<g inkscape:groupmode="layer" inkscape:label="frames 5-14">'
            '  <circle cx="100" cy="100" r="20" style="fill:#f4cf45;fill-opacity:0.5;stroke:#1b1b1f;stroke-width:3"/>'
            '  <g id="arm" transform="scale(2)"><path d="M 10 10 L 20 10" stroke="#1b1b1f" stroke-width="5"'
            '     stroke-linecap="butt" fill="none"/></g>'
            '</g>'
            '<g inkscape:groupmode="layer" inkscape:label="scratch" style="display:none"><rect width="5" height="5"/></g>',
            parts={"arm": {"keys": [{"f": 5, "rot": 0}, {"f": 14, "rot": 45}], "px": 20, "py": 20}})
        self.assertEqual(problems, [])
        background, ball, arm = art.shapes  # the hidden layer is left out
        self.assertEqual(background["d"], "M 0,0 L 960,0 L 960,540 L 0,540 Z")
        self.assertNotIn("first", background)
        self.assertEqual((ball["first"], ball["last"]), (5, 14))
        self.assertEqual(ball["fill"], "#f4cf4580")  # fill-opacity becomes the colour's alpha
        self.assertEqual(arm["type"], "group")
        self.assertEqual(arm["keys"][1]["rot"], 45)
        line = arm["art"][0]
        self.assertEqual(line["d"], "M 20,20 L 40,20")  # the part's scale is in its points...
        self.assertEqual(line["width"], 10)  # ...and in its stroke
        self.assertEqual(line["cap"], "butt")
        self.assertEqual((line["first"], line["last"]), (5, 14))

    def test_what_a_picture_cannot_hold_is_named(self):
        cases = [
            ('<text id="words" x="10" y="10">Hello</text>', 'element "words": words belong in the authored JSON'),
            ('<image id="photo" width="10" height="10" href="a.png"/>', 'element "photo": a bitmap'),
            ('<defs><linearGradient id="g"><stop offset="0" stop-color="#fff"/></linearGradient></defs>'
             '<rect id="sky" width="9" height="9" fill="url(#g)"/>', 'element "sky": fill is a gradient'),
            ('<g id="late" inkscape:groupmode="layer" inkscape:label="frames 30-40"><rect width="9" height="9"/></g>',
             'element "late": layer "frames 30-40": frames 30 to 40 are not a span'),
        ]
        for body, message in cases:
            with self.subTest(message):
                _, problems = picture(body)
                self.assertTrue(any(message in p and p.startswith("FAILTest.svg: ") for p in problems), problems)
        _, problems = picture('<rect width="9" height="9"/>', parts={"leg": {"keys": []}})
        self.assertIn('FAILTest.svg: parts: no element of the picture has the id "leg"', problems)


class Sources(unittest.TestCase):
    """Builds from a copy of content/src and i18n/po with one change each."""

    def build_with(self, path, change, extra=None, load=False):
        """extra: file name -> text added to the sources; load: also load the result in the game."""
        with tempfile.TemporaryDirectory() as tmp:
            src, po = os.path.join(tmp, "content", "src"), os.path.join(tmp, "i18n", "po")
            shutil.copytree(build.SRC, src)
            shutil.copytree(build.PO, po)
            with open(os.path.join(src, path), encoding="utf-8") as f:
                obj = json.load(f)
            change(obj)
            with open(os.path.join(src, path), "w", encoding="utf-8") as f:
                json.dump(obj, f)
            for name, text in (extra or {}).items():
                with open(os.path.join(src, name), "w", encoding="utf-8") as f:
                    f.write(text)
            files, problems = build.build(TABLES, src, po)
            if load and not problems:
                data = os.path.join(tmp, "data")
                build.write_all(files, data, os.path.join(tmp, "po-out"))
                r = subprocess.run([GAME, "--headless", "--content", data], input="tick\n", capture_output=True,
                                   text=True, timeout=60)
                return files, problems, json.loads(r.stdout.splitlines()[0])
            return files, problems

    def test_a_file_that_sets_what_the_code_fixes_is_refused_by_name(self):
        cases = [
            ("scenes/LiquidScene.json", lambda o: o["clip"].update(frames=3),
             'LiquidScene.json: clip: unknown key "frames"'),
            ("scenes/LiquidScene.json", lambda o: o["clip"]["labels"].update(bogus=3),
             "LiquidScene.json: clip: labels: bogus: the code plays no such label of this clip (it plays skipped)"),
            ("scenes/PickTransScene.json", lambda o: o["clip"]["labels"].update(ww2=460),
             "PickTransScene.json: clip: labels: ww2: stands on frame 460, after frame 452 that it must reach"),
            ("scenes/LiquidScene.json", lambda o: o["clip"]["buttons"]["skipbutton"].update(first=100),
             "LiquidScene.json: clip: buttons: skipbutton: must be on stage at least from frame 89 to 463"),
            ("scenes/LiquidScene.json",
             lambda o: o["clip"].setdefault("children", []).append({"depth": 5, "clip": "FAILLiquidifiator"}),
             "LiquidScene.json: clip: children[0]: FAILLiquidifiator is placed here by the pipeline"),
            ("fails/FAILBasket.json", lambda o: o.update(clips={"Rope": {"frames": 1}}),
             "FAILBasket.json: clips: Rope: a helper clip's name starts with FAILBasket"),
        ]
        for path, change, message in cases:
            with self.subTest(message):
                _, problems = self.build_with(path, change)
                self.assertTrue(any(message in p for p in problems.items), problems.items)

    @unittest.skipUnless(GAME or "--game" in sys.argv, "needs the game's binary (--game)")
    def test_a_picture_beside_a_gag_is_drawn_and_its_parts_keyed_and_the_game_loads_it(self):
        svg = (SVG_HEAD + '<g inkscape:groupmode="layer" inkscape:label="frames 1-20">'
               '<path id="rope" d="M 300 100 C 320 150 280 200 300 250" stroke="#7a5230" stroke-width="4" fill="none"/>'
               '</g></svg>')
        keyed = {"rope": {"keys": [{"f": 1, "rot": -10}, {"f": 20, "rot": 10, "ease": "ease-in-out"}],
                          "px": 300, "py": 100}}
        files, problems, reply = self.build_with("fails/FAILBasket.json", lambda o: o["clip"].update(parts=keyed),
                                                 {"fails/FAILBasket.svg": svg}, load=True)
        self.assertFalse(problems, problems.items)
        art = files["fails.json"]["clips"]["FAILBasket"]["art+"]
        self.assertEqual(art[0]["type"], "group")  # the picture first, under the file's own art
        self.assertEqual(art[0]["keys"], keyed["rope"]["keys"])
        self.assertTrue(art[0]["art"][0]["d"].startswith("M 300,100 C"))
        self.assertTrue(reply["ok"], reply)

    def test_a_new_text_reaches_every_catalogue_to_be_translated(self):
        new = "The rope snaps. So does the guard's patience."
        files, problems = self.build_with(
            "scenes/RoofScene.json", lambda o: o["clip"].setdefault("subtitles", []).append({"text": new}))
        self.assertFalse(problems, problems.items)
        self.assertIn(f'msgid "{new}"', files["i18n/po/" + i18n.POT_NAME])
        for lang in TABLES.languages[1:]:
            po = polib.pofile(files[f"i18n/po/{lang}.po"])
            # Untranslated, or fuzzy where msgmerge guessed from a text like it: either is to do.
            self.assertIn(new, [msgid for _, msgid in i18n.missing(po)], lang)
            self.assertNotIn(new, build.i18n.translated(po), lang)


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("--tables-tool", required=True)
    ap.add_argument("--game", help="the game's binary: built content is loaded as the game loads it")
    args, rest = ap.parse_known_args()
    TABLES = Tables.load(tool=args.tables_tool)
    GAME = args.game
    unittest.main(argv=[sys.argv[0]] + rest)
