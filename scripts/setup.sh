#!/usr/bin/env bash
# Installs what the build needs on Debian (root or sudo), skipping what is there.
# Set ZOR_WITH_BENCH=1 to add the peer JSON libraries the benchmarks compare with,
# ZOR_WITH_FORMAT=1 to add clang-format, ZOR_WITH_TIDY=1 clang-tidy; CXX=clang++ adds clang.
set -euo pipefail
packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libcurl4-openssl-dev libsqlite3-dev libpq-dev libfast-float-dev)
# JSON Schema's regular expressions.
packages+=(libpcre2-dev)
# The shortest digits of a double (the UTF-8 writers).
packages+=(libfmt-dev)
# The zor command's command-line parser.
packages+=(libcli11-dev)
# The bridge tests start a throwaway PostgreSQL server of their own; a
# consumer of the library needs only the client library above.
if [ "${ZOR_WITH_TESTS:-1}" = 1 ]; then
  packages+=(postgresql)
  # The README's zor session makes its sample database with the sqlite3 program.
  packages+=(sqlite3)
fi
if [ "${ZOR_WITH_BENCH:-0}" = 1 ]; then
  packages+=(libbenchmark-dev nlohmann-json3-dev rapidjson-dev libboost-json1.81-dev libjsoncpp-dev libjson-c-dev libsimdjson-dev libicu-dev libutfcpp-dev jq hyperfine python3 python3-jsonschema time)
fi
case "$(basename "${CXX:-g++}")" in clang++*) packages+=(clang) ;; esac
if [ "${ZOR_WITH_FORMAT:-0}" = 1 ]; then
  packages+=(clang-format)
fi
# scripts/tidy.sh: the name checks.
if [ "${ZOR_WITH_TIDY:-0}" = 1 ]; then
  packages+=(clang-tidy)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" = 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
