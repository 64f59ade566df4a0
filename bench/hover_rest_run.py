"""The CPU of a pointer resting on the leftmost pixels of "Impression...",
against "Quitter" turning under a resting pointer in the same run.

usage: hover_rest_run.py <kilovue> [seconds]

On a private Xvfb (no window manager): the pointer rests on the arrow's
shaft 5 pixels from its left end, where the shift on entering carries the
arrow away from it, so the button goes back and forth for as long as the
pointer stays. Reports the CPU (percent of one core) over the given time
(10 s by default) there, over a spot on no control, and over "Quitter"
(one step every 40 ms: the pace the back-and-forth is held to), the ratio
of the first to the last, and how many distinct pictures of the button's
place 20 screenshots saw (at least 2: it still moves).
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from controls import IMPRESSION, MAIN_OFF_CONTROLS, MAIN_TITLE, QUITTER  # noqa: E402
from xsession import Session  # noqa: E402


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def percent(pid, seconds):
    c0, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - c0) / (time.monotonic() - t0)


def main():
    kilovue = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    session = Session(kilovue)
    try:
        left, top, _, _ = session.geometry(session.find_window(MAIN_TITLE))
        pid = session.program.pid
        session.move(left + MAIN_OFF_CONTROLS[0], top + MAIN_OFF_CONTROLS[1])
        time.sleep(1)
        resting = percent(pid, seconds)
        session.move(left + QUITTER.x + QUITTER.width // 2, top + QUITTER.y + QUITTER.height // 2)
        time.sleep(3.8)  # the first turn draws each angle; the later ones reuse them
        spinning = percent(pid, seconds)
        session.move(left + MAIN_OFF_CONTROLS[0], top + MAIN_OFF_CONTROLS[1])
        time.sleep(0.5)
        session.move(left + IMPRESSION.x + 5, top + IMPRESSION.y + IMPRESSION.height // 2)
        time.sleep(0.5)
        hopping = percent(pid, seconds)
        pictures = set()
        for _ in range(20):
            shot = session.shot()
            pictures.add(shot.region(left + IMPRESSION.x, top + IMPRESSION.y,
                                     left + IMPRESSION.x + IMPRESSION.width + 20,
                                     top + IMPRESSION.y + IMPRESSION.height))
        print("CPU of kilovue over %.0f s (percent of one core):" % seconds)
        print("  pointer on no control:             %6.2f %%" % resting)
        print("  pointer on Quitter (turning):      %6.2f %%" % spinning)
        print("  pointer on Impression's left 5 px: %6.2f %%" % hopping)
        print("  Impression / Quitter:              %6.2fx" % (
            hopping / spinning if spinning > 0 else float("nan")))
        print("  distinct pictures of Impression in 20 screenshots: %d" % len(pictures))
    finally:
        session.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
