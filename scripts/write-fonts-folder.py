#!/usr/bin/env python3
"""Writes the style sheet and the licence files of the self-hosted fonts folder.

    write-fonts-folder.py --poppins DIR --symbols DIR --icon-font NAME --output DIR

--poppins is the @fontsource/poppins package, --symbols the material-symbols package,
--icon-font the file name of the subset icon font inside the output folder. The Poppins
files themselves are copied by the build; the rules here name them as the package does.
"""
import argparse
import pathlib

from fontTools.ttLib import TTFont
import json

WEIGHTS = [300, 400, 500, 600, 700]
# Latin Extended first, as the font service orders them: the later rule wins where
# the ranges overlap, and Latin is the one that should.
SUBSETS = ["latin-ext", "latin"]

ICON_CLASS = """.material-symbols-rounded {
  font-family: 'Material Symbols Rounded';
  font-weight: normal;
  font-style: normal;
  font-size: 24px;
  line-height: 1;
  letter-spacing: normal;
  text-transform: none;
  white-space: nowrap;
  word-wrap: normal;
  direction: ltr;
  font-feature-settings: "liga";
  -webkit-font-smoothing: antialiased;
  -moz-osx-font-smoothing: grayscale;
}
"""


def poppins_file(subset, weight):
    return f"poppins-{subset}-{weight}-normal.woff2"


def unicode_ranges(package):
    """subset -> the range the package gives the subset's files."""
    ranges = json.loads((package / "unicode.json").read_text(encoding="utf-8"))
    missing = [subset for subset in SUBSETS if subset not in ranges]
    if missing:
        raise SystemExit(f"write-fonts-folder: unicode.json has no range for {', '.join(missing)}")
    return ranges


def stylesheet(poppins, icon_font):
    ranges = unicode_ranges(poppins)
    rules = ["/* Poppins (SIL Open Font License 1.1, LICENSE-Poppins.txt) and Material Symbols Rounded\n"
             "   (Apache License 2.0, LICENSE-MaterialSymbols.txt), served from this folder. */\n"]
    for weight in WEIGHTS:
        for subset in SUBSETS:
            rules.append(f"""@font-face {{
  font-family: 'Poppins';
  font-style: normal;
  font-weight: {weight};
  font-display: swap;
  src: url({poppins_file(subset, weight)}) format('woff2');
  unicode-range: {ranges[subset]};
}}
""")
    rules.append(f"""@font-face {{
  font-family: 'Material Symbols Rounded';
  font-style: normal;
  font-weight: 400;
  font-display: swap;
  src: url({icon_font}) format('woff2');
}}
""")
    rules.append(ICON_CLASS)
    return "\n".join(rules)


def symbols_licence(symbols, icon_font):
    # The package's licence is the bare Apache text; the copyright is the font's own
    # (name ID 0), and the licence asks that a changed file say it was changed.
    font = TTFont(symbols / "material-symbols-rounded.woff2", lazy=True)
    copyright_line = font["name"].getDebugName(0) or "Copyright Google LLC."
    notice = (f"{icon_font}: Material Symbols Rounded. {copyright_line}\n"
              "Changed from the material-symbols package's variable font: pinned at optical size 24,\n"
              "weight 400, fill 1, grade 0 and cut down to the ligatures the player shows.\n"
              "Licensed under the Apache License, Version 2.0, whose text follows.\n\n")
    return notice + (symbols / "LICENSE").read_text(encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--poppins", type=pathlib.Path, required=True)
    parser.add_argument("--symbols", type=pathlib.Path, required=True)
    parser.add_argument("--icon-font", required=True)
    parser.add_argument("--output", type=pathlib.Path, required=True)
    args = parser.parse_args()
    args.output.mkdir(parents=True, exist_ok=True)
    (args.output / "lumifrost-fonts.css").write_text(stylesheet(args.poppins, args.icon_font), encoding="utf-8")
    (args.output / "LICENSE-Poppins.txt").write_text((args.poppins / "LICENSE").read_text(encoding="utf-8"),
                                                     encoding="utf-8")
    (args.output / "LICENSE-MaterialSymbols.txt").write_text(symbols_licence(args.symbols, args.icon_font),
                                                             encoding="utf-8")


if __name__ == "__main__":
    main()
