#!/usr/bin/env bash
# zor fmt beside jq . and python3 -m json.tool on the sample documents: wall
# time per run (hyperfine, output to /dev/null) and the ratio peer / zor
# (above 1: zor is faster).
#   bench_cli.sh ZOR [DATA_DIR]
# DATA_DIR defaults to $ZOR_BENCH_DATA, else tests/data in the
# repository. Further arguments (those scripts/bench.sh passes to every
# program) are ignored.
set -euo pipefail
zor=${1:?usage: bench_cli.sh ZOR [DATA_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
data=${2:-${ZOR_BENCH_DATA:-}}
if [ -z "$data" ] || [ "${data#--}" != "$data" ]; then data="$here/../../tests/data"; fi
[ -d "$data" ] || { echo "bench_cli: no sample folder $data (set ZOR_BENCH_DATA)" >&2; exit 1; }
for tool in hyperfine jq python3; do
  command -v "$tool" >/dev/null || { echo "bench_cli: $tool is missing (ZOR_WITH_BENCH=1 scripts/setup.sh)" >&2; exit 1; }
done
runs=${ZOR_BENCH_RUNS:-20}
[ "${ZOR_BENCH_QUICK:-0}" = 1 ] && runs=5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-18s %12s %12s %12s %10s %10s\n' file "zor fmt ms" "jq . ms" "json.tool ms" "jq/zor" "py/zor"
for file in canada.json citm_catalog.json twitter.json; do
  path="$data/$file"
  # Every program must accept the file before it is timed.
  "$zor" fmt "$path" | jq empty  # zor's output is JSON to jq too
  jq . "$path" >/dev/null
  python3 -m json.tool "$path" >/dev/null
  hyperfine --style none --warmup 2 --runs "$runs" --export-json "$work/$file.json" \
    -n zor "'$zor' fmt '$path'" -n jq "jq . '$path'" -n py "python3 -m json.tool '$path'" >/dev/null
  python3 - "$work/$file.json" "$file" <<'PY'
import json, sys
results = {r["command"]: r["mean"] * 1000 for r in json.load(open(sys.argv[1]))["results"]}
z, j, p = results["zor"], results["jq"], results["py"]
print(f"{sys.argv[2]:<18} {z:12.1f} {j:12.1f} {p:12.1f} {j / z:10.2f} {p / z:10.2f}")
PY
done
