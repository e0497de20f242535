# Wine prefixes of this checkout. Source after common.sh.

# Wine's own messages (and the Debian wrapper's note about 32-bit Wine) are noise here.
export WINEDEBUG=-all
# No Mono or Gecko install dialogs: the programs need neither.
export WINEDLLOVERRIDES="mscoree=;mshtml="

# Creates the Wine prefix at $1 unless a complete one is there, gives it the
# settings of prefix.reg unless it has them already, and exports WINEPREFIX.
# A prefix whose creation was cut short (no marker file) is made again. Needs
# DISPLAY for wineboot's windows.
prepare_wine_prefix() {
    local prefix=$1 settings=$DUNVEL_ROOT/scripts/lib/prefix.reg stamp
    export WINEPREFIX=$prefix
    stamp=$(sha256sum <"$settings" | cut -d' ' -f1)
    [[ -f $prefix/.dunvel-ready && $(<"$prefix/.dunvel-ready") == "$stamp" ]] && return 0

    if [[ ! -f $prefix/.dunvel-ready ]]; then
        log "creating Wine prefix $prefix (takes a few seconds, once per checkout)"
        # What an interrupted creation left: its server first, then its files.
        [[ -d $prefix ]] && stop_wine
        rm -rf "$prefix"
        mkdir -p "$(dirname "$prefix")"
        timeout 120 wineboot -i >/dev/null 2>&1 ||
            die "$EXIT_SETUP_FAILED" "wineboot -i failed in $prefix"
    fi
    timeout 60 wine reg import "$(winepath -w "$settings" 2>/dev/null)" >/dev/null 2>&1 ||
        die "$EXIT_SETUP_FAILED" "could not give $prefix its settings"
    timeout 60 wineserver -w || die "$EXIT_SETUP_FAILED" "wineserver did not finish setting up $prefix"
    printf '%s\n' "$stamp" >"$prefix/.dunvel-ready"
}

# Ends every Windows process of the current prefix and its wineserver.
stop_wine() {
    [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] || return 0
    timeout 10 wineserver -k >/dev/null 2>&1 || true
    timeout 10 wineserver -w >/dev/null 2>&1 || true
}
