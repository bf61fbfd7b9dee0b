#!/usr/bin/python3
"""Builds the game's content, content/data, from the authored sources in content/src, the
translation catalogue in i18n/po and the code's tables (printed by the content_tables tool), or
checks that content/data and the catalogue are what they give.

    cmake --build build --target content          # the usual way: builds the tool, then this
    tools/content/build.py --tables-tool build/content_tables --out content/data
    tools/content/build.py --tables-tool build/content_tables --check content/data

The catalogue follows the content: the English of every text the content shows is extracted into
i18n/po/marrowgate.pot and each language's PO file is merged with it (new texts untranslated,
changed ones fuzzy); the finished translations go into content/data/translations.json.

With --check nothing is written: everything is built in memory and compared with the files as they
stand; the first difference of each file that differs is named, and the exit status is 1.
Problems in the sources (a missing file, a key the format does not know, a button outside the
window the code gives it, ...) are listed with the file and the key, and nothing is written."""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import captions  # noqa: E402
import comforts  # noqa: E402
import endings  # noqa: E402
import fails  # noqa: E402
import i18n  # noqa: E402
import jsonout  # noqa: E402
import medals  # noqa: E402
import progress  # noqa: E402
import share  # noqa: E402
import root  # noqa: E402
import scenes  # noqa: E402
from sources import Problems, Sources, check_keys  # noqa: E402
from svg_import import SvgArt  # noqa: E402
from tables import Tables  # noqa: E402

CHECKOUT = os.path.dirname(os.path.dirname(HERE))
SRC = os.path.join(CHECKOUT, "content", "src")
PO = os.path.join(CHECKOUT, "i18n", "po")

# Where a text of each built file comes from, for the catalogue's references.
ORIGINS = {"fails.json": "fails", "scenes.json": "scenes", "timed.json": "scenes", "collectibles.json": "collectibles"}
OWN = {"fails.json": "tools/content/fails.py", "medals.json": "tools/content/medals.py",
       "comforts.json": "tools/content/comforts.py",
       "endings.json": "content/src/endings.json", "captions.json": "content/src/captions.json",
       "options.json": "content/src/options.json", "library.json": "content/src/lib"}


def copied(sources, name, allowed):
    """A file of content/src that goes into content/data as it stands, once it reads as JSON."""
    obj = sources.read(name)
    if obj is not None:
        check_keys(sources.problems, sources.rel(name), obj, allowed)
    return obj


def library(sources):
    """The shared cast and props: every sound, symbol, pose, character and clip of
    content/src/lib/*.json, in one file."""
    tables = ("sounds", "symbols", "poses", "characters", "clips")
    out = {key: {} for key in tables}
    seen = {}
    for name in sources.list("lib"):
        rel = os.path.join("lib", name + ".json")
        obj = sources.read(rel)
        if obj is None:
            continue
        check_keys(sources.problems, sources.rel(rel), obj, set(tables))
        for key in tables:
            for item, value in obj.get(key, {}).items():
                if (key, item) in seen:
                    sources.problems.add(sources.rel(rel), f"{key}: {item} is defined in {seen[key, item]} already")
                    continue
                seen[key, item] = sources.rel(rel)
                out[key][item] = value
    # A picture in the library (lib/<Name>.svg) is the symbol <Name>; its frame layers give its frames.
    for name in sources.list("lib", ".svg"):
        rel = os.path.join("lib", name + ".svg")
        if name in out["symbols"]:
            sources.problems.add(sources.rel(rel), f"symbols: {name} is defined in {seen['symbols', name]} already")
            continue
        picture = SvgArt(os.path.join(sources.dir, rel), sources.rel(rel), sources.problems)
        out["symbols"][name] = {"frames": picture.last_frame, "art": picture.shapes}
    return {k: v for k, v in out.items() if v} or None


def inline_sfxr(files, sources):
    """An effect may name an sfxr-qt save ("sfxr": "sfx/name.sfxj", under content/src); content/data
    holds its parameters in place, so the game reads one set of files on every host."""
    for obj in files.values():
        for name, sound in (obj.get("sounds") or {}).items() if isinstance(obj, dict) else []:
            ref = sound.get("sfxr") if isinstance(sound, dict) else None
            if not isinstance(ref, str):
                continue
            if ".." in ref or ref.startswith("/") or not ref.endswith(".sfxj"):
                sources.problems.add(sources.rel("sounds.json"), f'sound {name}: "sfxr" "{ref}" must be a .sfxj file under content/src')
                continue
            saved = sources.read(*ref.split("/"))
            if saved is not None:
                sound["sfxr"] = saved


