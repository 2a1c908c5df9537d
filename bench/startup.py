#!/usr/bin/env python3
"""Start-up to the first frame, the game beside a baseline build, in the same session.

Runs each case with every binary in turn (A B A B ...), --runs times, and prints the median and
spread of the --stats start-up figure ("first frame done N ms after the program started"), of the
slowest frame of the first seconds after it, and of the wall time of the whole run (--frames 60:
exit included). Cases: headless; a window (SDL's offscreen driver) with the driver's shader cache
as the environment gives it; a window where the driver can't keep its cache in the user's cache
folder (an unusable $XDG_CACHE_HOME, a sandboxed user), where only a cache the game keeps helps;
a window with a sound device that is heard (OpenAL Soft's wave writer), where the game makes its
sounds. Each binary has a data folder of its own, warmed by one run first (sprites, shaders and
sounds cached), as a returning player's.

    bench/startup.py --game build/scrapwood --baseline /tmp/main-build/scrapwood --runs 9
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

START = re.compile(r"start-up: first frame done ([0-9.]+) ms")
EARLY = re.compile(r"slowest frame of the first [0-9.]+ s after the first frame: ([0-9.]+) ms")
STEPS = re.compile(r"start-up by step \(ms\): (.*)")


def run(binary, args, env):
    began = time.perf_counter()
    done = subprocess.run([binary] + args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    wall = (time.perf_counter() - began) * 1000.0
    out = done.stdout
    if done.returncode != 0:
        sys.exit(f"{binary} {' '.join(args)} exited with {done.returncode}:\n{out[-2000:]}")
    start = START.search(out)
    if not start:
        sys.exit(f"{binary}: no start-up line in its output:\n{out[-2000:]}")
    early = EARLY.search(out)
    steps = STEPS.search(out)
    return float(start.group(1)), float(early.group(1)) if early else None, wall, steps.group(1) if steps else None


def version_ms(binary, env):
    began = time.perf_counter()
    subprocess.run([binary, "--version"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return (time.perf_counter() - began) * 1000.0


def describe(values):
    if not values:
        return "-"
    values = sorted(values)
    return f"{statistics.median(values):7.1f} ({values[0]:.0f}..{values[-1]:.0f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True)
    parser.add_argument("--baseline", help="the build to compare with (e.g. main's)")
    parser.add_argument("--content", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--scene", default="", help="start in this scene (default: the build list's first, the intro)")
    parser.add_argument("--frames", type=int, default=60)
    args = parser.parse_args()

    binaries = [("game", args.game)] + ([("baseline", args.baseline)] if args.baseline else [])
    work = tempfile.mkdtemp(prefix="scrapwood_startup_")
    base_env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null")
    for key in ("MESA_SHADER_CACHE_DIR", "MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DIR", "MESA_GLSL_CACHE_DISABLE"):
        base_env.pop(key, None)
    no_home_cache = dict(base_env, HOME=os.path.join(work, "no-home"), XDG_CACHE_HOME=os.path.join(work, "no-home", "x"))
    # The driver can't make its cache there: a file stands where its folder would go.
    open(os.path.join(work, "no-home"), "w").close()
    # A sound device that is heard as far as the game can tell: OpenAL Soft's wave writer, to
    # /dev/null. The game then makes its sounds (on the null driver it never needs them).
    sound_conf = os.path.join(work, "alsoft.conf")
    with open(sound_conf, "w") as f:
        f.write("[general]\ndrivers=wave\n[wave]\nfile=/dev/null\n")
    sound_env = dict(base_env, ALSOFT_CONF=sound_conf)
    for key in ("SDL_AUDIODRIVER", "ALSOFT_DRIVERS"):
        sound_env.pop(key, None)
    cases = [
        ("headless", ["--headless"], base_env),
        ("window", [], base_env),
        ("window, no user cache", [], no_home_cache),
        ("window, sound", [], sound_env),
    ]
    try:
        print(f"start-up, median (min..max) of {args.runs} alternate runs, ms"
              + (f", scene {args.scene}" if args.scene else ""))
        print(f"{'case':24} {'binary':9} {'first frame':>22} {'slowest early frame':>22} {'whole run':>22}")
        # Before the program's statics (where the first-frame figure starts) the dynamic loader
        # maps and binds the libraries: --version alone shows that cost (and the exit's).
        versions = {label: [] for label, _ in binaries}
        for _ in range(args.runs):
            for label, binary in binaries:
                versions[label].append(version_ms(binary, base_env))
        for label, _ in binaries:
            print(f"{'--version (whole run)':24} {label:9} {'':>22} {'':>22} {describe(versions[label]):>22}")
        for name, extra, env in cases:
            results = {label: ([], [], [], None) for label, _ in binaries}
            dirs = {}
            for label, binary in binaries:
                data = os.path.join(work, f"{label}-{len(dirs)}-{name.replace(' ', '_').replace(',', '')}")
                os.makedirs(os.path.join(data, "Saves"))
                with open(os.path.join(data, "Saves", "GameSaveData.json"), "w") as f:
                    f.write('{"completedLevel": 1, "newGame": false, "tutorialCompleted": true}')
                dirs[label] = data
            common = ["--content", args.content, "--stats", "--frames", str(args.frames)] + extra
            if args.scene:
                common += ["--scene", args.scene]
            for label, binary in binaries:  # warm-up: caches filled, files in the page cache
                run(binary, common + ["--data-dir", dirs[label]], env)
            for _ in range(args.runs):
                for label, binary in binaries:
                    start, early, wall, steps = run(binary, common + ["--data-dir", dirs[label]], env)
                    starts, earlies, walls, _ = results[label]
                    starts.append(start)
                    if early is not None:
                        earlies.append(early)
                    walls.append(wall)
                    results[label] = (starts, earlies, walls, steps)
            for label, _ in binaries:
                starts, earlies, walls, steps = results[label]
                print(f"{name:24} {label:9} {describe(starts):>22} {describe(earlies):>22} {describe(walls):>22}")
                if steps:
                    print(f"{'':24} {'':9} last run's steps: {steps}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
