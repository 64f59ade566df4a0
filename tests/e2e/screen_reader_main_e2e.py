"""What a blind user hears from the main window with the real screen reader,
keyboard only: assessments of different levels within a few seconds, each
heard in full (the percentage, the weight lost, the care level or its
absence) and never the gauge's drawing scale ("70 pour cent" for 7 %); flat
review reading each threshold weight with its percentage and passing over
the decoration; then a failed assessment, whose error report is read with
its message.

Must itself run inside `dbus-run-session`. usage: screen_reader_main_e2e.py
<kilovue program> [transcript file]
"""
import sys

from controls import MAIN_TITLE
from screen_reader import flat_review, heard, key, start, write_transcript
from xsession import check, verdict

REPORT = "'abc' n'est pas une valeur en virgule flottante correcte."


def main():
    session, reader = start(sys.argv[1])
    transcript = []
    try:
        session.find_window(MAIN_TITLE)
        opening = reader.wait_for(0, lambda said: heard(said, "Poids de base"), timeout=30)
        transcript.append(("start", reader.settle(0)))
        check(heard(opening, "Poids de base"), "the start names the focused base weight")

        # The base weight has the focus; the measured weight, then "Calculer".
        cases = [
            # base, measured, heard together, the gauge's scale that must not be
            ("1000", "930", ["7.00 %", "70.00", "Attention particulière"], "70 pour cent"),
            ("1000", "880", ["12.00 %", "120.00", "Hospitalisation"], "100 pour cent"),
            ("1000", "995", ["0.50 %", "5.00", "Aucun niveau de soins"], "5 pour cent"),
        ]
        first = True
        for number, (base, measured, expected, wrong) in enumerate(cases):
            if first:
                session.type(base)
                key(session, "Tab")
                first = False
            else:
                key(session, "shift+Tab", "ctrl+a")
            session.type(measured)
            key(session, "Tab")
            mark = reader.mark()
            key(session, "Return")
            said = reader.wait_for(mark, lambda s: heard(s, *expected))
            said = reader.settle(mark)
            transcript.append(("Calculer %s -> %s" % (base, measured), said))
            check(heard(said, *expected),
                  "after %s and %s one utterance holds %s; heard %r"
                  % (base, measured, expected, said))
            check(not any(wrong in line for line in said),
                  "the gauge's scale is never read (%r); heard %r" % (wrong, said))
            if number == 0:
                # Each threshold weight with its percentage; no decoration.
                lines = flat_review(session, reader, 14)
                transcript.append(("flat review", lines))
                for k in (1, 3, 10):
                    pair = "%d %% : %d" % (k, 1000 - 10 * k)
                    check(heard(lines, pair), "flat review reads %r; read %r" % (pair, lines))
                check(not heard(lines, "image") and not heard(lines, "Cadre"),
                      "flat review passes over the picture and the frame; read %r" % lines)

        # A failed assessment: its error report says the message.
        key(session, "shift+Tab", "shift+Tab", "ctrl+a")
        session.type("abc")
        key(session, "Tab", "Tab")
        mark = reader.mark()
        key(session, "Return")
        said = reader.wait_for(mark, lambda s: heard(s, REPORT.rstrip(".")))
        said = reader.settle(mark)
        transcript.append(("Calculer abc", said))
        check(heard(said, REPORT.rstrip(".")),
              "the error report speaks its message; heard %r" % said)
        mark = reader.mark()
        key(session, "Return")
        transcript.append(("OK", reader.settle(mark)))
        check(session.program.poll() is None, "the program is still running")
    finally:
        if len(sys.argv) > 2:
            write_transcript(sys.argv[2], transcript, reader)
        reader.close()
        session.close()
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
