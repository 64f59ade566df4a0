"""Which windowing system the program takes when started from each kind of
desktop session, told from the platform plugin it loads and the window it
opens.

With no platform named, an X server that answers wins (XWayland included),
whatever XDG_SESSION_TYPE says; native Wayland only where no X server
answers; the user's own choice (QT_QPA_PLATFORM, -platform) stands.

usage: platform_choice_e2e.py <kilovue program>
"""
import os
import subprocess
import sys
import time

from controls import MAIN_TITLE
from weston import Weston
from xsession import Session, check, need, verdict

PLUGINS = {"xcb": "platforms/libqxcb.so", "wayland": "platforms/libqwayland-"}
# Loaded by the Wayland platform once the first window is made.
WAYLAND_WINDOW = "wayland-shell-integration/libxdg-shell.so"


def mapped(pid):
    try:
        with open("/proc/%d/maps" % pid) as f:
            return f.read()
    except OSError:
        return ""


def wait_platform(program, x_env, timeout=60):
    """The platform whose window the program opened, or why none."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if program.poll() is not None:
            return "ended with status %d" % program.returncode
        maps = mapped(program.pid)
        if PLUGINS["wayland"] in maps and WAYLAND_WINDOW in maps:
            return "wayland"
        if PLUGINS["xcb"] in maps and x_env:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", MAIN_TITLE],
                                   env=x_env, capture_output=True, text=True).stdout.split()
            if found:
                return "xcb"
        time.sleep(0.05)
    return "no window"


def main():
    need("xdotool")
    program = os.path.abspath(sys.argv[1])
    x = Session(None)
    wayland = Weston()
    xwayland = Weston(xwayland=True)
    try:
        x_only = {"DISPLAY": x.display}
        w_only = {"WAYLAND_DISPLAY": wayland.socket, "XDG_RUNTIME_DIR": wayland.runtime}
        both = xwayland.env()
        # name, environment, extra arguments, expected platform
        cases = [
            ("x11_session", dict(x_only, XDG_SESSION_TYPE="x11"), [], "xcb"),
            ("wayland_session_with_xwayland", dict(both, XDG_SESSION_TYPE="wayland"), [], "xcb"),
            ("wayland_socket_no_session_type", dict(w_only), [], "wayland"),
            ("wayland_socket_session_tty", dict(w_only, XDG_SESSION_TYPE="tty"), [], "wayland"),
            ("wayland_socket_session_x11", dict(w_only, XDG_SESSION_TYPE="x11"), [], "wayland"),
            ("wayland_socket_dead_display", dict(w_only, DISPLAY=":917"), [], "wayland"),
            ("user_names_wayland", dict(both, QT_QPA_PLATFORM="wayland"), [], "wayland"),
            ("user_names_wayland_argument", dict(both), ["-platform", "wayland"], "wayland"),
            ("user_names_xcb_in_wayland_session",
             dict(both, QT_QPA_PLATFORM="xcb", XDG_SESSION_TYPE="wayland"), [], "xcb"),
        ]
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                             "QT_SCALE_FACTOR")}
        base["ASAN_OPTIONS"] = "detect_leaks=0"
        for name, extra, arguments, expected in cases:
            env = dict(base)
            env.setdefault("XDG_RUNTIME_DIR", x.tmp)
            env.update(extra)
            x_env = dict(env) if "DISPLAY" in env else None
            run = subprocess.Popen([program] + arguments, env=env, cwd=x.tmp,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            got = wait_platform(run, x_env)
            run.terminate()
            output = run.communicate(timeout=30)[0].decode(errors="replace").strip()
            print("%s: %s%s" % (name, got, (", output %r" % output[-300:]) if output else ""))
            check(got == expected, "%s: the window opened on %s, got %s" % (name, expected, got))
    finally:
        xwayland.close()
        wayland.close()
        x.close()
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
