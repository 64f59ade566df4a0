"""Without a display the program says so in French on standard error and
ends with status 1, instead of Qt's English advice and an abort.

usage: no_display_e2e.py <kilovue program>
"""
import os
import subprocess
import sys
import tempfile

from xsession import check, verdict

SENTENCE = "impossible d'ouvrir l'affichage graphique"


def main():
    program = os.path.abspath(sys.argv[1])
    runtime = tempfile.mkdtemp(prefix="kilovue-nodisplay-")
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
    base.update({"ASAN_OPTIONS": "detect_leaks=0", "XDG_RUNTIME_DIR": runtime})
    cases = [
        ("no_display_variable", {}),
        ("x_server_not_running", {"DISPLAY": ":917", "QT_QPA_PLATFORM": "xcb"}),
        ("wayland_without_compositor", {"QT_QPA_PLATFORM": "wayland",
                                        "WAYLAND_DISPLAY": "wayland-917"}),
        ("wayland_then_xcb_neither_there", {"QT_QPA_PLATFORM": "wayland;xcb",
                                            "XDG_SESSION_TYPE": "wayland"}),
    ]
    for name, extra in cases:
        env = dict(base)
        env.update(extra)
        run = subprocess.run([program], env=env, cwd=runtime, capture_output=True, text=True,
                             timeout=60)
        print("%s: status %d, stderr %r" % (name, run.returncode, run.stderr.strip()))
        check(run.returncode == 1, "%s: status 1, got %d" % (name, run.returncode))
        check(SENTENCE in run.stderr, "%s: the French sentence on standard error" % name)
        check("reinstall" not in run.stderr and "Aborted" not in run.stderr,
              "%s: none of Qt's English advice" % name)
    os.rmdir(runtime)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
