"""A private Wayland compositor: weston on its headless back end, with
XWayland on request.

The compositor runs on a socket of its own in a private XDG_RUNTIME_DIR, so
it never meets a user's session or another test's compositor.
"""
import os
import re
import shutil
import subprocess
import tempfile
import time

from xsession import SKIP, need


class Weston:
    """host: an X display to show the compositor's output in (its x11 back
    end), so that xdotool's pointer and keys on that display reach the
    compositor's clients and a screenshot of it shows what they drew;
    headless without one."""

    count = 0

    def __init__(self, xwayland=False, width=1280, height=1024, scale=1, host=None):
        need("weston")
        if xwayland and not os.path.exists("/usr/bin/Xwayland"):
            print("skipped: missing Xwayland")
            raise SystemExit(SKIP)
        self.runtime = tempfile.mkdtemp(prefix="kilovue-weston-")
        os.chmod(self.runtime, 0o700)
        self.socket = "kilovue-%d-%d" % (os.getpid(), Weston.count)
        Weston.count += 1
        self.log = os.path.join(self.runtime, "weston.log")
        self.display = None
        backend = "x11-backend.so" if host else "headless-backend.so"
        args = ["weston", "--backend=" + backend, "--socket=" + self.socket,
                "--width=%d" % width, "--height=%d" % height, "--scale=%d" % scale,
                "--idle-time=0", "--log=" + self.log]
        if xwayland:
            args.append("--xwayland")
        env = dict(os.environ)
        env["XDG_RUNTIME_DIR"] = self.runtime
        for name in ("WAYLAND_DISPLAY", "DISPLAY"):
            env.pop(name, None)
        if host:
            env["DISPLAY"] = host
        self.process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self._wait_ready(xwayland)
        except BaseException:
            self.close()
            raise

    def _wait_ready(self, xwayland):
        end = time.monotonic() + 30
        path = os.path.join(self.runtime, self.socket)
        while time.monotonic() < end:
            if self.process.poll() is not None:
                raise RuntimeError("weston ended at start: %s" % self._log_text())
            if os.path.exists(path):
                if not xwayland:
                    return
                found = re.search(r"xserver listening on display (:\d+)", self._log_text())
                if found:
                    self.display = found.group(1)
                    return
            time.sleep(0.05)
        raise RuntimeError("weston did not get ready: %s" % self._log_text())

    def _log_text(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def env(self):
        """What a client of this compositor needs in its environment."""
        values = {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.socket}
        if self.display:
            values["DISPLAY"] = self.display
        return values

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)
