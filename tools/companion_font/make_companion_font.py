#!/usr/bin/python3
# Makes the show's companion font: Yanone Kaffeesatz Bold from Debian, its
# outlines turned into TrueType quadratics and its family renamed "CyrillicRibbon".
"""Usage: make_companion_font.py SOURCE.otf DEBIAN_COPYRIGHT OUT.ttf OUT_LICENCE.txt

The slides need a bold condensed face with Cyrillic: the credits put a
20-character line at 120 px from x = 170, which only a condensed face keeps
inside the picture. The file is named like a TrueType font, so it carries
TrueType (glyf) outlines rather than the CFF ones of the Debian file. The
OFL asks a modified copy to drop the original name, hence the new family.
The output is byte-for-byte the same on every run (no timestamps).
"""
import sys

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

FAMILY = "CyrillicRibbon"
# Largest distance, in font units, between a cubic and its quadratic copy:
# a thousandth of the em, far below a pixel at the sizes the show uses.
MAX_ERROR_UNITS = 1.0
FIXED_TIMESTAMP = 0


def to_truetype_outlines(font):
    glyph_order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyf = newTable("glyf")
    glyf.glyphOrder = glyph_order
    glyf.glyphs = {}
    for name in glyph_order:
        pen = TTGlyphPen(glyph_set)
        # CFF contours run counter-clockwise, TrueType ones clockwise.
        glyph_set[name].draw(Cu2QuPen(pen, MAX_ERROR_UNITS, reverse_direction=True))
        glyf.glyphs[name] = pen.glyph()
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    font["glyf"] = glyf
    font["loca"] = newTable("loca")
    maxp = font["maxp"]
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
                  "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions",
                  "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    maxp.maxComponentDepth = 0
    font["head"].glyphDataFormat = 0
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = glyph_order
    font.sfntVersion = "\x00\x01\x00\x00"


def rename(font):
    names = font["name"]
    keep = {0, 7, 8, 9, 11, 12, 13, 14}  # copyright, trademark, people, licence
    names.names = [n for n in names.names if n.nameID in keep]
    for platform, encoding, language in ((3, 1, 0x409), (1, 0, 0)):
        for name_id, text in ((1, FAMILY), (2, "Bold"), (3, FAMILY + "-Bold;derived"),
                              (4, FAMILY + " Bold"), (6, FAMILY + "-Bold"),
                              (16, FAMILY), (17, "Bold")):
            names.setName(text, name_id, platform, encoding, language)
    # Usable by GDI as a bold face of its own family.
    font["OS/2"].usWeightClass = 700
    if "CFF " in font:
        font["CFF "].cff.fontNames = [FAMILY + "-Bold"]


def licence_text(debian_copyright):
    with open(debian_copyright, encoding="utf-8") as f:
        lines = f.read().split("\n")
    holders, ofl, section = [], [], None
    for line in lines:
        if line.startswith("Files:"):
            section = "files-star" if line.strip() == "Files: *" else "other"
        elif line.startswith("License: OFL-1.1") and section != "files-star":
            section = "ofl"
            continue
        elif line.startswith("License:") or line.startswith("Files-Excluded"):
            if section != "files-star":
                section = None
        if section == "files-star" and (line.startswith("Copyright:") or line.startswith(" ")):
            holders.append(line.replace("Copyright:", "").strip())
        elif section == "ofl" and line.startswith(" "):
            body = line[1:]
            ofl.append("" if body == "." else body)
    head = [
        "CYRN____.TTF (family \"%s\") is a modified version of Yanone Kaffeesatz Bold," % FAMILY,
        "taken from Debian's fonts-yanone-kaffeesatz package: outlines converted",
        "to TrueType and the family renamed. It is distributed under the",
        "SIL Open Font License 1.1, reproduced below.",
        "",
        "Copyright of the original font:",
    ] + ["  " + h for h in holders if h] + [""]
    return "\n".join(head + ofl).rstrip("\n") + "\n"


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    source, debian_copyright, out_font, out_licence = argv[1:]
    font = TTFont(source)
    to_truetype_outlines(font)
    rename(font)
    font["head"].created = FIXED_TIMESTAMP
    font["head"].modified = FIXED_TIMESTAMP
    font.recalcTimestamp = False
    font.save(out_font)
    with open(out_licence, "w", encoding="utf-8", newline="\n") as f:
        f.write(licence_text(debian_copyright))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
