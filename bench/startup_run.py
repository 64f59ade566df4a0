"""Start-up and idle benchmark of kilovue against a bare Qt Widgets window.

usage: startup_run.py <startup_probe> <startup_bare> <kilovue> [runs] [name=program ...]

Each name=program (another build of kilovue, say) joins the rotation and
is reported as one more baseline.

On a private Xvfb (no window manager) with a session bus of its own (as on
a desktop: without one, the first program of a run pays for a bus
autolaunch), runs kilovue and the bare program (an empty window, one
label, one label and an edit box) `runs` rounds through startup_probe,
the order of the programs rotated each round; and one more baseline, the
label and edit box over the same picture as kilovue's, read and scaled by
Qt itself (+ picture). It reports the medians of
the time to the window's final picture and of the peak memory, and
kilovue's ratios to each baseline taken round by round (median, min and
max). Then the CPU kilovue uses over 10 s in three idle states: nothing
moving, a care caption blinking, and "Quitter" spinning under a resting
pointer; and, as the floor of the last, the CPU of a bare Qt window in which
a shaped child turns at the same pace (startup_bare --turn).
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from xsession import Session  # noqa: E402

PICTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources",
                       "background.jpg")
TITLE = "Calcul du pourcentage de perte de poids chez les enfants"


def probe(session, probe_path, command):
    out = subprocess.run([probe_path] + command, env=session.env, capture_output=True, text=True,
                         check=True).stdout
    return {k: float(v) for k, v in (f.split("=") for f in out.split())}


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    tick = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / tick  # utime + stime


def idle_percent(pid, seconds=10.0):
    c0, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - c0) / (time.monotonic() - t0)


def main():
    probe_path, bare, kilovue = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 7
    session = Session(None)  # the X server only; the probe starts the programs
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                          "--print-pid=1"], capture_output=True, text=True, check=True)
    bus_address, bus_pid = bus.stdout.split()[:2]
    session.env["DBUS_SESSION_BUS_ADDRESS"] = bus_address
    try:
        commands = {"empty window": [os.path.abspath(bare)],
                    "one label": [os.path.abspath(bare), "--label"],
                    "label + edit": [os.path.abspath(bare), "--text"],
                    "+ picture": [os.path.abspath(bare), "--picture", PICTURE],
                    "kilovue": [os.path.abspath(kilovue)]}
        for extra in sys.argv[5:]:
            name, program = extra.split("=", 1)
            commands[name] = [os.path.abspath(program)]
        names = list(commands)
        results = {name: [] for name in names}
        for round_ in range(runs):
            order = names[round_ % len(names):] + names[:round_ % len(names)]
            for name in order:
                results[name].append(probe(session, probe_path, commands[name]))
        med = {n: {k: statistics.median(r[k] for r in rs) for k in rs[0]}
               for n, rs in results.items()}
        print("start-up, %d rounds, the order rotated each round:" % runs)
        print("  %-13s %10s %10s %12s" % ("", "mapped ms", "shown ms", "peak RSS kB"))
        for name, m in med.items():
            print("  %-13s %10.1f %10.1f %12.0f" % (name, m["mapped_ms"], m["shown_ms"],
                                                      m["maxrss_kb"]))
        for base in (n for n in names if n != "kilovue"):
            for key, what in (("shown_ms", "final picture"), ("maxrss_kb", "peak memory")):
                ratios = [k[key] / b[key] for k, b in zip(results["kilovue"], results[base])]
                print("  kilovue / %-13s %-13s median %.2fx  min %.2fx  max %.2fx" % (
                    base, what, statistics.median(ratios), min(ratios), max(ratios)))
    finally:
        subprocess.run(["kill", bus_pid])
        session.close()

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
