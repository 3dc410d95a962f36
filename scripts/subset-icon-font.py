#!/usr/bin/env python3
"""Makes the player's own icon font: Material Symbols Rounded pinned at the axes the
page asks for and cut down to the ligatures the player shows, as WOFF2.

    subset-icon-font.py VARIABLE_FONT OUTPUT.woff2
"""
import string
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

# Every icon name the player's markup and script put into an icon element.
LIGATURES = [
    "play_arrow", "pause", "skip_previous", "skip_next", "shuffle", "repeat", "repeat_one",
    "menu", "close", "queue_music", "graphic_eq", "volume_down", "volume_up",
]
AXES = {"opsz": 24, "wght": 400, "FILL": 1, "GRAD": 0}
# The letters the names are typed with.
INPUT_CHARACTERS = string.ascii_lowercase + "_"


def ligature_tables(font):
    for lookup in font["GSUB"].table.LookupList.Lookup:
        for table in lookup.SubTable:
            table = getattr(table, "ExtSubTable", table)
            if hasattr(table, "ligatures"):
                yield table


def keep_only_ligatures(font, names):
    """Drops every ligature but those spelling `names`. Icons share glyphs ("close" and
    "clear"), so cutting by glyph alone would keep names the player never shows."""
    cmap = font.getBestCmap()
    wanted = {tuple(cmap[ord(c)] for c in name): name for name in names}
    found = set()
    for table in ligature_tables(font):
        for first in list(table.ligatures):
            kept = [lig for lig in table.ligatures[first] if (first, *lig.Component) in wanted]
            found.update(wanted[(first, *lig.Component)] for lig in kept)
            if kept:
                table.ligatures[first] = kept
            else:
                del table.ligatures[first]
    missing = [name for name in names if name not in found]
    if missing:
        raise SystemExit(f"subset-icon-font: the font has no ligature for {', '.join(missing)}")


def main(source, target):
    # The source's own date stays, so the same package always gives the same file.
    font = TTFont(source, recalcTimestamp=False)
    # Pinning every axis leaves a static font; FILL=1 turns on the feature variation
    # that swaps each icon for its filled form.
    font = instancer.instantiateVariableFont(font, AXES)
    keep_only_ligatures(font, LIGATURES)
    # Only the letters are mapped; the icons are reached through the ligatures alone.
    for table in font["cmap"].tables:
        table.cmap = {u: g for u, g in table.cmap.items() if chr(u) in INPUT_CHARACTERS}

    options = subset.Options()
    options.flavor = "woff2"
    # The closure over the letters brings in the kept ligatures' icons and, through
    # rclt, their filled forms.
    options.layout_features = ["rlig", "liga", "rclt"]
    options.drop_tables += ["STAT"]
    options.notdef_outline = True
    options.hinting = False
    options.desubroutinize = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in INPUT_CHARACTERS])
    subsetter.subset(font)
    font.flavor = "woff2"
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__.strip())
    main(sys.argv[1], sys.argv[2])
