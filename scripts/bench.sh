#!/usr/bin/env bash
# Measures every hot path beside its floor in one run and prints one line per row:
# the work, both times, the ratio, the goal and ok or MISS. Exits 1 when any row misses.
# Builds into build/ (or $LUMIFROST_BUILD_DIR) first. Not part of the tests: it measures.
#
#   bash scripts/bench.sh            # all rows
#   BENCH_REPETITIONS=9 bash scripts/bench.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMIFROST_BUILD_DIR:-$root/build}"
repetitions="${BENCH_REPETITIONS:-5}"

bash "$root/scripts/build.sh" >&2
bin="$build/bin"
for program in bench_ArchiveBench bench_WebOutput bench_PreviewDraw bench_IconFont bench_GlyphSvg \
               floor_FreeTypeGlyph lumifrost; do
  if [ ! -x "$bin/$program" ]; then
    echo "bench.sh: $bin/$program is missing (built with -DLUMIFROST_BENCH=ON?)" >&2
    exit 2
  fi
done

results="$(mktemp -d "${TMPDIR:-/tmp}/lumifrost-bench-XXXXXX")"
trap 'rm -rf "$results"' EXIT

# One program's benchmarks, written as JSON under the name given for the summary below.
bench() {
  local name="$1" program="$2" filter="$3"
  shift 3
  echo "running $program ($filter)" >&2
  "$bin/$program" --benchmark_filter="$filter" --benchmark_format=json "$@" \
    >"$results/$name.json" 2>"$results/$name.log" || {
      cat "$results/$name.log" >&2
      exit 2
    }
}
# Median of the repetitions. The repetitions of the work and of its floor take turns, so
# that a busy moment of the machine falls on both.
run() {
  bench "$1" "$1" "$2" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true
}
run bench_ArchiveBench 'BM_RecordStore|BM_RecordLoad$|BM_MemcpyOfRecord$'
run bench_WebOutput 'BM_HtmlAndCss/|BM_MemcpyOfOutput/'
run bench_PreviewDraw 'BM_Draw/96$|BM_DrawChanged/96$|BM_FillWholeRect/96$'
run bench_IconFont 'BM_ParseJson$|BM_RapidJsonDom$'
# The glyph rows compare two programs: they take turns, a short run each, so that a slow
# stretch of the machine (seconds long on these shared hosts) falls on both alike; twice as
# many turns as repetitions, less one, as the turns are short.
for turn in $(seq 1 $((2 * repetitions - 1))); do
  for pair in "bench_GlyphSvg BM_GetIconSVG_" "floor_FreeTypeGlyph BM_FreeTypeLoadDecompose_"; do
    set -- $pair
    bench "$1.$turn" "$1" "$2" --benchmark_min_time=0.2
  done
done

# CopyFiles and cp + sync take a second or two for their ten copies; three turns each, taking turns.
bench copy bench_WebOutput 'BM_CopyFiles200x1MB|BM_CpSync200x1MB' --benchmark_repetitions=3 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

# The demo command end to end: the best of five wall-clock runs into a fresh folder each.
echo "running lumifrost demo" >&2
for i in 1 2 3 4 5; do
  out="$results/demo-$i"
  start=$(date +%s.%N)
  "$bin/lumifrost" demo "$out" >/dev/null
  end=$(date +%s.%N)
  echo "$start $end" >>"$results/demo.times"
  rm -rf "$out"
done

python3 - "$results" <<'EOF'
import json, os, sys

results = sys.argv[1]

def load(name):
    with open(os.path.join(results, name)) as f:
        data = json.load(f)
    times = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"])
        name = "/".join(part for part in name.split("/")
                        if not part.startswith(("iterations:", "real_time", "repeats:")))
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
        # Real time: the copy benchmarks wait for the disk, the others are all CPU.
        times[name] = b["real_time"] * scale
    return times

