#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer) in a build
# folder of their own and runs one of them for the given time.
#
#   tools/fuzz.sh NAME SECONDS [LIBFUZZER OPTION...]
#                                  NAME: xlsx xls fr3 expression docjson
#   tools/fuzz.sh list             the names
# e.g. tools/fuzz.sh xls 600 -fork=1 -ignore_crashes=1   goes on past crashes
#
# The run starts from tests/fuzz/corpus/NAME (kept in the tree and replayed by
# the test suite) and adds what it finds to build-fuzz/corpus/NAME. A crash,
# hang or leak stops it and leaves the input in build-fuzz/crashes/NAME/;
# once fixed, copy that input into tests/fuzz/corpus/NAME/.
set -euo pipefail
cd "$(dirname "$0")/.."
names=(xlsx xls fr3 expression docjson)
if [ "${1:-}" = list ]; then printf '%s\n' "${names[@]}"; exit 0; fi
name=${1:?usage: tools/fuzz.sh NAME SECONDS (NAME: ${names[*]})}
seconds=${2:?usage: tools/fuzz.sh NAME SECONDS}
[[ " ${names[*]} " == *" $name "* ]] || { echo "unknown target $name (${names[*]})" >&2; exit 2; }
build=${QINGHE_FUZZ_BUILD_DIR:-build-fuzz}

tools/install-deps.sh
# clang and its libFuzzer/sanitizer runtime, from Debian.
if ! command -v clang++ >/dev/null || ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char *, unsigned long) { return 0; }' \
    | clang++ -x c++ -fsanitize=fuzzer,address -o /dev/null - 2>/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang
  version=$(clang++ --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "libclang-rt-$version-dev"
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQINGHE_FUZZ=ON >/dev/null
fi
cmake --build "$build" -j "${JOBS:-2}" --target "fuzz_$name"

corpus="$build/corpus/$name"
crashes="$build/crashes/$name"
mkdir -p "$corpus" "$crashes"
exec "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
  -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes/" "${@:3}" "$corpus" "tests/fuzz/corpus/$name"
