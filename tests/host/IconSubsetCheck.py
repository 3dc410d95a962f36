#!/usr/bin/python3
"""Checks the installed icon font: WOFF2, at most 20 kB, no variation axes left, and its
ligature tables spell exactly the player's fourteen icon names.

usage: IconSubsetCheck.py FONT.woff2
"""
import os
import sys

from fontTools.ttLib import TTFont

EXPECTED = {
    "play_arrow", "pause", "skip_previous", "skip_next", "shuffle", "repeat", "repeat_one",
    "menu", "close", "queue_music", "graphic_eq", "volume_down", "volume_up", "volume_off",
}


def ligatures(font):
    names = {glyph: chr(code) for code, glyph in font.getBestCmap().items()}
    spelled = {}
    for lookup in font["GSUB"].table.LookupList.Lookup:
        for table in lookup.SubTable:
            if table.LookupType == 7:
                table = table.ExtSubTable
            if getattr(table, "LookupType", None) != 4:
                continue
            for first, entries in table.ligatures.items():
                for entry in entries:
                    text = "".join(names.get(g, "?") for g in (first, *entry.Component))
                    spelled[text] = entry.LigGlyph
    return spelled


def main():
    path = sys.argv[1]
    failures = []
    size = os.path.getsize(path)
    if size > 20 * 1024:
        failures.append(f"{size} bytes, more than 20 kB")
    font = TTFont(path)
    if font.flavor != "woff2":
        failures.append(f"flavor {font.flavor}, not woff2")
    if "fvar" in font or "gvar" in font:
        failures.append("variation axes are still there")
    spelled = ligatures(font)
    for name in sorted(spelled):
        glyph = font.getGlyphSet()[spelled[name]]
        print(f"{name} -> {spelled[name]} (advance {glyph.width})")
    if set(spelled) != EXPECTED:
        failures.append(f"missing {sorted(EXPECTED - set(spelled))}, extra {sorted(set(spelled) - EXPECTED)}")
    print(f"{path}: {size} bytes, {len(font.getGlyphOrder())} glyphs")
    if failures:
        sys.exit("FAILED: " + "; ".join(failures))


if __name__ == "__main__":
    main()
