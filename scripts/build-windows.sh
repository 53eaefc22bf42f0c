#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3, Standalone, tools and test programs into build-windows/ with
# Debian's MinGW-w64, and packs Vornic-Modulator-<version>-win64.zip. Installs what is missing
# (Debian packages only) and builds libpng and libjpeg-turbo for MinGW once per machine.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root()
{
    if [[ $(id -u) -eq 0 ]]; then "$@"; elif command -v sudo > /dev/null; then sudo "$@"; else return 1; fi
}

bash scripts/bootstrap.sh
packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev dpkg-dev wine wine64 zip xvfb xauth)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

# libpng and libjpeg-turbo come from Debian's source packages of the main suite.
codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
src_list=/etc/apt/sources.list.d/vornic-deb-src.sources
need_update=0
if [[ ! -f "$src_list" ]]; then
    as_root tee "$src_list" > /dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    need_update=1
fi
if ((${#missing[@]})); then
    echo "build-windows: installing ${missing[*]}"
    need_update=1
fi
if ((need_update)); then
    as_root apt-get update -qq
fi
if ((${#missing[@]})); then
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

libs="$(bash scripts/fetch-windows-libs.sh)"

jobs="${VORNIC_JOBS:-$(nproc)}"
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORNIC_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/WindowsToolchain.cmake" -DVORNIC_WINDOWS_LIBS="$libs"
cmake --build build-windows -j "$jobs"
