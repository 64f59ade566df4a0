"""Start-up and idle benchmark of kilovue against plain Qt programs.

usage: startup_run.py <startup_probe> <startup_bare> <kilovue> [runs] [name=program ...]
                      [--shape all|2|2-loaded] [--seed N] [--no-idle]

Each name=program (another build of kilovue, say) joins the rounds and is
reported like kilovue.

On a private Xvfb (no window manager) with a session bus of its own (as on
a desktop: without one, the first program of a run pays for a bus
autolaunch), runs kilovue and the baselines `runs` rounds through
startup_probe, every program once a round in an order drawn at random
(seeded; the seed is printed, --seed repeats a run's orders): a fixed
rotation flatters a binary that follows itself. The baselines: the bare
program (an empty window, one label, one label and an edit box), the label
and edit box over kilovue's picture read and scaled by Qt (+ picture), and
the same content as kilovue's two windows built the plain Qt way
(startup_plain, beside startup_bare: the same picture, fonts and widgets,
a hidden second window). It reports the medians of the time to the
window's final picture and of the peak memory, and each program's ratios
to the baselines taken round by round (median, min and max).

--shape: all cores (all, the default); 2: the X server, the bus and every
program pinned to cores 0 and 1 (taskset); 2-loaded: the same with a busy
loop pinned to each of those cores all the while.

Then, unless --no-idle, the CPU kilovue uses over 10 s in three idle
states: nothing moving, a care caption blinking, and "Quitter" spinning
under a resting pointer; and, as the floor of the last, the CPU of a bare
Qt window in which a shaped child turns at the same pace (startup_bare
--turn).
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from xsession import Session  # noqa: E402

PICTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources",
                       "background.jpg")
TITLE = "Calcul du pourcentage de perte de poids chez les enfants"
CORES = "0,1"
BASELINES = ("same content", "one label", "label + edit")


def probe(session, probe_path, command, pin):
    """One start measured. On a loaded machine a connection to the server
    now and then fails at once; such a start is tried again (a note on
    standard error), a third failure ends the run."""
    prefix = ["taskset", "-c", CORES] if pin else []
    for attempt in range(3):
        run = subprocess.run(prefix + [probe_path] + command, env=session.env,
                             capture_output=True, text=True)
        if run.returncode == 0:
            return {k: float(v) for k, v in (f.split("=") for f in run.stdout.split())}
        print("note: %s failed (status %d: %s), %s" % (
            os.path.basename(command[0]), run.returncode, run.stderr.strip()[-200:],
            "again" if attempt < 2 else "giving up"), file=sys.stderr)
    raise RuntimeError("the probe kept failing for %s" % command)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    tick = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / tick  # utime + stime


def idle_percent(pid, seconds=10.0):
    c0, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - c0) / (time.monotonic() - t0)


def pin_process(pid):
    subprocess.run(["taskset", "-a", "-p", "-c", CORES, str(pid)], check=True,
                   stdout=subprocess.DEVNULL)


def busy_loops():
    """One endless loop pinned to each of the two cores."""
    return [subprocess.Popen(["taskset", "-c", core, sys.executable, "-c", "while True: pass"])
            for core in CORES.split(",")]


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("probe")
    parser.add_argument("bare")
    parser.add_argument("kilovue")
    parser.add_argument("runs", nargs="?", type=int, default=7)
    parser.add_argument("extra", nargs="*", help="name=program")
    parser.add_argument("--shape", choices=("all", "2", "2-loaded"), default="all")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--no-idle", action="store_true")
    return parser.parse_args()


def ratio_line(name, base, what, ratios):
    return "  %-13s / %-13s %-13s median %.2fx  min %.2fx  max %.2fx" % (
        name, base, what, statistics.median(ratios), min(ratios), max(ratios))


def startup(args):
    pin = args.shape != "all"
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 31)
    rng = random.Random(seed)
    plain = os.path.join(os.path.dirname(os.path.abspath(args.bare)), "startup_plain")
    session = Session(None)  # the X server only; the probe starts the programs
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                          "--print-pid=1"], capture_output=True, text=True, check=True)
    bus_address, bus_pid = bus.stdout.split()[:2]
    session.env["DBUS_SESSION_BUS_ADDRESS"] = bus_address
    loops = []
    try:
        if pin:
            pin_process(session.xvfb.pid)
            pin_process(int(bus_pid))
        if args.shape == "2-loaded":
            loops = busy_loops()
        bare = os.path.abspath(args.bare)
        commands = {"empty window": [bare],
                    "one label": [bare, "--label"],
                    "label + edit": [bare, "--text"],
                    "+ picture": [bare, "--picture", PICTURE],
                    "same content": [plain, PICTURE],
                    "kilovue": [os.path.abspath(args.kilovue)]}
        measured = ["kilovue"]
        for extra in args.extra:
            name, program = extra.split("=", 1)
            commands[name] = [os.path.abspath(program)]
            measured.append(name)
        names = list(commands)
        results = {name: [] for name in names}
        for _ in range(args.runs):
            order = names[:]
            rng.shuffle(order)
            for name in order:
                results[name].append(probe(session, args.probe, commands[name], pin))
        med = {n: {k: statistics.median(r[k] for r in rs) for k in rs[0]}
               for n, rs in results.items()}
        shape = {"all": "all %d cores" % os.cpu_count(), "2": "pinned to cores " + CORES,
                 "2-loaded": "pinned to cores %s, a busy loop on each" % CORES}[args.shape]
        print("start-up, %d rounds in random order (seed %d), %s, load %s:" % (
            args.runs, seed, shape, " ".join(open("/proc/loadavg").read().split()[:3])))
        print("  %-13s %10s %10s %12s" % ("", "mapped ms", "shown ms", "peak RSS kB"))
        for name, m in med.items():
            print("  %-13s %10.1f %10.1f %12.0f" % (name, m["mapped_ms"], m["shown_ms"],
                                                      m["maxrss_kb"]))
        for name in measured:
            for key, what in (("shown_ms", "final picture"), ("maxrss_kb", "peak memory")):
                for base in BASELINES + tuple(n for n in names
                                              if n not in BASELINES and n not in measured):
                    ratios = [k[key] / b[key] for k, b in zip(results[name], results[base])]
                    print(ratio_line(name, base, what, ratios))
    finally:
        for loop in loops:
            loop.kill()
            loop.wait()
        subprocess.run(["kill", bus_pid])
        session.close()


def main():
    args = arguments()
    startup(args)
    if args.no_idle:
        return
    kilovue = args.kilovue
    bare = args.bare
    session = Session(kilovue)
    try:
        wid = session.find_window(TITLE)
        left, top, _, _ = session.geometry(wid)
        session.move(left + 280, top + 390)
        time.sleep(1)
        pid = session.program.pid
        print("idle CPU of kilovue over 10 s (percent of one core):")
        print("  nothing moving:        %.2f %%" % idle_percent(pid))
        session.click(left + 196, top + 42)
        session.type("1000")
        session.click(left + 196, top + 74)
        session.type("930")
        session.click(left + 344 + 45, top + 24 + 40)
        session.move(left + 280, top + 390)
        time.sleep(1)
        print("  care caption blinking: %.2f %%" % idle_percent(pid))
        session.move(left + 20 + 37, top + 304 + 32)
        time.sleep(0.2)
        # The first turn draws each angle; the later ones reuse them.
        print("  Quitter, first turn:   %.2f %% (3.4 s)" % idle_percent(pid, 3.4))
        spinning = idle_percent(pid)
        print("  Quitter spinning on:   %.2f %%" % spinning)
    finally:
        session.close()

    # The floor: a bare Qt window in which a shaped child turns at the same
    # pace (startup_bare --turn).
    session = Session(None)
    try:
        floor = subprocess.Popen([os.path.abspath(bare), "--turn"], env=session.env)
        time.sleep(3.6)
        bare_turning = idle_percent(floor.pid)
        floor.terminate()
        floor.wait()
        print("  bare Qt shaped widget turning: %.2f %%; kilovue spinning / bare = %.2fx" % (
            bare_turning, spinning / bare_turning if bare_turning > 0 else float("nan")))
    finally:
        session.close()


if __name__ == "__main__":
    main()
