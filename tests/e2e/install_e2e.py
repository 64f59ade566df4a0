"""The install as a user makes it: tools/install-user into a temporary
folder (its name holds a blank), the desktop entry and the AppStream file
validated, the icon in every hicolor size; then the installed program
started under Xvfb in a French session from another working directory. It
draws its picture and captions, saves "entete.txt" beside itself (nowhere
else), and finds "courrier.txt" there: "Imprimer" reaches Qt's print
dialog, in French, against a private cupsd.

usage: install_e2e.py <kilovue program of the build to install> [screenshot folder]
  The build folder (build/<preset>) is taken from the program's path. With a
  screenshot folder, both windows and the print dialog are saved there.
Needs root (the private cupsd); exits 77 when it cannot run.
"""
import os
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from controls import (CHILD_FIRST_NAME, CHILD_LAST_NAME, ENREGISTRER, IMPRESSION_SHAFT,
                      IMPRIMER, LABEL1, LETTER_PLAIN_SPOT, LETTER_TITLE, MAIN_PLAIN_SPOT,
                      MAIN_TITLE, PRESCRIBER_FIELDS, edit_point, on_screen)
from xsession import SKIP, Session, check, need, verdict

WINDOW = (228, 193, 232)
PINK = (255, 81, 168)
APP_ID = "org.example.kilovue"
SOURCE = os.environ.get("KILOVUE_SOURCE_DIR",
                        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CUPSD = os.path.join(SOURCE, "tools", "private-cupsd")
HEADER = ["Helene", "Martin", "1 rue Haute", "75001", "Paris", "123456789", "01 02 03 04 05"]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def install(program, root):
    build = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(program))))
    prefix = os.path.join(root, "Kilovue installé")
    data = os.path.join(root, "data")
    env = dict(os.environ, XDG_DATA_HOME=data, KILOVUE_PRESET=os.path.basename(build))
    run = subprocess.run([os.path.join(SOURCE, "tools", "install-user"), prefix], env=env,
                         capture_output=True, text=True)
    print(run.stdout[-2000:], run.stderr[-2000:])
    check(run.returncode == 0, "tools/install-user succeeded (status %d)" % run.returncode)
    return prefix, data


def check_install(prefix, data):
    desktop = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
    metainfo = os.path.join(prefix, "share", "metainfo", APP_ID + ".metainfo.xml")
    for path in (os.path.join(prefix, "kilovue"), desktop, metainfo,
                 os.path.join(data, "applications", APP_ID + ".desktop"),
                 os.path.join(data, "metainfo", APP_ID + ".metainfo.xml")):
        check(os.path.isfile(path), "installed: " + path)
    if not os.path.isfile(desktop):
        return
    for command in (["desktop-file-validate", desktop],
                    ["appstreamcli", "validate", "--no-net", metainfo]):
        result = subprocess.run(command, capture_output=True, text=True)
        check(result.returncode == 0, "%s passes: %s%s" % (command[0], result.stdout,
                                                            result.stderr))
    with open(desktop, encoding="utf-8") as f:
        entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    # The value's escapes undone, then the quoted argument read.
    exec_args = shlex.split(entry.get("Exec", "").replace("\\\\", "\\"))
    check(exec_args == [os.path.join(prefix, "kilovue")], "Exec runs the installed program: %r"
          % exec_args)
    check(entry.get("Icon") == APP_ID, "Icon names the installed icon")
    for size in (16, 24, 32, 48, 64, 128, 256):
        for base in (prefix + "/share", data):
            icon = os.path.join(base, "icons", "hicolor", "%dx%d" % (size, size), "apps",
                                APP_ID + ".png")
            check(os.path.isfile(icon) and png_size(icon) == (size, size),
                  "a %d-pixel icon at %s" % (size, icon))


def main():
    need("desktop-file-validate", "appstreamcli", "lpstat", "xprop")
    if os.geteuid() != 0:
        print("skipped: the private cupsd needs root")
        return SKIP
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    root = tempfile.mkdtemp(prefix="kilovue-install-")
    spool = tempfile.mkdtemp(prefix="kilovue-cups-")
    session = None
    started = None
    try:
        prefix, data = install(sys.argv[1], root)
        check_install(prefix, data)
        if not os.path.isfile(os.path.join(prefix, "kilovue")):
            return verdict()
        with open(os.path.join(prefix, "courrier.txt"), "wb") as f:
            f.write("Cher confrère,\r\n".encode("cp1252"))
        started = subprocess.run([CUPSD, "start", spool], capture_output=True, text=True)
        if started.returncode != 0:
            print("skipped: no private cupsd: " + started.stderr)
            return SKIP
        cups = dict(line.split("=", 1) for line in started.stdout.split())
        session = Session(os.path.join(prefix, "kilovue"), env={
            "CUPS_SERVER": cups["CUPS_SERVER"], "LANG": "fr_FR.UTF-8", "LANGUAGE": "fr",
            "LC_ALL": ""})
        run(session, prefix, shots)
    finally:
        if session:
            session.close()
        if started is not None and started.returncode == 0:
            subprocess.run([CUPSD, "stop", spool])
        shutil.rmtree(spool, ignore_errors=True)
        shutil.rmtree(root, ignore_errors=True)
    return verdict()


