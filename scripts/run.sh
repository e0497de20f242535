#!/usr/bin/env bash
# Builds the program and opens its window under Wine on this machine's display.
# Installs the Debian packages it needs when they are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$DUNVEL_ROOT/scripts/lib/wine.sh"

rerun_with_fixed_layout "$@"

if [[ -z ${DISPLAY:-} ]]; then
    log "error: no display: DISPLAY is not set, so there is nowhere to open the window."
    log "Run this from a desktop session (or with DISPLAY pointing at an X server);"
    log "scripts/test.sh runs the tests on a display of its own."
    exit "$EXIT_NO_DISPLAY"
fi

ensure_packages "${DUNVEL_BUILD_PACKAGES[@]}"
# The prefix first: the build runs its picture generator under Wine.
prepare_wine_prefix "$DUNVEL_BUILD/wine-run"
build_preset windows

log "opening the window"
exec wine "$DUNVEL_BUILD/windows/bin/dunvel.exe"
