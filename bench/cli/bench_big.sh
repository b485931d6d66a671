#!/usr/bin/env bash
# zor check and zor fmt --compact of a generated document of about 200 MB
# beside jq empty and jq -c .: wall time and peak memory (/usr/bin/time -v)
# of each, the output to /dev/null, and the ratio jq / zor (above 1: zor is
# faster). Every program must accept the document before it is timed.
#   bench_big.sh ZOR [MB]
# MB (default 200, or $ZOR_BENCH_BIG_MB) is the document's size; the document
# is made once per size in $ZOR_BENCH_WORK (default: a temporary folder).
# Further arguments (those scripts/bench.sh passes to every program) are
# ignored.
set -euo pipefail
zor=${1:?usage: bench_big.sh ZOR [MB]}
mb=${2:-${ZOR_BENCH_BIG_MB:-200}}
case "$mb" in '' | *[!0-9]*) mb=${ZOR_BENCH_BIG_MB:-200} ;; esac
[ "${ZOR_BENCH_QUICK:-0}" = 1 ] && mb=20
for tool in jq python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench_big: $tool is missing (ZOR_WITH_BENCH=1 scripts/setup.sh)" >&2; exit 1; }
done
work=${ZOR_BENCH_WORK:-}
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
doc="$work/big-$mb.json"
if [ ! -s "$doc" ]; then
  # Records of the usual kinds: names, text with escapes and non-ASCII,
  # integers, doubles of up to 17 digits, booleans, null, nested arrays and
  # objects; indented like a file a person keeps.
  python3 - "$doc" "$mb" <<'PY'
import json, random, sys
path, mb = sys.argv[1], int(sys.argv[2])
rng = random.Random(22)
words = ["alpha", "beta", "gamma", "delta", "café", "東京", "naïve", "quote\"d", "tab\tbed", "line\nfeed", "a/b"]
target = mb * 1000 * 1000
with open(path, "w", encoding="utf-8") as out:
    out.write("[\n")
    size, first, i = 2, True, 0
    while size < target:
        record = {
            "id": i,
            "name": " ".join(rng.choice(words) for _ in range(3)),
            "score": rng.uniform(-1000, 1000),
            "ratio": rng.random(),
            "big": rng.randrange(1 << 62),
            "active": rng.random() < 0.5,
            "note": None,
            "tags": [rng.choice(words) for _ in range(rng.randrange(5))],
            "point": {"x": round(rng.uniform(-180, 180), 6), "y": round(rng.uniform(-90, 90), 6)},
            "path": [[rng.random() for _ in range(2)] for _ in range(3)],
        }
        text = ("" if first else ",\n") + json.dumps(record, ensure_ascii=False, indent=2)
        out.write(text)
        size += len(text.encode("utf-8"))
        first, i = False, i + 1
    out.write("\n]\n")
PY
fi
bytes=$(stat -c %s "$doc")
"$zor" check "$doc"
"$zor" fmt --compact "$doc" | jq empty  # zor's output is JSON to jq too
jq empty "$doc"

# Runs a command line, output to /dev/null; prints "seconds peak_kib".
measure() {
  /usr/bin/time -v -o "$work/time.txt" sh -c "$1 > /dev/null"
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i] }
              /Maximum resident set size/ { kib = $2 }
              END { printf "%.3f %d\n", s, kib }' "$work/time.txt"
}

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

runs=${ZOR_BENCH_RUNS:-3}
best() {  # the fastest of $runs runs (and its peak memory)
  local line fastest=""
  for _ in $(seq "$runs"); do
    line=$(measure "$1")
    if [ -z "$fastest" ] || awk -v a="${line%% *}" -v b="${fastest%% *}" 'BEGIN { exit !(a < b) }'; then fastest=$line; fi
  done
  echo "$fastest"
}

printf 'document: %s bytes (%.0f MB), fastest of %s runs\n' "$bytes" "$(calc "$bytes / 1000000")" "$runs"
printf '%-22s %10s %10s %12s\n' command "wall s" "MB/s" "peak MiB"
row() {
  local name=$1 seconds=$2 kib=$3
  printf '%-22s %10.3f %10.0f %12.1f\n' "$name" "$seconds" "$(calc "$bytes / $seconds / 1000000")" \
    "$(calc "$kib / 1024")"
}
read -r zc zck < <(best "'$zor' check '$doc'")
read -r jc jck < <(best "jq empty '$doc'")
read -r zf zfk < <(best "'$zor' fmt --compact '$doc'")
read -r jf jfk < <(best "jq -c . '$doc'")
row "zor check" "$zc" "$zck"
row "jq empty" "$jc" "$jck"
row "zor fmt --compact" "$zf" "$zfk"
row "jq -c ." "$jf" "$jfk"
printf 'check: jq / zor = %.1f (goal 10), zor peak %.1f MiB (goal < 64)\n' "$(calc "$jc / $zc")" \
  "$(calc "$zck / 1024")"
printf 'fmt --compact: jq / zor = %.1f (goal 5), zor peak %.1f MiB (goal < 64)\n' "$(calc "$jf / $zf")" \
  "$(calc "$zfk / 1024")"
