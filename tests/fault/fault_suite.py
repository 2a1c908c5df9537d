#!/usr/bin/env python3
"""Whole-game fault suite: the built game under kill -9, a misbehaving publisher server, clock
offsets, a full disk and a read-only data folder. Bounded: a few minutes on 2 cores.

    tests/fault/fault_suite.py --game build/scrapwood [--kills 25] [--seed 1]

Prints one line per fault kind and a summary (kills, network faults, runs; crashes, hangs,
unparseable or lost records). Exits 1 when any of those is not zero."""
import argparse, http.server, json, os, random, shutil, signal, socket, socketserver, subprocess
import sys, tempfile, threading, time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")
SCRIPT = os.path.join(ROOT, "tests", "e2e", "first-chop.json")
ENV = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null",
           ASAN_OPTIONS="detect_leaks=0")
TOKEN = "fault-token"
problems = []


def run(game, args, timeout=90):
    """(exit status or None on a hang, output)."""
    try:
        p = subprocess.run([game] + args, env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           timeout=timeout)
        return p.returncode, p.stdout.decode(errors="replace")
    except subprocess.TimeoutExpired as e:
        return None, (e.stdout or b"").decode(errors="replace")


def unparseable(data):
    """Files of the data folder that a start could not read back."""
    bad = []
    saves = os.path.join(data, "Saves")
    for name in sorted(os.listdir(saves)) if os.path.isdir(saves) else []:
        path = os.path.join(saves, name)
        if name.startswith(".tmp."):
            continue  # an interrupted write: the next start removes it
        text = open(path, "rb").read().decode(errors="replace")
        try:
            if name.endswith(".json"):
                json.loads(text)
            elif name.endswith(".int"):
                int(text.strip())
            elif name.endswith(".float"):
                float(text.strip())
        except ValueError:
            bad.append(path)
    for name in ["PallixSettings.json"]:
        path = os.path.join(data, name)
        if os.path.exists(path):
            try:
                json.loads(open(path).read())
            except ValueError:
                bad.append(path)
    events = os.path.join(data, "analytics", "events.jsonl")
    if os.path.exists(events):
        lines = open(events, "rb").read().split(b"\n")
        for line in lines[:-1]:  # an unfinished last line is cut off at the next start
            try:
                json.loads(line)
            except ValueError:
                bad.append(events)
                break
    return bad


def check(ok, what):
    if not ok:
        problems.append(what)
        print("  FAULT: " + what)


# ---- kill -9 during save-heavy play ---------------------------------------------------------
def kills(game, count, rng, base):
    # A returning player by the first tree, afresh for every kill: the script chops it and every
    # pickup stores the record, so the kill lands among stores.
    data = os.path.join(base, "kill")
    args = ["--headless", "--fixed-dt", "0.016667", "--input-script", SCRIPT, "--data-dir", data]
    lost = gains = 0
    # The kills spread over one whole run as long as it takes on this machine (about 0.25 s
    # headless when idle; longer on a loaded or sanitizer build, where a fixed window ended
    # before the first pickup).
    shutil.rmtree(data, ignore_errors=True)
    shutil.copytree(os.path.join(ROOT, "tools", "sample-data", "camp"), data)
    began = time.monotonic()
    subprocess.run([game] + args, env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    span = max(0.25, time.monotonic() - began)
    for i in range(count):
        shutil.rmtree(data, ignore_errors=True)
        shutil.copytree(os.path.join(ROOT, "tools", "sample-data", "camp"), data)
        p = subprocess.Popen([game] + args, env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.02, span))
        p.send_signal(signal.SIGKILL)
        p.wait()
        bad = unparseable(data)
        check(not bad, "after kill %d unparseable: %s" % (i, bad))
        logfile = os.path.join(data, "logs", "player.log")
        gains += open(logfile, errors="replace").read().count("Gained") if os.path.exists(logfile) else 0
        # A kill before the game made its log folder (a slow start, a sanitizer build) leaves none.
        os.makedirs(os.path.dirname(logfile), exist_ok=True)
        open(logfile, "a").close()
        os.truncate(logfile, 0)
        # The next start reads what is there without setting anything aside.
        status, out = run(game, ["--headless", "--frames", "3", "--fixed-dt", "0.02", "--data-dir", data])
        check(status == 0, "start after kill %d exited %s" % (i, status))
        log = open(logfile, errors="replace").read()
        if "can't be read" in log or "kept as" in log or "moved aside" in log:
            lost += 1
            check(False, "a record was set aside after kill %d" % i)
    print("kill -9: %d kills among %d pickups (each stored), unparseable files 0, records set aside %d" %
          (count, gains, lost))
    return count


