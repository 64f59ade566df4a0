"""The real main window under Xvfb: type the weights, click "Calculer",
and check the screen itself; then the hover spin of "Quitter", and the
program ending when it is clicked.

usage: main_window_e2e.py <kilovue program> [screenshot.png]
"""
import sys
import time

from controls import (CALCULER, CARE_CAPTION_2, EDIT_BASE, EDIT_MEASURED, GAUGE, IMPRESSION,
                      IMPRESSION_HEAD, IMPRESSION_SHAFT, LETTER_TITLE, MAIN_OFF_CONTROLS,
                      MAIN_PLAIN_SPOT, MAIN_TITLE, MAIN_WINDOW, QUITTER)
from xsession import Session, check, verdict

WINDOW = (228, 193, 232)
YELLOW = (255, 255, 0)
WHITE = (255, 255, 255)


def main():
    session = Session(sys.argv[1])
    try:
        run(session, sys.argv[2] if len(sys.argv) > 2 else None)
    finally:
        session.close()
    session = Session(sys.argv[1], env={"QT_SCALE_FACTOR": "1.5"})
    try:
        dense_screen(session)
    finally:
        session.close()
    return verdict()


def dense_screen(s):
    """At 144 dpi (scale 1.5) on a 1280 x 1024 screen the designed place
    would put 296 pixels of the main window off the right edge: it moves
    just enough to lie inside, and so does the letter window."""
    wid = s.find_window(MAIN_TITLE)
    left, top, width, height = s.geometry(wid)
    check(abs(width - 806) <= 1 and abs(height - 614) <= 1,
          "the window scaled by 1.5, got %r" % ((width, height),))
    check(left + width <= 1280 and top + height <= 1024 and left >= 0 and top >= 0,
          "the scaled main window lies inside the screen, got %r" % ((left, top, width, height),))
    check(1280 - (left + width) <= 2 and abs(top - MAIN_WINDOW.y * 1.5) <= 1,
          "moved left just enough, its top at the designed place, got %r" % ((left, top),))
    plain = (left + int(MAIN_PLAIN_SPOT[0] * 1.5), top + int(MAIN_PLAIN_SPOT[1] * 1.5))
    s.wait_for(lambda shot: shot.pixel(*plain) == WINDOW, what="the scaled window to be drawn")
    s.click(left + round(IMPRESSION_SHAFT[0] * 1.5), top + round(IMPRESSION_SHAFT[1] * 1.5))
    letter = s.find_window(LETTER_TITLE)
    lleft, ltop, lwidth, lheight = s.geometry(letter)
    check(lleft + lwidth <= 1280 and ltop + lheight <= 1024,
          "the scaled letter window lies inside the screen, got %r"
          % ((lleft, ltop, lwidth, lheight),))


def startup_loads_nothing_for_later(pid):
    """Drawn and waiting, the program holds no image format plug-in (its
    icons are read by Qt's own PNG reader) and not the print system's
    library, which comes with the first print."""
    with open("/proc/%d/maps" % pid) as f:
        loaded = {line.split()[-1] for line in f if "/" in line}
    unwanted = sorted(path for path in loaded
                      if "/imageformats/" in path or "/libcups.so" in path)
    check(not unwanted, "loaded at start-up: %r" % unwanted)


