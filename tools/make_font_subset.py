#!/usr/bin/python3
"""Makes the game's font: the subset of a CJK font holding every character the game shows.

usage: make_font_subset.py SOURCE_FONT OUTPUT_TTF FOLDER...

Every non-ASCII character in the folders' sources and level files is kept (string literals and
the odd comment alike: a few spare glyphs cost little), with printable ASCII and the common
full-width punctuation, so no text in the game can miss a glyph. The build passes every folder
that draws texts of its own: the engine (the stand-in advertisement), the game, its content and
the executables.
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

EXTENSIONS = (".cpp", ".h", ".json", ".txt")
EXTRA = "，。！？：；、（）《》“”‘’…—·～「」【】０１２３４５６７８９"


def characters(folders):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update(EXTRA)
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in names:
                if not name.endswith(EXTENSIONS):
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(ch for ch in f.read() if ord(ch) > 0x7F and ch.isprintable())
    return chars


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    source, output, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    chars = characters(folders)
    font = TTFont(source, fontNumber=0)
    options = subset.Options()
    options.layout_features = []
    options.hinting = False
    options.notdef_outline = True
    sub = subset.Subsetter(options)
    sub.populate(unicodes=[ord(c) for c in chars])
    sub.subset(font)
    # Installable embedding: both of the font's licences (Apache 2.0, or GPL 3 with the font
    # embedding exception, which the subset keeps) let it be modified and embedded freely.
    font["OS/2"].fsType = 0
    os.makedirs(os.path.dirname(output), exist_ok=True)
    tmp = output + ".tmp"
    font.save(tmp)
    os.replace(tmp, output)
    print("font subset: %d characters -> %s" % (len(chars), output))
    return 0


if __name__ == "__main__":
    sys.exit(main())
