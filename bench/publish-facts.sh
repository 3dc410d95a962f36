#!/bin/sh
# Publishing 500 tracks with and without facts, side by side: a plain publish, --waveform
# --normalize on an empty cache, and again with the cache filled. The tracks are
# those of the peer benchmark: 8 kHz 8-bit mono WAV tones, 30 s for the first, 1 to 5 s after.
# Usage: bench/publish-facts.sh [path/to/lumifrost] [path/to/an/older/lumifrost]
# The second binary, when given, is timed publishing plainly too, as the page before facts.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
lf=${1:-$here/build/bin/lumifrost}
before=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/audio"
python3 - "$work/audio" <<'PY'
import math, struct, sys
folder = sys.argv[1]
for i in range(1, 501):
    seconds = 30 if i == 1 else 1 + (i - 2) % 5
    rate, freq = 8000, 220 + (i % 12) * 40
    n = rate * seconds
    data = bytes(128 + round(40 * math.sin(2 * math.pi * freq * k / rate)) for k in range(n))
    head = b'RIFF' + struct.pack('<I', 36 + n) + b'WAVEfmt ' + struct.pack('<IHHIIHH', 16, 1, 1, rate, rate, 1, 8)
    with open('%s/track%03d.wav' % (folder, i), 'wb') as f:
        f.write(head + b'data' + struct.pack('<I', n) + data)
PY
tracks=$(i=1; while [ $i -le 500 ]; do
  printf '%s/audio/track%03d.wav|Track %d|Artist %d|\n' "$work" $i $i $i; i=$((i + 1)); done)
"$lf" new "$work/bench.lfp" --force
"$lf" set "$work/bench.lfp" "tracks=$tracks"
export XDG_CACHE_HOME="$work/cache"
if [ -n "$before" ]; then
  "$before" new "$work/before.lfp" --force
  "$before" set "$work/before.lfp" "tracks=$tracks"
fi
publish="publish $work/bench.lfp $work/out --id lumi1 --local-fonts --shared / --folder-rule 'wav|audio'"
# Interleaved rounds, each command once per round in turn, so that a load that comes and goes
# on a shared machine falls on all of them alike; wall and processor time per run.
python3 - "$lf" "$before" "$work" <<'PY'
import os, shutil, statistics, subprocess, sys, time
lf, before, work = sys.argv[1:4]
common = ["--id", "lumi1", "--local-fonts", "--shared", "/", "--folder-rule", "wav|audio"]
def publish(binary, project, out, *flags):
    return [binary, "publish", project, out] + common + list(flags)
def empty_cache():
    shutil.rmtree(os.path.join(work, "cache"), ignore_errors=True)
cases = [
    ("plain publish", None, publish(lf, work + "/bench.lfp", work + "/out")),
    ("waveform + normalize, empty cache", empty_cache, publish(lf, work + "/bench.lfp", work + "/out", "--waveform", "--normalize")),
    ("waveform + normalize, cached", None, publish(lf, work + "/bench.lfp", work + "/out", "--waveform", "--normalize")),
    ("plain publish, empty cache", empty_cache, publish(lf, work + "/bench.lfp", work + "/out")),
]
if before:
    cases.append(("plain publish, older build without facts", None, publish(before, work + "/before.lfp", work + "/out-before")))
def run(prepare, command):
    if prepare:
        prepare()
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit("failed: " + " ".join(command))
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime
# The start of each round turns; the cached case is filled just before it is timed.
rounds = int(os.environ.get("ROUNDS", "25"))
wall = {name: [] for name, _, _ in cases}
cpu = {name: [] for name, _, _ in cases}
for name, prepare, command in cases:  # warm-up
    run(prepare, command)
for r in range(rounds):
    for name, prepare, command in cases[r % 2 * 2:] + cases[:r % 2 * 2]:
        if name.endswith("cached"):
            run(None, publish(lf, work + "/bench.lfp", work + "/out", "--waveform", "--normalize"))
        w, c = run(prepare, command)
        wall[name].append(w * 1000)
        cpu[name].append(c * 1000)
base = statistics.median(wall[cases[0][0]]), statistics.median(cpu[cases[0][0]])
print("%d interleaved rounds, load average %.1f at the end" % (rounds, os.getloadavg()[0]))
print("| command | median ms | min ms | processor ms (median) | median / plain | processor / plain |")
print("|---|---:|---:|---:|---:|---:|")
for name, _, _ in cases:
    m, c = statistics.median(wall[name]), statistics.median(cpu[name])
    print("| %s | %.0f | %.0f | %.0f | %.2f | %.2f |" % (name, m, min(wall[name]), c, m / base[0], c / base[1]))
PY
eval "\"$lf\" $publish --waveform --normalize" >/dev/null
printf '\npage %s bytes, gzip %s bytes; facts island %s bytes\n' "$(wc -c < "$work/out/index.html")" \
  "$(gzip -9c "$work/out/index.html" | wc -c)" "$(grep -o '<script type="application/json".*</script>' "$work/out/index.html" | wc -c)"
