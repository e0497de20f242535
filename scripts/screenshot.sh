#!/usr/bin/env bash
# Remakes docs/window.png, the README's picture of the window at rest: builds the
# program, opens it on a display of this script's own (Xvfb with twm, the GUI
# tests' set-up) and grabs the window with its title bar.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$DUNVEL_ROOT/scripts/lib/wine.sh"
source "$DUNVEL_ROOT/scripts/lib/display.sh"

export LC_ALL=C.UTF-8
ensure_packages "${DUNVEL_BUILD_PACKAGES[@]}" xvfb twm x11-utils imagemagick

start_session "$DUNVEL_BUILD/wine-test"
build_preset windows

wine "$DUNVEL_BUILD/windows/bin/dunvel.exe" >"$DUNVEL_SCRATCH/wine.log" 2>&1 &

# The program's X window, once mapped; twm's frame around it holds the title bar.
window=
for ((i = 0; i < 200; i++)); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Form1": \("dunvel.exe"/ { print $1; exit }')
    [[ -n $window ]] && xwininfo -id "$window" 2>/dev/null | grep -q 'IsViewable' && break
    window=
    sleep 0.05
done
[[ -n $window ]] || die 1 "the window did not open"
frame=$(xwininfo -id "$window" -tree | awk '/Parent window id:/ { print $4 }')
sleep 0.5  # let the first paint reach the screen
mkdir -p "$DUNVEL_ROOT/docs"
import -window "$frame" "$DUNVEL_ROOT/docs/window.png"
log "wrote docs/window.png"
