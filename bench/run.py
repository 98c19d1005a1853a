#!/usr/bin/env python3
"""Measures the programs against the machine's floors and against peers.

The floors are built here: an empty statically linked C program (what any
run costs before it does anything) and a bare loop of 128 KiB read() calls
(what any pass over a file costs). The peers are wc -l, fortune and shuf -n 1.

Each group of commands runs side by side (bench/side_by_side.cc): every
round runs each command once, in an order shuffled anew each round, so
that other work on the machine falls on all of them alike. A ratio is taken
per block of rounds (median against median); the table gives the median of
the blocks' ratios and their spread (lowest to highest), all from this one
run. Everything is generated under a temporary directory and removed
afterwards. Needs a C compiler, /usr/bin/time and fortune-mod (strfile).
"""

import os
import platform
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("BUILD", os.path.join(ROOT, "build"))
FORTUNE = shutil.which("fortune") or "/usr/games/fortune"
SIDE_BY_SIDE = os.path.join(BUILD, "bench", "side_by_side")
MB = 1000 * 1000
BLOCKS = 10
WORDS = ("alpha bravo carrier modem sysop echo netmail reply quote tagline board node "
         "message origin zmodem packet uplink point fido door ansi handle lurker").split()
# The word the search rows look for: in about three lines of ten.
MATCH_WORD = "zmodem"


def need(tool):
    if shutil.which(tool) is None and not os.path.exists(tool):
        sys.exit(f"bench: {tool} is missing (Debian: apt-get install gcc time fortune-mod)")


def tagline_block(seed, line_end, lines=20000):
    rng = random.Random(seed)
    text = []
    for _ in range(lines):
        text.append(" ".join(rng.choice(WORDS) for _ in range(rng.randint(5, 12)))[:76])
    return (line_end.join(text) + line_end).encode()


def write_file(path, size, line_end, seed):
    block = tagline_block(seed, line_end)
    with open(path, "wb") as out:
        written = 0
        while written < size:
            piece = block[: size - written]
            # Keep whole lines, so every file ends with a line end.
            if len(piece) < len(block):
                piece = piece[: piece.rfind(line_end.encode()) + len(line_end)]
                if not piece:
                    break
            out.write(piece)
            written += len(piece)


def record(name, file_name, quantity):
    rec = bytearray(111)
    rec[0] = len(name)
    rec[1:1 + len(name)] = name.encode()
    rec[31] = len(file_name)
    rec[32:32 + len(file_name)] = file_name.encode()
    rec[102:106] = (quantity & 0xFFFFFFFF).to_bytes(4, "little")
    rec[106] = 1
    return bytes(rec)


def write_config(path, records):
    with open(path, "wb") as f:
        f.write(b"".join(records))


def count_lines(path):
    return int(subprocess.run(["wc", "-l", path], capture_output=True, text=True).stdout.split()[0])


def warm(paths):
    for p in paths:
        with open(p, "rb") as f:
            while f.read(1 << 20):
                pass


def build_floor(source, work, name):
    """Compiles a floor program statically (as the programs are linked)."""
    out = os.path.join(work, name + ".built")
    cc = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
    if cc is None:
        sys.exit("bench: no C compiler (Debian: apt-get install gcc)")
    src = os.path.join(ROOT, "bench", "floors", source)
    static = subprocess.run([cc, "-O2", "-static", "-o", out, src], capture_output=True).returncode == 0
    if not static:
        subprocess.run([cc, "-O2", "-o", out, src], check=True)
    return out, static


def place(program, work, name):
    """Copies a program into the work directory, the same way for all of them.

    A file the linker has just written sits in the page cache in small
    pieces and a copied one in large ones; starting from the large ones
    takes fewer page faults, about a tenth of an empty program's run here.
    Copying every program measured against another the same way keeps that
    difference out of the ratios."""
    path = os.path.join(work, name)
    shutil.copyfile(program, path)
    os.chmod(path, 0o755)
    return path


