"""The program on the desktops physicians run, one lane at a time: an X
server with a window manager (openbox), and a Wayland compositor (weston)
reached natively or through XWayland. Each lane: the program starts and
draws its window, hover enters and leaves (also by leaving the window), a
maximize request leaves it running, the letter window opens and closes, a
message box comes and goes, and "Quitter" ends it with status 0.

The compositor's output is shown in a private Xvfb (weston's x11 back
end), so xdotool's pointer and keys there reach the program, and the
windows are found on the screenshots by their own pixels: the compositor
places them where it likes.

On native Wayland the compositor's own full screen (Super+Shift+F) and
resize (Super and a drag with the right button) leave the main window's
client its size and its contents where they were, and a maximize, from
Qt's title bar or the compositor's Super+Shift+M, leaves it running; the
compositor's resize of the letter window gives it the user's size, which
it keeps.

usage: desktop_smoke_e2e.py <kilovue program> openbox|xwayland|wayland [scale [qt]]
scale: a whole factor, 1 by default: under weston the compositor's output
scale (as a desktop set to 200 % gives), with "qt" QT_SCALE_FACTOR instead
at an output scale of 1; under openbox always QT_SCALE_FACTOR.
With KILOVUE_SHOTS=<folder>, screenshots of the lane are saved there.
"""
import os
import shutil
import subprocess
import sys
import time

from controls import FERMER, IMPRESSION, IMPRESSION_SHAFT, LETTER_CLIENT, QUITTER, CALCULER
from weston import Weston
from xsession import SKIP, Session, check, need, verdict

WINDOW = (228, 193, 232)
PINK = (255, 81, 168)
BARE_ROW = 270  # a row of the letter window's client below its frames: pink across
MAIN_CLIENT = (537, 409)
AWAY = (5, 990)  # a spot of the desktop, outside every window of the program
# Weston's output is a window of the host server's screen, shorter than the
# screen: its x11 back end turns the pointer's moves into relative motion
# from where the pointer entered that window, so the pointer must start
# outside it and enter it.
OUTPUT_HEIGHT = 1000
OUTSIDE_OUTPUT = (640, 1015)
# Weston's panel (its clock) along the top is left out of screen comparisons.
PANEL = 40


def find_client(shot, colour, size):
    """The top-left corner of a client whose lowest row is `colour` over its
    whole width (so a longer run of that colour is not it), or None."""
    width, height = size
    run = bytes(colour) * width
    for y in range(shot.height - 1, height - 2, -1):
        row = shot.region(0, y, shot.width, y + 1)
        x = row.find(run)
        while x >= 0:
            if x % 3 == 0:
                px = x // 3
                before = px == 0 or shot.pixel(px - 1, y) != colour
                after = px + width >= shot.width or shot.pixel(px + width, y) != colour
                if before and after:
                    return px, y - height + 1
            x = row.find(run, x + 1)
    return None


