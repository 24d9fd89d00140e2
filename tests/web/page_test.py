#!/usr/bin/env python3
"""The game's page in a real browser: Debian's Chromium, headless, software WebGL (SwiftShader),
against the page served on loopback by scripts/web_server.py. Chromium runs the page on virtual
time (the page's frames on timers), so every run sees the same frames however slow the machine.

    page_test.py CASE --page build/web [--keep DIR]

CASE: first-frame   the first frames are drawn: a screenshot of the page is not blank
      win-reload    level 1 played to the win through the page's script hook, then a reload of
                    the page finds the level road advanced (settings kept in the browser)
      chinese       the Chinese region: the game's and the page host's texts in Chinese
      damaged-settings  stored entries the game can't read are dropped with a log line
      downloads     pictures fetched by the page: the desktop's caps and failure lines
      pointer       the browser's mouse and touch events: a click opens a level, a pinch zooms
      screenshots   not a test: the panel and level 17 in both regions at 1280x720 and 390x844,
                    kept in the --keep folder for a person to look at

Exit status 0 passed, 1 failed, 77 skipped (only where chromium or the browser build could not
be installed here: scripts/test.sh then leaves a note in build/web-unavailable.txt).
"""
import argparse
import html
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
SKIP = 77


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---- the page, served
class Server:
    def __init__(self, page, scripts):
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "scripts", "web_server.py"), page, "--port", "0",
             "--mount", "/t=" + scripts],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        line = self.proc.stdout.readline()
        m = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        if not m:
            self.proc.kill()
            raise Failure("the page server did not start: " + line.strip())
        self.url = "http://127.0.0.1:%s/" % m.group(1)

    def close(self):
        self.proc.terminate()
        self.proc.wait(10)


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def browse(url, profile, budget_ms, size=(1280, 720), screenshot=None):
    """Loads `url` in headless Chromium for `budget_ms` of virtual time; the DOM as it ends, or
    the screenshot written to `screenshot`."""
    args = [chromium(), "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--no-first-run", "--user-data-dir=" + profile, "--virtual-time-budget=%d" % budget_ms,
            "--window-size=%d,%d" % size, "--hide-scrollbars"]
    args += ["--screenshot=" + screenshot] if screenshot else ["--dump-dom"]
    run = subprocess.run(args + [url], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=600)
    check(run.returncode == 0, "chromium failed (status %d) on %s" % (run.returncode, url))
    return run.stdout


def pre(dom, element):
    m = re.search(r'<pre id="%s"[^>]*>(.*?)</pre>' % element, dom, re.S)
    return html.unescape(m.group(1)) if m else None


def page_state(dom, url):
    """The scene dump, host log and log the page wrote at ?dump=T."""
    error = pre(dom, "cubepaint-error")
    check(error is None, "the game did not start at %s: %s" % (url, error))
    dump = pre(dom, "cubepaint-dump")
    check(dump is not None, "no scene dump in the page at %s (did the game run to the ?dump time?)" % url)
    return json.loads(dump), pre(dom, "cubepaint-host-log") or "", pre(dom, "cubepaint-log") or ""


def objects(dump, path):
    return [o for o in dump["objects"] if o["path"] == path]


# ---- a PNG of the screenshot, read with the standard library
def read_png(path):
    data = open(path, "rb").read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            check(depth == 8 and colour in (2, 6), "unexpected PNG layout in " + path)
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, [[tuple(r[x * bpp:x * bpp + 3]) for x in range(width)] for r in rows]