def side_by_side(commands, rounds, cwd, warmup=3, spacing_ms=0):
    """Wall times (seconds) of each command, one per round; with spacing_ms,
    rounds start at least that far apart."""
    args = [SIDE_BY_SIDE, str(rounds), str(warmup)] + ([str(spacing_ms)] if spacing_ms else [])
    for command in commands:
        args += ["--"] + command
    out = subprocess.run(args, cwd=cwd, check=True, capture_output=True, text=True).stdout
    rows = [[int(t) / 1e9 for t in line.split()] for line in out.splitlines()]
    return [list(column) for column in zip(*rows)]


def ratio(ours, reference):
    """Median of the blocks' ratios, and their lowest and highest."""
    size = max(1, len(ours) // BLOCKS)
    ratios = []
    for start in range(0, len(ours) - size + 1, size):
        a = statistics.median(ours[start:start + size])
        b = statistics.median(reference[start:start + size])
        ratios.append(a / b)
    return statistics.median(ratios), min(ratios), max(ratios)


def peak_rss_kib(command, cwd):
    res = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, cwd=cwd,
                         capture_output=True, text=True)
    return int(res.stderr.strip().splitlines()[-1])


def mail_folder(path, size, known, seed):
    """About `size` bytes of messages in CR LF, each ending in a tagline:
    plain, quoted ("> ... ") or in the initials form (" AB> ... "), followed
    by a credit line. A third of the taglines are lines of `known`."""
    rng = random.Random(seed)
    out, written = [], 0
    while written < size:
        body = ["From: A. Sysop", "Subject: Re: the echo", ""]
        for _ in range(rng.randint(3, 15)):
            line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(5, 12)))
            body.append(("> " if rng.random() < 0.3 else "") + line)
        if rng.random() < 0.33:
            tagline = rng.choice(known)
        else:
            tagline = " ".join(rng.choice(WORDS) for _ in range(rng.randint(5, 12)))[:76]
        body.append(rng.choice(("", "> ", " AB> ")) + "... " + tagline)
        body += ["-=- Quipsmith v0.49", ""]
        text = "\r\n".join(body) + "\r\n"
        out.append(text)
        written += len(text)
    with open(path, "w", newline="") as f:
        f.write("".join(out))


def collect_data(work):
    """A 1 MB mail folder and tagline files of 100 MB and 1 MB for --collect."""
    known = tagline_block(50, "\n", 2000).decode().splitlines()
    mail_folder(os.path.join(work, "mail.txt"), 1 * MB, known, seed=51)
    write_file(os.path.join(work, "collect.tag"), 100 * MB, "\n", seed=50)
    write_file(os.path.join(work, "collect_small.tag"), 1 * MB, "\n", seed=50)
    warm([os.path.join(work, n) for n in ("mail.txt", "collect.tag", "collect_small.tag")])


def collect_rows(work, quip2, table):
    """--collect from a 1 MB mail folder into a 100 MB tagline file, against
    one wc -l of the two files. The first run appends the new taglines;
    every later one reads the whole file and finds them there, so each run
    does the same reading."""
    collect_data(work)
    commands = {"collect": [quip2, "--collect", "collect.tag", "mail.txt"],
                "wc": ["wc", "-l", "collect.tag", "mail.txt"]}
    times = dict(zip(commands, side_by_side(list(commands.values()), 30, work)))
    table.add("`quip2 --collect`, 1 MB mail folder into a 100 MB tagline file", times, "collect",
              "wc", "`wc -l` of both", 1.5)


def collect_memory(work, quip2):
    big = peak_rss_kib([quip2, "--collect", "collect.tag", "mail.txt"], work)
    small = peak_rss_kib([quip2, "--collect", "collect_small.tag", "mail.txt"], work)
    print(f"\nPeak resident memory of `--collect`: {big} KiB into 100 MB, {small} KiB into 1 MB "
          f"(difference {big - small} KiB; limit: within 1024 KiB)")


def machine():
    model = "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    load = os.getloadavg()[0]
    return (f"{model}, {os.cpu_count()} cores, Linux {platform.release()}, "
            f"load average {load:.1f} at the start")


def ms(seconds):
    return f"{seconds * 1000:.2f} ms" if seconds < 0.01 else f"{seconds * 1000:.1f} ms"


