#!/usr/bin/env python3
"""Every relative link of the Markdown documents resolves: the file exists and, for a link with
#anchor, the target has a heading of that anchor, made as GitHub makes them.
    docLinks.py SOURCE_ROOT"""
import re
import sys
from pathlib import Path

root = Path(sys.argv[1]).resolve()
documents = [root / "README.md", *sorted((root / "docs").glob("*.md"))]
link = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
fence = re.compile(r"^\s*```")


def prose(path):
    """The lines outside fenced code blocks."""
    inside = False
    for line in path.read_text(encoding="utf-8").splitlines():
        if fence.match(line):
            inside = not inside
        elif not inside:
            yield line


def anchors(path):
    """GitHub's anchors: lower case, punctuation dropped but for - and _, blanks as hyphens; a
    repeated heading gets -1, -2..."""
    seen = {}
    for line in prose(path):
        heading = re.match(r"#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        yield slug if count == 0 else f"{slug}-{count}"


failures = []
for document in documents:
    for number, line in enumerate(prose(document), 1):
        for target in link.findall(re.sub(r"`[^`]*`", "", line)):
            if re.match(r"[a-z][a-z0-9+.-]*:", target):
                continue  # an address elsewhere: not checked here
            name, _, anchor = target.partition("#")
            path = (document.parent / name).resolve() if name else document
            where = f"{document.relative_to(root)}: {target}"
            if not path.exists():
                failures.append(f"{where}: no such file")
            elif anchor and (path.suffix != ".md" or anchor not in set(anchors(path))):
                failures.append(f"{where}: no such heading")
for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
