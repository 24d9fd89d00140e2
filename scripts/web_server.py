#!/usr/bin/env python3
"""Serves the browser build on a loopback address: the page folder at /, more folders under
prefixes of their own (--mount /name=DIR), with the types a browser wants (application/wasm for
the .wasm) and no caching. A page opened with ?report POSTs its results to /report when the game
ends; they are written to --report FILE.

    scripts/web_server.py build/web --port 8080 [--mount /tests=tests/web] [--report out.json]
"""
import argparse
import functools
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".txt": "text/plain; charset=utf-8",
    ".json": "application/json",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    mounts = {}
    report = None

    def translate_path(self, path):
        clean = path.split("?", 1)[0].split("#", 1)[0]
        for prefix, folder in self.mounts.items():
            if clean == prefix or clean.startswith(prefix + "/"):
                rest = clean[len(prefix):] or "/"
                return super().translate_path(rest).replace(self.directory, folder, 1)
        return super().translate_path(path)

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1].lower(), "application/octet-stream")

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_POST(self):
        if self.path.split("?", 1)[0] != "/report" or not self.report:
            self.send_error(404)
            return
        length = min(int(self.headers.get("Content-Length") or 0), 64 * 1024 * 1024)
        body = self.rfile.read(length)
        with open(self.report, "wb") as f:
            f.write(body)
        self.send_response(204)
        self.end_headers()

    def log_message(self, format, *args):  # quiet: the page's console says what happened
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--mount", action="append", default=[], metavar="/PREFIX=DIR")
    parser.add_argument("--report", metavar="FILE")
    parser.add_argument("--quiet", action="store_true", help="don't print the address")
    a = parser.parse_args()
    folder = os.path.realpath(a.folder)
    mounts = {}
    for m in a.mount:
        prefix, _, path = m.partition("=")
        if not prefix.startswith("/") or not path:
            parser.error("--mount wants /PREFIX=DIR, not " + m)
        mounts[prefix.rstrip("/")] = os.path.realpath(path)
    Handler.mounts = mounts
    Handler.report = a.report
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), functools.partial(Handler, directory=folder))
    if not a.quiet:
        print("cubepaint is served at http://127.0.0.1:%d/ (Ctrl-C stops it)" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
