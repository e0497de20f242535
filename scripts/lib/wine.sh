# Wine prefixes of this checkout. Source after common.sh.

# Wine's own messages (and the Debian wrapper's note about 32-bit Wine) are noise here.
export WINEDEBUG=-all
# No Mono or Gecko install dialogs: the programs need neither.
export WINEDLLOVERRIDES="mscoree=;mshtml="

# Runs the calling script again, with its arguments, with the address space
# laid out the same way every time (no randomisation) for it and all it
# starts; call it before the first Wine process. Debian's Wine comes without
# its preloader, so each Wine process maps its fixed pages (the user shared
# data at 0x7ffe0000) only after the kernel has placed the loader's heap,
# which Linux puts anywhere in the gigabyte above the loader at 0x7d000000:
# about one Wine process start in a few thousand then ends before it runs
# ("failed to map the shared user data"; to a caller, CreateProcess error 1359).
# Unrandomised, the heap starts right after the loader.
rerun_with_fixed_layout() {
    # ADDR_NO_RANDOMIZE: already so (this script's second run, or the caller's choice).
    (( 0x$(</proc/self/personality) & 0x0040000 )) && return 0
    if setarch "$(uname -m)" --addr-no-randomize true 2>/dev/null; then
        exec setarch "$(uname -m)" --addr-no-randomize "$BASH" "$0" "$@"
    fi
    log "warning: address randomisation cannot be turned off here; now and then a Wine process may fail to start"
}

# Creates the Wine prefix at $1 unless a complete one is there, gives it the
# settings of prefix.reg unless it has them already, and exports WINEPREFIX.
# A prefix whose creation was cut short (no marker file) is made again. Needs
# DISPLAY for wineboot's windows. Every call sets the screen's pixel density
# back to 96: a test that raises it puts the old value back, but not when it
# is killed first, and the prefix is reused by every later run.
prepare_wine_prefix() {
    local prefix=$1 settings=$DUNVEL_ROOT/scripts/lib/prefix.reg stamp
    export WINEPREFIX=$prefix
    stamp=$(sha256sum <"$settings" | cut -d' ' -f1)
    if [[ ! -f $prefix/.dunvel-ready || $(<"$prefix/.dunvel-ready") != "$stamp" ]]; then
        [[ -f $prefix/.dunvel-ready ]] || create_wine_prefix "$prefix"
        timeout 60 wine reg import "$(winepath -w "$settings" 2>/dev/null)" >/dev/null 2>&1 ||
            die "$EXIT_SETUP_FAILED" "could not give $prefix its settings"
        timeout 60 wineserver -w || die "$EXIT_SETUP_FAILED" "wineserver did not finish setting up $prefix"
        printf '%s\n' "$stamp" >"$prefix/.dunvel-ready"
    fi
    timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 ||
        die "$EXIT_SETUP_FAILED" "could not set the pixel density in $prefix"
    # The registry is written once its server has ended; and a caller that
    # starts a server of its own (wineserver -p) needs the old one gone.
    timeout 60 wineserver -w || die "$EXIT_SETUP_FAILED" "wineserver did not finish setting up $prefix"
}

create_wine_prefix() {
    local prefix=$1
    log "creating Wine prefix $prefix (takes a few seconds, once per checkout)"
    # What an interrupted creation left: its server first, then its files.
    [[ -d $prefix ]] && stop_wine
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    timeout 120 wineboot -i >/dev/null 2>&1 ||
        die "$EXIT_SETUP_FAILED" "wineboot -i failed in $prefix"
}

# Ends every Windows process of the current prefix and its wineserver.
stop_wine() {
    [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] || return 0
    timeout 10 wineserver -k >/dev/null 2>&1 || true
    timeout 10 wineserver -w >/dev/null 2>&1 || true
}
