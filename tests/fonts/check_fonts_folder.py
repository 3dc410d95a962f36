"""The built fonts folder: the subset icon font holds exactly the player's ligatures and
stays small, and the style sheet and the files agree."""
import os
import pathlib
import re
import unittest

from fontTools.ttLib import TTFont

FOLDER = pathlib.Path(os.environ.get("LUMIFROST_FONTS_DIR", "../../build/bin/fonts"))
ICON_FONT = FOLDER / "material-symbols-rounded-subset.woff2"
STYLESHEET = FOLDER / "lumifrost-fonts.css"
LIGATURES = {
    "play_arrow", "pause", "skip_previous", "skip_next", "shuffle", "repeat", "repeat_one",
    "menu", "close", "queue_music", "graphic_eq", "volume_down", "volume_up",
}


def subtables(font, kind):
    for lookup in font["GSUB"].table.LookupList.Lookup:
        for table in lookup.SubTable:
            table = getattr(table, "ExtSubTable", table)
            if hasattr(table, kind):
                yield table


def ligatures(font):
    """Text -> output glyph of every ligature the font holds, spelt through its cmap."""
    spelling = {glyph: chr(code) for code, glyph in font.getBestCmap().items()}
    found = {}
    for table in subtables(font, "ligatures"):
        for first, ligs in table.ligatures.items():
            for lig in ligs:
                text = "".join(spelling.get(g, f"<{g}>") for g in (first, *lig.Component))
                found[text] = lig.LigGlyph
    return found


def rules(css):
    return [(m.group(1).strip(), m.group(2)) for m in re.finditer(r"([^{}]+)\{([^}]*)\}", css)]


def declarations(body):
    return dict((k.strip(), v.strip()) for k, v in (d.split(":", 1) for d in body.split(";") if d.strip()))


class IconFont(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.font = TTFont(ICON_FONT)

    def test_holds_exactly_the_player_ligatures(self):
        self.assertEqual(set(ligatures(self.font)), LIGATURES)

    def test_each_ligature_draws_its_own_icon(self):
        glyf = self.font["glyf"]
        found = ligatures(self.font)
        shapes = {}
        for name, glyph in found.items():
            outline = glyf[glyph]
            self.assertGreater(outline.numberOfContours, 0, name)
            shapes.setdefault(glyph, []).append(name)
            self.assertEqual(self.font["hmtx"][glyph][0], self.font["head"].unitsPerEm, name)
        self.assertEqual(len(shapes), len(LIGATURES), "two names share one glyph")

    def test_is_static_woff2_at_most_20_kb(self):
        self.assertLessEqual(ICON_FONT.stat().st_size, 20 * 1024)
        self.assertEqual(ICON_FONT.read_bytes()[:4], b"wOF2")
        for table in ("fvar", "gvar", "avar", "HVAR", "STAT"):
            self.assertNotIn(table, self.font, table)
        self.assertEqual(self.font["OS/2"].usWeightClass, 400)

    def test_filled_forms_are_taken_by_the_kept_ligatures(self):
        # FILL 1 turns on the font's rclt substitution to the filled icons.
        features = {r.FeatureTag for r in self.font["GSUB"].table.FeatureList.FeatureRecord}
        self.assertIn("rclt", features)
        self.assertIn("rlig", features)
        found = ligatures(self.font)
        mapped = {}
        for table in subtables(self.font, "mapping"):
            mapped.update(table.mapping)
        self.assertIn(found["play_arrow"], mapped)
        self.assertLessEqual(set(mapped), set(found.values()))

    def test_maps_only_the_letters_names_are_typed_with(self):
        typed = {ord(c) for c in "abcdefghijklmnopqrstuvwxyz_"}
        self.assertEqual(set(self.font.getBestCmap()), typed)


class Stylesheet(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        css = re.sub(r"/\*.*?\*/", "", STYLESHEET.read_text(encoding="utf-8"), flags=re.S)
        cls.rules = rules(css)
        cls.faces = [declarations(body) for selector, body in cls.rules if selector == "@font-face"]

    def test_names_every_font_file_of_the_folder_and_no_other(self):
        named = set()
        for face in self.faces:
            for url in re.findall(r"url\(([^)]+)\)", face["src"]):
                self.assertTrue((FOLDER / url).is_file(), url)
                named.add(url)
        self.assertEqual(named, {p.name for p in FOLDER.glob("*.woff2")})

    def test_poppins_weights_in_latin_and_latin_extended(self):
        poppins = [f for f in self.faces if f["font-family"] == "'Poppins'"]
        self.assertEqual(sorted((int(f["font-weight"]), "-ext-" in f["src"]) for f in poppins),
                         sorted((w, ext) for w in (300, 400, 500, 600, 700) for ext in (False, True)))
        for face in poppins:
            self.assertRegex(face["unicode-range"], r"^U\+[0-9A-F]+(-[0-9A-F]+)?(,U\+[0-9A-F]+(-[0-9A-F]+)?)*$")
            self.assertEqual(face["font-style"], "normal")
        latin = {f["unicode-range"] for f in poppins if "-ext-" not in f["src"]}
        self.assertEqual(len(latin), 1)
        self.assertTrue(latin.pop().startswith("U+0000-00FF"))

    def test_every_face_swaps(self):
        self.assertEqual(len(self.faces), 11)
        for face in self.faces:
            self.assertEqual(face.get("font-display"), "swap", face["src"])

    def test_icon_class_rule(self):
        body = [b for s, b in self.rules if s == ".material-symbols-rounded"]
        self.assertEqual(len(body), 1)
        self.assertEqual(declarations(body[0]), {
            "font-family": "'Material Symbols Rounded'",
            "font-weight": "normal",
            "font-style": "normal",
            "font-size": "24px",
            "line-height": "1",
            "letter-spacing": "normal",
            "text-transform": "none",
            "white-space": "nowrap",
            "word-wrap": "normal",
            "direction": "ltr",
            "font-feature-settings": '"liga"',
            "-webkit-font-smoothing": "antialiased",
            "-moz-osx-font-smoothing": "grayscale",
        })


class Licences(unittest.TestCase):
    def test_both_licences_with_their_copyrights(self):
        ofl = (FOLDER / "LICENSE-Poppins.txt").read_text(encoding="utf-8")
        self.assertIn("SIL OPEN FONT LICENSE Version 1.1", ofl)
        self.assertIn("Copyright 2020 The Poppins Project Authors", ofl)
        apache = (FOLDER / "LICENSE-MaterialSymbols.txt").read_text(encoding="utf-8")
        self.assertIn("Apache License", apache)
        self.assertIn("Version 2.0, January 2004", apache)
        self.assertRegex(apache.splitlines()[0], r"Copyright \d{4} Google LLC")


if __name__ == "__main__":
    unittest.main()
