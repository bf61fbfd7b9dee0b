#!/usr/bin/python3
"""Checks the translation catalogue (i18n/po).

    check_translations.py --tables-tool build/content_tables complete   # every text in every language
    check_translations.py --tables-tool build/content_tables msgfmt     # msgfmt --check on every PO file

`complete` lists, language by language, every text that is untranslated or fuzzy (a text whose
English changed since it was translated), and every language of the game that has no PO file;
`msgfmt` runs gettext's own checks (format, header, plural forms) on each file. Either exits 1
when it finds something."""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import i18n  # noqa: E402
from tables import Tables  # noqa: E402

PO = os.path.join(os.path.dirname(os.path.dirname(HERE)), "i18n", "po")


def complete(languages, po_dir):
    problems = []
    catalogues = i18n.load(po_dir, languages)
    for lang in languages:
        if lang not in catalogues:
            problems.append(f"{lang}: no catalogue i18n/po/{lang}.po (run `cmake --build build --target content`)")
            continue
        for kind, msgid in i18n.missing(catalogues[lang]):
            problems.append(f"{lang}: {kind}: msgid {msgid!r}")
    return problems


def msgfmt(languages, po_dir):
    problems = []
    for lang in languages:
        path = i18n.po_path(po_dir, lang)
        if not os.path.exists(path):
            problems.append(f"{lang}: no catalogue {os.path.relpath(path)}")
            continue
        r = subprocess.run(["msgfmt", "--check", "-o", os.devnull, path], capture_output=True, text=True)
        if r.returncode != 0 or r.stderr.strip():
            problems.append(f"{lang}: msgfmt --check:\n{r.stderr.rstrip()}")
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    g = ap.add_mutually_exclusive_group(required=True)
    g.add_argument("--tables", help="the JSON the content_tables tool printed")
    g.add_argument("--tables-tool", help="the content_tables tool, run to print the tables")
    ap.add_argument("--po", default=PO, help="the catalogue (default i18n/po)")
    ap.add_argument("check", choices=["complete", "msgfmt"])
    args = ap.parse_args()
    languages = Tables.load(args.tables, args.tables_tool).languages[1:]  # English is the source
    problems = complete(languages, args.po) if args.check == "complete" else msgfmt(languages, args.po)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        if args.check == "complete":
            print(f"{len(problems)} text(s) to translate: open i18n/po/<language>.po in a PO editor "
                  "(content/README.md, Translating)", file=sys.stderr)
        return 1
    print(f"translations: {len(languages)} languages, {args.check}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
