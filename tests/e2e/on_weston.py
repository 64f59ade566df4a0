"""Runs a test program as a native Wayland client of a private headless
weston, and exits with its status (77, a skip, without weston).

usage: on_weston.py [--qt-scale <factor>] <program> [arguments...]
--qt-scale: QT_SCALE_FACTOR for the program, on the output of scale 1.
"""
import os
import subprocess
import sys

from weston import Weston


def main():
    args = sys.argv[1:]
    factor = None
    if args[:1] == ["--qt-scale"]:
        factor, args = args[1], args[2:]
    compositor = Weston()
    try:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_SCALE_FACTOR")}
        env.update(compositor.env())
        env["QT_QPA_PLATFORM"] = "wayland"
        if factor:
            env["QT_SCALE_FACTOR"] = factor
        return subprocess.run(args, env=env).returncode
    finally:
        compositor.close()


if __name__ == "__main__":
    sys.exit(main())
