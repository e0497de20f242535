# Wine prefixes of this checkout. Source after common.sh.

# Wine's own messages (and the Debian wrapper's note about 32-bit Wine) are noise here.
export WINEDEBUG=-all
# No Mono or Gecko install dialogs: the programs need neither.
export WINEDLLOVERRIDES="mscoree=;mshtml="

# Creates the Wine prefix at $1 unless a complete one is there, and exports
# WINEPREFIX. A prefix whose creation was cut short (no marker file) is made
# again. Needs DISPLAY for wineboot's windows. Every call sets the screen's
# pixel density back to 96: a test that raises it puts the old value back, but
# not when it is killed first, and the prefix is reused by every later run.
prepare_wine_prefix() {
    local prefix=$1
    export WINEPREFIX=$prefix
    [[ -f $prefix/.dunvel-ready ]] || create_wine_prefix "$prefix"
    timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 ||
        die "$EXIT_SETUP_FAILED" "could not set the pixel density in $prefix"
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
    # A crash must end the program, not wait on a dialog that nobody answers.
    timeout 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 ||
        die "$EXIT_SETUP_FAILED" "could not configure $prefix"
    timeout 60 wineserver -w || die "$EXIT_SETUP_FAILED" "wineserver did not finish setting up $prefix"
    touch "$prefix/.dunvel-ready"
}

# Ends every Windows process of the current prefix and its wineserver.
stop_wine() {
    [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] || return 0
    timeout 10 wineserver -k >/dev/null 2>&1 || true
    timeout 10 wineserver -w >/dev/null 2>&1 || true
}