def find_patch(shot, rows, width, height):
    """Where the top-left corner of a patch (its rows of bytes) is on the
    shot, or None."""
    for y in range(0, shot.height - height):
        line = shot.region(0, y, shot.width, y + 1)
        x = line.find(rows[0])
        while x >= 0:
            if x % 3 == 0 and all(shot.region(x // 3, y + i, x // 3 + width, y + i + 1) == rows[i]
                                  for i in range(1, height)):
                return x // 3, y
            x = line.find(rows[0], x + 1)
    return None


def masked(shot, box, scale=1):
    """The shot below the panel (`scale` times its height), with the box
    (x, y, width, height) blanked."""
    x0, y0, width, height = box
    rows = []
    for y in range(PANEL * scale, shot.height):
        row = shot.region(0, y, shot.width, y + 1)
        if y0 <= y < y0 + height:
            row = row[:3 * x0] + bytes(3 * width) + row[3 * (x0 + width):]
        rows.append(row)
    return b"".join(rows)


class Lane:
    def __init__(self, name, program, scale, by_qt):
        self.name = name
        self.scale = scale
        # Under weston scaled by its output, the compositor's title bars and
        # positions are in logical pixels, each `scale` screen pixels.
        self.output_scale = 1 if by_qt or name == "openbox" else scale
        self.tag = "%dx%s" % (scale, "-qt" if by_qt and name != "openbox" else "")
        # A scaled output shows the same logical desktop on a screen as many
        # times larger, as a 200 % desktop does.
        k = self.output_scale
        self.server = Session(None, screen="%dx%dx24" % (1280 * k, 1024 * k))
        self.away = (AWAY[0] * k, AWAY[1] * k)
        self.outside = (OUTSIDE_OUTPUT[0] * k, OUTSIDE_OUTPUT[1] * k)
        self.helpers = []
        self.weston = None
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                            "QT_SCALE_FACTOR")}
        env.update({"ASAN_OPTIONS": "detect_leaks=0", "XDG_RUNTIME_DIR": self.server.tmp})
        if name == "openbox":
            need("openbox")
            self.helpers.append(subprocess.Popen(
                ["openbox", "--sm-disable"], env=self.server.env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            time.sleep(1)
            env["DISPLAY"] = self.server.display
        else:
            self.server.move(*self.outside)
            self.weston = Weston(xwayland=name == "xwayland", host=self.server.display,
                                 height=OUTPUT_HEIGHT, scale=k)
            env.update(self.weston.env())
        if scale != 1 and self.output_scale == 1:
            env["QT_SCALE_FACTOR"] = str(scale)
        self.program = subprocess.Popen([os.path.abspath(program)], env=env, cwd=self.server.tmp)
        self.server.program = self.program  # for the session's window search

    def close(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        for helper in self.helpers:
            helper.terminate()
            helper.wait()
        if self.weston:
            self.weston.close()
        self.server.close()

    def find(self, colour, size, timeout=60, what="the window"):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.program.poll() is not None:
                raise AssertionError("the program ended: status %d" % self.program.returncode)
            shot = self.server.shot()
            # An X client on a scaled weston output is magnified with
            # smoothing: the run of its lowest row loses a pixel or two at
            # each end to the blend with the border.
            slack = 2 if self.name == "xwayland" and self.output_scale > 1 else 0
            for width in sorted(range(size[0] - 2 * slack, size[0] + 1), reverse=True):
                found = find_client(shot, colour, (width, size[1]))
                if found:
                    return (found[0] - (size[0] - width) // 2, found[1]), shot
            time.sleep(0.1)
        raise AssertionError("%s was not drawn" % what)

    def save(self, what):
        folder = os.environ.get("KILOVUE_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            subprocess.run(["import", "-window", "root", "png:" + os.path.join(
                folder, "%s-%s-%s.png" % (self.name, self.tag, what))], env=self.server.env, check=True)


def check_box_centred(s):
    """The box's frame, title bar included, centred on the screen (the
    window manager's panel-less work area), to the pixel."""
    box = s.find_window("^Kilovue$")
    info = dict(line.strip().split(": ", 1) for line in
                s.run("xwininfo", "-id", box).splitlines() if ": " in line)
    left, top = int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"])
    width, height = int(info["Width"]), int(info["Height"])
    extents = s.run("xprop", "-id", box, "_NET_FRAME_EXTENTS").split("=")[-1]
    try:
        fl, fr, ft, fb = (int(v) for v in extents.split(","))
    except ValueError:
        check(False, "the window manager gives the box's frame: %r" % extents)
        return
    centre = (left - fl + (fl + width + fr) / 2, top - ft + (ft + height + fb) / 2)
    print("box client %d,%d %dx%d; frame centre %.1f, %.1f (frame %d %d %d %d)"
          % ((left, top, width, height) + centre + (fl, fr, ft, fb)))
    check(abs(centre[0] - 640) <= 1 and abs(centre[1] - 512) <= 1,
          "the box's frame is centred on the screen: %.1f, %.1f" % centre)


def check_box_without_maximize(s):
    """The box asks the window manager for no maximize (its Motif hints
    leave the function out) and the window manager offers none."""
    box = s.find_window("^Kilovue$")
    motif = s.run("xprop", "-id", box, "_MOTIF_WM_HINTS").split("=")[-1]
    try:
        flags, functions = (int(v, 0) for v in motif.split(",")[:2])
    except ValueError:
        check(False, "the box carries Motif hints: %r" % motif)
    else:
        # MWM_HINTS_FUNCTIONS, MWM_FUNC_ALL, MWM_FUNC_MAXIMIZE: with "all"
        # set the functions listed are the ones taken away.
        maximize = bool(functions & 0x10) != bool(functions & 0x1)
        check(flags & 0x1 and not maximize,
              "the box's Motif hints leave maximize out: %r" % motif.strip())
    allowed = s.run("xprop", "-id", box, "_NET_WM_ALLOWED_ACTIONS")
    print("box " + allowed.strip())
    check("_NET_WM_ACTION_CLOSE" in allowed and "MAXIMIZE" not in allowed,
          "the window manager offers the box no maximize: %s" % allowed.strip())


def slide(lane, x, y):
    """The pointer brought onto x, y in a few moves, as a hand does. Weston's
    x11 back end now and then starts its pointer off the host's: through
    XWayland, where the pointer stands over an X window is known, and the
    slide is made again until the compositor has it right."""
    for attempt in range(5):
        for step in (8, 4, 0):
            lane.server.move(x - step, y - step)
            time.sleep(0.05)
        if not (lane.weston and lane.weston.display):
            return
        env = dict(lane.server.env, DISPLAY=lane.weston.display)
        at = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=env,
                            capture_output=True, text=True).stdout
        values = dict(line.split("=", 1) for line in at.split())
        k = lane.output_scale
        if (values.get("X"), values.get("Y")) == (str(x // k), str(y // k)):
            return
        print("note: the compositor's pointer at %s, %s, not %d, %d; again"
              % (values.get("X"), values.get("Y"), x // k, y // k))
        # Out of the compositor's window and in again: it takes the place
        # where the pointer enters.
        lane.server.move(*lane.outside)
        time.sleep(0.2)


class Placed:
    """A window's client on screen at a scale: design points to screen
    pixels."""

    def __init__(self, left, top, scale):
        self.left, self.top, self.scale = left, top, scale

    def at(self, x, y):
        return (self.left + round(x * self.scale), self.top + round(y * self.scale))

    def centre(self, rect):
        return self.at(rect.x + rect.width / 2, rect.y + rect.height / 2)

    def region(self, shot, x, y, width, height):
        x0, y0 = self.at(x, y)
        x1, y1 = self.at(x + width, y + height)
        return shot.region(x0, y0, x1, y1)

    def box(self, shot, rect):
        # 20 design pixels to the right: where "Impression..." shifts to.
        return self.region(shot, rect.x, rect.y, rect.width + 20, rect.height)


def client_intact(lane, size, patch, what):
    """The main window's client, found by its lowest row at its size, with
    the picture's patch at its designed place in it."""
    (left, top), shot = lane.find(WINDOW, size, timeout=10, what="the main window " + what)
    k = lane.scale
    at = find_patch(shot, patch, 40, 20)
    check(at == (left + 200 * k, top + 330 * k),
          "the picture at its place in the client %s: client at %d, %d, patch at %s"
          % (what, left, top, at))
    return left, top


def compositor_full_screen_and_resize(lane, w, size, patch):
    """Weston's own bindings: Super+Shift+F toggles full screen, Super with
    the right button dragged resizes the window under the pointer."""
    s, k = lane.server, lane.scale
    # The keys go to the window that has the keyboard: the main window,
    # given it by a click on a bare spot of its picture.
    s.click(*w.at(300, 120))
    s.move(*lane.away)
    time.sleep(0.5)
    s.run("xdotool", "key", "super+shift+f")
    time.sleep(2)
    check(lane.program.poll() is None, "running in full screen")
    left, top = client_intact(lane, size, patch, "in full screen")
    lane.save("full-screen")
    s.run("xdotool", "key", "super+shift+f")
    time.sleep(2)
    left, top = client_intact(lane, size, patch, "back from full screen")
    x, y = left + 300 * k, top + 120 * k
    s.run("xdotool", "mousemove", str(x), str(y), "keydown", "super", "mousedown", "3",
          "mousemove", str(x + 40), str(y + 30), "sleep", "0.3",
          "mousemove", str(x + 120), str(y + 90), "sleep", "0.3",
          "mouseup", "3", "keyup", "super")
    s.move(*lane.away)
    time.sleep(2)
    check(lane.program.poll() is None, "running after the compositor's resize")
    left, top = client_intact(lane, size, patch, "after the compositor's resize")
    lane.save("resized")
    w.left, w.top = left, top


def compositor_states_on_box(lane):
    """Weston's maximize (Super+Shift+M) and full screen (Super+Shift+F) on
    the box, which has the keyboard, each asked for and taken back: the
    program goes on and the box is left as it was drawn."""
    s = lane.server
    box = s.shot()
    for keys, state in (("super+shift+m", "maximized"), ("super+shift+f", "full screen")):
        s.run("xdotool", "key", keys)
        time.sleep(2)
        check(lane.program.poll() is None, "running with the message box %s" % state)
        lane.save("message-box-" + state.replace(" ", "-"))
        s.run("xdotool", "key", keys)
        time.sleep(2)
        check(lane.program.poll() is None, "running with the message box back from %s" % state)
        if lane.program.poll() is not None:
            raise AssertionError("the program ended on the box's %s state" % state)
        s.wait_for(lambda shot: masked(shot, (0, 0, 0, 0), lane.output_scale)
                   == masked(box, (0, 0, 0, 0), lane.output_scale), timeout=5,
                   what="the message box as it was before it was %s" % state)


def pink_client_size(shot, left, top, k):
    """The letter window's client whose top-left corner is at left, top,
    measured on the shot from its bare row below the frames: along that
    row to the right, down its left column. (The compositor's keyboard may
    cover the lowest rows in the middle once a field has the focus.)"""
    x, y = left, top + BARE_ROW * k
    right, bottom = x, y
    while right + 1 < shot.width and shot.pixel(right + 1, y) == PINK:
        right += 1
    while bottom + 1 < shot.height and shot.pixel(x, bottom + 1) == PINK:
        bottom += 1
    return right + 1 - left, bottom + 1 - top


def letter_resized_by_user(lane, left, top, size):
    """Weston's resize (Super and a drag with the right button, from the
    bottom-right quarter of the letter window): the client takes the
    user's size and keeps it, and "Fermer" is where it was."""
    s, k = lane.server, lane.scale
    # Short enough across to stay on the screen where the window stands at
    # its right edge.
    drag = (40, 60)
    x, y = left + 590 * k, top + 250 * k
    s.run("xdotool", "mousemove", str(x), str(y), "keydown", "super", "mousedown", "3",
          "mousemove", str(x + drag[0] // 2), str(y + drag[1] // 2), "sleep", "0.3",
          "mousemove", str(x + drag[0]), str(y + drag[1]), "sleep", "0.3",
          "mouseup", "3", "keyup", "super")
    s.move(*lane.away)
    time.sleep(2)
    check(lane.program.poll() is None, "running after the letter window's resize")
    resized = pink_client_size(s.shot(), left, top, k)
    lane.save("letter-resized")
    print("letter window client %dx%d after a drag of %d, %d" % (resized + drag))
    check(all(abs(resized[i] - size[i] - drag[i]) <= 4 * lane.output_scale for i in (0, 1)),
          "the letter window takes the user's size: %dx%d, drawn %dx%d"
          % ((size[0] + drag[0], size[1] + drag[1]) + resized))
    time.sleep(1.5)
    kept = pink_client_size(s.shot(), left, top, k)
    check(kept == resized, "the letter window keeps the user's size: %dx%d, then %dx%d"
          % (resized + kept))
    return kept


def run(lane):
    s, k = lane.server, lane.scale
    size = (MAIN_CLIENT[0] * k, MAIN_CLIENT[1] * k)
    letter_size = (LETTER_CLIENT[0] * k, LETTER_CLIENT[1] * k)
    (left, top), shot = lane.find(WINDOW, size, what="the main window")
    w = Placed(left, top, k)
    print("main window client at %d, %d" % (left, top))
    picture = w.region(shot, 200, 330, 140, 70)
    check(len({picture[i:i + 3] for i in range(0, len(picture), 3)}) > 5,
          "the background picture is drawn")
    lane.save("started")
    patch_at = w.at(200, 330)
    patch = [shot.region(patch_at[0], patch_at[1] + i, patch_at[0] + 40, patch_at[1] + i + 1)
             for i in range(20)]

    # Hover: "Quitter" turns under the pointer and stands upright again once
    # the pointer leaves the window; "Impression..." shifts and comes back.
    s.move(*lane.away)
    time.sleep(0.5)
    upright = w.box(s.shot(), QUITTER)
    slide(lane, *w.centre(QUITTER))
    s.wait_for(lambda shot: w.box(shot, QUITTER) != upright,
               what="Quitter to turn under the pointer")
    lane.save("quitter-turning")
    s.move(*lane.away)
    s.wait_for(lambda shot: w.box(shot, QUITTER) == upright,
               what="Quitter to stand upright once the pointer left the window")
    resting = w.box(s.shot(), IMPRESSION)
    slide(lane, *w.at(*IMPRESSION_SHAFT))
    s.wait_for(lambda shot: w.box(shot, IMPRESSION) != resting,
               what="Impression... to shift under the pointer")
    s.move(*lane.away)
    s.wait_for(lambda shot: w.box(shot, IMPRESSION) == resting,
               what="Impression... back in place once the pointer left the window")

    # A message box: "Calculer" with nothing typed, answered with Return.
    before = s.shot()
    s.click(*w.centre(CALCULER))
    s.move(*lane.away)
    pressed = w.at(CALCULER.x, CALCULER.y) + (CALCULER.width * k, CALCULER.height * k)
    t = lane.output_scale
    s.wait_for(lambda shot: masked(shot, pressed, t) != masked(before, pressed, t),
               what="the error report to open")
    lane.save("message-box")
    if lane.name == "openbox":
        check_box_without_maximize(s)
    if lane.name == "openbox" and k == 1:
        check_box_centred(s)
    if lane.name == "wayland":
        compositor_states_on_box(lane)
    # Answered: the modal box would keep the letter window's button below
    # from being pressed.
    s.run("xdotool", "key", "Return")
    time.sleep(1)
    check(lane.program.poll() is None, "running after the message box")

    # The letter window, closed with "Fermer".
    s.click(*w.at(*IMPRESSION_SHAFT))
    s.move(*lane.away)
    (lleft, ltop), _ = lane.find(PINK, letter_size, what="the letter window")
    lane.save("letter-window")
    if lane.name == "wayland":
        letter_size = letter_resized_by_user(lane, lleft, ltop, letter_size)
    s.click(*Placed(lleft, ltop, k).centre(FERMER))
    s.move(*lane.away)
    bare = (lleft, ltop + BARE_ROW * k, lleft + letter_size[0], ltop + BARE_ROW * k + 1)
    s.wait_for(lambda shot: shot.region(*bare) != bytes(PINK) * letter_size[0],
               what="the letter window to close")

    if lane.name == "wayland":
        compositor_full_screen_and_resize(lane, w, size, patch)
        left, top = w.left, w.top

    # A maximize request: the program goes on.
    if lane.name == "wayland":
        # The title bar Qt draws: maximize is the middle of its three
        # buttons at the right end, the title bar over the client (in the
        # compositor's logical pixels: QT_SCALE_FACTOR leaves it as it is).
        t = lane.output_scale
        s.click(left + size[0] - 36 * t, top - 15 * t)
    else:
        s.run("xdotool", "mousemove", str(left + 200), str(top - 10), "click", "--repeat", "2",
              "1")
    s.move(*lane.away)
    time.sleep(2)
    check(lane.program.poll() is None, "running after a maximize request")
    lane.save("maximize")

    # "Quitter" ends the program, wherever the window now stands (a
    # maximized window keeps its contents at its top-left).
    found = find_patch(s.shot(), patch, 40, 20)
    check(found is not None, "the main window's picture still drawn")
    if lane.program.poll() is None and found:
        w = Placed(found[0] - 200 * k, found[1] - 330 * k, k)
        s.click(*w.centre(QUITTER))
        try:
            status = lane.program.wait(30)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, "Quitter ends the program with status 0, got %s" % status)


def main():
    need("xdotool", "import")
    program, name = sys.argv[1], sys.argv[2]
    scale = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    by_qt = len(sys.argv) > 4 and sys.argv[4] == "qt"
    if name != "openbox" and not shutil.which("weston"):
        print("skipped: missing weston")
        return SKIP
    lane = Lane(name, program, scale, by_qt)
    try:
        run(lane)
    except AssertionError as failure:
        check(False, str(failure))
        lane.save("failure")
    finally:
        lane.close()
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
