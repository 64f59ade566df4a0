"""What a screen reader gets from the real letter window and the real message
boxes: every field and button named by the caption beside it, the fields'
texts as loaded from "entete.txt" (the cursor at their start), the plain
message box's sentence and the error report's message. Runs the program
under Xvfb with Qt's AT-SPI bridge.

Must itself run inside `dbus-run-session`. usage: letter_window_atspi.py <kilovue program>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from controls import (CALCULER, CHILD_LAST_NAME, EDIT_BASE, FERMER, IMPRESSION_SHAFT,
                      LETTER_TITLE, MAIN_TITLE, edit_point, on_screen)
from main_window_atspi import find_app, walk
from xsession import SKIP, Session, check, verdict

LINES = ["Jean", "Martin", "12 boulevard de la Reine-Marguerite-de-Valois", "75001", "Paris",
         "123456789", "01 02 03 04 05"]
PRESCRIBER = ["Prénom", "Nom", "Adresse", "CP", "Ville", "ADELI", "N° de téléphone"]
SENTENCE = "Renseignez le nom de l'enfant pour imprimer"
REPORT = "'abc' n'est pas une valeur en virgule flottante correcte."


def nodes(app):
    """(role, name, description, node) of every node that answers."""
    found = []
    for node in walk(app):
        try:
            found.append((node.getRoleName(), node.name, node.description, node))
        except Exception:
            continue
    return found


def text_of(node):
    text = node.queryText()
    return text.getText(0, -1), text.caretOffset


def wait_node(app, predicate, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for entry in nodes(app):
            if predicate(entry):
                return entry
        time.sleep(0.2)
    return None


def main():
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        print("skipped: no pyatspi")
        return SKIP
    import pyatspi
    home = tempfile.mkdtemp(prefix="kilovue-letter-atspi-")
    program = os.path.join(home, "kilovue")
    shutil.copy2(sys.argv[1], program)
    with open(os.path.join(home, "entete.txt"), "wb") as f:
        f.write(b"".join(line.encode("cp1252") + b"\r\n" for line in LINES))
    session = Session(program, env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                                    "QT_ACCESSIBILITY": "1"})
    try:
        run(session, pyatspi)
    finally:
        session.close()
        shutil.rmtree(home, ignore_errors=True)
    return verdict()


def run(s, pyatspi):
    main = s.find_window(MAIN_TITLE)
    mleft, mtop, _, _ = s.geometry(main)
    app = find_app(pyatspi)
    s.click(*on_screen(mleft, mtop, IMPRESSION_SHAFT))
    letter = s.find_window(LETTER_TITLE)
    left, top, _, _ = s.geometry(letter)

    # The prescriber fields carry no description, the child's two do.
    entry = wait_node(app, lambda e: e[0] == "text" and e[1] == "Adresse")
    check(entry is not None, "the address field is on the bus")
    fields = {}
    for role, name, description, node in nodes(app):
        if role == "text" and name in PRESCRIBER + ["Prénom", "Nom"]:
            fields[(name, description)] = node
    for name, line in zip(PRESCRIBER, LINES):
        node = fields.get((name, ""))
        check(node is not None, "a field named %r" % name)
        if node is not None:
            text, caret = text_of(node)
            check(text == line, "%s reads %r, got %r" % (name, line, text))
            check(caret == 0, "%s shows its start (caret %d)" % (name, caret))
    for name, description in (("Prénom", "Prénom de l'enfant"), ("Nom", "Nom de l'enfant")):
        check((name, description) in fields, "the child's field %r (%s)" % (name, description))
    names = {(role, name) for role, name, _, _ in nodes(app)}
    for button in ("Enregistrer", "Imprimer", "Fermer"):
        check(("push button", button) in names, "a push button named %r" % button)
    for title in ("Infos médecin :", "Enfant :"):
        check(any(name == title for _, name in names), "the title %r" % title)

    # The plain message box: Tab out of the empty child's last name.
    s.click(*on_screen(left, top, edit_point(CHILD_LAST_NAME)))
    s.run("xdotool", "key", "Tab")
    s.find_window("^Kilovue$", timeout=20)
    said = wait_node(app, lambda e: e[1] == SENTENCE)
    check(said is not None, "the message box's sentence is read on the bus")
    s.run("xdotool", "key", "Return")
    time.sleep(0.5)

    # The error report: "Fermer" (the letter window covers the weights),
    # then "abc" as base weight and "Calculer".
    s.click(*on_screen(left, top, FERMER.centre()))
    end = time.monotonic() + 10
    while time.monotonic() < end and subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", LETTER_TITLE], env=s.env,
            capture_output=True).returncode == 0:
        time.sleep(0.05)
    s.click(*on_screen(mleft, mtop, EDIT_BASE.centre()))
    s.type("abc")
    s.click(*on_screen(mleft, mtop, CALCULER.centre()))
    s.find_window("^Kilovue$", timeout=20)
    report = wait_node(app, lambda e: e[0] == "text" and e[1] == REPORT)
    check(report is not None, "the error report's message is on the bus")
    if report is not None:
        check(text_of(report[3])[0] == REPORT, "its text reads %r" % REPORT)
    s.run("xdotool", "key", "Return")
    check(s.program.poll() is None, "the program is still running")


if __name__ == "__main__":
    sys.exit(main())
