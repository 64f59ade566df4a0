"""What Qt would report in English and then abort on, the program says in
French and ends with status 1; a scale factor that would leave no window is
dropped with a French note and the window shows.

usage: hostile_start_e2e.py <kilovue program>
"""
import os
import subprocess
import sys
import time

from controls import MAIN_TITLE
from xsession import Session, check, verdict

PLATFORM_FAILED = "impossible de démarrer l'affichage graphique"
DISPLAY_LOST = "la connexion à l'affichage graphique a été perdue"
SCALE_DROPPED = "n'est pas un facteur d'échelle utilisable ; il est ignoré"
ENGLISH = ("reinstall", "Reinstalling", "Aborted", "Could not find the Qt platform plugin",
           "The X11 connection broke")


def english_free(name, stderr):
    for words in ENGLISH:
        check(words not in stderr, "%s: none of Qt's English (%r) on standard error" % (name, words))


def window_shown(env, program, timeout=30):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if program.poll() is not None:
            return False
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", MAIN_TITLE],
                               env=env, capture_output=True, text=True).stdout.split()
        if found:
            return True
        time.sleep(0.05)
    return False


def start(session, extra):
    env = dict(session.env)
    env.update(extra)
    program = subprocess.Popen([session.program_path], env=env, cwd=session.tmp,
                               stderr=subprocess.PIPE, text=True)
    return env, program


def main():
    path = os.path.abspath(sys.argv[1])
    session = Session(None)
    session.program_path = path
    try:
        run = subprocess.run([path], env=dict(session.env, QT_QPA_PLATFORM="bogus"),
                             cwd=session.tmp, capture_output=True, text=True, timeout=60)
        print("bogus platform: status %d, stderr %r" % (run.returncode, run.stderr.strip()))
        check(run.returncode == 1, "bogus platform: status 1, got %d" % run.returncode)
        check(PLATFORM_FAILED in run.stderr, "bogus platform: the French sentence")
        english_free("bogus platform", run.stderr)

        for value in ("0", "-1", "inf"):
            name = "QT_SCALE_FACTOR=" + value
            env, program = start(session, {"QT_SCALE_FACTOR": value})
            shown = window_shown(env, program)
            program.terminate()
            _, stderr = program.communicate(timeout=30)
            print("%s: window shown %s, stderr %r" % (name, shown, stderr.strip()))
            check(shown, "%s: the main window shows" % name)
            check(SCALE_DROPPED in stderr, "%s: the French note on standard error" % name)

        env, program = start(session, {})
        check(window_shown(env, program), "display lost: the main window shows first")
        session.xvfb.kill()
        try:
            _, stderr = program.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            program.kill()
            _, stderr = program.communicate()
        print("display lost: status %s, stderr %r" % (program.returncode, stderr.strip()))
        check(program.returncode == 1, "display lost: status 1, got %s" % program.returncode)
        check(DISPLAY_LOST in stderr, "display lost: the French sentence")
        english_free("display lost", stderr)
    finally:
        session.close()
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
