#!/usr/bin/python3
"""Checks that every relative link in the project's pages resolves: README.md and docs/*.md, in
Markdown ([text](target)) and in HTML (src="..." and href="..."). A link to a heading of a page
(page.md#heading) must name a heading that the page has, as GitHub spells its anchors. Prints each
link that does not resolve and exits 1 if there is one.

    tests/docs/check_links.py <the project's folder>
"""

import pathlib
import re
import sys

LINK = re.compile(r'\]\(([^)\s]+)(?:\s+"[^"]*")?\)|(?:src|href)="([^"]+)"')
HEADING = re.compile(r'^#{1,6}\s+(.*?)\s*#*\s*$', re.MULTILINE)
FENCED = re.compile(r'```.*?```', re.DOTALL)
CODE = re.compile(r'```.*?```|`[^`\n]*`', re.DOTALL)


def anchor(heading):
    """The anchor GitHub gives a heading: lower case, punctuation dropped, spaces as hyphens."""
    text = re.sub(r'[`*_]|\[([^\]]*)\]\([^)]*\)', r'\1', heading).strip().lower()
    return re.sub(r'[^\w\- ]', '', text).replace(' ', '-')


def anchors(page):
    text = FENCED.sub('', page.read_text(encoding='utf-8'))
    return {anchor(heading) for heading in HEADING.findall(text)}


def broken_links(page):
    text = CODE.sub('', page.read_text(encoding='utf-8'))
    for match in LINK.finditer(text):
        target = match.group(1) or match.group(2)
        if re.match(r'^[a-z][a-z0-9+.-]*:', target):  # https:, mailto: and the like
            continue
        path, _, fragment = target.partition('#')
        resolved = (page.parent / path).resolve() if path else page
        if not resolved.exists():
            yield f'{target}: no {resolved}'
        elif fragment and resolved.suffix == '.md' and fragment not in anchors(resolved):
            yield f'{target}: {resolved.name} has no heading #{fragment}'


def main():
    root = pathlib.Path(sys.argv[1])
    pages = [root / 'README.md', *sorted((root / 'docs').glob('*.md'))]
    failures = [f'{page.relative_to(root)}: {link}' for page in pages for link in broken_links(page)]
    print('\n'.join(failures) or f'every relative link in {len(pages)} pages resolves')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
