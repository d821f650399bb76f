"""Writes the Unicode character names of a range of code points, one "XXXX NAME" line each, after a
first line with the version of the Unicode data. Unassigned code points are left out.

    unicode_names.py FIRST LAST OUTPUT      (code points in hexadecimal)
"""
import sys
import unicodedata

first, last, output = int(sys.argv[1], 16), int(sys.argv[2], 16), sys.argv[3]
with open(output, "w", encoding="utf-8") as out:
    out.write("unicode %s\n" % unicodedata.unidata_version)
    for code in range(first, last + 1):
        name = unicodedata.name(chr(code), "")
        if name:
            out.write("%X %s\n" % (code, name))
