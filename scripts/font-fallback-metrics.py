#!/usr/bin/env python3
"""Prints the metric overrides that make a local Arial (or its metric twin Liberation Sans)
take the room Poppins takes, one line per Poppins weight, in the form host/LocalFonts.cpp keeps:

    WEIGHT LOCAL-FACE SIZE-ADJUST ASCENT DESCENT LINE-GAP      (percentages)

size-adjust is the ratio of the two fonts' average advance over English text (letters weighted
by their frequency, the space included), so a line of text is as wide in either font. The
vertical overrides put Poppins's ascent, descent and line gap (its typo metrics, which it asks
browsers to use) on the adjusted fallback, so lines stand at the same height and baseline.

Usage: font-fallback-metrics.py POPPINS_FILES_DIR LIBERATION_DIR [--check host/LocalFonts.cpp]
  e.g. node_modules/@fontsource/poppins/files /usr/share/fonts/truetype/liberation
With --check it prints nothing and fails unless the table in that file holds these figures.
"""
import os
import re
import sys

from fontTools.ttLib import TTFont

# Relative frequency of the letters in English text, with the space between words.
FREQUENCIES = {
    ' ': 18.3, 'e': 10.3, 't': 7.5, 'a': 6.5, 'o': 6.2, 'n': 5.7, 'i': 5.7, 's': 5.3, 'r': 5.0,
    'h': 5.0, 'l': 3.3, 'd': 3.3, 'u': 2.3, 'c': 2.2, 'm': 2.0, 'f': 2.0, 'w': 1.7, 'g': 1.6,
    'p': 1.5, 'y': 1.4, 'b': 1.3, 'v': 0.8, 'k': 0.6, 'x': 0.1, 'j': 0.1, 'q': 0.1, 'z': 0.1,
}


def average_advance(font):
    """Frequency-weighted advance width of the letters, in em."""
    cmap = font.getBestCmap()
    metrics = font['hmtx'].metrics
    total = sum(FREQUENCIES.values())
    width = sum(metrics[cmap[ord(c)]][0] * weight for c, weight in FREQUENCIES.items())
    return width / total / font['head'].unitsPerEm


def vertical(font):
    os2 = font['OS/2']
    if os2.fsSelection & (1 << 7):  # USE_TYPO_METRICS
        return os2.sTypoAscender, -os2.sTypoDescender, os2.sTypoLineGap
    hhea = font['hhea']
    return hhea.ascent, -hhea.descent, hhea.lineGap


def figures(poppins_dir, liberation_dir):
    fallbacks = {
        'regular': TTFont(os.path.join(liberation_dir, 'LiberationSans-Regular.ttf')),
        'bold': TTFont(os.path.join(liberation_dir, 'LiberationSans-Bold.ttf')),
    }
    for weight in (300, 400, 500, 600, 700):
        poppins = TTFont(os.path.join(poppins_dir, f'poppins-latin-{weight}-normal.woff2'))
        face = 'bold' if weight >= 600 else 'regular'
        adjust = average_advance(poppins) / average_advance(fallbacks[face])
        em = poppins['head'].unitsPerEm * adjust
        ascent, descent, gap = vertical(poppins)
        yield (f'{weight} {face} {adjust * 100:.2f} {ascent / em * 100:.2f} {descent / em * 100:.2f} '
               f'{gap / em * 100:.2f}')


def table(source):
    """The lines of the stand-in table of host/LocalFonts.cpp, in the form printed here."""
    text = open(source, encoding='utf-8').read()
    row = re.compile(r'\{(\d+), (true|false), "([\d.]+)%", "([\d.]+)%", "([\d.]+)%", "([\d.]+)%"\}')
    return [f'{w} {"bold" if b == "true" else "regular"} {a} {c} {d} {g}' for w, b, a, c, d, g in row.findall(text)]


def main():
    poppins_dir, liberation_dir = sys.argv[1:3]
    computed = list(figures(poppins_dir, liberation_dir))
    if sys.argv[3:4] == ['--check']:
        kept = table(sys.argv[4])
        if kept != computed:
            sys.exit('the stand-in table of %s is out of date:\n  kept:     %s\n  computed: %s'
                     % (sys.argv[4], '\n            '.join(kept), '\n            '.join(computed)))
        return
    print('\n'.join(computed))


if __name__ == '__main__':
    main()
