#!/usr/bin/env bash
# Builds static libpng and libjpeg-turbo for MinGW-w64 from Debian's source packages (pinned
# versions, checked sha256 sums) into a per-machine cache, and prints the install prefix. Debian
# ships these libraries for MinGW only as zlib, and Debian's JUCE uses the system libraries.
# Idempotent: a finished prefix is reused. Needs deb-src lines for the main suite (build-windows.sh
# adds them) and dpkg-dev. Usage: fetch-windows-libs.sh [cache folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

cache="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/vornic}"

png_version="1.6.39-2+deb12u5"
jpeg_version="1:2.1.5-2"
# sha256 of every file of the two source packages
read -r -d '' pinned <<'SUMS' || true
libpng1.6_1.6.39-2+deb12u5.dsc 7b86211030a34deb6b0a2cd7e1d9db0fe92443fd30cab537fb89b1e7f7c9f188
libpng1.6_1.6.39.orig.tar.gz a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441
libpng1.6_1.6.39-2+deb12u5.debian.tar.xz ab14906eda9fddf14cbb1e589b9ba7439c22e233dc3c5e3cf9356c9625565a82
libjpeg-turbo_2.1.5-2.dsc d718ead0dfbcbc8523665c02a7f7152e31039ded641d022868722623bb3b486d
libjpeg-turbo_2.1.5.orig.tar.gz 254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c
libjpeg-turbo_2.1.5-2.debian.tar.xz cdb2433c2f7101345c1ffa14efb943787c675b86354691a32490845fe4bc9237
SUMS

# A new compiler package gets a prefix of its own.
compiler="$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"
prefix="$cache/mingw64-png-${png_version}-jpeg-${jpeg_version#*:}-gcc-${compiler}"
if [[ -f "$prefix/.complete" ]]; then
    echo "$prefix"
    exit 0
fi

sources="$cache/sources"
mkdir -p "$sources"
all_sources_present()
{
    while read -r name sum; do
        [[ -f "$sources/$name" ]] || return 1
        [[ "$(sha256sum "$sources/$name" | cut -d' ' -f1)" == "$sum" ]] || return 1
    done <<< "$pinned"
}
if ! all_sources_present; then
    # apt checks each file against the signed source index as well.
    (cd "$sources" && apt-get source --download-only -qq \
        "libpng1.6=$png_version" "libjpeg-turbo=$jpeg_version" >&2)
    while read -r name sum; do
        actual="$(sha256sum "$sources/$name" | cut -d' ' -f1)"
        if [[ "$actual" != "$sum" ]]; then
            echo "fetch-windows-libs: checksum mismatch for $name ($actual)" >&2
            exit 1
        fi
    done <<< "$pinned"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
jobs="${VORNIC_JOBS:-$(nproc)}"
toolchain="$root/cmake/WindowsToolchain.cmake"

# dpkg-source applies Debian's patches (security fixes included).
dpkg-source --no-check -x "$sources/libjpeg-turbo_2.1.5-2.dsc" "$work/jpeg" > /dev/null
dpkg-source --no-check -x "$sources/libpng1.6_1.6.39-2+deb12u5.dsc" "$work/png" > /dev/null

# No SIMD: it would need an assembler (nasm) for a gain that image loading here does not need.
cmake -S "$work/jpeg" -B "$work/jpeg-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JPEG8=OFF \
    > "$work/jpeg.log" 2>&1 || { cat "$work/jpeg.log" >&2; exit 1; }
cmake --build "$work/jpeg-build" -j "$jobs" --target jpeg-static > "$work/jpeg.log" 2>&1 \
    || { cat "$work/jpeg.log" >&2; exit 1; }
mkdir -p "$prefix/lib" "$prefix/include"
cp "$work/jpeg-build/libjpeg.a" "$prefix/lib/"
cp "$work/jpeg/jpeglib.h" "$work/jpeg/jmorecfg.h" "$work/jpeg/jerror.h" "$work/jpeg/jpegint.h" "$work/jpeg-build/jconfig.h" "$prefix/include/"

cmake -S "$work/png" -B "$work/png-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF \
    -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_FILES=ON \
    > "$work/png.log" 2>&1 || { cat "$work/png.log" >&2; exit 1; }
cmake --build "$work/png-build" -j "$jobs" --target install > "$work/png.log" 2>&1 \
    || { cat "$work/png.log" >&2; exit 1; }

touch "$prefix/.complete"
echo "$prefix"
