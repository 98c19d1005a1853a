#!/usr/bin/env python3
"""Measures the programs against the platform's own tools and prints tables.

Everything is generated under a temporary directory and removed afterwards.
Each comparison runs both commands side by side in alternating rounds (the
order swaps every round) and compares medians, so drift on a shared machine
hits both alike. Needs hyperfine, /usr/bin/time and fortune-mod (strfile).
"""

import json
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
QUIP = os.path.join(BUILD, "quip")
QUIP2 = os.path.join(BUILD, "quip2")
FORTUNE = shutil.which("fortune") or "/usr/games/fortune"
MB = 1000 * 1000
WORDS = ("alpha bravo carrier modem sysop echo netmail reply quote tagline board node "
         "message origin zmodem packet uplink point fido door ansi handle lurker").split()


def need(tool):
    if shutil.which(tool) is None and not os.path.exists(tool):
        sys.exit(f"bench: {tool} is missing (Debian: apt-get install hyperfine time fortune-mod)")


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


def count_lines(path):
    return int(subprocess.run(["wc", "-l", path], capture_output=True, text=True).stdout.split()[0])


def warm(paths):
    for p in paths:
        with open(p, "rb") as f:
            while f.read(1 << 20):
                pass


def hyperfine_times(commands, runs, cwd):
    out = os.path.join(cwd, "hyperfine.json")
    subprocess.run(["hyperfine", "-N", "--style", "none", "-w", "1", "-r", str(runs),
                    "--export-json", out] + commands, cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL)
    with open(out) as f:
        return [r["times"] for r in json.load(f)["results"]]


def compare(ours, reference, cwd, rounds=6, runs=5):
    """Medians (seconds) of two commands over alternating rounds."""
    ours_t, ref_t = [], []
    for r in range(rounds):
        if r % 2 == 0:
            a, b = hyperfine_times([ours, reference], runs, cwd)
        else:
            b, a = hyperfine_times([reference, ours], runs, cwd)
        ours_t += a
        ref_t += b
    return statistics.median(ours_t), statistics.median(ref_t)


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


def collect_row(work):
    """--collect from a 1 MB mail folder into a 100 MB tagline file: its time
    against one wc -l of the two files, and its peak memory against the same
    collection into a 1 MB tagline file. The first run appends the new
    taglines; every later one reads the whole file and finds them there, so
    each run does the same reading."""
    known = tagline_block(50, "\n", 2000).decode().splitlines()
    mail_folder(os.path.join(work, "mail.txt"), 1 * MB, known, seed=51)
    write_file(os.path.join(work, "collect.tag"), 100 * MB, "\n", seed=50)
    write_file(os.path.join(work, "collect_small.tag"), 1 * MB, "\n", seed=50)
    warm([os.path.join(work, n) for n in ("mail.txt", "collect.tag", "collect_small.tag")])
    ours, wc = compare(f"{QUIP2} --collect collect.tag mail.txt", "wc -l collect.tag mail.txt", work)
    ratio = ours / wc
    mark = "ok" if ratio <= 1.5 else "MISSED"
    print("\n| measurement | Quipsmith | reference | ratio | target |")
    print("|---|---:|---:|---:|---:|")
    print(f"| quip2 --collect, 1 MB mail folder into a 100 MB tagline file | {ms(ours)} "
          f"| wc -l of both: {ms(wc)} | {ratio:.2f} | <= 1.5 {mark} |")
    big = peak_rss_kib([QUIP2, "--collect", "collect.tag", "mail.txt"], work)
    small = peak_rss_kib([QUIP2, "--collect", "collect_small.tag", "mail.txt"], work)
    print(f"\nPeak resident memory: --collect into 100 MB {big} KiB, into 1 MB {small} KiB "
          f"(difference {big - small} KiB; target: within 1024 KiB)")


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
    return f"{model}, {os.cpu_count()} cores, Linux {platform.release()}"


def ms(seconds):
    return f"{seconds * 1000:.1f} ms"


