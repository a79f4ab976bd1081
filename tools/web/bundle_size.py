#!/usr/bin/env python3
"""Prints the size of every file of the web page, as stored and as sent gzipped (level 6, as
tools/web/serve.py sends it), and what a first visit transfers before the first screen.
Exits 1 when that exceeds --budget megabytes (default 5)."""
import argparse
import gzip
import os
import sys

# What the page loads before its first frame (the service worker and music come later or not at all).
FIRST_SCREEN = ['index.html', 'page.js', 'inkshield.data.js', 'inkshield.js', 'inkshield.wasm', 'inkshield.data',
                'manifest.webmanifest', 'icon.svg']
COMPRESSED = {'.wasm', '.js', '.data', '.html', '.webmanifest', '.svg', '.json'}


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument('page', help='the page folder, e.g. build-web/page')
    ap.add_argument('--budget', type=float, default=5.0, help='first-screen transfer limit in MB (default 5)')
    args = ap.parse_args()
    rows, first = [], 0
    for name in sorted(os.listdir(args.page)):
        path = os.path.join(args.page, name)
        if not os.path.isfile(path):
            continue
        with open(path, 'rb') as f:
            raw = f.read()
        sent = len(gzip.compress(raw, 6)) if os.path.splitext(name)[1] in COMPRESSED else len(raw)
        rows.append((name, len(raw), sent))
        if name in FIRST_SCREEN:
            first += sent
    missing = [n for n in FIRST_SCREEN if n not in {r[0] for r in rows}]
    if missing:
        sys.exit('bundle: missing ' + ', '.join(missing) + ' in ' + args.page)
    mb = lambda n: f'{n / 1e6:8.2f} MB'
    print(f'{"file":<24}{"stored":>12}{"sent":>12}')
    for name, raw, sent in rows:
        print(f'{name:<24}{mb(raw):>12}{mb(sent):>12}')
    print(f'first screen transfer: {mb(first).strip()} (budget {args.budget:.1f} MB)')
    if first > args.budget * 1e6:
        print('bundle: the first screen needs more than the budget', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
