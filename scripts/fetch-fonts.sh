#!/usr/bin/env bash
# Fetches the embedded open fonts from the Debian and npm package registries into a cache folder
# outside the source tree (font files are never committed). Idempotent: when every file is present
# with its pinned checksum nothing is downloaded. One cache serves every build folder of the machine,
# so files are moved in whole: a build reading the cache never sees half a file.
# Usage: fetch-fonts.sh [cache folder, default the user's cache folder /vornic/fonts]
set -euo pipefail

dest="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/vornic/fonts}"

# Pinned package versions.
deb_inter="fonts-inter=4.0~beta7+ds-1"
deb_roboto="fonts-roboto-unhinted=2:0~20170802-3"
npm_geist="geist@1.10.0"
npm_geist_sans="@fontsource/geist-sans@5.3.0"
npm_sedgwick="@fontsource/sedgwick-ave@5.3.0"
npm_sedgwick_display="@fontsource/sedgwick-ave-display@5.3.0"

# name, sha256 of the file as embedded
read -r -d '' pinned <<'SUMS' || true
Geist-Regular.ttf bcfc822b25d278866568521de92385dc99b40bd2c3e99db954683d54bf600e70
Geist-Medium.ttf a611cc6c46d5d4276a0a48eaa74515770ef05370ed532110a3e555e1840fdc05
Geist-SemiBold.ttf a79334bea16e53922ead1025dc56417df7a01870f07727189f85c57a7ecd8fd1
Geist-Bold.ttf f911b9088a14bbc90214a8c0c69fed11320f6976fb9445a90029b2196879b2f8
Geist-ExtraBold.ttf a6452a69474910bbc63325909a4b4ff49d5023c7124839f2d539c54920313672
Inter-Regular.otf a7e791e8f5a0fb02b65663f7fca73e1d1ca9543f772ad480cbd76f4e3fe3f8cc
Inter-Medium.otf 99dab2bdcb613c4c8264000a94351d1227f74dc95a86d1249493aeee0c0179c4
Inter-SemiBold.otf 8c1990b6012254ea2b487161697d107357dd0ee55811cfd91c8c11227bbef457
Inter-Bold.otf 1e9dfd6a6e33ac63a8fe3b4ed7ae0df9eac2d0b25e444e8e7daef4ac77943fc1
RobotoCondensed-Medium.ttf 660d652c17a99d0b4a3f9b7072701bfb4421bb0bce29b2baf096a193d5564bde
RobotoCondensed-Bold.ttf 7f109b2b6d72e7563522d3c3d2c6c8b79ec5a711bfdf483b93e345eab5b5ef94
SedgwickAve-Regular.ttf 90cf36b47e34af84844c737c44d5d69f24cf70ca6989642631e0f8cc1ec5abe8
SedgwickAveDisplay-Regular.ttf 1b45b8ca6ba09090dc4583b9098ceb65ee081a6bcdc0b8917cf63033133e5c0e
SUMS

all_present()
{
    while read -r name sum; do
        [[ -f "$dest/$name" ]] || return 1
        [[ "$(sha256sum "$dest/$name" | cut -d' ' -f1)" == "$sum" ]] || return 1
    done <<< "$pinned"
}

if all_present; then
    exit 0
fi

as_root()
{
    if [[ $(id -u) -eq 0 ]]; then "$@"; elif command -v sudo > /dev/null; then sudo "$@"; else return 1; fi
}

# Tools this script needs: npm for the npm packages, woff2_decompress for the WOFF2 files.
missing=()
command -v npm > /dev/null || missing+=(npm)
command -v woff2_decompress > /dev/null || missing+=(woff2)
if (( ${#missing[@]} )); then
    as_root apt-get update -qq
    as_root apt-get install -y -qq "${missing[@]}"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/deb" "$work/npm" "$work/out"

# apt-get download needs current package lists but no root; extraction stays in the work folder.
(cd "$work/deb" && { apt-get download -qq "$deb_inter" "$deb_roboto" 2> /dev/null \
    || { as_root apt-get update -qq && apt-get download -qq "$deb_inter" "$deb_roboto"; }; })
for deb in "$work"/deb/*.deb; do
    dpkg-deb -x "$deb" "$work/deb/root"
done
inter="$work/deb/root/usr/share/fonts/opentype/inter"
roboto="$work/deb/root/usr/share/fonts/truetype/roboto/unhinted"
for w in Regular Medium SemiBold Bold; do
    cp "$inter/Inter-$w.otf" "$work/out/"
done
cp "$roboto/RobotoCondensed-Medium.ttf" "$roboto/RobotoCondensed-Bold.ttf" "$work/out/"

# npm pack checks each tarball against the registry's integrity hash.
(cd "$work/npm" && npm pack --silent --cache "$work/npm-cache" \
    "$npm_geist" "$npm_geist_sans" "$npm_sedgwick" "$npm_sedgwick_display" > /dev/null)
for tgz in "$work"/npm/*.tgz; do
    dir="$work/npm/$(basename "$tgz" .tgz)"
    mkdir -p "$dir"
    tar -xzf "$tgz" -C "$dir"
done
geist="$work/npm/geist-1.10.0/package/dist/fonts/geist-sans"
for w in Regular Medium SemiBold Bold; do
    cp "$geist/Geist-$w.ttf" "$work/out/"
done

# The geist package lacks the ExtraBold cut; the Sedgwick fonts come as WOFF2 only.
decompress()
{
    cp "$1" "$work/out/tmp.woff2"
    woff2_decompress "$work/out/tmp.woff2" > /dev/null
    mv "$work/out/tmp.ttf" "$work/out/$2"
    rm -f "$work/out/tmp.woff2"
}
decompress "$work/npm/fontsource-geist-sans-5.3.0/package/files/geist-sans-latin-800-normal.woff2" Geist-ExtraBold.ttf
decompress "$work/npm/fontsource-sedgwick-ave-5.3.0/package/files/sedgwick-ave-latin-400-normal.woff2" SedgwickAve-Regular.ttf
decompress "$work/npm/fontsource-sedgwick-ave-display-5.3.0/package/files/sedgwick-ave-display-latin-400-normal.woff2" SedgwickAveDisplay-Regular.ttf

status=0
mkdir -p "$dest"
while read -r name sum; do
    actual="$(sha256sum "$work/out/$name" | cut -d' ' -f1)"
    if [[ "$actual" != "$sum" ]]; then
        echo "fetch-fonts: checksum mismatch for $name ($actual)" >&2
        status=1
        continue
    fi
    cp "$work/out/$name" "$dest/.$name.$$"
    mv -f "$dest/.$name.$$" "$dest/$name"
done <<< "$pinned"
exit $status