class Table:
    def __init__(self):
        self.rows = []

    def add(self, what, times, name, reference, ref_name, limit):
        r, low, high = ratio(times[name], times[reference])
        self.rows.append((what, statistics.median(times[name]), ref_name,
                          statistics.median(times[reference]), r, low, high, limit))

    def print(self):
        print("| measurement | time | reference | ratio | spread | limit |")
        print("|---|---:|---|---:|---:|---:|")
        for what, t, ref_name, ref_t, r, low, high, limit in self.rows:
            if limit is None:
                verdict = "—"
            else:
                verdict = f"≤ {limit} " + ("ok" if r <= limit else "MISSED")
            print(f"| {what} | {ms(t)} | {ref_name}: {ms(ref_t)} | {r:.3f} | "
                  f"{low:.2f}–{high:.2f} | {verdict} |")


def main():
    for tool in ("/usr/bin/time", "strfile", "shuf", FORTUNE, SIDE_BY_SIDE,
                 os.path.join(BUILD, "quip"), os.path.join(BUILD, "quip2")):
        need(tool)
    work = tempfile.mkdtemp(prefix="quipbench.")
    try:
        run(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def make_typical_data(work):
    print("Generating data ...", file=sys.stderr)
    # A typical setup: three sets of 1000 taglines (about 55 KB each), and the
    # same sayings as an indexed fortune collection and as one file for shuf.
    typical, sayings = [], []
    for i in range(3):
        lines = tagline_block(20 + i, "\n", 1000).decode().splitlines()
        sayings += lines
        with open(os.path.join(work, f"typ{i}.tag"), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        typical.append(record(f"Typical {i}", f"typ{i}.tag", len(lines)))
    write_config(os.path.join(work, "typical.cfg"), typical)
    with open(os.path.join(work, "sayings"), "w") as f:
        f.write("\n%\n".join(sayings) + "\n")
    subprocess.run(["strfile", "sayings", "sayings.dat"], cwd=work, check=True,
                   stdout=subprocess.DEVNULL)
    with open(os.path.join(work, "sayings.txt"), "w") as f:
        f.write("\n".join(sayings) + "\n")
    # One entry and 256 entries over the same tagline file.
    one = record("Typical 0", "typ0.tag", 1000)
    write_config(os.path.join(work, "one.cfg"), [one])
    write_config(os.path.join(work, "many.cfg"), [one] * 256)


def make_large_data(work):
    print("Generating large files ...", file=sys.stderr)
    # 100 MB whose quantity has gone stale: 10 and 100 times its line count.
    write_file(os.path.join(work, "stale.tag"), 100 * MB, "\r\n", seed=7)
    lines = count_lines(os.path.join(work, "stale.tag"))
    write_config(os.path.join(work, "stale10.cfg"), [record("Stale", "stale.tag", 10 * lines)])
    write_config(os.path.join(work, "stale100.cfg"), [record("Stale", "stale.tag", 100 * lines)])
    # 192 MB in one entry, counted (/U) and drawn from.
    write_file(os.path.join(work, "draw.tag"), 192 * MB, "\r\n", seed=9)
    write_config(os.path.join(work, "count.cfg"), [record("Draw", "draw.tag", 0)])
    draw_lines = count_lines(os.path.join(work, "draw.tag"))
    write_config(os.path.join(work, "draw.cfg"), [record("Draw", "draw.tag", draw_lines)])
    # Every line drawn lies past the end (but one in a thousand): one pass
    # that counts the whole file, without /U's rewrite of the configuration.
    write_config(os.path.join(work, "pass.cfg"), [record("Draw", "draw.tag", 1000 * draw_lines)])
    # About 256 MB in four sets: two CR LF files, two LF-only files.
    set_files = []
    for i, end in enumerate(("\r\n", "\n", "\r\n", "\n")):
        name = f"set{i}.tag"
        write_file(os.path.join(work, name), 64 * MB, end, seed=i)
        set_files.append(name)
    with open(os.path.join(work, "set.txt"), "w") as f:
        for i, name in enumerate(set_files):
            f.write(f"Set {i}\n{name}\n0\n")
    write_config(os.path.join(work, "set.cfg"), [record(f"Set {i}", n, 0) for i, n in enumerate(set_files)])
    # 1 MB for the memory comparison, and an empty configuration.
    write_file(os.path.join(work, "small.tag"), 1 * MB, "\r\n", seed=30)
    write_config(os.path.join(work, "small.cfg"), [record("Small", "small.tag", 0)])
    write_config(os.path.join(work, "empty.cfg"), [])
    return set_files


def run(work):
    print(f"Machine: {machine()}\n")
    # The cache of --fresh goes to the work directory, never the user's.
    os.environ["XDG_STATE_HOME"] = os.path.join(work, "state")
    # The runs of milliseconds are measured before the large files are
    # made: writing hundreds of megabytes leaves the kernel reclaiming and
    # writing back for a while, which makes every page fault dearer, and a
    # draw takes more of them than the empty program.
    make_typical_data(work)
    os.sync()
    empty, empty_static = build_floor("empty.c", work, "empty")
    read_loop, _ = build_floor("read_loop.c", work, "read_loop")
    empty = place(empty, work, "empty")
    read_loop = place(read_loop, work, "read_loop")
    quip = place(os.path.join(BUILD, "quip"), work, "quip")
    quip2 = place(os.path.join(BUILD, "quip2"), work, "quip2")
    dynamic = {}
    for name in ("quip", "quip2"):
        built = os.path.join(BUILD, "bench", f"{name}_dynamic")
        if os.path.exists(built):
            dynamic[name] = place(built, work, f"{name}_dynamic")
    fortune = [FORTUNE, os.path.join(work, "sayings")]
    table = Table()
    print("Measuring ...", file=sys.stderr)

    # A typical draw against the floor of a run. These rounds hold nothing
    # else: a command that runs for milliseconds between them (fortune, or a
    # dynamically linked program) leaves the caches colder for whatever runs
    # next, and the ratio would measure the neighbours.
    floor = "empty static C program" if empty_static else "empty C program (no static libc)"
    draw = {"quip2": [quip2, "/AC", "typical.cfg"], "quip": [quip, "/AC", "typical.cfg"]}
    commands = dict(draw, empty=[empty])
    times = dict(zip(commands, side_by_side(list(commands.values()), 800, work)))
    for name in ("quip2", "quip"):
        table.add(f"`{name} /AC`, 3 sets of 1000 lines", times, name, "empty", floor, 1.15)

    # The same draw linked statically and dynamically.
    if dynamic:
        commands = dict(draw)
        for name, path in dynamic.items():
            commands[name + " dynamic"] = [path, "/AC", "typical.cfg"]
        times = dict(zip(commands, side_by_side(list(commands.values()), 300, work)))
        for name in dynamic:
            table.add(f"`{name} /AC`, same, linked dynamically", times, name + " dynamic", name,
                      "linked statically", None)

    # The peers, both programs against one reference in the same rounds.
    commands = dict(draw, fortune=fortune, shuf=["shuf", "-n", "1", "sayings.txt"], empty=[empty])
    times = dict(zip(commands, side_by_side(list(commands.values()), 400, work)))
    for name in ("quip2", "quip"):
        table.add(f"`{name} /AC`, 3 sets of 1000 lines", times, name, "fortune", "`fortune`", 0.6)
    for name in ("quip2", "quip"):
        table.add(f"`{name} /AC`, 3 sets of 1000 lines", times, name, "shuf", "`shuf -n 1`", None)
    table.add("`fortune`, the same 3000 sayings", times, "fortune", "empty", floor, None)
    table.add("`shuf -n 1`, the same 3000 sayings", times, "shuf", "empty", floor, None)

    # The options that choose among the sets, against the same draw without
    # them: one set of the three by name, and odds by quantity; then the
    # cache of recent taglines (100 of them once the first rounds have
    # filled it) in rounds of its own that start 11 ms apart. Both programs
    # seed their generator from the clock, quip from its hundredths of a
    # second: runs closer together than a user's messages ever are draw the
    # same taglines, and with --fresh each would redraw past the ones the
    # runs before it took.
    for name, program in (("quip2", quip2), ("quip", quip)):
        plain = [program, "/AC", "typical.cfg"]
        commands = {"plain": plain, "set": plain + ["--set", "Typical 1"],
                    "fair": plain + ["--fair"]}
        times = dict(zip(commands, side_by_side(list(commands.values()), 600, work)))
        commands = {"plain": plain, "fresh": plain + ["--fresh", "100"]}
        spaced = dict(zip(commands, side_by_side(list(commands.values()), 600, work,
                                                 spacing_ms=11)))
        table.add(f"`{name} /AC --fresh 100`, 3 sets of 1000 lines (rounds 11 ms apart)", spaced,
                  "fresh", "plain", "the same draw without it", 1.15)
        table.add(f"`{name} /AC --set`, 3 sets of 1000 lines", times, "set", "plain",
                  "the same draw without it", 1.02)
        table.add(f"`{name} /AC --fair`, 3 sets of 1000 lines", times, "fair", "plain",
                  "the same draw without it", 1.02)

    # 256 entries against one, each naming the same tagline file.
    commands = {"quip2 many": [quip2, "/AC", "many.cfg"], "quip2 one": [quip2, "/AC", "one.cfg"],
                "quip many": [quip, "/AC", "many.cfg"], "quip one": [quip, "/AC", "one.cfg"]}
    times = dict(zip(commands, side_by_side(list(commands.values()), 600, work)))
    for name in ("quip2", "quip"):
        table.add(f"`{name} /AC`, 256 entries", times, f"{name} many", f"{name} one",
                  "the same, 1 entry", 1.05)

    set_files = make_large_data(work)
    # The data just written is still going out to disk; measuring while it
    # does would time the file system's writeback, not the programs.
    os.sync()
    warm([os.path.join(work, n) for n in set_files + ["draw.tag", "stale.tag", "small.tag"]])

    # Stale quantities over 100 MB: quip2 draws among all 32 bits of the
    # quantity (quip among its low 16 bits, which fall inside the file).
    commands = {"stale100": [quip2, "/AC", "stale100.cfg"], "stale10": [quip2, "/AC", "stale10.cfg"],
                "read": [read_loop, "stale.tag"]}
    times = dict(zip(commands, side_by_side(list(commands.values()), 40, work)))
    table.add("`quip2 /AC`, 100 MB, quantity 100 × its lines", times, "stale100", "read",
              "read loop, one pass", 3.0)
    table.add("`quip2 /AC`, 100 MB, quantity 10 × its lines", times, "stale10", "read",
              "read loop, one pass", None)

    # One 192 MB file: counted by /U, drawn from, read, and counted by wc -l.
    commands = {"update": [quip2, "/U", "count.cfg"], "draw": [quip2, "/AC", "draw.cfg"],
                "pass": [quip2, "/AC", "pass.cfg"], "read": [read_loop, "draw.tag"],
                "wc": ["wc", "-l", "draw.tag"]}
    big = dict(zip(commands, side_by_side(list(commands.values()), 40, work)))
    table.add("`quip2 /U`, one 192 MB file", big, "update", "read", "read loop, one pass", 1.10)
    table.add("`quip2 /U`, one 192 MB file", big, "update", "wc", "`wc -l`", 0.85)
    table.add("`quip2 /AC`, 192 MB, lines past its end (one pass, no rewrite)", big, "pass", "read",
              "read loop", None)
    table.add("`quip2 /AC`, one 192 MB entry", big, "draw", "read", "read loop", None)
    table.add("`quip2 /AC`, one 192 MB entry", big, "draw", "wc", "`wc -l`", 0.6)

    # A search of the same file: its listing and a draw among the lines that
    # hold the word, against grep counting them. grep writes its count to a
    # file: GNU grep whose output is /dev/null stops at the first match.
    grep = ["sh", "-c", f"exec grep -c -i -F {MATCH_WORD} draw.tag > grep.out"]
    commands = {"list": [quip2, "--quiet", "/AC", "draw.cfg", "--match", MATCH_WORD, "--list"],
                "draw": [quip2, "/AC", "draw.cfg", "--match", MATCH_WORD], "grep": grep}
    times = dict(zip(commands, side_by_side(list(commands.values()), 20, work)))
    grep_name = f"`grep -c -i -F {MATCH_WORD}`"
    table.add(f"`quip2 --match {MATCH_WORD} --list`, one 192 MB file", times, "list", "grep",
              grep_name, 1.5)
    table.add(f"`quip2 --match {MATCH_WORD}`, a draw, one 192 MB file", times, "draw", "grep",
              grep_name, 1.5)

    # The first round's comparisons over a 256 MB set of four files.
    files = set_files
    commands = {"update": [quip2, "/U", "set.cfg"], "compile": [quip2, "/C", "set.txt", "out.cfg"],
                "read": [read_loop] + files, "wc": ["wc", "-l"] + files}
    times = dict(zip(commands, side_by_side(list(commands.values()), 30, work)))
    table.add("`quip2 /U`, 256 MB set (CR LF and LF)", times, "update", "wc", "`wc -l`", 0.9)
    table.add("`quip2 /C`, quantities 0, same set", times, "compile", "wc", "`wc -l`", 0.9)
    table.add("`quip2 /U`, 256 MB set (CR LF and LF)", times, "update", "read", "read loop", None)

    # What every /U costs besides counting: start-up, loading, and the
    # flushed, atomic replacement of the configuration.
    commands = {"update": [quip2, "/U", "empty.cfg"], "empty": [empty]}
    fixed = dict(zip(commands, side_by_side(list(commands.values()), 200, work)))
    table.add("`quip2 /U`, configuration of 0 entries", fixed, "update", "empty", floor, None)
    collect_rows(work, quip2, table)
    table.print()

    draw_bytes = os.path.getsize(os.path.join(work, "draw.tag"))
    update_cost = statistics.median(big["update"]) - statistics.median(fixed["update"])
    print(f"\nOver the 192 MB file the read loop reads {draw_bytes / statistics.median(big['read']) / 1e9:.1f} GB/s;"
          f" `/U` counts {draw_bytes / update_cost / 1e9:.1f} GB/s once its fixed cost"
          f" ({ms(statistics.median(fixed['update']))}) is taken off.")

    big_rss = peak_rss_kib([quip2, "/U", "set.cfg"], work)
    small_rss = peak_rss_kib([quip2, "/U", "small.cfg"], work)
    print(f"\nPeak resident memory of `/U`: {big_rss} KiB over the 256 MB set, {small_rss} KiB over 1 MB "
          f"(difference {big_rss - small_rss} KiB; limit: within 1024 KiB)")
    collect_memory(work, quip2)
    big_rss = peak_rss_kib([quip2, "/AC", "draw.cfg", "--match", MATCH_WORD], work)
    small_rss = peak_rss_kib([quip2, "/AC", "small.cfg", "--match", MATCH_WORD], work)
    print(f"\nPeak resident memory of a `--match` draw: {big_rss} KiB over 192 MB, {small_rss} KiB "
          f"over 1 MB (difference {big_rss - small_rss} KiB; limit: within 1024 KiB)")

    print("\n`/U` time against file size (one CR LF file):\n")
    print("| size | `/U` time | per MB |")
    print("|---:|---:|---:|")
    points = []
    for size_mb in (1, 10, 100, 1000):
        name = f"grow{size_mb}.tag"
        write_file(os.path.join(work, name), size_mb * MB, "\r\n", seed=40)
        write_config(os.path.join(work, "grow.cfg"), [record("Grow", name, 0)])
        warm([os.path.join(work, name)])
        t = statistics.median(side_by_side([[quip2, "/U", "grow.cfg"]], 10, work)[0])
        print(f"| {size_mb} MB | {ms(t)} | {t * 1000 / size_mb:.3f} ms |")
        points.append((size_mb, t))
        os.remove(os.path.join(work, name))
    # Least squares: the slope is the cost per MB, the intercept the fixed cost
    # of a run.
    n = len(points)
    mean_x = sum(x for x, _ in points) / n
    mean_y = sum(y for _, y in points) / n
    slope = sum((x - mean_x) * (y - mean_y) for x, y in points) / sum((x - mean_x) ** 2 for x, _ in points)
    print(f"\nFit: time = {ms(mean_y - slope * mean_x)} + {slope * 1000:.3f} ms per MB")


if __name__ == "__main__":
    main()
