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

from xsession import Session, check, verdict

MAIN_TITLE = "Calcul du pourcentage de perte de poids chez les enfants"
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
    s.click(mleft + 460, mtop + 332)  # "Impression..." (400, 296, 99 x 73)

    wid = s.find_window("^Impression$")
    left, top, width, height = s.geometry(wid)
    check((left, top) == (439, 255), "letter window at its designed place, got %r"
          % ((left, top),))
    check((width, height) == (610, 277), "client area 610 x 277, got %r" % ((width, height),))
    s.wait_for(lambda shot: shot.pixel(left + 300, top + 270) == PINK,
               what="the pink window to be drawn")

    # The seven prescriber fields: the edit box is right of the 100-pixel
    # caption area.
    fields = [
        ((16, 40), "Helene"),
        ((16, 72), "Martin"),
        ((16, 104), "1 rue Haute"),
        ((16, 136), "75001"),
        ((16, 168), "Paris"),
        ((16, 200), "123456789"),
        ((16, 232), "01 02 03"),
    ]
    for (x, y), text in fields:
        s.click(left + x + 130, top + y + 10)
        s.type(text)
    s.click(left + 224 + 36, top + 192 + 32)  # "Enregistrer"

    expected = b"".join(t.encode("cp1252") + b"\r\n" for _, t in fields)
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
    s.click(left + 320 + 130, top + 72 + 10)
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
