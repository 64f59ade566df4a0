"""The start-up's timeline in instructions, phase by phase and thread by
thread, for one or more programs: each runs once under callgrind
(--separate-threads) on a private Xvfb, started by startup_probe and
stopped once its window's picture is final, as in the start-up benchmark.
Instruction counts hold still on a shared, noisy machine where times do
not; they do not show what runs side by side.

usage: startup_phases.py <startup_probe> name=program[,argument...] ...
(e.g. kilovue=build/bench/app/main/kilovue
      plain=build/bench/bench/startup_plain,resources/background.jpg)

For each program: every thread's instructions, then the inclusive count of
each phase of the thread it ran on (a phase a program does not have is
left out). The main thread's count runs from the dynamic loader to the
SIGTERM that ends it, so it includes the idle 300 ms after the picture.
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from xsession import Session  # noqa: E402

# Phases, in the order they happen; each is a function's inclusive count.
PHASES = [
    ("display check", r"kilovue::ChooseDisplay\("),
    ("regional symbol (QLocale)", r"kilovue::InitialiseRunTime\(\)"),
    ("QApplication", r"QApplication::QApplication\(int&, char\*\*, int\)"),
    ("CreateWindows", r"kilovue::CreateWindows\("),
    ("  icons read ahead", r"kilovue::PrereadPngIcons\("),
    ("  RegisterFonts", r"kilovue::RegisterFonts\(\)"),
    ("  main window", r"TForm1::TForm1\(QWidget\*\)"),
    ("  letter window", r"TForm2::TForm2\(QWidget\*\)"),
    ("font database filled", r"QFontDatabasePrivate::ensureFontDatabase\(\)"),
    ("fontconfig load (FcInit)", r"^FcInitLoadConfigAndFonts$"),
    ("font engines", r"QFontDatabasePrivate::loadEngine\("),
    ("QWidget::show", r"QWidget::show\(\)"),
    ("event loop to the end", r"QApplication::exec\(\)"),
    ("  paints and flushes", r"QWidgetRepaintManager::paintAndFlush\(\)"),
    ("  picture control paint", r"TImage::paintEvent\("),
    ("JPEG decode", r"kilovue::DecodeJpeg\(unsigned char const\*"),
    ("JPEG decode (Qt)", r"QJpegHandler::read\("),
    ("smooth scaling", r"QImage::smoothScaled\("),
    ("start-up thread", r"kilovue::EarlyWork::Run\(\)"),
]


def inclusive(path):
    """Every function's inclusive instruction count, and the thread's total."""
    out = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", path],
                         capture_output=True, text=True, check=True).stdout
    counts, total = {}, 0
    for line in out.splitlines():
        m = re.match(r"\s*([\d,]+) \([ \d.]+%\)\s+(.*)$", line)
        if not m:
            continue
        value = int(m.group(1).replace(",", ""))
        name = m.group(2)
        if name.startswith("PROGRAM TOTALS"):
            total = value
            continue
        name = re.sub(r"^\?\?\?:|^[^:]*:\d*:?", "", name.split(" [")[0]).strip()
        counts[name] = max(counts.get(name, 0), value)
    return total, counts


def run(probe, command, out):
    session = Session(None)
    try:
        subprocess.run([probe, "/usr/bin/valgrind", "--tool=callgrind", "--separate-threads=yes",
                        "--callgrind-out-file=" + out] + command, env=session.env,
                       capture_output=True, check=False)
    finally:
        session.close()


def main():
    probe = os.path.abspath(sys.argv[1])
    for argument in sys.argv[2:]:
        name, _, command = argument.partition("=")
        command = command.split(",")
        command[0] = os.path.abspath(command[0])
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "callgrind.out")
            run(probe, command, out)
            threads = sorted(glob.glob(out + "-*"))
            print("%s: %d threads" % (name, len(threads)))
            for number, path in enumerate(threads, 1):
                total, counts = inclusive(path)
                print("  thread %d: %12s instructions" % (number, format(total, ",")))
                for phase, pattern in PHASES:
                    hits = [v for k, v in counts.items() if re.search(pattern, k)]
                    if hits:
                        print("    %-28s %12s" % (phase, format(max(hits), ",")))


if __name__ == "__main__":
    main()
