"""What a screen reader gets from the real main window: after "Calculer",
the result labels' accessible names are the results (each threshold weight
with its percentage) and their descriptions say what each one is. Runs the program under Xvfb with Qt's AT-SPI bridge.

Must itself run inside `dbus-run-session` (the accessibility bus is found
through the session bus). usage: main_window_atspi.py <kilovue program>
"""
import sys
import time

from controls import CALCULER, EDIT_BASE, EDIT_MEASURED, MAIN_TITLE, on_screen
from xsession import SKIP, Session



def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:  # a child that went away while we walked
            continue
        yield from walk(child, depth + 1)


def find_app(pyatspi, timeout=30):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name.lower() == "kilovue":
                return app
        time.sleep(0.1)
    raise RuntimeError("kilovue did not appear on the accessibility bus")


def describe(app):
    """accessible description -> name, for every node that has one."""
    found = {}
    for node in walk(app):
        try:
            description, name = node.description, node.name
        except Exception:
            continue
        if description:
            found[description] = name
    return found


def main():
    try:
        import pyatspi
    except ImportError:
        print("skipped: no pyatspi")
        return SKIP
    session = Session(sys.argv[1], env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                                        "QT_ACCESSIBILITY": "1"})
    failures = []
    try:
        wid = session.find_window(MAIN_TITLE)
        left, top, _, _ = session.geometry(wid)
        app = find_app(pyatspi)
        session.click(*on_screen(left, top, EDIT_BASE.centre()))
        session.type("1000")
        session.click(*on_screen(left, top, EDIT_MEASURED.centre()))
        session.type("930")
        session.click(*on_screen(left, top, CALCULER.centre()))

        # Each threshold weight is read with its percentage.
        expected = {"Poids à %d %% de perte" % k: "%d %% : %d" % (k, 1000 - 10 * k)
                    for k in range(1, 11)}
        expected["Perte de poids calculée"] = "70.00"
        expected["Pourcentage de perte"] = "7.00 %"
        end = time.monotonic() + 20
        while True:
            got = describe(app)
            if all(got.get(k) == v for k, v in expected.items()) or time.monotonic() > end:
                break
            time.sleep(0.2)
        print("read %d described controls, e.g. %r" % (len(got), sorted(got.items())[:3]))
        for key, value in expected.items():
            if got.get(key) != value:
                failures.append("%s: expected %r, got %r" % (key, value, got.get(key)))
        names = {node.name for node in walk(app)}
        for name in ("Poids de base", "Poids mesuré", "Calculer", "Effacer", "Quitter",
                     "Impression...", "Attention particulière"):
            if name not in names:
                failures.append("no control named %r" % name)
    finally:
        session.close()
    for failure in failures:
        print("FAIL: " + failure)
    print("%d check(s) failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
