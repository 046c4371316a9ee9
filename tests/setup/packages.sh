#!/usr/bin/env bash
# What ./tovik.sh asks apt-get for, with nothing installed yet: `run` only what building and
# running the program need, `test` that and what the tests need on top. dpkg-query, apt-get
# and the build tools are stand-ins that only note what they were asked.
#
#   packages.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
# Nothing is installed; the build and the tests do nothing; sudo just runs the command.
printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/dpkg-query"
printf '#!/bin/sh\nexit 0\n' >"$scratch/bin/cmake"
printf '#!/bin/sh\nexit 0\n' >"$scratch/bin/ctest"
printf '#!/bin/sh\nexec "$@"\n' >"$scratch/bin/sudo"
cat >"$scratch/bin/apt-get" <<'STUB'
#!/bin/sh
[ "$1" = install ] || exit 0
shift
for p; do case $p in -*) ;; *) echo "$p" ;; esac; done >>"$TOVIK_ASKED"
STUB
chmod +x "$scratch/bin/"*

asked() { # command: the packages it asks for, one a line
    : >"$scratch/asked"
    env -u DISPLAY -u WAYLAND_DISPLAY PATH="$scratch/bin:$PATH" TOVIK_ASKED="$scratch/asked" \
        TOVIK_BUILD_DIR="$scratch/build" "$source_dir/tovik.sh" "$1" >/dev/null 2>&1 || true
    sort -u "$scratch/asked"
}
run=$(asked run)
test=$(asked test)

failures=0
check() { # description command...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}
has() { grep -qx "$2" <<<"$1"; }
lacks() { ! grep -qx "$2" <<<"$1"; }

for p in cmake g++ qt6-base-dev qt6-svg-dev qt6-multimedia-dev libqt6sql6-sqlite libqt6sql6-psql \
    fonts-ipafont-gothic libespeak-ng-dev espeak-ng-data qt6-translations-l10n; do
    check "run installs $p" has "$run" "$p"
done
# What only the tests use: the virtual X server, window managers, the input method, the sound
# server and the tools that read results back.
for p in xvfb xdotool openbox metacity xfwm4 wmctrl fcitx5 fcitx5-mozc pulseaudio strace \
    imagemagick poppler-utils at-spi2-core sqlite3 postgresql; do
    check "run leaves $p to the tests" lacks "$run" "$p"
done
for p in xvfb xdotool openbox wmctrl fcitx5 fcitx5-mozc pulseaudio strace imagemagick \
    poppler-utils at-spi2-core postgresql; do
    check "test installs $p" has "$test" "$p"
done
while read -r p; do
    check "test installs $p as run does" has "$test" "$p"
done <<<"$run"

if [ $failures -gt 0 ]; then
    echo "packages: $failures check(s) failed" >&2
    exit 1
fi
echo "packages: all checks passed"
