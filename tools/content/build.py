#!/usr/bin/env python3
"""Builds the game's content, content/data, from the authored sources in content/src and the code's
tables (printed by the content_tables tool), or checks that content/data is what they give.

    cmake --build build --target content          # the usual way: builds the tool, then this
    tools/content/build.py --tables-tool build/content_tables --out content/data
    tools/content/build.py --tables-tool build/content_tables --check content/data

With --check nothing is written: every file is built in a temporary folder and compared with the
folder given; the first difference of each file that differs is named, and the exit status is 1.
Problems in the sources (a missing file, a key the format does not know, a button outside the
window the code gives it, ...) are listed with the file and the key, and nothing is written."""
import argparse
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import captions  # noqa: E402
import comforts  # noqa: E402
import endings  # noqa: E402
import fails  # noqa: E402
import jsonout  # noqa: E402
import medals  # noqa: E402
import root  # noqa: E402
import scenes  # noqa: E402
from sources import Problems, Sources, check_keys  # noqa: E402
from tables import Tables  # noqa: E402

CHECKOUT = os.path.dirname(os.path.dirname(HERE))
SRC = os.path.join(CHECKOUT, "content", "src")


def copied(sources, name, allowed):
    """A file of content/src that goes into content/data as it stands, once it reads as JSON."""
    obj = sources.read(name)
    if obj is not None:
        check_keys(sources.problems, sources.rel(name), obj, allowed)
    return obj


def library(sources):
    """The shared cast and props: every clip and sound of content/src/lib/*.json, in one file."""
    out = {"sounds": {}, "clips": {}}
    seen = {}
    for name in sources.list("lib"):
        rel = os.path.join("lib", name + ".json")
        obj = sources.read(rel)
        if obj is None:
            continue
        check_keys(sources.problems, sources.rel(rel), obj, {"sounds", "clips"})
        for key in ("sounds", "clips"):
            for item, value in obj.get(key, {}).items():
                if item in seen:
                    sources.problems.add(sources.rel(rel), f"{key}: {item} is defined in {seen[item]} already")
                    continue
                seen[item] = sources.rel(rel)
                out[key][item] = value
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


def build(tables, src_dir=SRC):
    """File name -> content, or the problems found."""
    problems = Problems()
    sources = Sources(src_dir, problems)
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
    files["captions.json"] = captions.build(tables, sources)
    files["comforts.json"] = comforts.build(tables, sources)
    lib = library(sources)
    if lib:
        files["library.json"] = lib
    inline_sfxr(files, sources)
    if not isinstance(stage, dict):
        problems.add(sources.rel("root.json"), 'needs "stage": {"width": ..., "height": ..., "fps": ..., "root": ...}')
    index = {"stage": stage, "files": list(files)}
    return {"index.json": index, **files}, problems


def write_all(files, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, obj in files.items():
        jsonout.write(os.path.join(out_dir, name), obj)


def first_difference(expected_path, got_text):
    with open(expected_path, encoding="utf-8") as f:
        old = f.read().splitlines()
    new = got_text.splitlines()
    for i, (a, b) in enumerate(zip(old, new)):
        if a != b:
            return i + 1, a, b
    n = min(len(old), len(new))
    return n + 1, old[n] if n < len(old) else "(end of file)", new[n] if n < len(new) else "(end of file)"


def check(files, data_dir):
    """Messages for every file of data_dir that the sources would not give as it stands."""
    out = []
    rel = os.path.relpath(data_dir, CHECKOUT) if os.path.abspath(data_dir).startswith(CHECKOUT) else data_dir
    for name, obj in files.items():
        path = os.path.join(data_dir, name)
        text = jsonout.dumps(obj)
        if not os.path.exists(path):
            out.append(f"{rel}/{name}: missing (the sources make it)")
            continue
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                continue
        line, old, new = first_difference(path, text)
        out.append(f"{rel}/{name}: differs from what the sources give, first at line {line}:\n"
                   f"    in the file:     {old.strip()[:200]}\n"
                   f"    from the sources: {new.strip()[:200]}")
    for name in sorted(os.listdir(data_dir)):
        if name.endswith(".json") and name not in files:
            out.append(f"{rel}/{name}: no source makes this file")
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    g = ap.add_mutually_exclusive_group(required=True)
    g.add_argument("--tables", help="the JSON the content_tables tool printed")
    g.add_argument("--tables-tool", help="the content_tables tool, run to print the tables")
    ap.add_argument("--src", default=SRC, help="the authored sources (default content/src)")
    m = ap.add_mutually_exclusive_group(required=True)
    m.add_argument("--out", help="write the content into this folder")
    m.add_argument("--check", help="compare the content with this folder, write nothing")
    args = ap.parse_args()

    tables = Tables.load(args.tables, args.tables_tool)
    files, problems = build(tables, args.src)
    if problems:
        for p in problems.items:
            print(p, file=sys.stderr)
        print(f"{len(problems.items)} problem(s) in the content sources; nothing written", file=sys.stderr)
        return 1
    if args.check:
        diffs = check(files, args.check)
        for d in diffs:
            print(d, file=sys.stderr)
        if diffs:
            print("content/data is not what content/src and the code's tables give: run "
                  "`cmake --build build --target content` and commit the result (never edit content/data "
                  "by hand)", file=sys.stderr)
            return 1
        print(f"content: {len(files)} files, each as the sources give it")
        return 0
    # Build beside the folder, then swap the files in, so a failure never leaves half a set.
    staging = tempfile.mkdtemp(prefix=".content-", dir=os.path.dirname(os.path.abspath(args.out)))
    try:
        write_all(files, staging)
        os.makedirs(args.out, exist_ok=True)
        for name in os.listdir(args.out):
            if name.endswith(".json") and name not in files:
                os.remove(os.path.join(args.out, name))
        for name in files:
            os.replace(os.path.join(staging, name), os.path.join(args.out, name))
    finally:
        shutil.rmtree(staging, ignore_errors=True)
    print(f"content: wrote {len(files)} files to {os.path.relpath(args.out)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
