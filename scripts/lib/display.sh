# A private X display for the GUI tests: Xvfb and the twm window manager.
# Source after common.sh. Both are ended by stop_display.

DUNVEL_XVFB_PID=
DUNVEL_TWM_PID=

# Starts Xvfb on a free display number and exports DISPLAY. $1 is a folder for
# scratch files.
start_xvfb() {
    local scratch=$1 fdfile=$1/displayfd i
    : >"$fdfile"
    # -displayfd: Xvfb picks a free number and writes it once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" \
        >"$scratch/xvfb.log" 2>&1 &
    DUNVEL_XVFB_PID=$!
    for ((i = 0; i < 100; i++)); do
        [[ $(<"$fdfile") == *[0-9]* ]] && break
        kill -0 "$DUNVEL_XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    local number
    number=$(tr -dc 0-9 <"$fdfile")
    [[ -n $number ]] || die "$EXIT_SETUP_FAILED" "Xvfb did not start: $(tail -n 3 "$scratch/xvfb.log")"
    export DISPLAY=:$number
    timeout 10 xdpyinfo >/dev/null 2>&1 || die "$EXIT_SETUP_FAILED" "display $DISPLAY does not answer"
    log "Xvfb on $DISPLAY"
}

# Starts twm with the tests' configuration (windows placed at once, no server
# grabs) and waits until it manages the screen.
start_twm() {
    local scratch=$1 i
    # The C locale: the server's one font covers its character set.
    LC_ALL=C twm -display "$DISPLAY" -f "$DUNVEL_ROOT/tests/gui/twmrc" >"$scratch/twm.log" 2>&1 &
    DUNVEL_TWM_PID=$!
    # twm sets this property on the root window while it takes the screen over.
    for ((i = 0; i < 100; i++)); do
        kill -0 "$DUNVEL_TWM_PID" 2>/dev/null || die "$EXIT_SETUP_FAILED" "twm ended: $(tail -n 3 "$scratch/twm.log")"
        xprop -root _MIT_PRIORITY_COLORS 2>/dev/null | grep -q CARDINAL && { log "twm running"; return 0; }
        sleep 0.05
    done
    die "$EXIT_SETUP_FAILED" "twm did not start"
}

# Ends what start_xvfb and start_twm started, with bounded waits.
stop_display() {
    local pid
    for pid in $DUNVEL_TWM_PID $DUNVEL_XVFB_PID; do
        kill "$pid" 2>/dev/null || continue
        timeout 5 tail --pid="$pid" -f /dev/null || kill -9 "$pid" 2>/dev/null
    done
    DUNVEL_TWM_PID= DUNVEL_XVFB_PID=
}

# A session of the calling script's own: a scratch folder, Xvfb, twm and the
# Wine prefix at $1, all ended when the script exits, however it exits. A
# script with more to end first defines a function `end_own_work`.
DUNVEL_SCRATCH=
start_session() {
    DUNVEL_SCRATCH=$(mktemp -d)
    trap end_session EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    start_xvfb "$DUNVEL_SCRATCH"
    start_twm "$DUNVEL_SCRATCH"
    prepare_wine_prefix "$1"
}

end_session() {
    local code=$?
    trap - EXIT INT TERM
    # Every step runs, whatever the one before it returned.
    set +e
    declare -F end_own_work >/dev/null && end_own_work
    stop_wine
    stop_display
    [[ -n $DUNVEL_SCRATCH ]] && rm -rf "$DUNVEL_SCRATCH"
    exit "$code"
}
