#!/usr/bin/env bash
# Puts the built VST3 and LV2 bundles into the user's plug-in folders, replacing older copies whole.
set -euo pipefail
cd "$(dirname "$0")/.."

artefacts=build/VornicModulator_artefacts/Release
install_bundle() {
    local source="$1" folder="$2"
    mkdir -p "$folder"
    local target="$folder/$(basename "$source")"
    local staging="$folder/.$(basename "$source").new"
    rm -rf "$staging"
    cp -r "$source" "$staging"
    rm -rf "$target"
    mv "$staging" "$target"
    echo "installed $target"
}

install_bundle "$artefacts/VST3/Vornic Modulator.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/Vornic Modulator.lv2" "$HOME/.lv2"
