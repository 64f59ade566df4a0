"""The real main window under Xvfb: type the weights, click "Calculer",
and check the screen itself; then the hover spin of "Quitter", and the
program ending when it is clicked.

usage: main_window_e2e.py <kilovue program> [screenshot.png]
"""
import sys
import time

from xsession import Session, check, verdict

TITLE = "Calcul du pourcentage de perte de poids chez les enfants"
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
    wid = s.find_window(TITLE)
    left, top, width, height = s.geometry(wid)
    check(abs(width - 806) <= 1 and abs(height - 614) <= 1,
          "the window scaled by 1.5, got %r" % ((width, height),))
    check(left + width <= 1280 and top + height <= 1024 and left >= 0 and top >= 0,
          "the scaled main window lies inside the screen, got %r" % ((left, top, width, height),))
    check(1280 - (left + width) <= 2 and abs(top - 245 * 1.5) <= 1,
          "moved left just enough, its top at the designed place, got %r" % ((left, top),))
    s.wait_for(lambda shot: shot.pixel(left + 450, top + 607) == WINDOW,
               what="the scaled window to be drawn")
    s.click(left + round(460 * 1.5), top + round(332 * 1.5))  # "Impression..."
    letter = s.find_window("^Impression$")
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
    wid = s.find_window(TITLE)
    left, top, width, height = s.geometry(wid)
    check((left, top, width, height) == (513, 245, 537, 409),
          "window at its designed place and size, got %r" % ((left, top, width, height),))

    def at(shot, x, y):  # window coordinates
        return shot.pixel(left + x, top + y)

    s.wait_for(lambda shot: at(shot, 300, 405) == WINDOW, what="the window to be drawn")
    startup_loads_nothing_for_later(s.program.pid)

    s.click(left + 196, top + 42)  # editpb
    s.type("1000")
    s.click(left + 196, top + 74)  # editpa
    s.type("930")
    s.click(left + 344 + 45, top + 24 + 40)  # "Calculer", in the middle of its cross

    # 7 %: level 2, a yellow bar of Trunc(480 * 70 / 100) = 336 pixels from
    # the gauge's left edge (x 16): filled from x 17 to 351, white from 352.
    shot = s.wait_for(lambda shot: at(shot, 200, 195) == YELLOW, what="the yellow bar")
    for y in (194, 218, 222):
        for x in (17, 100, 300, 351):
            check(at(shot, x, y) == YELLOW, "bar filled at %d,%d: %r" % (x, y, at(shot, x, y)))
        for x in (352, 420, 495):
            check(at(shot, x, y) == WHITE, "bar empty at %d,%d: %r" % (x, y, at(shot, x, y)))
    check(at(shot, 16, 210) == (0, 0, 0) and at(shot, 496, 210) == (0, 0, 0),
          "the gauge's black frame")

    # The care caption "Attention particulière" (288, 200) blinks: over a
    # few periods its place shows both the caption on its opaque window
    # colour and, hidden, the bar beneath (no window colour at all).
    def caption_shows(shot):
        region = shot.region(left + 288, top + 201, left + 400, top + 212)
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

    # "Impression..." (400, 296, 99 x 73) moves 20 pixels right while the
    # pointer rests on its arrow head, and back when the pointer leaves.
    def impression(shot):
        return shot.region(left + 390, top + 290, left + 530, top + 375)

    at_rest = impression(s.shot())
    s.move(left + 475, top + 332)
    time.sleep(0.5)
    moved = [impression(s.shot())]
    time.sleep(0.3)
    moved.append(impression(s.shot()))
    check(moved[0] == moved[1] and moved[0] != at_rest,
          "Impression... moved and stays moved under the pointer")
    check(at(s.shot(), 510, 332) != at(s.shot(), 510, 300),
          "the arrow's tip reaches x 510 once moved")
    s.move(left + 280, top + 390)
    time.sleep(0.5)
    check(impression(s.shot()) == at_rest, "Impression... back in place after the pointer left")

    # "Quitter" (20, 304, 75 x 65) turns while the pointer rests on it and
    # stands upright again once the pointer leaves.
    def quitter(shot):
        return shot.region(left, top + 280, left + 130, top + 409)

    upright = quitter(s.shot())
    s.move(left + 20 + 37, top + 304 + 32)
    frames = []
    for _ in range(8):
        time.sleep(0.15)
        frames.append(quitter(s.shot()))
    check(len(set(frames)) >= 4, "Quitter turns under the pointer (%d distinct frames of 8)"
          % len(set(frames)))
    check(s.program.poll() is None, "still running while Quitter turns")

    s.move(left + 280, top + 390)  # off every control
    time.sleep(0.5)
    after = [quitter(s.shot())]
    time.sleep(0.3)
    after.append(quitter(s.shot()))
    check(after[0] == after[1], "Quitter stands still after the pointer left")
    check(after[0] == upright, "Quitter stands upright after the pointer left")

    # The gauge kept its state through all this.
    check(at(s.shot(), 351, 194) == YELLOW, "the bar is still yellow")

    s.click(left + 20 + 37, top + 304 + 32)
    code = s.wait_exit(30)
    check(code == 0, "clicking Quitter ends the program with status 0 (got %r)" % code)


if __name__ == "__main__":
    sys.exit(main())
