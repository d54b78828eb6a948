#!/usr/bin/env bash
# ./dev in the orders people use it, on a copy of the tree: run then test on
# a fresh clone, test then run then test, a hand-made build folder with the
# tests switched off, and stages that find no tests or fail. cmake, ctest,
# the fuzzer and the package tools are stand-ins that log what they are
# asked; the cmake stand-in keeps each build folder's options between calls
# as a real cache does (an option not given keeps its last value), which is
# what let a folder configured without tests pass as tested.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

make_stubs() {  # BIN
  local bin=$1
  mkdir -p "$bin"
  cat >"$bin/cmake" <<'STUB'
#!/usr/bin/env bash
if [ "$1" = -S ]; then
  dir=$4
  shift 4
  mkdir -p "$dir"
  touch "$dir/stub-cache"
  for arg in "$@"; do
    case $arg in
      -D*=*)
        kv=${arg#-D}
        { grep -v "^${kv%%=*}=" "$dir/stub-cache" || true; } >"$dir/stub-cache.new"
        echo "$kv" >>"$dir/stub-cache.new"
        mv "$dir/stub-cache.new" "$dir/stub-cache"
        ;;
    esac
  done
  echo "configure $dir $(sort "$dir/stub-cache" | tr '\n' ' ')" >>"$STUB_LOG"
elif [ "$1" = --build ]; then
  echo "build $2" >>"$STUB_LOG"
  if grep -q '^PANEL_FUZZ=ON' "$2/stub-cache"; then
    mkdir -p "$2/fuzz"
    for fuzzer in renderer_fuzzer text_fuzzer utf8_fuzzer picture_fuzzer frame_file_fuzzer bdf_fuzzer; do
      cp "$STUB_BIN/fuzzer" "$2/fuzz/$fuzzer"
    done
  fi
fi
STUB
  # Options default to on at the top level, as in CMakeLists.txt.
  cat >"$bin/ctest" <<'STUB'
#!/usr/bin/env bash
dir="" no_tests_error=no
while [ $# -gt 0 ]; do
  case $1 in
    --test-dir) dir=$2; shift ;;
    --no-tests=error) no_tests_error=yes ;;
  esac
  shift
done
if grep -q '^PANEL_TESTS=OFF' "$dir/stub-cache" || [ "${STUB_NO_TESTS:-}" = "$dir" ]; then
  echo "ctest $dir found no tests" >>"$STUB_LOG"
  echo "No tests were found!!!"
  [ $no_tests_error = yes ] && exit 8
  exit 0
fi
echo "ctest $dir ran tests" >>"$STUB_LOG"
echo "100% tests passed, 0 tests failed out of 1"
STUB
  printf '#!/usr/bin/env bash\necho "fuzz" >>"$STUB_LOG"\nexit "${STUB_FUZZ_STATUS:-0}"\n' >"$bin/fuzzer"
  printf '#!/usr/bin/env bash\necho "format" >>"$STUB_LOG"\n' >"$bin/clang-format"
  printf '#!/usr/bin/env bash\nprintf "install ok installed"\n' >"$bin/dpkg-query"
  printf '#!/usr/bin/env bash\necho "unexpected $0 $*" >>"$STUB_LOG"\nexit 99\n' >"$bin/apt-get"
  cp "$bin/apt-get" "$bin/sudo"
  chmod +x "$bin"/*
}

# A fresh copy of the tree's layout with the real dev script in it.
new_clone() {  # NAME
  local clone=$work/$1
  mkdir -p "$clone"
  cp "$source_dir/dev" "$clone/dev"
  (cd "$source_dir" && find . -maxdepth 1 -mindepth 1 -type d ! -name '.*' ! -name 'build*') |
    while read -r d; do mkdir -p "$clone/$d"; done
  make_stubs "$clone/stub-bin"
  echo "$clone"
}

dev() {  # CLONE COMMAND [VAR=VALUE...]: runs ./dev, leaves its status in $status
  local clone=$1 command=$2
  shift 2
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY PATH="$clone/stub-bin:$PATH" STUB_BIN="$clone/stub-bin" \
    STUB_LOG="$clone/log" "$@" "$clone/dev" "$command" >"$clone/out" 2>&1 || status=$?
}

check() {  # DESCRIPTION CONDITION...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

passed_all() { [ "$status" -eq 0 ] && tail -n 1 "$1/out" | grep -qx '== All checks passed: tests firmware sanitizers fuzzing formatting'; }
no_final_line() { [ "$status" -ne 0 ] && ! grep -q 'All checks passed' "$1/out"; }
# Every ctest call ran tests: none found nothing.
every_ctest_ran_tests() { grep -q '^ctest' "$1/log" && ! grep -q 'found no tests' "$1/log"; }
last_configure_of() { grep "^configure $2 " "$1/log" | tail -n 1; }
tests_and_benchmarks_on() {
  last_configure_of "$1" build | grep -q 'PANEL_TESTS=ON' &&
    last_configure_of "$1" build | grep -q 'PANEL_BENCH=ON'
}
log_has() { grep -q "$2" "$1/log"; }

clone=$(new_clone run-then-test)
dev "$clone" run
check "run without a display exits 1" [ "$status" -eq 1 ]
dev "$clone" test
check "run then test: test passes with every stage" passed_all "$clone"
check "run then test: every ctest ran tests" every_ctest_ran_tests "$clone"
check "run then test: build/ has its tests and benchmarks" tests_and_benchmarks_on "$clone"

clone=$(new_clone test-run-test)
dev "$clone" test
dev "$clone" run
dev "$clone" test
check "test, run, test: the last test passes with every stage" passed_all "$clone"
check "test, run, test: every ctest ran tests" every_ctest_ran_tests "$clone"
check "test, run, test: build/ has its tests and benchmarks" tests_and_benchmarks_on "$clone"

clone=$(new_clone manual-build)
(cd "$clone" && PATH="$clone/stub-bin:$PATH" STUB_LOG="$clone/log" \
  cmake -S . -B build -DPANEL_TESTS=OFF -DPANEL_BENCH=OFF)
dev "$clone" test
check "a hand-made build without tests, then test: passes with every stage" passed_all "$clone"
check "a hand-made build without tests, then test: every ctest ran tests" every_ctest_ran_tests "$clone"
check "a hand-made build without tests, then test: tests and benchmarks on" tests_and_benchmarks_on "$clone"

clone=$(new_clone no-tests)
dev "$clone" test STUB_NO_TESTS=build-sanitize
check "a stage whose ctest finds no tests fails the run" no_final_line "$clone"
check "no tests: the run stops there" bash -c "! grep -q '^fuzz' '$clone/log'"

clone=$(new_clone fuzzer-fails)
dev "$clone" test STUB_FUZZ_STATUS=1
check "a failing fuzzer fails the run" no_final_line "$clone"
check "a failing stage: later stages do not run" bash -c "! grep -q '^format' '$clone/log'"

for clone in "$work"/*/; do
  check "no package install was attempted in $(basename "$clone")" bash -c "! grep -q unexpected '$clone/log'"
done

if [ $failures -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all dev script checks passed"
