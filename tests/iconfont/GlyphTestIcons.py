#!/usr/bin/python3
"""Writes GlyphTestIcons.ttf beside this script: a small TrueType icon font with
known outlines for the glyph-outline tests. 1024 units per em, so design units are
the pixels of a 1024 pixel em.

  U+E900  house: a pentagon of straight lines
  U+F100  triangle (the glyph drawn when a name is not in the map)
  U+E901  rectangle 200 x 300 (narrow: centred)
  U+E902  rectangle 1100 x 300 (wider than the box: not moved)
  U+E903  rectangle 1024 x 200 (exactly the box: not moved)
  U+E904  one quadratic arch: on (0,0), off (400,800), on (800,0)
  U+E905  two quadratic controls in a row: on (0,0), off (200,400), off (600,400), on (800,0)
  U+0020  space: no outline
"""
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def polygon(points):
    pen = TTGlyphPen(None)
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()
    return pen.glyph()


def rect(w, h):
    return polygon([(0, 0), (0, h), (w, h), (w, 0)])


def quad(*controls_and_end):
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.qCurveTo(*controls_and_end)
    pen.closePath()
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


glyphs = {
    ".notdef": (empty(), 512),
    "space": (empty(), 300),
    "house": (polygon([(112, 0), (112, 600), (512, 900), (912, 600), (912, 0)]), 1024),
    "triangle": (polygon([(100, 0), (512, 700), (924, 0)]), 1024),
    "narrow": (rect(200, 300), 200),
    "wide": (rect(1100, 300), 1100),
    "full": (rect(1024, 200), 1024),
    "arch": (quad((400, 800), (800, 0)), 800),
    "wave": (quad((200, 400), (600, 400), (800, 0)), 800),
}
cmap = {0x20: "space", 0xE900: "house", 0xF100: "triangle", 0xE901: "narrow", 0xE902: "wide",
        0xE903: "full", 0xE904: "arch", 0xE905: "wave"}

order = list(glyphs)
fb = FontBuilder(1024, isTTF=True)
# Fixed dates keep the file the same from one run to the next.
fb.font.recalcTimestamp = False
fb.setupGlyphOrder(order)
fb.setupCharacterMap(cmap)
fb.setupGlyf({name: g for name, (g, _) in glyphs.items()})
metrics = {}
for name, (g, advance) in glyphs.items():
    g.recalcBounds(fb.font["glyf"])
    metrics[name] = (advance, getattr(g, "xMin", 0))
fb.setupHorizontalMetrics(metrics)
fb.setupHorizontalHeader(ascent=900, descent=-124)
fb.setupNameTable({"familyName": "Lumifrost Test Icons", "styleName": "Regular"})
fb.setupOS2(sTypoAscender=900, sTypoDescender=-124, usWinAscent=900, usWinDescent=124)
fb.setupPost()
fb.updateHead(created=0, modified=0)
fb.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "GlyphTestIcons.ttf"))
