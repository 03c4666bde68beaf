#!/usr/bin/env python3
"""Runs every benchmark program and the whole-program measurements, then prints one table:
each figure against its peer measured in the same run, the ratio and whether it meets its goal.

Usage: bench/run_bench.py <build folder>
"""

import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
BENCH = os.path.join(BUILD, "bench")
STARTUP_RUNS = 20
ENTER_RUNS = 40

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def run_benchmarks():
    """Runs each bench_* program (its own output stays visible) and returns milliseconds, items
    per second and the user counters by benchmark name."""
    times = {}
    rates = {}
    counters = {}
    for name in sorted(os.listdir(BENCH)):
        path = os.path.join(BENCH, name)
        if not name.startswith("bench_") or not os.access(path, os.X_OK) or os.path.isdir(path):
            continue
        with tempfile.NamedTemporaryFile(suffix=".json") as out:
            print(f"== {name}", flush=True)
            # Three repetitions, of which the median counts: one disturbed run on a shared
            # machine does not decide a figure.
            subprocess.run([path, "--benchmark_min_time=0.2", "--benchmark_repetitions=3",
                            "--benchmark_report_aggregates_only=true",
                            f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
                           check=False)
            try:
                with open(out.name) as f:
                    report = json.load(f)
            except (OSError, ValueError):
                continue
        for b in report.get("benchmarks", []):
            if b.get("error_occurred"):
                continue
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            # A benchmark that involves other threads or processes is timed by the wall clock;
            # the others by their own CPU time, which other work on a shared machine disturbs less.
            # A benchmark with a fixed count of iterations or repetitions carries them in its name.
            name = re.sub(r"/(iterations|repeats):\d+", "", b.get("run_name", b["name"]))
            # A benchmark that times its iterations itself (a peer's own timer) reports that time.
            wall = name.endswith("/real_time") or name.endswith("/manual_time")
            name = name.removesuffix("/real_time").removesuffix("/manual_time")
            times[name] = b["real_time" if wall else "cpu_time"] * UNIT_MS[b.get("time_unit", "ns")]
            if "items_per_second" in b:
                rates[name] = b["items_per_second"]
            counters[name] = {k: v for k, v in b.items() if k.endswith(("_kb", "_ms"))}
    return times, rates, counters


def quiet_environment(home):
    env = dict(os.environ)
    env.update({
        "QT_QPA_PLATFORM": "offscreen",
        "PARLINO_STARTUP_PROBE": "1",
        "XDG_CONFIG_HOME": home,
        # A Parlino already running in this session must not take the start over.
        "XDG_RUNTIME_DIR": home,
        # Nothing the program starts may leave the machine.
        "http_proxy": "http://127.0.0.1:9", "https_proxy": "http://127.0.0.1:9",
        "no_proxy": "127.0.0.1,localhost",
    })
    return env


def start_up(programs, runs):
    """For each program, the medians from process start to the window shown (ms), and of the
    resident and proportional set sizes then (kB). The programs take turns, so a busy moment hits
    all of them alike."""
    times = {p: [] for p in programs}
    memory = {p: [] for p in programs}
    shared = {p: [] for p in programs}
    with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as work:
        # A first start would ask whether to start with the logon; answer it beforehand.
        os.makedirs(os.path.join(home, "Halvark"), exist_ok=True)
        with open(os.path.join(home, "Halvark", "Parlino.conf"), "w") as f:
            f.write("[General]\nAskStartup=0\n")
        env = quiet_environment(home)
        # The first round warms the file cache for the rest and is not counted.
        for round in range(runs + 1):
            for program in programs:
                start = time.time_ns()
                done = subprocess.run([program], cwd=work, env=env, capture_output=True,
                                      text=True, timeout=60)
                fields = [l.split() for l in done.stdout.splitlines() if l.startswith("shown ")]
                if not fields:
                    raise RuntimeError(f"{program} never reported its window: {done.stderr.strip()}")
                if round > 0:
                    times[program].append((int(fields[0][1]) - start) / 1e6)
                    memory[program].append(int(fields[0][2]))
                    shared[program].append(int(fields[0][3]))
    return [(statistics.median(times[p]), statistics.median(memory[p]), statistics.median(shared[p]))
            for p in programs]


def loader_cycles(program, runs=7):
    """The median of the dynamic loader's own count of cycles spent starting the program."""
    counts = []
    with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as work:
        os.makedirs(os.path.join(home, "Halvark"), exist_ok=True)
        with open(os.path.join(home, "Halvark", "Parlino.conf"), "w") as f:
            f.write("[General]\nAskStartup=0\n")
        env = dict(quiet_environment(home), LD_DEBUG="statistics")
        for _ in range(runs):
            done = subprocess.run([program], cwd=work, env=env, capture_output=True, text=True,
                                  timeout=60)
            found = re.search(r"total startup time in dynamic loader: (\d+) cycles", done.stderr)
            if found:
                counts.append(int(found.group(1)))
    if not counts:
        raise RuntimeError(f"{program}: the loader reported no statistics")
    return statistics.median(counts)


def run_failure(done):
    """Why a finished run of a program failed, in one line: its own last words on standard error,
    or how it ended when it said nothing."""
    lines = [l.strip() for l in (done.stderr or "").splitlines() if l.strip()]
    if lines:
        return lines[-1]
    if done.returncode < 0:
        return f"ended by signal {-done.returncode} with no error output"
    return f"exit code {done.returncode} with no error output"


def first_use(capability, runs=5, program=None, timeout=120):
    """The first use of a capability in a fresh process and a warm use after it: the medians (ms)
    of the runs that worked, how many did, and why the others failed. A failed run is tried once
    more, since one disturbed run on a shared machine must not cost the figure."""
    program = program or os.path.join(BENCH, "programs", "first_use")
    first, warm, failures = [], [], []
    for _ in range(runs):
        for attempt in range(2):
            try:
                done = subprocess.run([program, capability],
                                      env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                                      capture_output=True, text=True, timeout=timeout)
            except subprocess.TimeoutExpired:
                failures.append(f"no result within {timeout} s")
                continue
            words = done.stdout.split()
            if done.returncode == 0 and len(words) >= 4 and words[0] == "first" and words[2] == "warm":
                first.append(float(words[1]))
                warm.append(float(words[3]))
                break
            failures.append(run_failure(done) if done.returncode != 0 else
                            f"unreadable result {done.stdout.strip()!r}")
    if not first:
        return None, None, 0, failures
    return statistics.median(first), statistics.median(warm), len(first), failures


def enter_to_result(program="enter_to_result"):
    done = subprocess.run([os.path.join(BENCH, "programs", program), str(ENTER_RUNS)],
                          capture_output=True, text=True, timeout=600)
    words = done.stdout.split()
    if done.returncode != 0 or len(words) < 4:
        raise RuntimeError(f"{program} failed: {done.stderr.strip()}")
    return float(words[1]), float(words[3])


def main():
    times, rates, counters = run_benchmarks()
    rows = []

    def row(figure, ours, peer_name, peer, ratio, goal, meets):
        """ratio is None when either side could not be measured."""
        if ratio is None:
            rows.append((figure, ours or "-", peer_name, peer or "-", "-", goal, "not measured"))
        else:
            verdict = "-" if meets is None else "met" if meets(ratio) else "NOT met"
            rows.append((figure, ours, peer_name, peer, f"{ratio:.2f}", goal, verdict))

    ms = lambda v: None if v is None else f"{v:.3f} ms"
    t = times.get
    over = lambda a, b: None if a is None or b is None else a / b
    for what in ("Load", "Save"):
        ours = t(f"BM_{what}_SimpleXml")
        for peer_name, goal, limit in (("Tinyxml2", "< 1 x", lambda r: r < 1.0),
                                       ("Pugixml", "<= 1.5 x", lambda r: r <= 1.5)):
            peer = t(f"BM_{what}_{peer_name}")
            row(f"TSimpleXml {what.lower()}, 10 MB", ms(ours), peer_name.lower(), ms(peer),
                over(ours, peer), goal, limit)
    for key, label in (("HtmlTag", "HTMLTAG"), ("Translation", "Translation")):
        ours, peer = t(f"BM_ParseText_{key}"), t(f"BM_Scan_{key}")
        row(f"ParseText 2 MB, {label}", ms(ours), "memchr/memmem scan", ms(peer), over(ours, peer),
            "<= 2 x", lambda r: r <= 2.0)
    walk = t("BM_TextToHtmlSingleWalk/1048576")
    passes = t("BM_TextToHtmlRowByRow/1048576")
    copy = t("BM_MemcpySameBytes/1048576")
    row("TextToHtml 1 MB (speed-up)", ms(walk), "79 passes", ms(passes), over(passes, walk),
        ">= 30 x", lambda r: r >= 30.0)
    row("TextToHtml 1 MB", ms(walk), "memcpy", ms(copy), over(walk, copy), "(reported)", None)
    grab, curl = t("BM_Grabber_ToFile"), t("BM_Curl_ToFile")
    row("Grabber 2 MB to file", ms(grab), "curl -s -o", ms(curl), over(grab, curl), "<= 3 x",
        lambda r: r <= 3.0)
    dict_read, dict_scan = t("BM_ReadDictAnswer"), t("BM_ScanLines_SameBytes")
    row("Reading a DICT answer, 24 entries, and laying it out", ms(dict_read), "memchr line scan",
        ms(dict_scan), over(dict_read, dict_scan), "(reported)", None)
    dict_grab, dict_curl = t("BM_Grabber_DictLookUp"), t("BM_Curl_DictLookUp")
    if dict_grab is None or dict_curl is None:
        row("Dictionary look-up through the grabber", ms(dict_grab), "curl dict://", ms(dict_curl), None,
            "<= +5 ms", None)
    else:
        rows.append(("Dictionary look-up through the grabber", ms(dict_grab), "curl dict://", ms(dict_curl),
                     f"{dict_grab - dict_curl:+.2f} ms", "<= +5 ms",
                     "met" if dict_grab - dict_curl <= 5.0 else "NOT met"))
    stream, floor = t("BM_StreamReader_2000Chunks"), t("BM_JsonLinesParseOnly_2000Chunks")
    row("Stream reader, 2,000 chunks split anywhere", ms(stream), "JSON parse of each line", ms(floor),
        over(stream, floor), "<= 1.5 x", lambda r: r <= 1.5)
    streamed, painted = t("BM_StreamedAnswerThroughTheWindow"), t("BM_WholeAnswerPaintedOnce")
    row("Streamed answer of 2,000 chunks through the window (GUI thread CPU)", ms(streamed),
        "the whole text painted once", ms(painted), over(streamed, painted), "<= 2 x", lambda r: r <= 2.0)
    word = t("BM_StreamedWordToPopup")
    worst = counters.get("BM_StreamedWordToPopup", {}).get("worst_ms")
    rows.append(("Streamed word, stand-in send to pop-up text (median of 20)", ms(word) or "-",
                 "-", "-", "-" if worst is None else f"worst {worst:.2f} ms", "<= +10 ms",
                 "not measured" if word is None else "met" if word <= 10.0 else "NOT met"))
    reading = t("BM_ReadArea600x200Warm")
    rows.append(("Reading a 600 x 200 area of text, warm", ms(reading) or "-", "-", "-", "-", "(reported)", "-"))
    for length in (20, 200, 2000):
        detect = t(f"BM_DetectLanguage/{length}")
        rows.append((f"Telling the language of {length:,} characters", ms(detect) or "-", "-", "-", "-",
                     "(reported)", "-"))
    prefs, about = t("BM_OpenPreferences"), t("BM_OpenAboutBox")
    row("Opening the Preferences window, warm", ms(prefs), "the About box", ms(about), over(prefs, about),
        "< 50 ms", lambda r: prefs < 50.0)
    for index, typed in enumerate(("", "n", "ni", "nino", "nino cas")):
        ours, peer = t(f"BM_PhrasebookSearch/{index}"), t(f"BM_Sqlite3ShellSearch/{index}")
        row(f'Phrasebook search of 100,000 for "{typed}" (CPU)', ms(ours), "sqlite3 shell", ms(peer),
            over(ours, peer), "<= 1.5 x", lambda r: r <= 1.5)
    ours, peer = t("BM_PhrasebookSave"), t("BM_Sqlite3ShellSave")
    row("Phrasebook save into 100,000 (CPU)", ms(ours), "sqlite3 shell", ms(peer), over(ours, peer), "<= 1.5 x",
        lambda r: r <= 1.5)
    for name, label, goal in (("BM_PhrasebookWindowOpen", "Phrasebook window opened on 100,000 entries", 100.0),
                              ("BM_PhrasebookWindowKey", "Phrasebook window, one key in its search", 20.0)):
        ours = t(name)
        rows.append((label, ms(ours) or "-", "-", "-", "-", f"< {goal:g} ms",
                     "not measured" if ours is None else "met" if ours < goal else "NOT met"))
    hand = rates.get("BM_HandOver")
    if hand:
        rows.append(("One hand-over to the GUI thread", f"{1e6 / hand:.2f} us", "-", "-", "-",
                     "(reported)", "-"))

    # Memory under faults and over time: reported, with no peer to hold them against.
    kb = lambda name, key: counters.get(name, {}).get(key)
    mib = lambda v: "-" if v is None else f"{v / 1024:.1f} MB"
    for name, label in (("BM_HugeAnswerThroughTheGrabber", "grabber"),
                        ("BM_HugeAnswerThroughTheWindow/0", "window"),
                        ("BM_HugeAnswerThroughTheWindow/1", "window, JSON")):
        rows.append((f"64 MiB answer, peak memory growth ({label})",
                     mib(kb(name, "peak_growth_kb")), "-", "-", "-", "(reported)", "-"))
    soak = "BM_SoakTenThousandTranslations"
    for key, label in (("rss_at_1000_kb", "resident at 1,000"), ("rss_at_10000_kb", "resident at 10,000"),
                       ("history_growth_kb", "history's own growth"),
                       ("unexplained_growth_kb", "growth beyond the history")):
        rows.append((f"Soak of 10,000 translations, {label}", mib(kb(soak, key)), "-", "-", "-",
                     "(reported)", "-"))

    # Start-up against the floor (the same widgets, menus and tray icon, and nothing else) and
    # against a bare window.
    parlino = os.path.join(BUILD, "parlino")
    floor = os.path.join(BENCH, "programs", "floor_same_widgets")
    # The program as it was before it could tell languages and speak: the same binary without the
    # detector's and the speech engine's plugins beside it. Both load at their first use, so the
    # start must not differ.
    before = tempfile.mkdtemp()
    shutil.copy2(parlino, before)
    for plugin in ("parlino-curl.so", "parlino-reading.so"):
        shutil.copy2(os.path.join(BUILD, plugin), before)
    try:
        (ours_t, ours_m, ours_p), (floor_t, floor_m, floor_p), (peer_t, peer_m, _), (before_t, before_m, _) = start_up(
            [parlino, floor, os.path.join(BENCH, "programs", "peer_empty_window"),
             os.path.join(before, "parlino")], STARTUP_RUNS)
        row("Start-up to window shown", ms(ours_t), "same widgets", ms(floor_t), ours_t / floor_t,
            "<= 1.2 x", lambda r: r <= 1.2)
        row("Resident memory then", f"{ours_m / 1024:.1f} MB", "same widgets",
            f"{floor_m / 1024:.1f} MB", ours_m / floor_m, "<= 1.2 x", lambda r: r <= 1.2)
        row("Proportional set size then", f"{ours_p / 1024:.1f} MB", "same widgets",
            f"{floor_p / 1024:.1f} MB", ours_p / floor_p, "(reported)", None)
        row("Start-up to window shown", ms(ours_t), "empty Qt window", ms(peer_t), ours_t / peer_t,
            "<= 1.3 x", lambda r: r <= 1.3)
        row("Resident memory then", f"{ours_m / 1024:.1f} MB", "empty Qt window",
            f"{peer_m / 1024:.1f} MB", ours_m / peer_m, "<= 1.3 x", lambda r: r <= 1.3)
        row("Start-up with detection and speech", ms(ours_t), "without them", ms(before_t), ours_t / before_t,
            "<= 1.1 x", lambda r: r <= 1.1)
        row("Resident memory with detection and speech", f"{ours_m / 1024:.1f} MB", "without them",
            f"{before_m / 1024:.1f} MB", ours_m / before_m, "<= 1.1 x", lambda r: r <= 1.1)
    except (RuntimeError, OSError, subprocess.SubprocessError) as error:
        print(f"start-up: {error}", file=sys.stderr)
        row("Start-up to window shown", None, "same widgets", None, None, "<= 1.2 x", None)
    finally:
        shutil.rmtree(before, ignore_errors=True)
    try:
        ours, peer = loader_cycles(parlino), loader_cycles(floor)
        row("Dynamic loader at start", f"{ours / 1e6:.1f} M cycles", "same widgets",
            f"{peer / 1e6:.1f} M cycles", ours / peer, "(reported)", None)
    except (RuntimeError, OSError, subprocess.SubprocessError) as error:
        print(f"loader: {error}", file=sys.stderr)
        row("Dynamic loader at start", None, "same widgets", None, None, "(reported)", None)

    # What the first use of a capability adds once, its library being opened then.
    for capability, label in (("request", "First request (libcurl)"), ("reading", "First reading (Tesseract)"),
                              ("detection", "First detection (CLD2)"),
                              ("speaking", "First speaking (speech-dispatcher)")):
        runs = 5
        try:
            first, warm, worked, failures = first_use(capability, runs)
        except OSError as error:
            first, warm, worked, failures = None, None, 0, [str(error)]
        for failure in failures:
            print(f"{label}: a run failed: {failure}", file=sys.stderr)
        if worked:
            rows.append((label, f"{ms(first)} ({worked} of {runs} runs)", "warm use", ms(warm),
                         f"+{first - warm:.2f} ms once", "(reported)", "-"))
        else:
            rows.append((label, "-", "warm use", "-", "-", "(reported)",
                         f"not measured: {failures[-1] if failures else 'no run'}"))

    def over_curl(label, program, peer_name, limit):
        """A whole-program time against curl's in the same run, as a difference in ms."""
        try:
            ours, curl_ms = enter_to_result(program)
            rows.append((label, ms(ours), peer_name, ms(curl_ms), f"+{ours - curl_ms:.2f} ms",
                         f"<= +{limit:g} ms", "met" if ours - curl_ms <= limit else "NOT met"))
        except (RuntimeError, OSError, subprocess.SubprocessError) as error:
            print(f"{label}: {error}", file=sys.stderr)
            row(label, None, peer_name, None, None, f"<= +{limit:g} ms", None)

    over_curl("Enter to result shown, 20 KB", "enter_to_result", "curl exchange", 5.0)
    # The same through the catalogue's Apertium service and the real local engine, against curl
    # sending the window's request to that engine.
    over_curl("Enter to result shown, Apertium", "enter_to_apertium", "curl, same request", 5.0)
    # With the dictionary service current, against a dictd of the program's own and curl's
    # dict:// exchange of the same look-up with it.
    over_curl("Enter to dictionary entry painted", "enter_to_dictionary", "curl dict://, same look-up", 5.0)
    # The selection key on a private X server to the translation painted in the pop-up.
    over_curl("Selection key to pop-up painted, 20 KB", "selection_to_popup", "curl exchange", 10.0)

    header = ("Figure", "Ours", "Peer", "Peer's", "Ratio", "Goal", "Goal met")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print()
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


if __name__ == "__main__":
    main()
