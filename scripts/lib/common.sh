# Shared by scripts/run.sh and scripts/test.sh: paths, messages, packages, builds.
# Source it; it sets DUNVEL_ROOT (the checkout) and DUNVEL_BUILD (its build/).

DUNVEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
DUNVEL_BUILD=$DUNVEL_ROOT/build

# Exit codes other than a test run's own.
readonly EXIT_NO_DISPLAY=3
readonly EXIT_SETUP_FAILED=4
readonly EXIT_BUILD_FAILED=5

log() { printf '[%s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }
die() { local code=$1; shift; log "error: $*"; exit "$code"; }

# Packages every script needs: the cross compiler, CMake, and Wine, which runs
# the build's picture generator as well as the program; and the label's font
# (named here, not left to Wine's recommendations, so every machine shows the
# same face; the Wine prefix maps the dialog font to it).
DUNVEL_BUILD_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix wine wine64 fonts-liberation)
# And for the tests: the native compiler and GoogleTest, Xlib and XTest for the
# GUI tests' screenshots and input, libpng to read the README's picture, Xvfb
# and twm for their display, and xdpyinfo / xprop (x11-utils) to see that
# display come up.
DUNVEL_TEST_PACKAGES=(g++ libgtest-dev libx11-dev libxtst-dev libpng-dev xvfb twm x11-utils)

# How long a set-up waits for another install to let go of the package manager.
DUNVEL_APT_LOCK_WAIT=${DUNVEL_APT_LOCK_WAIT:-900}

# Runs apt-get with these arguments, quietly. While another install holds the
# package manager's locks it waits (at most DUNVEL_APT_LOCK_WAIT seconds),
# saying so, then goes on; any other failure is shown and returned at once.
apt_get() {
    local deadline=$((SECONDS + DUNVEL_APT_LOCK_WAIT)) said=-1 err
    # The C locale: the lock messages below are matched in English.
    local cmd=(env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=10 "$@")
    ((EUID == 0)) || cmd=(sudo "${cmd[@]}")
    while :; do
        err=$("${cmd[@]}" 2>&1 >/dev/null) && return 0
        case $err in
            *"Could not get lock"* | *"Unable to acquire the dpkg frontend lock"* | *"Unable to lock directory"*) ;;
            *) printf '%s\n' "$err" >&2; return 1 ;;
        esac
        if ((SECONDS >= deadline)); then
            log "the package manager is still busy after ${DUNVEL_APT_LOCK_WAIT} s"
            printf '%s\n' "$err" >&2
            return 1
        fi
        if ((said < 0 || SECONDS - said >= 30)); then
            log "waiting for another install to finish: $(grep -m1 -o 'lock.*' <<<"$err")"
            said=$SECONDS
        fi
        sleep 2
    done
}

# Installs the named Debian packages that are not installed yet: one
# `apt-get update`, then one install, both only when something is missing.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        if [[ $(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null) != "install ok installed" ]]; then
            missing+=("$pkg")
        fi
    done
    ((${#missing[@]} == 0)) && return 0

    if ((EUID != 0)) && ! command -v sudo >/dev/null; then
        die "$EXIT_SETUP_FAILED" "missing packages (${missing[*]}) and no root rights to install them"
    fi
    log "installing ${missing[*]}"
    apt_get update || die "$EXIT_SETUP_FAILED" "apt-get update failed"
    apt_get install -y "${missing[@]}" || die "$EXIT_SETUP_FAILED" "apt-get install ${missing[*]} failed"
}

# Configures and builds one preset of CMakePresets.json.
build_preset() {
    local preset=$1
    log "building preset $preset"
    (cd "$DUNVEL_ROOT" && cmake --preset "$preset" >/dev/null &&
        cmake --build --preset "$preset" --parallel "$(nproc)") ||
        die "$EXIT_BUILD_FAILED" "build of preset $preset failed"
}
