#!/usr/bin/env bash
# Runs the benchmarks of bench/ and prints their figures: launch time against
# a bare window, the mouse handlers' time, a press/release soak with screen
# and resource checks, and where a sequence's time goes. On demand only: the
# figures depend on the machine, so nothing here passes or fails a build.
#
# Builds the Windows build in build/bench-win if needed, and runs it on an
# Xvfb display with twm and in a Wine prefix (build/bench-prefix) of its own;
# ends everything it started, also on failure or Ctrl+C.
#
#   scripts/bench.sh [--runs N] [--reps N] [--cycles N] [--every N]
#     --runs    launches of each program (default 30)
#     --reps    presses and releases timed (default 50)
#     --cycles  press/release cycles of the soak (default 1000, about 0.3 s each)
#     --every   soak cycles between resource readings (default 100)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$DUNVEL_ROOT/scripts/lib/wine.sh"
source "$DUNVEL_ROOT/scripts/lib/display.sh"

rerun_with_fixed_layout "$@"

runs=30 reps=50 cycles=1000 every=100
while (($#)); do
    case $1 in
        --runs | --reps | --cycles | --every)
            [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || die 2 "$1 needs a positive number"
            declare "${1#--}=$2"
            shift 2
            ;;
        *) die 2 "unknown argument: $1 (see the top of $0)" ;;
    esac
done

export LC_ALL=C.UTF-8
build=$DUNVEL_BUILD/bench-win
bin=$build/bin

ensure_packages "${DUNVEL_BUILD_PACKAGES[@]}" xvfb twm x11-utils binutils-mingw-w64-x86-64

# The build runs its picture generator under Wine, so the prefix comes first.
start_session "$DUNVEL_BUILD/bench-prefix"
wineserver -p

if [[ ! -f $build/CMakeCache.txt ]]; then
    log "configuring $build"
    cmake -S "$DUNVEL_ROOT" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$DUNVEL_ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null || die "$EXIT_BUILD_FAILED" "configuring $build failed"
fi
log "building $build"
cmake --build "$build" -j"$(nproc)" --target launch_time handler_time soak copy_cost >/dev/null ||
    die "$EXIT_BUILD_FAILED" "building $build failed"

# Runs one driver under Wine with a time limit; a failure is reported and the
# other benchmarks still run.
failures=0
run() {
    local limit=$1 exe=$2
    shift 2
    printf '\n== %s %s\n' "$exe" "$*"
    timeout "$limit" wine "$bin/$exe" "$@" || {
        log "$exe failed (exit $?)"
        failures=$((failures + 1))
    }
}

printf '== build: %s, Wine %s, display %s\n' "$build" "$(wine --version)" "$DISPLAY"
printf 'imports of dunvel.exe according to objdump:'
x86_64-w64-mingw32-objdump -p "$bin/dunvel.exe" | awk '/DLL Name:/ { printf " %s", $3 } END { print "" }'

run 600 launch_time.exe --runs "$runs"
run 600 handler_time.exe --reps "$reps"
run 300 copy_cost.exe
run $((cycles + 300)) soak.exe --cycles "$cycles" --every "$every"

((failures == 0)) || die 1 "$failures benchmark(s) failed"
log "done"