def run(s, prefix, shots):
    check(os.path.abspath(s.tmp) != os.path.abspath(prefix), "started from another folder")
    main = s.find_window(MAIN_TITLE)
    left, top, width, height = s.geometry(main)
    # A dock ties the window to its entry by the class part of WM_CLASS.
    desktop = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
    with open(desktop, encoding="utf-8") as f:
        entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    wm_class = s.run("xprop", "-id", main, "WM_CLASS").split("=", 1)[-1]
    classes = [part.strip().strip('"') for part in wm_class.split(",")]
    check(len(classes) == 2 and entry.get("StartupWMClass") == classes[1],
          "StartupWMClass %r is the window's class %r" % (entry.get("StartupWMClass"), classes))
    shot = s.wait_for(lambda shot: shot.pixel(*on_screen(left, top, MAIN_PLAIN_SPOT)) == WINDOW,
                      what="the main window to be drawn")
    # The picture: its ornaments (the scale at 537/800 of (400, 560)) are
    # not the window colour; the caption "Poids de base :" is drawn in dark.
    picture = shot.region(left + 200, top + 330, left + 340, top + 400)
    check(len({picture[i:i + 3] for i in range(0, len(picture), 3)}) > 5,
          "the background picture is drawn")
    caption = shot.region(left + LABEL1.x, top + LABEL1.y, left + LABEL1.x + LABEL1.width,
                          top + LABEL1.y + LABEL1.height)
    check(any(sum(caption[i:i + 3]) < 200 for i in range(0, len(caption), 3)),
          "the caption of Label1 is drawn")
    if shots:
        s.save_png(os.path.join(shots, "installed-main-window.png"), left, top, width, height)

    s.click(*on_screen(left, top, IMPRESSION_SHAFT))
    letter = s.find_window(LETTER_TITLE)
    lleft, ltop, lwidth, lheight = s.geometry(letter)
    s.wait_for(lambda shot: shot.pixel(*on_screen(lleft, ltop, LETTER_PLAIN_SPOT)) == PINK,
               what="the letter window to be drawn")
    for field, text in zip(PRESCRIBER_FIELDS, HEADER):
        s.click(*on_screen(lleft, ltop, edit_point(field)))
        s.type(text)
    s.click(*on_screen(lleft, ltop, ENREGISTRER.centre()))
    saved = os.path.join(prefix, "entete.txt")
    end = time.monotonic() + 10
    while time.monotonic() < end and not os.path.exists(saved):
        time.sleep(0.05)
    check(os.path.exists(saved), "entete.txt saved beside the installed program")
    check(not os.path.exists(os.path.join(s.tmp, "entete.txt")),
          "nothing saved in the working directory")

    s.click(*on_screen(lleft, ltop, edit_point(CHILD_FIRST_NAME)))
    s.type("Lea")
    s.click(*on_screen(lleft, ltop, edit_point(CHILD_LAST_NAME)))
    s.type("Durand")
    s.run("xdotool", "key", "Tab")
    time.sleep(0.3)
    if shots:
        s.save_png(os.path.join(shots, "installed-letter-window.png"), lleft, ltop, lwidth,
                   lheight)
    s.click(*on_screen(lleft, ltop, IMPRIMER.centre()))
    # Composed with courrier.txt found, the letter goes to Qt's print
    # dialog, titled in French.
    dialog = s.find_window("^Imprimer$", timeout=30)
    check(dialog is not None, "the print dialog, titled in French")
    time.sleep(1.0)
    if shots:
        x, y, w, h = s.geometry(dialog)
        s.save_png(os.path.join(shots, "print-dialog.png"), x, y, w, h)
    s.run("xdotool", "windowfocus", "--sync", dialog)
    s.run("xdotool", "key", "Escape")
    time.sleep(0.5)
    check(s.program.poll() is None, "the program is still running")


if __name__ == "__main__":
    sys.exit(main())
