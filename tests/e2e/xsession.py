"""A private X server and the program under test, driven as a user would.

Starts Xvfb on a free display (no window manager: windows stand where the
program puts them), runs the program on it, and offers clicks, typing and
screenshots through xdotool and ImageMagick's import. Screenshots are read
as binary PPM, so no imaging library is needed.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE for the e2e tests


def need(*programs):
    missing = [p for p in programs if shutil.which(p) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        sys.exit(SKIP)


class Shot:
    """One screenshot: width, height and RGB bytes."""

    def __init__(self, data):
        # P6 header: magic, width, height, maxval, each ended by whitespace.
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        assert fields[0] == b"P6" and fields[3] == b"255", fields
        self.width, self.height = int(fields[1]), int(fields[2])
        self.rgb = data[pos + 1:]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def region(self, x0, y0, x1, y1):
        """The bytes of rows y0..y1-1, columns x0..x1-1."""
        rows = []
        for y in range(y0, y1):
            i = 3 * (y * self.width + x0)
            rows.append(self.rgb[i:i + 3 * (x1 - x0)])
        return b"".join(rows)


class Session:
    def __init__(self, program, screen="1280x1024x24", env=None):
        need("Xvfb", "xdotool", "import", "xdpyinfo")
        self.tmp = tempfile.mkdtemp(prefix="kilovue-e2e-")
        self.xvfb = None
        self.program = None
        try:
            # Now and then, on a loaded machine, a program started on a
            # server that has just reported itself ready cannot connect to
            # it; such a start is retried on a new server. A program that
            # keeps failing still fails the test.
            for attempt in range(3):
                self._start_server(screen)
                self._start(program, env)
                if not program or not self._ended_at_start():
                    break
                print("note: the program could not start on %s (status %s), retrying"
                      % (self.display, self.program.returncode))
                self._stop_processes()
        except BaseException:
            self.close()
            raise

    def _start_server(self, screen):
        """An X server of our own on a display number picked at random away
        from the low ones, which other sessions and the servers of the tests
        just ended use (a server that is shutting down removes the socket of
        its number). -displayfd tells when the server accepts connections."""
        rng = random.Random()
        for _ in range(20):
            number = rng.randrange(200, 900)
            if os.path.exists("/tmp/.X%d-lock" % number) or \
                    os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            read_end, write_end = os.pipe()
            try:
                server = subprocess.Popen(
                    ["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen", "0", screen,
                     "-nolisten", "tcp", "-br"],
                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL, pass_fds=(write_end,))
            finally:
                os.close(write_end)
            with os.fdopen(read_end) as pipe:
                ready = pipe.readline().strip()
            if ready == str(number) and server.poll() is None:
                self.xvfb, self.display = server, ":%d" % number
                return
            if server.poll() is None:
                server.kill()
            server.wait()
        raise RuntimeError("no X server could be started")

    def _start(self, program, env):
        self.env = dict(os.environ)
        self.env.update({"DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb",
                         "XDG_RUNTIME_DIR": self.tmp, "ASAN_OPTIONS": "detect_leaks=0"})
        self.env.pop("QT_SCALE_FACTOR", None)
        if env:
            self.env.update(env)
        # Without a program the session is only the X server.
        if program:
            self.program = subprocess.Popen([os.path.abspath(program)], env=self.env,
                                            cwd=self.tmp)

    def _ended_at_start(self, seconds=1.5):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.program.poll() is not None:
                return True
            time.sleep(0.05)
        return False

    def _stop_processes(self):
        for p in (self.program, self.xvfb):
            if p is not None and p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()

    def close(self):
        self._stop_processes()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def run(self, *args):
        return subprocess.run(list(args), env=self.env, check=True, capture_output=True,
                              text=True).stdout

    def find_window(self, name, timeout=60):
        """Polls every 50 ms (xdotool's own --sync waits half a second)."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.program.poll() is not None:
                raise RuntimeError("the program ended early: %s" % self.program.returncode)
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                                   env=self.env, capture_output=True, text=True).stdout.split()
            if found:
                return found[0]
            time.sleep(0.05)
        raise RuntimeError("no window named %r" % name)

    def geometry(self, window):
        values = {}
        for line in self.run("xdotool", "getwindowgeometry", "--shell", window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def shot(self):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env, check=True,
                              capture_output=True).stdout
        return Shot(data)

    def save_png(self, path, x, y, width, height):
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y),
                        "+repage", "-strip", "png:" + path], env=self.env, check=True)

    def move(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y))

    def click(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def type(self, text):
        # xdotool types a character missing from the keyboard map by mapping a
        # spare key for an instant; on a loaded machine the program may read
        # the map after it is undone and lose the letter. Typed text stays
        # ASCII; the offscreen tests type the accented letters.
        if any(ord(c) > 0x7E for c in text):
            raise ValueError("only ASCII can be typed reliably: %r" % text)
        self.run("xdotool", "type", "--delay", "30", text)

    def wait_for(self, condition, timeout=20, what="the screen to change"):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            shot = self.shot()
            if condition(shot):
                return shot
            time.sleep(0.05)
        raise AssertionError("timed out waiting for " + what)

    def wait_exit(self, timeout=20):
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            return None


# The checks of a test script: each failed one is printed and counted, so a
# script reports every fault it saw before it fails.
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)


def verdict():
    """The script's exit status: 1 when a check failed, else 0."""
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0