# ---- the cases
def first_frame(server, work):
    shot = os.path.join(work, "first-frame.png")
    browse(server.url + "index.html?timers", os.path.join(work, "profile"), 4000, screenshot=shot)
    width, height, pixels = read_png(shot)
    # The game's own area: above the page host's banner strip along the bottom.
    area = [p for row in pixels[: int(height * 0.85)] for p in row[::2]]
    counts = {}
    for p in area:
        counts[p] = counts.get(p, 0) + 1
    top = max(counts.values())
    check(len(counts) > 200, "the first frames look blank: %d colours in the game's area of %s" % (len(counts), shot))
    check(top < len(area) * 0.9, "the first frames look blank: one colour covers %d%% of %s" % (100 * top // len(area), shot))
    dark = sum(1 for p in area if max(p) < 24)
    check(dark < len(area) * 0.5, "the canvas is black in %s" % shot)
    print("first frame: %d colours in %dx%d" % (len(counts), width, height))


def win_reload(server, work):
    """Level 1 played to the win by a script through the page's script hook. The script is the
    pointer input of the autoplayer winning level 1 in the page (?record-script), cut where the
    win's interstitial is asked for, replayed in a fresh browser profile. Both runs are simulated
    (frames of 1/60 s whatever the clock says), so the replay sees the frames the recording saw."""
    # The canvas at a fixed size: headless Chromium's window is not the same size every run.
    size = "size=1024x560"
    url = server.url + "index.html?%s&simulate=20&autoplay&level=1&record-script=/page/run.txt&dump=20" % size
    dom = browse(url, os.path.join(work, "recording"), 20000)
    _, host_log, log = page_state(dom, url)
    shows = [json.loads(l)["t"] for l in host_log.splitlines() if '"sdk":"interstitial","method":"show"' in l]
    check("wiin" in log.splitlines() and shows, "the autoplayer did not win level 1 in the page within 20 s")
    lines = [l for l in (pre(dom, "cubepaint-recorded-script") or "").splitlines()
             if l.startswith("#") or float(l.split()[0]) <= shows[0]]
    check(len(lines) > 10, "no script was recorded")
    with open(os.path.join(work, "scripts", "win1.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")

    profile = os.path.join(work, "profile")
    end = shows[0] + 2
    url = server.url + "index.html?%s&simulate=%.1f&script=/t/win1.txt&dump=%.1f" % (size, end, end)
    dump, host_log, log = page_state(browse(url, profile, 20000), url)
    check(log.splitlines().count("wiin") == 1, "the script did not win level 1 (no 'wiin' in the log)")
    check(not any(l.startswith("autoplay") for l in log.splitlines()), "the autoplayer ran in the scripted run")
    check([o for o in objects(dump, "Canvas/LevelsPanel") if o["active"]], "the level panel is not back after the win")
    check('"sdk":"interstitial","method":"show"' in host_log, "no interstitial was asked of the page's SDK after the win")
    done = objects(dump, "Canvas/LevelsPanel/Levels/LevelButton/Done")
    check(done and done[0]["active"], "level 1 carries no tick after its win")

    url = server.url + "index.html?%s&dump=2" % size
    dump, _, _ = page_state(browse(url, profile, 4000), url)
    done = objects(dump, "Canvas/LevelsPanel/Levels/LevelButton/Done")
    check(done and done[0]["active"], "after a reload level 1 carries no tick: the browser kept no settings")
    check(not any(o["active"] for o in done[1:]), "after a reload other levels carry ticks too")
    print("level 1 won by a %d-line script; its tick is there after a reload" % len(lines))


def has_chinese(text):
    return any("\u4e00" <= ch <= "\u9fff" for ch in text)


def chinese(server, work):
    url = server.url + "index.html?region=CN&dump=2.5"
    dom = browse(url, os.path.join(work, "profile"), 4000)
    dump, host_log, _ = page_state(dom, url)
    subtitle = [o.get("text", "") for o in objects(dump, "Canvas/LevelsPanel/Subtitle")]
    check(subtitle and has_chinese(subtitle[0]), "the level panel's subtitle is not in Chinese: %s" % subtitle)
    back = [o.get("text", "") for o in objects(dump, "Canvas/HUD/BackButton/Label")]
    check(back and has_chinese(back[0]), "the back button is not in Chinese: %s" % back)
    banner = re.search(r'data-name="HostBanner".*?</div>\s*</div>', dom, re.S)
    check(banner and "广告" in banner.group(0), "the page host's banner is not in Chinese")
    check('"method":"getGGtype"' in host_log, "the game asked the page host nothing")
    print("Chinese: '%s', '%s'" % (subtitle[0], back[0]))


def damaged_settings(server, work):
    """Stored entries that are not 32-bit whole numbers are dropped with a log line; the rest
    are kept and read, and other pages' entries are left alone."""
    scripts, profile = os.path.join(work, "scripts"), os.path.join(work, "profile")
    with open(os.path.join(scripts, "damage.html"), "w") as f:
        f.write("<script>var s = localStorage;"
                "s.setItem('cubepaint/settings/firsttime', '1'); s.setItem('cubepaint/settings/count', '7');"
                "s.setItem('cubepaint/settings/level', '2x'); s.setItem('cubepaint/settings/coin', '99999999999');"
                "s.setItem('cubepaint/settings/Level', ''); s.setItem('another-page', 'kept');</script>")
    with open(os.path.join(scripts, "stored.html"), "w") as f:
        f.write("<pre id='stored'></pre><script>var o = {};"
                "for (var i = 0; i < localStorage.length; ++i) o[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));"
                "document.getElementById('stored').textContent = JSON.stringify(o);</script>")
    browse(server.url + "t/damage.html", profile, 500)
    url = server.url + "index.html?size=1024x560&dump=2"
    dump, _, log = page_state(browse(url, profile, 4000), url)
    for key, value in (("level", "2x"), ("coin", "99999999999"), ("Level", "")):
        line = "settings: stored entry '%s' dropped: '%s' is not a 32-bit whole number" % (key, value)
        check(line in log.splitlines(), "no log line: " + line)
    check([o for o in objects(dump, "Canvas/LevelsPanel") if o["active"]], "the game did not come up to its level panel")
    stored = json.loads(pre(browse(server.url + "t/stored.html", profile, 500), "stored"))
    check(stored.get("another-page") == "kept", "another page's entry was touched: %s" % stored)
    check(stored.get("cubepaint/settings/count") == "7", "a sound entry was not kept: %s" % stored)
    check(stored.get("cubepaint/settings/level") != "2x" and stored.get("cubepaint/settings/coin") != "99999999999",
          "damaged entries are still stored: %s" % stored)
    print("damaged entries dropped, the others kept: %s" % sorted(stored))


def downloads(server, work):
    """Pictures fetched by the page: the desktop downloader's caps and failure lines."""
    scripts = os.path.join(work, "scripts")
    shutil.copy(os.path.join(ROOT, "assets", "levels", "01_heart.png"), os.path.join(scripts, "ok.png"))
    png = open(os.path.join(scripts, "ok.png"), "rb").read()
    with open(os.path.join(scripts, "cut.png"), "wb") as f:
        f.write(png[:60])
    with open(os.path.join(scripts, "notes.txt"), "w") as f:
        f.write("not a picture\n")
    with open(os.path.join(scripts, "big.png"), "wb") as f:
        f.write(png + b"\0" * (9 * 1024 * 1024))
    base = server.url + "t/"
    with open(os.path.join(scripts, "fetch.txt"), "w") as f:
        f.write("1 host onRetrurnBtnStr clickBnText,A;logo,%sok.png;img,%smissing.png;\n" % (base, base))
        f.write("2 host onRetrurnBtnStr clickBnText,B;logo,%snotes.txt;img,%sbig.png;\n" % (base, base))
        f.write("3 host onRetrurnBtnStr clickBnText,C;logo,%scut.png;\n" % base)
    url = server.url + "index.html?size=1024x560&script=/t/fetch.txt&dump=5"
    _, _, log = page_state(browse(url, os.path.join(work, "profile"), 7000), url)
    lines = log.splitlines()
    for line in ("sprite 'ok' 8x8", "download '%smissing.png' failed: HTTP status 404" % base,
                 "download '%snotes.txt' failed: not a picture (not a PNG or JPEG picture)" % base,
                 "download '%sbig.png' failed: body larger than 8 MiB" % base):
        check(line in lines, "no log line: " + line)
    cut = [l for l in lines if l.startswith("download '%scut.png' failed: not a picture (" % base)]
    check(cut, "no log line for the cut-off picture")
    print("downloads: " + cut[0])


TAP_PAGE = """<iframe id="game" src="/index.html?timers" style="width:1024px;height:560px;border:0"></iframe>
<pre id="out"></pre><script>
var f = document.getElementById('game'), out = {};
function later(s) { return new Promise(function (r) { setTimeout(r, s * 1000); }); }
function dump() { return JSON.parse(f.contentWindow.cubepaint.dump()); }
function find(d, path) { return d.objects.filter(function (o) { return o.path === path; }); }
function send(type, id, kind, x, y) {
  var canvas = f.contentDocument.getElementById('cubepaint-canvas');
  canvas.dispatchEvent(new PointerEvent(type, {pointerId: id, pointerType: kind, button: 0, buttons: 1,
                                               clientX: x, clientY: y, bubbles: true}));
}
f.onload = function () {
  // After the loading cover has gone.
  f.contentWindow.cubepaint.ready.then(function () { return later(4); }).then(function () {
    var r = find(dump(), 'Canvas/LevelsPanel/Levels/LevelButton')[0].rect;
    var x = r[0] + r[2] / 2, y = r[1] + r[3] / 2;
    send('pointerdown', 1, 'mouse', x, y);
    return later(0.1).then(function () { send('pointerup', 1, 'mouse', x, y); return later(2); });
  }).then(function () {
    var d = dump();
    out.cubes = d.objects.filter(function (o) { return o.tag === 'box'; }).length;
    out.before = find(d, 'Pen/Main Camera')[0].world;
    // Two fingers spread apart: a pinch that zooms in.
    send('pointerdown', 11, 'touch', 400, 300);
    send('pointerdown', 12, 'touch', 600, 300);
    for (var i = 1; i <= 5; ++i) {
      send('pointermove', 11, 'touch', 400 - 30 * i, 300);
      send('pointermove', 12, 'touch', 600 + 30 * i, 300);
    }
    send('pointerup', 11, 'touch', 250, 300);
    send('pointerup', 12, 'touch', 750, 300);
    return later(2);
  }).then(function () {
    out.after = find(dump(), 'Pen/Main Camera')[0].world;
    out.pen = find(dump(), 'Pen')[0].world;
    document.getElementById('out').textContent = JSON.stringify(out);
  }).catch(function (e) { document.getElementById('out').textContent = 'error ' + e; });
};
</script>"""


def pointer(server, work):
    """The browser's own pointer events on the canvas: a click opens level 1, a two-finger
    spread zooms in (and leaves the pen where it was)."""
    with open(os.path.join(work, "scripts", "tap.html"), "w") as f:
        f.write(TAP_PAGE)
    dom = browse(server.url + "t/tap.html", os.path.join(work, "profile"), 12000, size=(1100, 700))
    text = pre(dom, "out") or ""
    check(text.startswith("{"), "the tapping page did not finish: %r" % text)
    out = json.loads(text)
    check(out["cubes"] > 0, "a click on level 1's button did not open it")
    dist = lambda cam, pen: sum((c - p) ** 2 for c, p in zip(cam, pen)) ** 0.5
    before, after = dist(out["before"], out["pen"]), dist(out["after"], out["pen"])
    check(after < before * 0.9, "a two-finger spread did not zoom in: camera %.2f, then %.2f from the pen" % (before, after))
    print("a click opened level 1 (%d cubes); a pinch brought the camera from %.1f to %.1f" % (out["cubes"], before, after))


def screenshots(server, work):
    for region, start in (("EN", 4.0), ("CN", 6.0)):  # the logo and the health advice come first in Chinese
        with open(os.path.join(work, "scripts", "level17.txt"), "w") as f:
            f.write("%.1f level 17\n" % start)
        for size in ((1280, 720), (390, 844)):
            name = os.path.join(work, "%s_%dx%d_" % (region, size[0], size[1]))
            query = server.url + "index.html?timers&region=" + region
            browse(query, os.path.join(work, "profile-p"), int(start * 1000), size=size, screenshot=name + "panel.png")
            browse(query + "&script=/t/level17.txt", os.path.join(work, "profile-l"), int(start * 1000) + 6000,
                   size=size, screenshot=name + "level.png")
            shutil.rmtree(os.path.join(work, "profile-p"), ignore_errors=True)
            shutil.rmtree(os.path.join(work, "profile-l"), ignore_errors=True)
    print("screenshots in " + work)


CASES = {"first-frame": first_frame, "win-reload": win_reload, "chinese": chinese,
         "damaged-settings": damaged_settings, "downloads": downloads, "pointer": pointer,
         "screenshots": screenshots}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--page", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("--keep", help="keep the screenshots, scripts and profiles in this folder")
    a = parser.parse_args()
    unavailable = os.path.join(os.path.dirname(os.path.realpath(a.page)), "web-unavailable.txt")
    if os.path.exists(unavailable):
        print("skipped: " + open(unavailable).read().strip())
        return SKIP
    if not os.path.exists(os.path.join(a.page, "cubepaint.wasm")):
        print("FAILED: no browser build in %s (scripts/test.sh and scripts/web.sh build it)" % a.page)
        return 1
    if not chromium():
        print("FAILED: chromium is not installed (scripts/test.sh installs it)")
        return 1
    work = a.keep or tempfile.mkdtemp(prefix="cubepaint-web-")
    os.makedirs(os.path.join(work, "scripts"), exist_ok=True)
    server = Server(os.path.realpath(a.page), os.path.join(work, "scripts"))
    try:
        CASES[a.case](server, work)
    except Failure as e:
        print("FAILED: %s (files in %s)" % (e, work))
        return 1
    finally:
        server.close()
    if not a.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
