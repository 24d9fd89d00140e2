#!/usr/bin/env python3
"""The whole-program benchmark in the browser: the page in headless Chromium (software WebGL,
real time, no frame-rate cap) plays a picture with the autoplayer and a script, and sends its
frame log back to the page server when --frames are done. Writes the frame log (the desktop's
--frame-log format) and the page's log. For scripts/bench.sh.

    web_page_bench.py --page build/web --picture big.png --script zoom.txt --frames 1500 \\
        --size 1280x720 --out frames.tsv [--log page.log]
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--page", required=True)
    p.add_argument("--picture", required=True)
    p.add_argument("--script", required=True)
    p.add_argument("--frames", type=int, default=1500)
    p.add_argument("--size", default="1280x720")
    p.add_argument("--out", required=True)
    p.add_argument("--log")
    p.add_argument("--timeout", type=float, default=900, help="seconds to wait for the page's report")

    a = p.parse_args()
    w, h = (int(v) for v in a.size.split("x"))
    work = tempfile.mkdtemp(prefix="cubepaint-web-bench-")
    served = os.path.join(work, "served")
    os.makedirs(served)
    shutil.copy(a.picture, os.path.join(served, os.path.basename(a.picture)))
    shutil.copy(a.script, os.path.join(served, "script.txt"))
    report = os.path.join(work, "report.json")
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "web_server.py"), a.page, "--port", "0",
                               "--mount", "/bench=" + served, "--report", report],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    browser = None
    try:
        m = re.search(r"http://127\.0\.0\.1:(\d+)/", server.stdout.readline())
        if not m:
            print("the page server did not start", file=sys.stderr)
            return 1
        url = ("http://127.0.0.1:%s/index.html?size=%dx%d&levels=/bench/%s&autoplay&script=/bench/script.txt"
               "&max-fps=0&frames=%d&frame-log&report" % (m.group(1), w, h, os.path.basename(a.picture), a.frames))
        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        # A window a little larger than the canvas, which the page sets to --size.
        browser = subprocess.Popen([chromium, "--headless=new", "--no-sandbox", "--use-angle=swiftshader",
                                    "--enable-unsafe-swiftshader", "--no-first-run", "--hide-scrollbars",
                                    "--user-data-dir=" + os.path.join(work, "profile"),
                                    "--window-size=%d,%d" % (w + 40, h + 160), url],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + a.timeout
        while not os.path.exists(report) and time.time() < deadline and browser.poll() is None:
            time.sleep(0.5)
        time.sleep(0.5)  # the server finishes writing
        if not os.path.exists(report):
            print("the page sent no report within %.0f s" % a.timeout, file=sys.stderr)
            return 1
        out = json.load(open(report))
        frames = out.get("cubepaint-frame-log") or ""
        if not frames:
            print("the page's report has no frame log: %s" % out.get("cubepaint-error", "?"), file=sys.stderr)
            return 1
        with open(a.out, "w") as f:
            f.write(frames)
        if a.log:
            with open(a.log, "w") as f:
                f.write(out.get("log", ""))
        return 0
    finally:
        if browser and browser.poll() is None:
            browser.terminate()
            browser.wait(20)
        server.terminate()
        server.wait(10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
