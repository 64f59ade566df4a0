"""The whole use, as a user would, under Xvfb against a private cupsd whose
default queue is a cups-pdf printer: type 3500 and 3200, "Calculer",
"Impression...", the prescriber's details and "Enregistrer", the child's
names, leave the last-name field, "Imprimer", confirm the real print
dialog with the keyboard, and read the PDF the print system wrote.

Each word's place on the page gives its line: every line of the letter must
stand at its index, one text height below the one before, empty lines
included. The program is copied into a directory of its own with a
"courrier.txt" beside it.

usage: letter_printing_e2e.py <kilovue program> [page.png]
  page.png: also render the printed page there (for the documentation).
Needs root (the private cupsd); exits 77 when it cannot run.
"""
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from controls import (CALCULER, CHILD_FIRST_NAME, CHILD_LAST_NAME, EDIT_BASE, EDIT_MEASURED,
                      ENREGISTRER, IMPRESSION_SHAFT, IMPRIMER, LETTER_PLACE, LETTER_PLAIN_SPOT,
                      LETTER_TITLE, MAIN_TITLE, MAIN_WINDOW, PRESCRIBER_FIELDS, edit_point,
                      on_screen)
from xsession import SKIP, Session, check, need, verdict

PINK = (255, 81, 168)
SOURCE = os.environ.get("KILOVUE_SOURCE_DIR",
                        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CUPSD = os.path.join(SOURCE, "tools", "private-cupsd")

HEADER = ["Helene", "Martin", "1 rue Haute", "75001", "Paris", "123456789", "01 02 03 04 05"]
CHILD = ("Lea", "Durand")
BODY = ["Cher confrère,", "", "Je vous adresse cet enfant pour une perte de poids.",
        "Bien confraternellement."]


def expected_letter():
    """The letter's lines, from the composition table, for 3500 g. and 3200 g."""
    h = HEADER
    lines = ["Dr. %s %s" % (h[0], h[1]), h[2], "%s %s" % (h[3], h[4]), "     " + h[5],
             "Tél: " + h[6], "", "", "              Enfant %s %s" % CHILD, "", ""]
    lines += BODY
    lines += ["", "", "Poids de base : 3500 g.", "Poids mesuré : 3200 g.",
              "Soit, 300.00 g. de perdu.", "Ce qui équivaut à 8.57 % de son poids de base.",
              "", ""]
    thresholds = [3465, 3430, 3395, 3360, 3325, 3290, 3255, 3220, 3185, 3150]
    lines += ["%3d%% -----> %d g." % (k, w) for k, w in zip(range(1, 11), thresholds)]
    return lines


def printed_lines(pdf):
    """{line index: words joined by one space}, from each word's top edge."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True,
                         text=True).stdout
    words = [(float(m.group(2)), float(m.group(1)), html.unescape(m.group(3)))
             for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>',
                                  out)]
    if not words:
        return {}, 0
    rows = {}
    for top, left, word in words:
        key = round(top, 1)
        rows.setdefault(key, []).append((left, word))
    tops = sorted(rows)
    # The letter's first two lines are not empty: their distance is one
    # text height.
    height = tops[1] - tops[0]
    lines = {}
    for top in tops:
        index = round((top - tops[0]) / height)
        text = " ".join(word for _, word in sorted(rows[top]))
        lines[index] = (lines[index] + " " + text) if index in lines else text
    return lines, height


def wait_for_job(out_dir, env, timeout=60):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        queued = subprocess.run(["lpstat", "-o"], env=env, capture_output=True, text=True)
        if queued.returncode == 0 and not queued.stdout.strip():
            done = [f for f in os.listdir(out_dir) if re.search(r"-job_\d+\.pdf$", f)
                    and os.path.getsize(os.path.join(out_dir, f)) > 0]
            if done:
                return os.path.join(out_dir, sorted(done)[0])
        time.sleep(0.1)
    return None


def main():
    need("pdftotext", "pdftoppm", "lpstat")
    if os.geteuid() != 0:
        print("skipped: the private cupsd needs root")
        return SKIP
    spool = tempfile.mkdtemp(prefix="kilovue-cups-")
    started = subprocess.run([CUPSD, "start", spool], capture_output=True, text=True)
    if started.returncode != 0:
        print("skipped: no private cupsd: " + started.stderr)
        shutil.rmtree(spool, ignore_errors=True)
        return SKIP
    cups_env = dict(line.split("=", 1) for line in started.stdout.split())
    home = tempfile.mkdtemp(prefix="kilovue-print-e2e-")
    program = os.path.join(home, "kilovue")
    shutil.copy2(sys.argv[1], program)
    with open(os.path.join(home, "courrier.txt"), "wb") as f:
        f.write(b"".join(line.encode("cp1252") + b"\r\n" for line in BODY))
    session = None
    try:
        env = {"CUPS_SERVER": cups_env["CUPS_SERVER"]}
        session = Session(program, env=env)
        run(session, cups_env["KILOVUE_PDF_OUT"], sys.argv[2] if len(sys.argv) > 2 else None)
    finally:
        if session:
            session.close()
        subprocess.run([CUPSD, "stop", spool])
        shutil.rmtree(spool, ignore_errors=True)
        shutil.rmtree(home, ignore_errors=True)
    return verdict()


def run(s, out_dir, page_png):
    main_window = s.find_window(MAIN_TITLE)
    mleft, mtop, _, _ = s.geometry(main_window)
    check((mleft, mtop) == MAIN_WINDOW[:2], "main window at its designed place, got %r"
          % ((mleft, mtop),))
    s.click(*on_screen(mleft, mtop, EDIT_BASE.centre()))
    s.type("3500")
    s.click(*on_screen(mleft, mtop, EDIT_MEASURED.centre()))
    s.type("3200")
    s.click(*on_screen(mleft, mtop, CALCULER.centre()))
    time.sleep(0.5)
    s.click(*on_screen(mleft, mtop, IMPRESSION_SHAFT))

    letter = s.find_window(LETTER_TITLE)
    left, top, _, _ = s.geometry(letter)
    check((left, top) == LETTER_PLACE, "letter window at its designed place, got %r"
          % ((left, top),))
    s.wait_for(lambda shot: shot.pixel(*on_screen(left, top, LETTER_PLAIN_SPOT)) == PINK,
               what="the letter window to be drawn")

    for field, text in zip(PRESCRIBER_FIELDS, HEADER):
        s.click(*on_screen(left, top, edit_point(field)))
        s.type(text)
    s.click(*on_screen(left, top, ENREGISTRER.centre()))
    time.sleep(0.5)

    s.click(*on_screen(left, top, edit_point(CHILD_FIRST_NAME)))
    s.type(CHILD[0])
    s.click(*on_screen(left, top, edit_point(CHILD_LAST_NAME)))
    s.type(CHILD[1])
    s.run("xdotool", "key", "Tab")  # leaving it enables "Imprimer"
    time.sleep(0.3)
    s.click(*on_screen(left, top, IMPRIMER.centre()))

    dialog = s.find_window("^Imprimer$", timeout=30)  # Qt's dialog, in French
    time.sleep(0.5)
    s.run("xdotool", "windowfocus", "--sync", dialog)
    s.run("xdotool", "key", "Return")

    pdf = wait_for_job(out_dir, s.env)
    check(pdf is not None, "the print system wrote a PDF")
    if pdf is None:
        return
    pages = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    check(re.search(r"^Pages:\s+1$", pages, re.M) is not None, "one page:\n" + pages)

    expected = expected_letter()
    lines, height = printed_lines(pdf)
    check(height > 0, "lines one text height apart")
    for index, line in enumerate(expected):
        want = " ".join(line.split())
        got = lines.get(index, "")
        check(got == want, "line %d: want %r, got %r" % (index + 1, want, got))
    extra = sorted(i for i in lines if i >= len(expected))
    check(not extra, "no line after the last: %r" % [lines[i] for i in extra])
    check(s.program.poll() is None, "the program is still running")

    if page_png:
        base = os.path.splitext(page_png)[0]
        subprocess.run(["pdftoppm", "-png", "-r", "75", "-singlefile", pdf, base], check=True)


if __name__ == "__main__":
    sys.exit(main())
