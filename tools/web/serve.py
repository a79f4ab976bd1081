#!/usr/bin/env python3
"""Serves the web build's page folder: gzip for the compressible files, the right types for
WebAssembly and the manifest, and revalidation on every load so a new build is seen at once.

Binds 127.0.0.1 by default; --host 0.0.0.0 (or one of the machine's addresses) makes the page
reachable from a phone on the same network."""
import argparse
import gzip
import http.server
import os
import sys
import threading

TYPES = {
    '.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream',
    '.html': 'text/html; charset=utf-8', '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml', '.json': 'application/json', '.ogg': 'audio/ogg', '.png': 'image/png',
}
COMPRESS = {'.wasm', '.js', '.data', '.html', '.webmanifest', '.svg', '.json'}


class Handler(http.server.SimpleHTTPRequestHandler):
    gz_cache = {}
    gz_lock = threading.Lock()

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], super().guess_type(path))

    def gzipped(self, path):
        st = os.stat(path)
        key = (path, st.st_mtime_ns, st.st_size)
        with self.gz_lock:
            if key not in self.gz_cache:
                with open(path, 'rb') as f:
                    self.gz_cache[key] = gzip.compress(f.read(), 6)
            return self.gz_cache[key]

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        ext = os.path.splitext(path)[1]
        accepts = 'gzip' in self.headers.get('Accept-Encoding', '')
        if ext not in COMPRESS or not accepts or not os.path.isfile(path):
            return super().send_head()
        body = self.gzipped(path)
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Vary', 'Accept-Encoding')
        self.end_headers()
        if self.command == 'HEAD':
            return None
        self.wfile.write(body)
        return None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_dir = os.path.join(here, '..', '..', 'build-web', 'page')
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--host', default='127.0.0.1', help='address to bind (default 127.0.0.1; 0.0.0.0 for every interface)')
    ap.add_argument('--port', type=int, default=8080, help='port (default 8080; 0 picks a free one)')
    ap.add_argument('--dir', default=default_dir, help='page folder (default build-web/page)')
    ap.add_argument('--quiet', action='store_true', help='no request log')
    args = ap.parse_args()
    page = os.path.abspath(args.dir)
    if not os.path.isfile(os.path.join(page, 'index.html')):
        sys.exit(f'serve-web: no page in {page} (run make web first)')

    def handler(*a, **kw):
        return Handler(*a, directory=page, **kw)
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as e:
        sys.exit(f'serve-web: cannot listen on {args.host}:{args.port}: {e.strerror}')
    server.quiet = args.quiet
    host, port = server.server_address[:2]
    shown = host if ':' not in host else f'[{host}]'
    print(f'serving {page} at http://{shown}:{port}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
