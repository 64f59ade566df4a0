"""The real screen reader beside the program: Orca started on the test's own
X server before the program, speaking French, with a private home and
settings so nothing of the machine's user is read or changed. What Orca
speaks is read from its debug log, where every utterance is written as
"SPEECH OUTPUT: '...'" whether or not a speech synthesiser is reachable;
Orca is given none, so it never starts a speech server of its own, and
no braille.

Must run inside `dbus-run-session` (the accessibility bus is found through
the session bus). Orca is started through this file's own launcher, which
runs Orca's main loop without the check for other instances of the user:
another test's screen reader on the same machine neither blocks this one
nor gets replaced by it.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import time

from xsession import SKIP, Session

# An utterance ends at the quote before its voice (" voice=...", "{...}",
# "[{...}]") or the line's end; it may hold quotes of its own.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)?(?:[\[{].*)?$", re.MULTILINE)


def need_orca():
    try:
        import pyatspi  # noqa: F401  (Orca itself needs it)
    except ImportError:
        print("skipped: no pyatspi")
        sys.exit(SKIP)
    if shutil.which("orca") is None:
        print("skipped: no orca (tools/install-deps installs it)")
        sys.exit(SKIP)


class ScreenReader:
    """Orca on `session`'s display. Start it before the program."""

    def __init__(self, session):
        need_orca()
        self.session = session
        self.home = os.path.join(session.tmp, "orca-home")
        prefs = os.path.join(self.home, "orca-prefs")
        os.makedirs(prefs)
        self.window_manager = None
        # No speech factory: every utterance is logged and none is sent to a
        # synthesiser. Key echo off, so typing is not spoken letter by letter.
        general = {"speechServerFactory": "", "speechFactoryModules": [],
                   "enableSpeech": True, "enableBraille": False, "enableBrailleMonitor": False,
                   "enableEchoByCharacter": False, "enableKeyEcho": False,
                   "enableEchoByWord": False,
                   "keyboardLayout": 1, "orcaModifierKeys": ["Insert", "KP_Insert"]}
        with open(os.path.join(prefs, "user-settings.conf"), "w") as settings:
            json.dump({"general": general, "pronunciations": {}, "keybindings": {},
                       "profiles": {"default": dict(general, profile=["Default", "default"])}},
                      settings)
        self.log = os.path.join(session.tmp, "orca-debug.out")
        env = dict(session.env)
        env.update({"HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
                    "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
                    "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
                    # Orca's messages come through Python's gettext, which
                    # reads LANGUAGE whatever locales the machine has.
                    "GSETTINGS_BACKEND": "memory", "LANGUAGE": "fr_FR:fr",
                    "NO_AT_BRIDGE": "1"})
        # A window manager activates each window as it opens, which is how
        # the screen reader learns where the user is; its defaults serve.
        if shutil.which("openbox"):
            self.window_manager = subprocess.Popen(
                ["openbox", "--sm-disable"], env=env, stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        else:
            print("note: no openbox; the screen reader may miss window activations")
        self.output = os.path.join(session.tmp, "orca-output.txt")
        with open(self.output, "w") as output:
            self.orca = subprocess.Popen([sys.executable, os.path.abspath(__file__), self.log,
                                          prefs], env=env, stdin=subprocess.DEVNULL,
                                         stdout=output, stderr=subprocess.STDOUT)
        self._wait_ready()

    def _wait_ready(self, timeout=60):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.orca.poll() is not None:
                self.show_output()
                raise RuntimeError("orca ended at start: %s" % self.orca.returncode)
            # Orca greets once it listens to the accessibility bus.
            if self.spoken():
                return
            time.sleep(0.1)
        self.show_output()
        raise RuntimeError("orca did not get ready")

    def show_output(self):
        """Orca's own output and the end of its log, for a failure's report."""
        for path in (self.output, self.log):
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    print("--- %s (end)\n%s" % (os.path.basename(path), f.read()[-3000:]))
            except FileNotFoundError:
                pass

    def _text(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def spoken(self):
        """Every utterance so far, in order."""
        return [m.group(1) for m in SPOKEN.finditer(self._text())]

    def mark(self):
        return len(self.spoken())

    def since(self, mark):
        return self.spoken()[mark:]

    def wait_for(self, mark, predicate, timeout=20):
        """The utterances since `mark` once `predicate` holds of them (or
        when the time is up: the caller's checks then say what is missing)."""
        end = time.monotonic() + timeout
        while True:
            said = self.since(mark)
            if predicate(said) or time.monotonic() > end:
                return said
            time.sleep(0.2)

    def settle(self, mark, quiet=1.5, timeout=20):
        """The utterances since `mark` once Orca has said nothing new for
        `quiet` seconds."""
        end = time.monotonic() + timeout
        said, since = self.since(mark), time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.2)
            now = self.since(mark)
            if now != said:
                said, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                break
        return said

    def keep_log(self, path):
        """A copy of Orca's debug log, for the record."""
        shutil.copyfile(self.log, path)

    def close(self):
        for process in (self.orca, self.window_manager):
            if process is None or process.poll() is not None:
                continue
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def key(session, *keys, delay=80):
    """Keys pressed one after another, as a user would."""
    session.run("xdotool", "key", "--delay", str(delay), *keys)


def heard(said, *parts):
    """Whether one spoken line holds every part."""
    return any(all(p in line for p in parts) for line in said)


def flat_review(session, reader, lines, delay=80):
    """Every line of the window, top to bottom, as flat review reads it;
    lines is at least the number of lines the window has."""
    key(session, "KP_Up", delay=delay)  # into flat review, on the focus's line
    reader.settle(reader.mark())
    key(session, *["KP_Home"] * lines, delay=delay)  # up to the first line
    reader.settle(reader.mark())
    mark = reader.mark()
    key(session, "KP_Up", delay=delay)
    read = reader.settle(mark)
    for _ in range(lines):
        mark = reader.mark()
        key(session, "KP_Page_Up", delay=delay)
        read += reader.settle(mark, quiet=0.8)
    key(session, "KP_Subtract", delay=delay)  # leave flat review
    return read


def write_transcript(path, transcript, reader):
    """What was heard at each step, into path, and Orca's own log beside it."""
    with open(path, "w", encoding="utf-8") as out:
        for step, said in transcript:
            out.write("## %s\n" % step + "".join("  %s\n" % line for line in said))
    reader.keep_log(path + ".orca-debug.out")


def start(program, env=None):
    """An X server, Orca on it, then the program: (session, reader)."""
    need_orca()
    env = dict(env or {})
    env.update({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
    session = Session(None, env=env)
    try:
        reader = ScreenReader(session)
    except BaseException:
        session.close()
        raise
    session.program = subprocess.Popen([os.path.abspath(program)], env=session.env,
                                       cwd=session.tmp)
    return session, reader


def _run_orca(log, prefs):
    from orca import debug
    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(log, "w", encoding="utf-8", buffering=1)  # line by line
    from orca import orca
    manager = orca.getSettingsManager()
    manager.activate(prefs, {})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


if __name__ == "__main__":
    sys.exit(_run_orca(sys.argv[1], sys.argv[2]))
