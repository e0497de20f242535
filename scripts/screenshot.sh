#!/usr/bin/env bash
# Remakes docs/window.png, the README's picture of the window at rest: builds the
# program, opens it on a display of this script's own (Xvfb with twm, the GUI
# tests' set-up) and grabs the window with its title bar.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$DUNVEL_ROOT/scripts/lib/wine.sh"
source "$DUNVEL_ROOT/scripts/lib/display.sh"

rerun_with_fixed_layout "$@"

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
# The controls paint one after another: take the picture once three grabs in a
# row, 100 ms apart, show the same pixels.
shot=$DUNVEL_SCRATCH/window.png
previous= same=0
for ((i = 0; i < 100 && same < 2; i++)); do
    sleep 0.1
    import -window "$frame" "$shot"
    current=$(convert "$shot" rgb:- | sha256sum)
    [[ $current == "$previous" ]] && same=$((same + 1)) || same=0
    previous=$current
done
((same == 2)) || die 1 "the window did not settle"
mkdir -p "$DUNVEL_ROOT/docs"
# No time stamps in the file: the same window makes the same bytes.
convert "$shot" -strip "$DUNVEL_ROOT/docs/window.png"
log "wrote docs/window.png"
