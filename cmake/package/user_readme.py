#!/usr/bin/env python3
"""Makes the release's README.txt from README.md: the user's part only (what
Orvane does, installing and running it, backups, the ignore list, the report
tool) as plain text with CRLF line ends: no Markdown marks, no images, links
as their text, tables as aligned columns, code blocks indented.

    user_readme.py README.md README.txt

Every second-level section of README.md must be named in USER_SECTIONS or in
DEVELOPER_SECTIONS below, so that a new one is placed on purpose: an unknown
one stops the build with a message (exit status 1).
"""

import re
import sys
import textwrap

USER_SECTIONS = ["Languages", "Download and run", "Backups", "Ignore list", "The report tool"]
DEVELOPER_SECTIONS = ["Two commands", "Benchmarks", "Layout"]
WIDTH = 79


def inline(text):
    """A line's Markdown marks taken out."""
    text = re.sub(r"!\[[^\]]*\]\([^)]*\)", "", text)  # images
    text = re.sub(r"\[([^\]]+)\]\((https?://[^)]+)\)", r"\1 (\2)", text)
    text = re.sub(r"\[([^\]]+)\]\([^)]*\)", r"\1", text)  # anchors, files of the repository
    text = text.replace("**", "")  # bold, also where it spans lines
    text = text.replace("`", "")
    return text


def table(rows):
    """Markdown table rows as aligned columns under an underlined header."""
    cells = [[inline(cell.strip()) for cell in row.strip().strip("|").split("|")] for row in rows]
    cells = [row for row in cells if not all(re.fullmatch(r":?-+:?", cell) for cell in row)]
    widths = [max(len(row[i]) for row in cells if i < len(row)) for i in range(len(cells[0]))]
    # The last column is wrapped so that a line fits WIDTH columns.
    indent = sum(widths[:-1]) + 2 * (len(widths) - 1)
    widths[-1] = max(20, min(widths[-1], WIDTH - indent))
    lines = []
    for number, row in enumerate(cells):
        last = textwrap.wrap(row[-1], widths[-1]) or [""]
        lines.append("  ".join([cell.ljust(widths[i]) for i, cell in enumerate(row[:-1])] +
                               [last[0]]).rstrip())
        lines.extend(" " * indent + more for more in last[1:])
        if number == 0:
            lines.append("  ".join("-" * width for width in widths))
    return lines


def convert(markdown):
    out = []
    keep = True  # the text before the first section is what Orvane does
    code = False
    rows = []
    for line in markdown.split("\n"):
        if rows and not line.startswith("|"):
            out.extend(table(rows))
            rows = []
        if line.startswith("```"):
            if keep:
                code = not code
            continue
        if code:
            if keep:
                out.append(("    " + line).rstrip())
            continue
        heading = re.match(r"(#+) (.*)", line)
        if heading and len(heading.group(1)) == 2:
            title = heading.group(2).strip()
            if title in USER_SECTIONS:
                keep = True
            elif title in DEVELOPER_SECTIONS:
                keep = False
            else:
                raise ValueError(f"README.md's section \"{title}\" is in neither list of "
                                 f"{__file__}: add it to USER_SECTIONS or DEVELOPER_SECTIONS")
        if not keep:
            continue
        if heading:
            title = inline(heading.group(2).strip())
            out.append(title)
            out.append(("=" if len(heading.group(1)) <= 2 else "-") * len(title))
        elif line.startswith("|"):
            rows.append(line)
        elif re.fullmatch(r"\s*!\[[^\]]*\]\([^)]*\)\s*", line):
            continue  # an image alone on its line, with the blank line after it
        else:
            out.append(inline(line).rstrip())
    if rows:
        out.extend(table(rows))
    # One blank line at most between paragraphs, none at the end.
    text = re.sub(r"\n{3,}", "\n\n", "\n".join(out)).strip("\n") + "\n"
    return text.replace("\n", "\r\n")


def main():
    if len(sys.argv) != 3:
        print("usage: user_readme.py README.md README.txt", file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as source:
        markdown = source.read()
    try:
        text = convert(markdown)
    except ValueError as error:
        print(f"user_readme.py: {error}", file=sys.stderr)
        return 1
    with open(sys.argv[2], "w", encoding="utf-8", newline="") as target:
        target.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
