"""The CPU and the hops of a pointer resting on each of the leftmost 20
pixels of "Impression...", against "Quitter" turning under a resting pointer
in the same run.

usage: hover_rest_run.py <kilovue> [seconds per spot] [scale]

On a private Xvfb (no window manager), at QT_SCALE_FACTOR=scale (1 by
default): the pointer rests on the arrow's shaft, at its middle height, 0,
1, ... 19 logical pixels from its left end. There the shift on entering
carries the arrow away from the pointer, so the button goes back and forth
for as long as the pointer stays. For each spot the CPU of the program
(percent of one core, from /proc over the given time, 3 s by default) and
the window's updates per second (the X server's damage reports on the main
window, one per flush of its picture) are measured; the same over a spot on
no control (the edit box's blinking caret) and over "Quitter" (one step
every 40 ms: the baseline, the pace the back-and-forth is held to). Hops
per second are the updates beyond those at rest. Reports every spot, the
mean and the worst, their ratio to "Quitter", the load average over the
run, and how many distinct pictures of the button's place 20 screenshots
saw at the first and the last spot (at least 2: it still moves).
"""
import ctypes
import ctypes.util
import os
import select
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from controls import IMPRESSION, MAIN_OFF_CONTROLS, MAIN_TITLE, QUITTER  # noqa: E402
from xsession import Session  # noqa: E402

SPOTS = range(20)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Damage:
    """The X server's damage reports on one window, through libXdamage: one
    report each time the window's damage goes from none to some, re-armed
    after each one, so one report per flush of the window's picture."""

    REPORT_NON_EMPTY = 3
    EVENT_SIZE = 192  # sizeof(XEvent)

    def __init__(self, display, window):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xd = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for f in ("XPending", "XConnectionNumber", "XFlush", "XSync"):
            getattr(self.x11, f).argtypes = [ctypes.c_void_p] + ([ctypes.c_int] if f == "XSync" else [])
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xd.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                  ctypes.POINTER(ctypes.c_int)]
        self.xd.XDamageCreate.restype = ctypes.c_ulong
        self.xd.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.xd.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                            ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display %s" % display)
        base, error = ctypes.c_int(), ctypes.c_int()
        if not self.xd.XDamageQueryExtension(self.dpy, ctypes.byref(base), ctypes.byref(error)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.notify = base.value  # XDamageNotify is the extension's first event
        self.damage = self.xd.XDamageCreate(self.dpy, int(window), self.REPORT_NON_EMPTY)
        self.event = ctypes.create_string_buffer(self.EVENT_SIZE)
        self.x11.XSync(self.dpy, 0)

    def _drain(self):
        count = 0
        while self.x11.XPending(self.dpy):
            self.x11.XNextEvent(self.dpy, self.event)
            if ctypes.c_int.from_buffer(self.event).value == self.notify:
                count += 1
        if count:
            self.xd.XDamageSubtract(self.dpy, self.damage, 0, 0)
            self.x11.XFlush(self.dpy)
        return count

    def count(self, seconds):
        """Reports over the next `seconds`."""
        self._drain()
        fd = self.x11.XConnectionNumber(self.dpy)
        total, end = 0, time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return total
            select.select([fd], [], [], left)
            total += self._drain()

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


def measure(pid, damage, seconds):
    """Percent of one core, and window updates per second."""
    c0, t0 = cpu_seconds(pid), time.monotonic()
    updates = damage.count(seconds)
    elapsed = time.monotonic() - t0
    return 100.0 * (cpu_seconds(pid) - c0) / elapsed, updates / elapsed


def main():
    kilovue = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 3.0
    scale = float(sys.argv[3]) if len(sys.argv) > 3 else 1.0
    env = {"QT_SCALE_FACTOR": sys.argv[3]} if scale != 1 else None
    session = Session(kilovue, env=env)
    damage = None
    try:
        window = session.find_window(MAIN_TITLE)
        left, top, _, _ = session.geometry(window)
        pid = session.program.pid
        damage = Damage(session.display, window)

        def at(x, y):  # logical window coordinates on the screen
            return left + int(round(x * scale)), top + int(round(y * scale))

        load0 = os.getloadavg()
        session.move(*at(*MAIN_OFF_CONTROLS))
        time.sleep(1)
        resting, rest_updates = measure(pid, damage, seconds)
        session.move(*at(QUITTER.x + QUITTER.width // 2, QUITTER.y + QUITTER.height // 2))
        time.sleep(3.8)  # the first turn draws each angle; the later ones reuse them
        spinning, spin_updates = measure(pid, damage, seconds)
        shaft = IMPRESSION.y + IMPRESSION.height // 2
        spots, pictures = [], {}
        for dx in SPOTS:
            session.move(*at(*MAIN_OFF_CONTROLS))
            time.sleep(0.3)
            session.move(*at(IMPRESSION.x + dx, shaft))
            time.sleep(0.3)
            cpu, updates = measure(pid, damage, seconds)
            spots.append((dx, cpu, updates - rest_updates))
            if dx in (SPOTS[0], SPOTS[-1]):
                seen = set()
                x0, y0 = at(IMPRESSION.x, IMPRESSION.y)
                x1, y1 = at(IMPRESSION.x + IMPRESSION.width + 20, IMPRESSION.y + IMPRESSION.height)
                for _ in range(20):
                    seen.add(session.shot().region(x0, y0, x1, y1))
                pictures[dx] = len(seen)
        load1 = os.getloadavg()

        def ratio(value):
            return value / spinning if spinning > 0 else float("nan")

        print("kilovue at scale %g, %.0f s a spot; load average %.2f %.2f %.2f at the start, "
              "%.2f %.2f %.2f at the end" % ((scale, seconds) + load0 + load1))
        print("CPU in percent of one core; updates: the window's flushes per second")
        print("  pointer on no control:        %6.2f %%  %5.1f updates/s" % (resting, rest_updates))
        print("  pointer on Quitter (turning): %6.2f %%  %5.1f updates/s  <- baseline"
              % (spinning, spin_updates))
        print("  pointer on Impression, x from its left end:")
        for dx, cpu, hops in spots:
            print("    %2d px: %6.2f %%  %5.1f hops/s  %5.2fx Quitter" % (dx, cpu, hops, ratio(cpu)))
        cpus = [cpu for _, cpu, _ in spots]
        hops = [h for _, _, h in spots]
        mean, worst = sum(cpus) / len(cpus), max(cpus)
        print("  Impression, 20 spots: mean %.2f %%, worst %.2f %% (at %d px); hops/s %.1f to %.1f"
              % (mean, worst, spots[cpus.index(worst)][0], min(hops), max(hops)))
        print("  Impression / Quitter: mean %.2fx, worst %.2fx" % (ratio(mean), ratio(worst)))
        for dx, count in sorted(pictures.items()):
            print("  distinct pictures of Impression in 20 screenshots at %d px: %d" % (dx, count))
    finally:
        if damage:
            damage.close()
        session.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