def run(s, screenshot):
    wid = s.find_window(MAIN_TITLE)
    left, top, width, height = s.geometry(wid)
    check((left, top, width, height) == MAIN_WINDOW,
          "window at its designed place and size, got %r" % ((left, top, width, height),))

    def at(shot, x, y):  # window coordinates
        return shot.pixel(left + x, top + y)

    def click(point):
        s.click(left + point[0], top + point[1])

    def move(point):
        s.move(left + point[0], top + point[1])

    s.wait_for(lambda shot: at(shot, *MAIN_PLAIN_SPOT) == WINDOW, what="the window to be drawn")
    startup_loads_nothing_for_later(s.program.pid)

    click(EDIT_BASE.centre())
    s.type("1000")
    click(EDIT_MEASURED.centre())
    s.type("930")
    click(CALCULER.centre())  # in the middle of its cross

    # 7 %: level 2, a yellow bar of Trunc(480 * 70 / 100) = 336 pixels from
    # the gauge's left edge (x 16): filled from x 17 to 351, white from 352.
    shot = s.wait_for(lambda shot: at(shot, 200, 195) == YELLOW, what="the yellow bar")
    for y in (194, 218, 222):
        for x in (17, 100, 300, 351):
            check(at(shot, x, y) == YELLOW, "bar filled at %d,%d: %r" % (x, y, at(shot, x, y)))
        for x in (352, 420, 495):
            check(at(shot, x, y) == WHITE, "bar empty at %d,%d: %r" % (x, y, at(shot, x, y)))
    check(at(shot, GAUGE.x, 210) == (0, 0, 0) and at(shot, GAUGE.right, 210) == (0, 0, 0),
          "the gauge's black frame")

    # The care caption "Attention particulière" blinks: over a few periods
    # its place shows both the caption on its opaque window colour and,
    # hidden, the bar beneath (no window colour at all).
    def caption_shows(shot):
        region = shot.region(left + CARE_CAPTION_2.x, top + CARE_CAPTION_2.y + 1,
                             left + CARE_CAPTION_2.x + 112, top + CARE_CAPTION_2.y + 12)
        return bytes(WINDOW) in region

    states = set()
    end = time.monotonic() + 4
    while time.monotonic() < end and len(states) < 2:
        states.add(caption_shows(s.shot()))
        time.sleep(0.1)
    check(states == {True, False}, "the care caption blinks (states seen: %r)" % states)

    if screenshot:
        s.wait_for(caption_shows, what="the caption to show")
        s.save_png(screenshot, left, top, width, height)

    # "Impression..." moves 20 pixels right while the pointer rests on its
    # arrow head, and back when the pointer leaves.
    def impression(shot):
        return shot.region(left + IMPRESSION.x - 10, top + IMPRESSION.y - 6,
                           left + IMPRESSION.x + 130, top + IMPRESSION.y + 79)

    at_rest = impression(s.shot())
    move(IMPRESSION_HEAD)
    time.sleep(0.5)
    moved = [impression(s.shot())]
    time.sleep(0.3)
    moved.append(impression(s.shot()))
    check(moved[0] == moved[1] and moved[0] != at_rest,
          "Impression... moved and stays moved under the pointer")
    tip = IMPRESSION.x + 110
    check(at(s.shot(), tip, IMPRESSION_HEAD[1]) != at(s.shot(), tip, IMPRESSION.y + 4),
          "the arrow's tip reaches x %d once moved" % tip)
    move(MAIN_OFF_CONTROLS)
    time.sleep(0.5)
    check(impression(s.shot()) == at_rest, "Impression... back in place after the pointer left")

    # "Quitter" turns while the pointer rests on it and stands upright again
    # once the pointer leaves.
    def quitter(shot):
        return shot.region(left, top + QUITTER.y - 24, left + 130, top + MAIN_WINDOW.height)

    upright = quitter(s.shot())
    move(QUITTER.centre())
    frames = []
    for _ in range(8):
        time.sleep(0.15)
        frames.append(quitter(s.shot()))
    check(len(set(frames)) >= 4, "Quitter turns under the pointer (%d distinct frames of 8)"
          % len(set(frames)))
    check(s.program.poll() is None, "still running while Quitter turns")

    move(MAIN_OFF_CONTROLS)
    time.sleep(0.5)
    after = [quitter(s.shot())]
    time.sleep(0.3)
    after.append(quitter(s.shot()))
    check(after[0] == after[1], "Quitter stands still after the pointer left")
    check(after[0] == upright, "Quitter stands upright after the pointer left")

    # The gauge kept its state through all this.
    check(at(s.shot(), 351, 194) == YELLOW, "the bar is still yellow")

    click(QUITTER.centre())
    code = s.wait_exit(30)
    check(code == 0, "clicking Quitter ends the program with status 0 (got %r)" % code)


if __name__ == "__main__":
    sys.exit(main())