def median(values):
    v = sorted(values)
    return v[len(v) // 2] if len(v) % 2 else (v[len(v) // 2 - 1] + v[len(v) // 2]) / 2

# A benchmark measured in several files (the programs that take turns) counts at the median;
# turn[name] keeps its figure per turn.
runs = {}
turn = {}
for name in sorted(os.listdir(results)):
    if name.endswith(".json"):
        for key, seconds in load(name).items():
            runs.setdefault(key, []).append(seconds)
            parts = name.split(".")
            if len(parts) == 3:
                turn.setdefault(key, {})[int(parts[1])] = seconds
t = {key: median(v) for key, v in runs.items()}

def show(seconds):
    if seconds >= 0.1:
        return f"{seconds:8.3f} s "
    if seconds >= 1e-4:
        return f"{seconds * 1e3:8.3f} ms"
    return f"{seconds * 1e6:8.2f} us"

misses = 0
rows = []

def row(work, floor_name, work_s, floor_s, goal, ratio=None):
    global misses
    if ratio is None:
        ratio = work_s / floor_s
    ok = ratio <= goal
    misses += 0 if ok else 1
    rows.append((work, floor_name, work_s, floor_s, ratio, goal, ok))

row("Markup + stylesheet, 10,000 tracks", "memcpy of the output bytes",
    t["BM_HtmlAndCss/10000"], t["BM_MemcpyOfOutput/10000"], 10)
row("Markup + stylesheet, 1,000 tracks", "memcpy of the output bytes",
    t["BM_HtmlAndCss/1000"], t["BM_MemcpyOfOutput/1000"], 10)
row("Markup + stylesheet, 100 tracks", "memcpy of the output bytes",
    t["BM_HtmlAndCss/100"], t["BM_MemcpyOfOutput/100"], 20)
# Linear: per byte, 10,000 tracks cost no more than 1,000 (a tenth allowed for noise).
r10k = t["BM_HtmlAndCss/10000"] / t["BM_MemcpyOfOutput/10000"]
r1k = t["BM_HtmlAndCss/1000"] / t["BM_MemcpyOfOutput/1000"]
row("Generators linear: ratio at 10,000", "ratio at 1,000", r10k, r1k, 1.1)
# The host stores into its own project buffer; a fresh memory file adds the kernel's page
# faults for memory never touched before, shown in the row after.
row("Archive store + load, 10,000 tracks", "memcpy of the record's bytes",
    t["BM_RecordStoreReusedFile"] + t["BM_RecordLoad"], t["BM_MemcpyOfRecord"], 5)
row("  the same, into a fresh memory file", "memcpy of the record's bytes",
    t["BM_RecordStore"] + t["BM_RecordLoad"], t["BM_MemcpyOfRecord"], 5)
row("Designer preview Draw, 640 x 440", "one full-size FillRect",
    t["BM_Draw/96"], t["BM_FillWholeRect/96"], 15)
# The row above repaints an unchanged object, which puts back kept pixels (as every expose of
# the edit window does); after a change of setting the whole picture is painted again.
row("  the same, after a setting changed", "one full-size FillRect",
    t["BM_DrawChanged/96"], t["BM_FillWholeRect/96"], 15)
row("ParseJson, a 1 MB icon map", "RapidJSON DOM parse",
    t["BM_ParseJson"], t["BM_RapidJsonDom"], 2)
# Work and floor are two programs run one after the other in each turn: the ratio is the
# median of the turns' ratios, each of two runs a second apart.
def paired(work, floor):
    return median(turn[work][i] / turn[floor][i] for i in turn[work])

for glyph in ("Glass", "Android"):
    work = f"BM_GetIconSVG_FontAwesome_{glyph}"
    floor = f"BM_FreeTypeLoadDecompose_FontAwesome_{glyph}"
    row(f"GetIconSVG, {glyph.lower()}", "FreeType load + decompose", t[work], t[floor], 3, paired(work, floor))
runs = []
with open(os.path.join(results, "demo.times")) as f:
    for line in f:
        start, end = map(float, line.split())
        runs.append(end - start)
row("lumifrost demo (best of 5)", "the 0.3 s budget", min(runs), 0.3, 1)
# A publish that reports success has its files on disk, so its floor is cp and then one sync
# of the target's file system (sync -f), not cp alone, which leaves them in the page cache.
row("CopyFiles, 200 x 1 MB", "cp + sync -f", t["BM_CopyFiles200x1MB"], t["BM_CpSync200x1MB"], 1.1)

width = max(len(r[0]) for r in rows)
fwidth = max(len(r[1]) for r in rows)
for work, floor_name, work_s, floor_s, ratio, goal, ok in rows:
    if "linear" in work:
        a, b = f"{work_s:8.2f}x  ", f"{floor_s:8.2f}x  "
    else:
        a, b = show(work_s), show(floor_s)
    print(f"{work:<{width}}  {a}  {floor_name:<{fwidth}}  {b}  ratio {ratio:4.1f}×  "
          f"goal ≤ {goal:g}×  {'ok' if ok else 'MISS'}")
sys.exit(1 if misses else 0)
EOF
