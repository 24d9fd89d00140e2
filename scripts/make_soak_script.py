#!/usr/bin/env python3
"""Writes the scenario script of a soak run (scripts/soak.sh): random host messages and random
pointer input over SECONDS, from a seeded random, so a run can be repeated.

    make_soak_script.py SEED SECONDS WIDTH HEIGHT STREAMING_FOLDER > script.txt

Host messages are what a real host sends the "ADManager" object: reward-video outcomes, self-ad
descriptors (the shipped pictures, a loopback URL nobody answers, broken ones), the game-centre
answer and, now and then, text that is not valid UTF-8 or a method nobody lists; some come
unasked, some answer a request the script made (a reward video, the pause card's self-ad).
Pointer input is a press, a few moves and a release somewhere in the window. "corvexExitGame"
is left out: it ends the run.
"""
import random
import sys

VIDEO = ["onVideoShow", "onVideoComplete", "onVideoClose", "onVideoFailed"]
CAPTIONS = ["Play", "Get it", "试玩", "Pl\udcff\udcfeay", "", "a" * 300, "x;y", "tab\there"]
PICTURES = ["sky_garden", "tile_tide", "paper_boats"]


def descriptor(rng, streaming):
    def picture(kind):
        roll = rng.random()
        if roll < 0.6:
            return f"{streaming}/selfad/{rng.choice(PICTURES)}_{kind}.png"
        if roll < 0.75:
            # Loopback only: a closed port answers at once with a refusal.
            return f"http://127.0.0.1:9/{kind}_{rng.randrange(1000)}.png"
        if roll < 0.85:
            return f"{streaming}/selfad/missing_{rng.randrange(100)}.png"
        if roll < 0.95:
            return f"{streaming}/../../etc/passwd"
        return ""

    fields = [f"clickBnText,{rng.choice(CAPTIONS)}", f"logo,{picture('logo')}", f"icon,{picture('icon')}"]
    if rng.random() < 0.7:
        fields.append(f"img,{picture('main')}")
    rng.shuffle(fields)
    if rng.random() < 0.1:
        fields.append("broken-field-without-comma")
    return ";".join(fields) + ";"


def host_message(rng, streaming):
    roll = rng.random()
    if roll < 0.45:
        return rng.choice(VIDEO)
    if roll < 0.8:
        return "onRetrurnBtnStr " + descriptor(rng, streaming)
    if roll < 0.9:
        return "enterVivoGameCenterSucccess"
    if roll < 0.95:
        return "onVideoComplete \udcff\udcfe"  # an argument nobody takes
    return "noSuchCallback" + str(rng.randrange(10))


def gesture(rng, t, width, height):
    x, y = rng.uniform(0, width), rng.uniform(0, height)
    lines = [(t, f"down {x:.0f} {y:.0f}")]
    for _ in range(rng.randrange(1, 6)):
        t += rng.uniform(0.02, 0.3)
        x = min(max(x + rng.uniform(-150, 150), 0), width)
        y = min(max(y + rng.uniform(-150, 150), 0), height)
        lines.append((t, f"move {x:.0f} {y:.0f}"))
    lines.append((t + rng.uniform(0.02, 0.3), "up"))
    return lines


def episode(rng, t, streaming):
    """A request and the host's answer to it: the pause card's self-ad, or a reward video."""
    if rng.random() < 0.5:
        answer = t + rng.uniform(0.2, 3)
        return [(t, "click Canvas/HUD/PauseButton"), (answer, "host onRetrurnBtnStr " + descriptor(rng, streaming)),
                (answer + rng.uniform(0.5, 4), "click Canvas/PausePanel/Card/Resume")]
    shown = t + rng.uniform(0.2, 2)
    end = rng.choice(["onVideoComplete", "onVideoComplete", "onVideoClose", "onVideoFailed"])
    return [(t, "click Canvas/HUD/RewardVideo"), (shown, "host onVideoShow"), (shown + rng.uniform(0.5, 5), "host " + end)]


def main():
    seed, seconds, width, height, streaming = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
    rng = random.Random(seed)
    events = []
    for make, gap in ((lambda t: [(t, "host " + host_message(rng, streaming))], (0.5, 4)),
                      (lambda t: gesture(rng, t, width, height), (5, 15)),
                      (lambda t: episode(rng, t, streaming), (20, 60))):
        t = 1 + rng.uniform(*gap)
        while t < seconds:
            events += make(t)
            t = events[-1][0] + rng.uniform(*gap)
    events.sort(key=lambda e: e[0])
    out = sys.stdout.buffer
    for t, line in events:
        # Lone surrogates stand for the bytes \xff and \xfe: they go out as those bytes.
        out.write(f"{t:.3f} {line}\n".encode("utf-8", "surrogateescape"))


if __name__ == "__main__":
    main()
