#!/usr/bin/env bash
# Builds both presets and runs every test: unit and asset tests natively, GUI
# tests against the real window under Wine, on a display of this script's own
# (Xvfb with twm) and a Wine prefix of its own under build/. Ends everything it
# started, also on failure. Its exit code is ctest's. Any arguments go on to
# ctest, e.g. `-R gui.PressRelease --repeat until-fail:20 --schedule-random`.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$DUNVEL_ROOT/scripts/lib/wine.sh"
source "$DUNVEL_ROOT/scripts/lib/display.sh"

rerun_with_fixed_layout "$@"

# One locale for every run, so Wine's code pages do not follow the caller's.
export LC_ALL=C.UTF-8

ensure_packages "${DUNVEL_BUILD_PACKAGES[@]}" "${DUNVEL_TEST_PACKAGES[@]}"

ctest_pid=
end_own_work() {
    if [[ -n $ctest_pid ]]; then
        kill "$ctest_pid" 2>/dev/null
        timeout 10 tail --pid="$ctest_pid" -f /dev/null
    fi
}

# Always a display of its own, also when the caller has one.
start_session "$DUNVEL_BUILD/wine-test"
# The build runs its picture generator under Wine: in this prefix too.
build_preset windows
build_preset host
# A wineserver that stays up between the GUI test processes spares each one
# the server's start; stop_wine ends it. One that the set-up or the build
# started is still lingering: it must end first, or -p finds it and fails.
timeout 60 wineserver -w
wineserver -p
# The first Windows program of a server run starts Wine's helper processes
# (services, the desktop); start them here, detached from the tests' output.
# The probe lists windows (which needs the desktop) and quits.
printf 'windows\t1\nquit\n' | timeout 60 wine "$DUNVEL_BUILD/windows/bin/probe.exe" >/dev/null 2>&1 ||
    die "$EXIT_SETUP_FAILED" "the probe does not run under Wine"

log "running the tests"
# In the background, so that a signal to this script ends the run at once.
(cd "$DUNVEL_ROOT" && exec ctest --preset host --parallel "$(nproc)" "$@") &
ctest_pid=$!
set +e
wait "$ctest_pid"
status=$?
set -e
ctest_pid=
log "ctest exited with $status"
exit "$status"
