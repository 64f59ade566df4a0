"""The real letter window under Xvfb: open it with "Impression...", type the
prescriber's details, press "Enregistrer" and check the bytes of
"entete.txt" beside the program; then leave an empty child's last name and
close the real message box with Enter.

The program is copied into a directory of its own, so that the file lands
beside that copy and nowhere else (not in the current directory).

usage: letter_window_e2e.py <kilovue program> [screenshot.png]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from controls import (CHILD_LAST_NAME, ENREGISTRER, IMPRESSION_SHAFT, LETTER_CLIENT,
                      LETTER_PLACE, LETTER_PLAIN_SPOT, LETTER_TITLE, MAIN_TITLE,
                      PRESCRIBER_FIELDS, edit_point, on_screen)
from xsession import Session, check, verdict

PINK = (255, 81, 168)


def main():
    home = tempfile.mkdtemp(prefix="kilovue-letter-e2e-")
    program = os.path.join(home, "kilovue")
    shutil.copy2(sys.argv[1], program)
    session = Session(program)
    try:
        run(session, home, sys.argv[2] if len(sys.argv) > 2 else None)
    finally:
        session.close()
        shutil.rmtree(home, ignore_errors=True)
    return verdict()


def wait_file(path, expected, timeout=10):
    end = time.monotonic() + timeout
    content = None
    while time.monotonic() < end:
        if os.path.exists(path):
            with open(path, "rb") as f:
                content = f.read()
            if content == expected:
                break
        time.sleep(0.05)
    return content


def visible(s, name):
    """The ids of the visible windows so named (xdotool fails when none)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=s.env,
                           capture_output=True, text=True)
    return found.stdout.split()


def run(s, home, screenshot):
    main = s.find_window(MAIN_TITLE)
    mleft, mtop, _, _ = s.geometry(main)
    s.click(*on_screen(mleft, mtop, IMPRESSION_SHAFT))

    wid = s.find_window(LETTER_TITLE)
    left, top, width, height = s.geometry(wid)
    check((left, top) == LETTER_PLACE, "letter window at its designed place, got %r"
          % ((left, top),))
    check((width, height) == LETTER_CLIENT, "client area %d x %d, got %r"
          % (LETTER_CLIENT + ((width, height),)))
    s.wait_for(lambda shot: shot.pixel(*on_screen(left, top, LETTER_PLAIN_SPOT)) == PINK,
               what="the pink window to be drawn")

    # The seven prescriber fields, top to bottom.
    texts = ["Helene", "Martin", "1 rue Haute", "75001", "Paris", "123456789", "01 02 03"]
    for field, text in zip(PRESCRIBER_FIELDS, texts):
        s.click(*on_screen(left, top, edit_point(field)))
        s.type(text)
    s.click(*on_screen(left, top, ENREGISTRER.centre()))

    expected = b"".join(t.encode("cp1252") + b"\r\n" for t in texts)
    path = os.path.join(home, "entete.txt")
    content = wait_file(path, expected)
    check(content == expected, "entete.txt holds the typed details in Windows-1252 with CR LF,"
          " got %r" % (content,))
    check(not os.path.exists(os.path.join(s.tmp, "entete.txt")),
          "nothing written in the current directory")
    check(sorted(os.listdir(home)) == ["entete.txt", "kilovue"],
          "no temporary file left: %r" % sorted(os.listdir(home)))

    if screenshot:
        s.save_png(screenshot, left, top, width, height)

    # Leaving an empty child's last name shows the plain message box.
    s.click(*on_screen(left, top, edit_point(CHILD_LAST_NAME)))
    s.run("xdotool", "key", "Tab")
    box = s.find_window("^Kilovue$", timeout=20)
    bleft, btop, bwidth, bheight = s.geometry(box)
    centre = (bleft + bwidth // 2, btop + bheight // 2)
    check(abs(centre[0] - 640) <= 2 and abs(centre[1] - 512) <= 2,
          "the message box is centred on the screen, centre %r" % (centre,))
    s.run("xdotool", "key", "Return")
    end = time.monotonic() + 10
    while time.monotonic() < end and box in visible(s, "^Kilovue$"):
        time.sleep(0.05)
    check(box not in visible(s, "^Kilovue$"), "Enter closes the message box")
    check(s.program.poll() is None, "the program is still running")


if __name__ == "__main__":
    sys.exit(main())
