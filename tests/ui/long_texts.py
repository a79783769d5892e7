#!/usr/bin/env python3
"""Writes a string table in a made-up language whose every text is half as
long again as its English one (the English text, a space, then its first
half again, without access keys or placeholders), for the layout tests: a
window must make room for texts longer than English wherever a translation
has them.

usage: long_texts.py texts.rc long_texts.rc
"""
import re
import sys

# The pseudo-locale's language id (qps-ploc), which no translation takes.
LANGUAGE = "LANGUAGE 0x101, 0x01"
ENTRY = re.compile(r'^\s*(IDS_\w+(?:\s*\+\s*\d+)?)\s+"((?:[^"]|"")*)"\s*$')


def longer(text):
    plain = re.sub(r"&(.)", r"\1", text.replace('""', '"'))
    plain = re.sub(r"%[0-9%]", "", plain)
    extra = plain[: max(2, (len(plain) + 1) // 2)].strip()
    return text + (" " + extra.replace('"', '""') if extra else "")


def main(source, target):
    entries = []
    in_english = False
    with open(source, encoding="utf-8") as rc:
        for line in rc:
            if line.startswith("LANGUAGE"):
                in_english = "LANG_NEUTRAL" in line
            elif in_english and line.strip() == "END":
                break
            elif in_english and (m := ENTRY.match(line)):
                entries.append((m.group(1), m.group(2)))
    if not entries:
        sys.exit(f"{source}: no English texts")
    with open(target, "w", encoding="utf-8") as out:
        out.write("// Made by long_texts.py from texts.rc.\n#pragma code_page(65001)\n")
        out.write('#include <winnt.h>\n#include "ui/TextIds.h"\n\n')
        out.write(f"{LANGUAGE}\nSTRINGTABLE\nBEGIN\n")
        for name, text in entries:
            out.write(f'  {name} "{longer(text)}"\n')
        out.write("END\n")


if __name__ == "__main__":
    main(*sys.argv[1:3])
