"""Runs a test program as a native Wayland client of a private headless
weston, and exits with its status (77, a skip, without weston).

usage: on_weston.py <program> [arguments...]
"""
import os
import subprocess
import sys

from weston import Weston


def main():
    compositor = Weston()
    try:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_SCALE_FACTOR")}
        env.update(compositor.env())
        env["QT_QPA_PLATFORM"] = "wayland"
        return subprocess.run(sys.argv[1:], env=env).returncode
    finally:
        compositor.close()


if __name__ == "__main__":
    sys.exit(main())