def main():
    for tool in ("hyperfine", "/usr/bin/time", "strfile", FORTUNE, QUIP, QUIP2):
        need(tool)
    work = tempfile.mkdtemp(prefix="quipbench.")
    try:
        run(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run(work):
    print(f"Machine: {machine()}\n")
    print("Generating data ...", file=sys.stderr)
    # A set of about 256 MB: two CR LF files, two LF-only files.
    set_files = []
    for i, end in enumerate(("\r\n", "\n", "\r\n", "\n")):
        name = f"set{i}.tag"
        write_file(os.path.join(work, name), 64 * MB, end, seed=i)
        set_files.append(name)
    with open(os.path.join(work, "set.txt"), "w") as f:
        for i, name in enumerate(set_files):
            f.write(f"Set {i}\n{name}\n0\n")
    subprocess.run([QUIP2, "/C", "set.txt", "set.cfg"], cwd=work, check=True, stdout=subprocess.DEVNULL)
    # One entry over a 192 MB file, its quantity the file's line count.
    write_file(os.path.join(work, "draw.tag"), 192 * MB, "\r\n", seed=9)
    with open(os.path.join(work, "draw.cfg"), "wb") as f:
        f.write(record("Draw", "draw.tag", count_lines(os.path.join(work, "draw.tag"))))
    # A typical setup: three sets of about 1000 lines, and the same taglines
    # as an indexed fortune collection.
    typical, fortunes = [], []
    for i in range(3):
        lines = tagline_block(20 + i, "\n", 1000).decode().splitlines()
        fortunes += lines
        with open(os.path.join(work, f"typ{i}.tag"), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        typical.append(record(f"Typical {i}", f"typ{i}.tag", len(lines)))
    with open(os.path.join(work, "typical.cfg"), "wb") as f:
        f.write(b"".join(typical))
    with open(os.path.join(work, "sayings"), "w") as f:
        f.write("\n%\n".join(fortunes) + "\n")
    subprocess.run(["strfile", "sayings", "sayings.dat"], cwd=work, check=True, stdout=subprocess.DEVNULL)
    # A small set for the memory comparison.
    write_file(os.path.join(work, "small.tag"), 1 * MB, "\r\n", seed=30)
    with open(os.path.join(work, "small.cfg"), "wb") as f:
        f.write(record("Small", "small.tag", 0))
    warm([os.path.join(work, n) for n in set_files + ["draw.tag"]])
    wc_set = "wc -l " + " ".join(set_files)

    print("Measuring ...", file=sys.stderr)
    rows = []
    u, w = compare(f"{QUIP2} /U set.cfg", wc_set, work)
    rows.append(("quip2 /U, 256 MB set (CR LF and LF)", u, "wc -l", w, 0.9))
    c, w2 = compare(f"{QUIP2} /C set.txt out.cfg", wc_set, work)
    rows.append(("quip2 /C, quantities 0, same set", c, "wc -l", w2, 0.9))
    d, w3 = compare(f"{QUIP2} /AC draw.cfg", "wc -l draw.tag", work, rounds=8, runs=10)
    rows.append(("quip2 draw, one 192 MB entry", d, "wc -l", w3, 0.6))
    fortune = f"{FORTUNE} {os.path.join(work, 'sayings')}"
    for program in (QUIP, QUIP2):
        t, f_ = compare(f"{program} /AC typical.cfg", fortune, work, rounds=6, runs=30)
        rows.append((f"{os.path.basename(program)} /AC, 3 sets of 1000 lines", t, "fortune", f_, 0.6))

    print("| measurement | Quipsmith | reference | ratio | target |")
    print("|---|---:|---:|---:|---:|")
    for name, ours, ref_name, ref, target in rows:
        ratio = ours / ref
        mark = "ok" if ratio <= target else "MISSED"
        print(f"| {name} | {ms(ours)} | {ref_name}: {ms(ref)} | {ratio:.2f} | <= {target} {mark} |")

    big = peak_rss_kib([QUIP2, "/U", "set.cfg"], work)
    small = peak_rss_kib([QUIP2, "/U", "small.cfg"], work)
    print(f"\nPeak resident memory: /U over 256 MB {big} KiB, over 1 MB {small} KiB "
          f"(difference {big - small} KiB; targets: within 1024 KiB, below 8192 KiB)")

    set_bytes = sum(os.path.getsize(os.path.join(work, n)) for n in set_files)
    files = " ".join(set_files)
    count, read = compare(f"{QUIP2} /U set.cfg", f"sh -c 'cat {files} > /dev/null'", work)
    plain, _ = compare(f"dd if=set0.tag of=/dev/null bs=128k", "true", work, rounds=2)
    print(f"\nLine counting: {set_bytes / count / 1e9:.1f} GB/s; a plain read of the same "
          f"page-cached bytes (cat to /dev/null): {set_bytes / read / 1e9:.1f} GB/s; "
          f"dd bs=128k of one 64 MB file: {os.path.getsize(os.path.join(work, 'set0.tag')) / plain / 1e9:.1f} GB/s")

    collect_row(work)

    print("\n/U time against file size (one CR LF file):\n")
    print("| size | /U time | per MB |")
    print("|---:|---:|---:|")
    points = []
    for size_mb in (1, 10, 100, 1000):
        name = f"grow{size_mb}.tag"
        write_file(os.path.join(work, name), size_mb * MB, "\r\n", seed=40)
        with open(os.path.join(work, "grow.cfg"), "wb") as f:
            f.write(record("Grow", name, 0))
        warm([os.path.join(work, name)])
        t, _ = compare(f"{QUIP2} /U grow.cfg", "true", work, rounds=2, runs=5)
        print(f"| {size_mb} MB | {ms(t)} | {t * 1000 / size_mb:.3f} ms |")
        points.append((size_mb, t))
        os.remove(os.path.join(work, name))
    # Least squares: the slope is the cost per MB, the intercept the fixed cost
    # of a run (start-up, loading, and the durable rewrite of the configuration).
    n = len(points)
    mean_x = sum(x for x, _ in points) / n
    mean_y = sum(y for _, y in points) / n
    slope = sum((x - mean_x) * (y - mean_y) for x, y in points) / sum((x - mean_x) ** 2 for x, _ in points)
    print(f"\nFit: time = {ms(mean_y - slope * mean_x)} + {slope * 1000:.3f} ms per MB")


if __name__ == "__main__":
    main()