def build(tables, src_dir=SRC, po_dir=PO):
    """File name -> content (the catalogue's files under "i18n/po/..."), and the problems found."""
    problems = Problems()
    sources = Sources(src_dir, problems)
    catalogues = i18n.load(po_dir, tables.languages[1:])
    done = {lang: i18n.translated(po) for lang, po in catalogues.items()}
    files = {}
    root_file, stage = root.build(tables, sources)
    files["root.json"] = root_file
    shared = copied(sources, "sounds.json", {"sounds", "interface"})
    if shared:
        files["sounds.json"] = shared
    music = copied(sources, "music.json", {"music", "comment"})
    if music:
        files["music.json"] = music
    files["fails.json"] = fails.build(tables, sources)
    files["medals.json"] = medals.build(tables, sources)
    files["endings.json"] = endings.build(tables, sources)
    files.update(scenes.build(tables, sources))
    options = copied(sources, "options.json", {"sounds", "clips", "extend"})
    if options:
        files["options.json"] = options
    files["captions.json"] = captions.build(tables, sources, done)
    files["comforts.json"] = comforts.build(tables, sources)
    files["progress.json"] = progress.build(tables, sources)
    files["share.json"] = share.build(tables, sources)
    lib = library(sources)
    if lib:
        files["library.json"] = lib
    inline_sfxr(files, sources)
    if not isinstance(stage, dict):
        problems.add(sources.rel("root.json"), 'needs "stage": {"width": ..., "height": ..., "fps": ..., "root": ...}')

    # The catalogue: every text the content shows, and each language's finished translations of them.
    extractor = i18n.Extractor()
    choices = {p["frame"]: p["label"] for p in tables.story["choicePoints"]}

    def origin(fname, clip, item):
        if fname == "root.json":
            f = item.get("first")
            return sources.rel("choices", choices[f] + ".json") if f in choices and item.get("last") == f \
                else sources.rel("root.json")
        if fname in ORIGINS and sources.exists(ORIGINS[fname], clip + ".json"):
            return sources.rel(ORIGINS[fname], clip + ".json")
        return OWN.get(fname, "tools/content/" + fname.replace(".json", ".py"))

    extractor.walk(files, origin)
    # Each text once, then each language's translations in the same order ("" for none, or where
    # the language writes it as English does): the browser build carries all of them.
    sources_ = [t for t in extractor.entries
                if any(done.get(lang, {}).get(t, t) != t for lang in tables.languages[1:])]
    translations = {"sources": sources_}
    for lang in tables.languages[1:]:
        mine = done.get(lang, {})
        translations[lang] = [mine.get(t, "") if mine.get(t, t) != t else "" for t in sources_]
    files["translations.json"] = {"translations": translations}
    index = {"stage": stage, "files": list(files)}
    out = {"index.json": index, **files}
    pot = extractor.pot()
    out["i18n/po/" + i18n.POT_NAME] = pot
    for lang in tables.languages[1:]:
        out[f"i18n/po/{lang}.po"] = i18n.merged(po_dir, lang, pot)
    return out, problems


def text_of(name, obj):
    """A file's text as it is written: the catalogue's files are text already."""
    return obj if name.startswith("i18n/") else jsonout.dumps(obj)


def write_all(files, out_dir, po_dir):
    """The content into out_dir, the catalogue into po_dir; each file replaced whole, so a failure
    never leaves a file half written."""
    for name, obj in files.items():
        path = os.path.join(po_dir, name[len("i18n/po/"):]) if name.startswith("i18n/") else os.path.join(out_dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        tmp = path + ".new"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(text_of(name, obj))
        os.replace(tmp, path)
    for name in os.listdir(out_dir):
        if name.endswith(".json") and name not in files:
            os.remove(os.path.join(out_dir, name))


def first_difference(expected_path, got_text):
    with open(expected_path, encoding="utf-8") as f:
        old = f.read().splitlines()
    new = got_text.splitlines()
    for i, (a, b) in enumerate(zip(old, new)):
        if a != b:
            return i + 1, a, b
    n = min(len(old), len(new))
    return n + 1, old[n] if n < len(old) else "(end of file)", new[n] if n < len(new) else "(end of file)"


def check(files, data_dir, po_dir):
    """Messages for every file that the sources would not give as it stands."""
    out = []

    def shown(path):
        path = os.path.abspath(path)
        return os.path.relpath(path, CHECKOUT) if path.startswith(CHECKOUT + os.sep) else path

    for name, obj in files.items():
        path = os.path.join(po_dir, name[len("i18n/po/"):]) if name.startswith("i18n/") else os.path.join(data_dir, name)
        text = text_of(name, obj)
        if not os.path.exists(path):
            out.append(f"{shown(path)}: missing (the sources make it)")
            continue
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                continue
        line, old, new = first_difference(path, text)
        out.append(f"{shown(path)}: differs from what the sources give, first at line {line}:\n"
                   f"    in the file:      {old.strip()[:200]}\n"
                   f"    from the sources: {new.strip()[:200]}")
    for name in sorted(os.listdir(data_dir)):
        if name.endswith(".json") and name not in files:
            out.append(f"{shown(os.path.join(data_dir, name))}: no source makes this file")
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    g = ap.add_mutually_exclusive_group(required=True)
    g.add_argument("--tables", help="the JSON the content_tables tool printed")
    g.add_argument("--tables-tool", help="the content_tables tool, run to print the tables")
    ap.add_argument("--src", default=SRC, help="the authored sources (default content/src)")
    ap.add_argument("--po", default=PO, help="the translation catalogue (default i18n/po)")
    m = ap.add_mutually_exclusive_group(required=True)
    m.add_argument("--out", help="write the content into this folder")
    m.add_argument("--check", help="compare the content with this folder, write nothing")
    args = ap.parse_args()

    tables = Tables.load(args.tables, args.tables_tool)
    files, problems = build(tables, args.src, args.po)
    if problems:
        for p in problems.items:
            print(p, file=sys.stderr)
        print(f"{len(problems.items)} problem(s) in the content sources; nothing written", file=sys.stderr)
        return 1
    if args.check:
        diffs = check(files, args.check, args.po)
        for d in diffs:
            print(d, file=sys.stderr)
        if diffs:
            print("content/data or i18n/po is not what content/src, the catalogue and the code's tables "
                  "give: run `cmake --build build --target content` and commit the result (never edit "
                  "content/data by hand)", file=sys.stderr)
            return 1
        print(f"content: {len(files)} files, each as the sources give it")
        return 0
    write_all(files, args.out, args.po)
    written = [n for n in files if not n.startswith("i18n/")]
    print(f"content: wrote {len(written)} files to {os.path.relpath(args.out)} and the catalogue to "
          f"{os.path.relpath(args.po)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
