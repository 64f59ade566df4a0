"""What a blind user hears from the letter window with the real screen
reader, keyboard only: flat review names each field (the prescriber's apart from the child's), the
child-name message is read and the focus is then heard back in the child's
first name, and "where am I" there names the child's field apart from the
prescriber's.

Must itself run inside `dbus-run-session`. usage: screen_reader_letter_e2e.py
<kilovue program> [transcript file]
"""
import os
import shutil
import sys
import tempfile

from controls import LETTER_TITLE, MAIN_TITLE
from screen_reader import flat_review, heard, key, start, write_transcript
from xsession import check, verdict

LINES = ["Jean", "Martin", "12 rue de la Paix", "75001", "Paris", "123456789", "0102030405"]
# Each prescriber field as it is named: apart from the child's two.
NAMES = ["Prénom du médecin", "Nom du médecin", "Adresse du médecin", "Code postal du médecin",
         "Ville du médecin", "ADELI du médecin", "N° de téléphone du médecin"]
SENTENCE = "Renseignez le nom de l'enfant pour imprimer"


def main():
    home = tempfile.mkdtemp(prefix="kilovue-orca-letter-")
    program = os.path.join(home, "kilovue")
    shutil.copy2(sys.argv[1], program)
    with open(os.path.join(home, "entete.txt"), "wb") as f:
        f.write(b"".join(line.encode("cp1252") + b"\r\n" for line in LINES))
    session, reader = start(program)
    transcript = []
    try:
        session.find_window(MAIN_TITLE)
        reader.wait_for(0, lambda said: heard(said, "Poids de base"), timeout=30)
        transcript.append(("start", reader.settle(0)))

        # Base weight, measured weight, "Calculer", "Impression...".
        mark = reader.mark()
        key(session, "Tab", "Tab", "Tab")
        reader.wait_for(mark, lambda said: heard(said, "Impression"))
        mark = reader.mark()
        key(session, "Return")
        session.find_window(LETTER_TITLE)
        said = reader.wait_for(mark, lambda s: heard(s, "Prénom de l'enfant"))
        said = reader.settle(mark)
        transcript.append(("Impression...", said))
        check(heard(said, "Prénom de l'enfant"), "the letter window opens on the child's "
              "first name; heard %r" % said)

        lines = flat_review(session, reader, 12)
        transcript.append(("flat review", lines))
        for name, value in zip(NAMES, LINES):
            check(any(name in line and value in line
                      and line.index(name) < line.index(value) for line in lines),
                  "flat review reads %r after its name %r; read %r" % (value, name, lines))
        check(heard(lines, "Prénom de l'enfant") and heard(lines, "Nom de l'enfant"),
              "flat review names the child's fields")
        check(heard(lines, "Infos médecin"), "flat review reads the prescriber group's title")

        # The child-name check: Tab out of the empty last name.
        key(session, "Tab")
        mark = reader.mark()
        key(session, "Tab")
        said = reader.wait_for(mark, lambda s: heard(s, SENTENCE))
        said = reader.settle(mark)
        transcript.append(("Tab out of the empty last name", said))
        check(heard(said, SENTENCE), "the message is read; heard %r" % said)
        mark = reader.mark()
        key(session, "Return")
        said = reader.wait_for(mark, lambda s: heard(s, "Prénom de l'enfant"))
        said = reader.settle(mark, quiet=2.5)
        transcript.append(("OK", said))
        named = [line for line in said if "Prénom" in line or "Fermer" in line
                 or "Imprimer" in line]
        check(bool(named) and "Prénom de l'enfant" in named[-1],
              "after the message the focus is heard in the child's first name last; "
              "heard %r" % said)

        mark = reader.mark()
        key(session, "KP_Enter")  # where am I
        said = reader.settle(mark)
        transcript.append(("where am I", said))
        check(heard(said, "Prénom de l'enfant"), "where am I names the child's first name; "
              "heard %r" % said)
        check(session.program.poll() is None, "the program is still running")
    finally:
        if len(sys.argv) > 2:
            write_transcript(sys.argv[2], transcript, reader)
        reader.close()
        session.close()
        shutil.rmtree(home, ignore_errors=True)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
