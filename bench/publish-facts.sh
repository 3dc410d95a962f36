#!/bin/sh
# Publishing 500 tracks with and without facts, side by side (hyperfine): a plain publish,
# --waveform --normalize on an empty cache, and again with the cache filled. The tracks are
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
publish="publish $work/bench.lfp $work/out --id lumi1 --local-fonts --shared / --folder-rule 'wav|audio'"
empty="rm -rf $work/cache"
# hyperfine pairs names, preparations and commands by their order.
set -- --warmup 3 --min-runs 30 --export-json "$work/times.json" \
  -n "plain publish" --prepare true "$lf $publish" \
  -n "waveform + normalize, empty cache" --prepare "$empty" "$lf $publish --waveform --normalize" \
  -n "waveform + normalize, cached" --prepare true "$lf $publish --waveform --normalize" \
  -n "plain publish, empty cache" --prepare "$empty" "$lf $publish"
if [ -n "$before" ]; then
  "$before" new "$work/before.lfp" --force
  "$before" set "$work/before.lfp" "tracks=$tracks"
  set -- "$@" -n "plain publish, older build without facts" --prepare true \
    "$before publish $work/before.lfp $work/out-before --id lumi1 --local-fonts --shared / --folder-rule 'wav|audio'"
fi
hyperfine "$@" >&2
# Median and minimum wall time, and processor time, each against the plain publish: on a
# shared machine the median and the processor time move least with the load.
python3 - "$work/times.json" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
def row(r):
    return statistics.median(r["times"]) * 1000, min(r["times"]) * 1000, (r["user"] + r["system"]) * 1000
base = row(results[0])
print("| command | median ms | min ms | user+sys ms | median / plain | user+sys / plain |")
print("|---|---:|---:|---:|---:|---:|")
for r in results:
    med, low, cpu = row(r)
    print("| %s | %.0f | %.0f | %.0f | %.2f | %.2f |" % (r["command"], med, low, cpu, med / base[0], cpu / base[2]))
PY
eval "\"$lf\" $publish --waveform --normalize" >/dev/null
printf '\npage %s bytes, gzip %s bytes; facts island %s bytes\n' "$(wc -c < "$work/out/index.html")" \
  "$(gzip -9c "$work/out/index.html" | wc -c)" "$(grep -o '<script type="application/json".*</script>' "$work/out/index.html" | wc -c)"
