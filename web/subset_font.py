#!/usr/bin/python3
"""Cuts the game's font down to the characters its texts use, for the browser build.

    subset_font.py FONT OUT --texts DIR... [--names FILE]

Every character of every source file under the given directories (the game's texts are all
in its code) is kept, with printable ASCII, the kana and the Japanese punctuation, so that a
number, a name or a line built at run time still has its glyphs. The full IPAGothic is 6 MB;
the cut is a few hundred KB.

IPAGothic is under the IPA Font License v1.0. A derived font may be distributed under that
licence with a name that is neither the original's nor contains it, with the licence and
with a way to go back to the original; so the cut is renamed "Mikiri Gothic Cut" and the
build ships the licence and a note beside it (see web/fonts/README.txt).
"""

import argparse
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE_SUFFIXES = {".cpp", ".h", ".hpp", ".json", ".txt", ".md"}

# Always kept: printable ASCII, the ideographic space and punctuation, hiragana, katakana,
# the full-width forms and a few signs a text may be built with.
ALWAYS = (
    list(range(0x20, 0x7F))
    + list(range(0x3000, 0x3040))
    + list(range(0x3040, 0x30A0))
    + list(range(0x30A0, 0x3100))
    + list(range(0xFF01, 0xFF9F))
    + [0x00D7, 0x00F7, 0x2026, 0x2015, 0x2014, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606,
       0x25B2, 0x25BC, 0x25CB, 0x25CF, 0x266A]
)

FAMILY = "Mikiri Gothic Cut"
POSTSCRIPT = "MikiriGothicCut"


def characters_of(dirs):
    chars = set(ALWAYS)
    files = 0
    for top in dirs:
        for root, _, names in os.walk(top):
            for name in sorted(names):
                if os.path.splitext(name)[1] not in SOURCE_SUFFIXES:
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                files += 1
                chars.update(ord(c) for c in text if ord(c) >= 0x20 and c != "\ufffd")
    return chars, files


def rename(font):
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 16):
            record.string = FAMILY
        elif record.nameID in (2, 17):
            record.string = "Regular"
        elif record.nameID == 3:
            record.string = POSTSCRIPT + "-Regular"
        elif record.nameID == 4:
            record.string = FAMILY
        elif record.nameID == 6:
            record.string = POSTSCRIPT
    names.names = [r for r in names.names if r.nameID not in (18, 21, 22)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("font")
    parser.add_argument("out")
    parser.add_argument("--texts", nargs="+", required=True, metavar="DIR")
    args = parser.parse_args()

    chars, files = characters_of(args.texts)
    if files == 0:
        sys.exit("subset_font: no source files under " + " ".join(args.texts))
    font = TTFont(args.font, fontNumber=0)
    cmap = font.getBestCmap()
    missing = sorted(c for c in chars if c not in cmap and c >= 0x80 and c not in ALWAYS)
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    options.layout_features = []  # drawn without a shaper: only the cmap and outlines matter
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(c for c in chars if c in cmap))
    subsetter.subset(font)
    rename(font)
    tmp = args.out + ".tmp"
    font.save(tmp)
    os.replace(tmp, args.out)
    kept = len(font.getBestCmap())
    print(f"subset_font: {kept} characters from {files} files, {os.path.getsize(args.out)} bytes"
          + (f"; not in the font: {''.join(map(chr, missing))}" if missing else ""))


if __name__ == "__main__":
    main()