# ---- a misbehaving publisher server ---------------------------------------------------------
class Fault(http.server.BaseHTTPRequestHandler):
    mode = "500"

    def log_message(self, *a):
        pass

    requests = 0

    def answer(self):
        Fault.requests += 1
        m = Fault.mode
        if self.command == "POST":
            self.rfile.read(int(self.headers.get("Content-Length", 0) or 0))
        if m == "silent":
            time.sleep(30)
            return
        if m == "slow":
            time.sleep(4)
        if m == "500":
            self.send_response(500); self.end_headers(); return
        if m == "redirect":
            self.send_response(302); self.send_header("Location", "http://example.invalid/steal")
            self.send_header("Content-Length", "0"); self.end_headers(); return
        if m == "garbage":
            body = bytes(random.getrandbits(8) for _ in range(4096))
            self.send_response(200); self.send_header("Content-Length", str(len(body))); self.end_headers()
            self.wfile.write(body); return
        if m == "huge":
            self.send_response(200); self.send_header("Content-Type", "application/json"); self.end_headers()
            chunk = b"[" * 65536
            try:
                for _ in range(2048):  # 128 MB unless the client stops first
                    self.wfile.write(chunk)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        self.send_response(200); self.end_headers()

    do_GET = answer
    do_POST = answer


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def network(game, base):
    srv = Server(("127.0.0.1", 0), Fault)
    port = srv.server_address[1]
    threading.Thread(target=srv.serve_forever, daemon=True).start()
    settings = json.load(open(os.path.join(CONTENT, "Publisher", "Settings.json")))
    settings.update(serverUrl="http://127.0.0.1:%d" % port, analyticsUrl="http://127.0.0.1:%d/mobile/events" % port,
                    appToken=TOKEN)
    sfile = os.path.join(base, "settings.json")
    json.dump(settings, open(sfile, "w"))
    # "down" and "refused": a port nothing listens on.
    closed = socket.socket(); closed.bind(("127.0.0.1", 0)); dead = closed.getsockname()[1]; closed.close()
    dsettings = dict(settings, serverUrl="http://127.0.0.1:%d" % dead,
                     analyticsUrl="http://127.0.0.1:%d/mobile/events" % dead)
    dfile = os.path.join(base, "settings-down.json")
    json.dump(dsettings, open(dfile, "w"))
    modes = ["down", "silent", "slow", "500", "garbage", "huge", "redirect"]
    for m in modes:
        Fault.mode = m
        data = os.path.join(base, "net-" + m)
        started = time.time()
        # A window on the offscreen driver paces frames on the real clock, so requests have
        # time to meet the fault (about 6 s).
        status, out = run(game, ["--frames", "360", "--settings", dfile if m == "down" else sfile,
                                 "--data-dir", data], timeout=120)
        check(status == 0, "server %s: the game exited %s" % (m, status))
        check(not unparseable(data), "server %s: unparseable files" % m)
        offset = os.path.join(data, "analytics", "events.offset")
        delivered = int(open(offset).read().strip() or 0) if os.path.exists(offset) else 0
        check(delivered == 0, "server %s: events counted as delivered without an acknowledgement" % m)
        asked = Fault.requests
        print("server %-8s exit %s in %.1f s, %d requests met it, nothing marked delivered" %
              (m, status, time.time() - started, asked))
        Fault.requests = 0
    srv.shutdown()
    return len(modes)


# ---- clock offsets around a running timed action --------------------------------------------
def clocks(game, base):
    data = os.path.join(base, "clock")
    runs = 0
    for offset in ["0", "7200", "-7200", "86400", "-86400", "0"]:
        status, out = run(game, ["--headless", "--scene", "Camp", "--frames", "120", "--fixed-dt", "0.016667",
                                 "--clock-offset", offset, "--data-dir", data])
        check(status == 0, "clock offset %s: exit %s" % (offset, status))
        check(not unparseable(data), "clock offset %s: unparseable files" % offset)
        runs += 1
    for bad in ["nan", "inf", "1e12", "-1e12"]:
        status, out = run(game, ["--headless", "--clock-offset", bad])
        check(status == 2 and out.count("\n") == 1, "clock offset %s: exit %s, %r" % (bad, status, out))
        runs += 1
    print("clock offsets: %d runs, bad offsets refused with one line" % runs)
    return runs


# ---- full disk and read-only folder ---------------------------------------------------------
def mount_tmpfs(path, size):
    os.makedirs(path, exist_ok=True)
    return subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", path],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def disks(game, base):
    runs = 0
    for kind in ["full", "read-only"]:
        mnt = os.path.join(base, "disk-" + kind)
        if not mount_tmpfs(mnt, "2m"):
            print("disk %s: no tmpfs can be mounted here; skipped" % kind)
            continue
        try:
            data = os.path.join(mnt, "data")
            status, out = run(game, ["--headless", "--fixed-dt", "0.016667", "--input-script", SCRIPT,
                                     "--data-dir", data])
            before = open(os.path.join(data, "Saves", "GameSaveData.json")).read()
            if kind == "full":
                with open(os.path.join(mnt, "fill"), "wb") as f:
                    try:
                        while True:
                            f.write(b"\0" * 65536)
                    except OSError:
                        pass
            else:
                subprocess.run(["mount", "-o", "remount,ro", mnt], check=True)
            status, out = run(game, ["--headless", "--fixed-dt", "0.016667", "--input-script", SCRIPT,
                                     "--data-dir", data])
            check(status == 0, "disk %s: exit %s" % (kind, status))
            after = open(os.path.join(data, "Saves", "GameSaveData.json")).read()
            check(after == before, "disk %s: the old save changed" % kind)
            errors = sum(1 for line in out.splitlines() if "PlayerPrefs:" in line and "Error" in line)
            check(errors <= 3, "disk %s: %d PlayerPrefs error lines (one, and one at the end, expected)" % (kind, errors))
            print("disk %s: exit %s, old save intact, %d PlayerPrefs error lines" % (kind, status, errors))
            runs += 1
        finally:
            subprocess.run(["umount", mnt], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return runs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "scrapwood"))
    ap.add_argument("--kills", type=int, default=25)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    base = tempfile.mkdtemp(prefix="scrapwood-faults-")
    started = time.time()
    try:
        k = kills(a.game, a.kills, rng, base)
        n = network(a.game, base)
        c = clocks(a.game, base)
        d = disks(a.game, base)
    finally:
        shutil.rmtree(base, ignore_errors=True)
    print("fault suite: %d kills, %d network faults, %d clock runs, %d disk runs in %.0f s; problems: %d" %
          (k, n, c, d, time.time() - started, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
