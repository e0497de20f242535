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
# the build's picture generator as well as the program.
DUNVEL_BUILD_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix wine wine64)
# And for the tests: the native compiler and GoogleTest, Xlib and XTest for the
# GUI tests' screenshots and input, Xvfb and twm for their display, and
# xdpyinfo / xprop (x11-utils) to see that display come up.
DUNVEL_TEST_PACKAGES=(g++ libgtest-dev libx11-dev libxtst-dev xvfb twm x11-utils)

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

    local sudo=()
    if ((EUID != 0)); then
        command -v sudo >/dev/null || die "$EXIT_SETUP_FAILED" "missing packages (${missing[*]}) and no root rights to install them"
        sudo=(sudo)
    fi
    log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q >/dev/null ||
        die "$EXIT_SETUP_FAILED" "apt-get update failed"
    "${sudo[@]}" apt-get install -y -q "${missing[@]}" >/dev/null ||
        die "$EXIT_SETUP_FAILED" "apt-get install ${missing[*]} failed"
}

# Configures and builds one preset of CMakePresets.json.
build_preset() {
    local preset=$1
    log "building preset $preset"
    (cd "$DUNVEL_ROOT" && cmake --preset "$preset" >/dev/null &&
        cmake --build --preset "$preset" --parallel "$(nproc)") ||
        die "$EXIT_BUILD_FAILED" "build of preset $preset failed"
}
