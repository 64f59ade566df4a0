"""Without a display the program says so in French on standard error and
ends with status 1, instead of Qt's English advice and an abort.

usage: no_display_e2e.py <kilovue program>
"""
import os
import socket
import subprocess
import sys
import tempfile

from xsession import check, verdict

NO_DISPLAY = "impossible d'ouvrir l'affichage graphique"
NO_PLATFORM = "impossible de démarrer l'affichage graphique"


def stale_socket():
    """The display number of a socket file that no server listens on, as a
    server that died leaves it, or None when none could be made."""
    for number in range(918, 940):
        path = "/tmp/.X11-unix/X%d" % number
        if os.path.exists(path) or os.path.exists("/tmp/.X%d-lock" % number):
            continue
        try:
            os.makedirs("/tmp/.X11-unix", exist_ok=True)
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
                s.bind(path)
            return number
        except OSError:
            continue
    return None


def main():
    program = os.path.abspath(sys.argv[1])
    stale = stale_socket()
    runtime = tempfile.mkdtemp(prefix="kilovue-nodisplay-")
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
    base.update({"ASAN_OPTIONS": "detect_leaks=0", "XDG_RUNTIME_DIR": runtime})
    # name, environment, arguments, the sentence expected
    cases = [
        ("no_display_variable", {}, [], NO_DISPLAY),
        ("x_server_not_running", {"DISPLAY": ":917", "QT_QPA_PLATFORM": "xcb"}, [], NO_DISPLAY),
        ("x_server_not_running_none_named", {"DISPLAY": ":917"}, [], NO_DISPLAY),
        ("x_server_gone_socket_left", {"DISPLAY": ":%s.0" % stale}, [], NO_DISPLAY),
        ("x_server_by_host_not_running", {"DISPLAY": "localhost:917"}, [], NO_DISPLAY),
        ("wayland_without_compositor", {"QT_QPA_PLATFORM": "wayland",
                                        "WAYLAND_DISPLAY": "wayland-917"}, [], NO_DISPLAY),
        ("wayland_session_without_compositor", {"XDG_SESSION_TYPE": "wayland",
                                                "WAYLAND_DISPLAY": "wayland-917"}, [],
         NO_DISPLAY),
        ("wayland_then_xcb_neither_there", {"QT_QPA_PLATFORM": "wayland;xcb",
                                            "XDG_SESSION_TYPE": "wayland"}, [], NO_DISPLAY),
        # A platform that needs no server but has no plugin: Qt gives up
        # while starting, as it does for a Wayland plugin not installed.
        ("platform_plugin_missing", {"QT_QPA_PLATFORM": "kilovue-none"}, [], NO_PLATFORM),
        ("platform_argument_plugin_missing", {}, ["-platform", "kilovue-none"], NO_PLATFORM),
    ]
    for name, extra, arguments, sentence in cases:
        env = dict(base)
        env.update(extra)
        run = subprocess.run([program] + arguments, env=env, cwd=runtime, capture_output=True,
                             text=True, timeout=60)
        print("%s: status %d, stderr %r" % (name, run.returncode, run.stderr.strip()))
        check(run.returncode == 1, "%s: status 1, got %d" % (name, run.returncode))
        check(sentence in run.stderr, "%s: the French sentence on standard error" % name)
        check("reinstall" not in run.stderr and "Aborted" not in run.stderr,
              "%s: none of Qt's English advice" % name)
    os.rmdir(runtime)
    if stale is not None:
        os.unlink("/tmp/.X11-unix/X%d" % stale)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
