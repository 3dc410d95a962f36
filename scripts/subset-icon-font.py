#!/usr/bin/python3
"""Makes the player's icon font: Material Symbols Rounded at optical size 24, weight 400,
fill 1, grade 0, holding only the ligatures the player uses, as WOFF2.

usage: subset-icon-font.py SOURCE.woff2 OUTPUT.woff2
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

# The icon names that the player's markup and script write.
LIGATURES = [
    "play_arrow", "pause", "skip_previous", "skip_next", "shuffle", "repeat", "repeat_one",
    "menu", "close", "queue_music", "graphic_eq", "volume_down", "volume_up", "volume_off",
]
AXES = {"opsz": 24, "wght": 400, "FILL": 1, "GRAD": 0}
FEATURES = ["rlig", "liga", "rclt", "calt", "ccmp"]


def ligature_glyphs(font):
    """Glyph name of each wanted ligature, read from the font's own ligature tables."""
    cmap = font.getBestCmap()
    wanted = {tuple(cmap[ord(c)] for c in name): name for name in LIGATURES}
    found = {}
    for lookup in font["GSUB"].table.LookupList.Lookup:
        for table in lookup.SubTable:
            if table.LookupType == 7:  # extension: the real subtable is inside
                table = table.ExtSubTable
            if getattr(table, "LookupType", None) != 4:
                continue
            for first, ligatures in table.ligatures.items():
                for ligature in ligatures:
                    key = (first, *ligature.Component)
                    if key in wanted:
                        found[wanted[key]] = ligature.LigGlyph
    missing = sorted(set(LIGATURES) - set(found))
    if missing:
        sys.exit("subset-icon-font: the font has no ligature for " + ", ".join(missing))
    return found


def drop_other_ligatures(font):
    """Removes ligatures made of kept letters that spell other names ("clear" for "close")."""
    names = {glyph: chr(code) for code, glyph in font.getBestCmap().items()}
    for lookup in font["GSUB"].table.LookupList.Lookup:
        for table in lookup.SubTable:
            if table.LookupType == 7:
                table = table.ExtSubTable
            if getattr(table, "LookupType", None) != 4:
                continue
            for first in list(table.ligatures):
                kept = [entry for entry in table.ligatures[first]
                        if "".join(names.get(g, "?") for g in (first, *entry.Component)) in LIGATURES]
                if kept:
                    table.ligatures[first] = kept
                else:
                    del table.ligatures[first]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, output = sys.argv[1:]
    font = TTFont(source)
    glyphs = ligature_glyphs(font)
    letters = sorted({c for name in LIGATURES for c in name})

    # Subset first (cheap), so that instancing works on a handful of glyphs.
    options = subset.Options()
    options.layout_features = FEATURES
    # Without closure only the named glyphs stay, and a ligature survives only when its
    # components and its result all did: exactly the wanted ones.
    options.layout_closure = False
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.drop_tables += ["DSIG"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(glyphs=sorted(glyphs.values()), text="".join(letters))
    subsetter.subset(font)
    drop_other_ligatures(font)

    font = instancer.instantiateVariableFont(font, AXES)
    font.flavor = "woff2"
    font.save(output)


if __name__ == "__main__":
    main()
