#!/usr/bin/env bash
# Uses zor the way another project would, with the blocks of README.md's "Use
# it from your project" taken as they stand: installs zor (static, then shared)
# to a temporary prefix, checks that the installed headers stand alone, and
# builds and runs tests/consumer/main.cpp through find_package, pkg-config,
# add_subdirectory and FetchContent; a shared install must export no internal symbol.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/zor-consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT
jobs=${ZOR_JOBS:-$(nproc)}
# No optimisation: the builds check packaging, and compile fastest so.
generator_args=(-DCMAKE_BUILD_TYPE=None)

step() { echo "== consumer: $*"; }

# README.md's block marked <!-- consumer-test: NAME --> (the fenced block that follows).
readme_block() {
  awk -v name="$1" '
    $0 == "<!-- consumer-test: " name " -->" { armed = 1; next }
    armed && /^```/ { if (inside) exit; inside = 1; next }
    inside { print; found = 1 }
    END { if (!found) exit 1 }' README.md || { echo "README.md has no block marked consumer-test: $1" >&2; exit 1; }
}

# A consumer folder: the README block as its build file, the consumer program as main.cpp.
consumer_dir() {
  local dir=$work/$1
  mkdir -p "$dir"
  readme_block "$2" >"$dir/$(basename "$2")"
  cp "$root/tests/consumer/main.cpp" "$dir/main.cpp"
  echo "$dir"
}

run_app() {
  local out
  out=$("$@")
  echo "$out"
  grep -q "round trips ok" <<<"$out"
}

cmake_consumer() {  # dir, extra cmake arguments...
  local dir=$1
  shift
  cmake -S "$dir" -B "$dir/build" "${generator_args[@]}" "$@" >/dev/null
  cmake --build "$dir/build" -j "$jobs" >/dev/null
}

install_zor() {  # prefix, extra cmake arguments...
  local prefix=$1
  shift
  cmake -S "$root" -B "$prefix.build" "${generator_args[@]}" -DZOR_BUILD_TESTS=OFF -DZOR_BUILD_EXAMPLES=OFF "$@" >/dev/null
  cmake --build "$prefix.build" -j "$jobs" >/dev/null
  cmake --install "$prefix.build" --prefix "$prefix" >/dev/null
}

check_installed_headers() {  # prefix
  local inc=$1/include/zor
  if find "$1" -path '*internal*' | grep -q .; then
    echo "the install holds private headers:" >&2
    find "$1" -path '*internal*' >&2
    exit 1
  fi
  # Each public header compiles on its own with the installed folder alone.
  (cd "$inc" && find . -name '*.h' -printf '%P\n') |
    xargs -P "$jobs" -I{} sh -c 'printf "#include \"%s\"\n" "$1" | ${CXX:-c++} -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I"$2" -x c++ - ||
      { echo "installed header $1 does not stand alone" >&2; exit 255; }' _ {} "$inc"
}

# A shared install exports the public API alone: no symbol of an internal
# namespace (<module>::internal::, or a *_detail:: or detail:: one) may be
# defined in a library's dynamic table. (The standard library's own
# __detail:: names do not count.)
check_exported_symbols() {  # prefix
  local libs leaked
  libs=("$1"/lib/libzor_*.so)
  [ -e "${libs[0]}" ] || { echo "no shared zor library installed in $1/lib" >&2; exit 1; }
  # The standard library's own templates instantiated over internal types
  # (clang exports those) are left out: the name outside template arguments
  # and parameters, the symbol itself, is then a std:: one.
  leaked=$(for lib in "${libs[@]}"; do
    nm -D --defined-only -C "$lib" | sed "s|^|$(basename "$lib"): |"
  done | grep -E '(^|[^A-Za-z0-9_])(internal|[A-Za-z0-9][A-Za-z0-9_]*_detail|detail)::' |
    while IFS= read -r line; do
      bare=$(sed -E ':a; s/<[^<>]*>//g; ta; :b; s/\([^()]*\)//g; tb; s/ const$//' <<<"${line#* * * }")
      case "${bare##* }" in std::* | __gnu_cxx::*) ;; *) echo "$line" ;; esac
    done || true)
  if [ -n "$leaked" ]; then
    echo "shared libraries export internal symbols:" >&2
    echo "$leaked" >&2
    exit 1
  fi
  # Each exported function or object is defined by one library: public code
  # compiled into the static zor_json_common would land in every library
  # that links it.
  twice=$(for lib in "${libs[@]}"; do
    nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBR]$/ { print $3 }'
  done | sort | uniq -d | c++filt)
  if [ -n "$twice" ]; then
    echo "symbols exported by more than one shared library:" >&2
    echo "$twice" >&2
    exit 1
  fi
}

for kind in static shared; do
  prefix=$work/prefix-$kind
  shared=OFF
  [ $kind = shared ] && shared=ON
  step "install ($kind libraries)"
  install_zor "$prefix" -DBUILD_SHARED_LIBS=$shared -DZOR_BUILD_TOOLS=OFF
  check_installed_headers "$prefix"
  if [ $kind = shared ]; then
    readelf -d "$prefix/lib/libzor_platform.so" | grep -q 'SONAME.*libzor_platform.so.0' ||
      { echo "libzor_platform.so has no versioned soname" >&2; exit 1; }
    check_exported_symbols "$prefix"
  fi

  step "find_package ($kind)"
  dir=$(consumer_dir find_package-$kind find_package/CMakeLists.txt)
  cmake_consumer "$dir" -DCMAKE_PREFIX_PATH="$prefix"
  run_app "$dir/build/app"

  step "pkg-config ($kind)"
  dir=$(consumer_dir pkg_config-$kind pkg_config/build.sh)
  (cd "$dir" && PKG_CONFIG_PATH="$prefix/lib/pkgconfig" bash build.sh)
  LD_LIBRARY_PATH="$prefix/lib" run_app "$dir/app"
done

# As a subproject, zor must not reach outside its own folder: the consumer's
# own examples/ and tests/ hold files that do not compile, and zor's tests and
# examples stay off.
plant_traps() {
  mkdir -p "$1/examples" "$1/tests/broken"
  echo '#error "a consumer file built as part of zor"' | tee "$1/examples/app_example.cpp" >"$1/tests/broken/t.cpp"
}

step "add_subdirectory"
dir=$(consumer_dir add_subdirectory add_subdirectory/CMakeLists.txt)
mkdir -p "$dir/third_party/zor"
# The checkout's files as a clone would have them (build folders are ignored).
(cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$dir/third_party/zor")
plant_traps "$dir"
cmake_consumer "$dir"
if cmake --build "$dir/build" --target help | grep -Eq '(tour|_tests)$'; then
  echo "zor built its tests or examples as a subproject" >&2
  exit 1
fi
run_app "$dir/build/app"

step "a library folder without sources stops the configure"
broken=$work/broken-zor
cp -r "$dir/third_party/zor" "$broken"
rm "$broken"/src/datasets/*.cpp
if cmake -S "$broken" -B "$broken/build" -DZOR_BUILD_TESTS=OFF -DZOR_BUILD_EXAMPLES=OFF -DZOR_BUILD_TOOLS=OFF \
  >"$work/broken.log" 2>&1; then
  echo "zor configured with src/datasets emptied" >&2
  exit 1
fi
grep -q "zor: zor_datasets expects" "$work/broken.log" || { cat "$work/broken.log" >&2; exit 1; }

step "FetchContent"
dir=$(consumer_dir fetch_content fetch_content/CMakeLists.txt)
plant_traps "$dir"
cmake_consumer "$dir" -DFETCHCONTENT_SOURCE_DIR_ZOR="$dir/../add_subdirectory/third_party/zor"
run_app "$dir/build/app"

step "all ways work"
