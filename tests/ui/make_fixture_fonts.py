#!/usr/bin/python3
"""Writes the small fonts the font-list tests install into fontconfig's
application set: a symbol-encoded TrueType face, a CFF (PostScript-outline)
face and a plain TrueType face whose name begins with "Arial"."""
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4

out = sys.argv[1] if len(sys.argv) > 1 else "."

def box(pen):
    pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0)); pen.closePath()

def truetype(family, path, symbol):
    fb = FontBuilder(1000, isTTF=True)
    names = [".notdef", "A"]
    fb.setupGlyphOrder(names)
    codes = {0xF041: "A"} if symbol else {0x41: "A"}
    fb.setupCharacterMap(codes)
    glyphs = {}
    for n in names:
        pen = TTGlyphPen(None); box(pen); glyphs[n] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (600, 100) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    if symbol:
        # Only a (3,0) Microsoft Symbol cmap, as symbol fonts carry.
        table = fb.font["cmap"]
        sub = cmap_format_4(4)
        sub.platformID, sub.platEncID, sub.language, sub.cmap = 3, 0, 0, dict(codes)
        table.tables = [sub]
    fb.save(path)

def cff(family, path):
    fb = FontBuilder(1000, isTTF=False)
    names = [".notdef", "A"]
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0x41: "A"})
    charstrings = {}
    for n in names:
        pen = T2CharStringPen(600, None); box(pen); charstrings[n] = pen.getCharString()
    fb.setupCFF(family.replace(" ", ""), {"FullName": family}, charstrings, {})
    fb.setupHorizontalMetrics({n: (600, 100) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(path)

truetype("Lumifrost Symbol Test", f"{out}/LumifrostSymbolTest.ttf", True)
truetype("Arial Lumifrost Test", f"{out}/ArialLumifrostTest.ttf", False)
cff("Lumifrost Cff Test", f"{out}/LumifrostCffTest.otf")
