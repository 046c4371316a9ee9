#!/usr/bin/env bash
# Build and run tovik, or build and run its tests; installs what is missing first.
#   ./tovik.sh run    start the program
#   ./tovik.sh test   run every test
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${TOVIK_BUILD_DIR:-$here/build}"

# Debian packages building and running the program need.
run_packages=(
    cmake ninja-build g++ pkg-config python3
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev qt6-multimedia-dev
    libqt6multimedia6 libqt6sql6-sqlite libqt6sql6-psql libgl-dev libxcb1-dev
    fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation2 fontconfig
    libespeak-ng-dev espeak-ng-data
    # The sounds play through GStreamer.
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    # The print and save dialogs in Japanese.
    qt6-translations-l10n
)

# What the tests need on top: a virtual X server and window managers to drive the windows
# from outside, a sound server, the tools the checks read their results with.
test_packages=(
    xvfb xauth xdotool x11-utils
    openbox wmctrl imagemagick bc
    # A window manager that keeps programs from taking the focus by themselves.
    metacity
    pulseaudio pulseaudio-utils espeak-ng
    # A school's record: the tests start a PostgreSQL server of their own.
    postgresql
    file dpkg-dev appstream desktop-file-utils inotify-tools strace procps sqlite3
    # Printed pages read back; the saved CSV is read back by Python's csv module.
    poppler-utils
    # A desktop's session bus; dbus-x11 is what most desktops have, and the tests must pass
    # with it there.
    dbus dbus-x11
    # A Japanese input method, as on a Japanese desktop.
    fcitx5 fcitx5-mozc fcitx5-frontend-qt6
    # The desktop's accessibility bus and a client of it, as a screen reader uses them.
    at-spi2-core python3-pyatspi gir1.2-atspi-2.0
)

install_missing() { # packages...
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "tovik: installing ${missing[*]}" >&2
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "tovik: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() {
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${TOVIK_BUILD_TYPE:-RelWithDebInfo}" \
        -DTOVIK_WARNINGS_AS_ERRORS="${TOVIK_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
    cmake --build "$build" --parallel
}

case "${1:-}" in
run)
    install_missing "${run_packages[@]}"
    build
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "tovik: there is no display to open the window on." >&2
        echo "       Run it on a desktop, or under a virtual X server:" >&2
        echo "       xvfb-run -a ./tovik.sh run   (xvfb-run comes with the package xvfb)" >&2
        exit 1
    fi
    # The readings file is looked for in the working directory first.
    cd "$build/data"
    exec "$build/tovik"
    ;;
test)
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    build
    ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(nproc)"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
