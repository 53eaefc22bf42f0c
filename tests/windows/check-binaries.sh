#!/usr/bin/env bash
# The Windows binaries as a user's machine sees them: the VST3 module and the Standalone carry their
# version resource (product, vendor, version); no binary needs a DLL beyond those Windows ships (the
# runtime is linked in); the VST3 module exports the three entry points hosts call.
# Usage: check-binaries.sh OBJDUMP VERSION VST3_MODULE STANDALONE [TOOL...]
set -euo pipefail
objdump="$1"
version="$2"
module="$3"
standalone="$4"
shift 4

status=0
fail() { echo "FAIL: $*"; status=1; }

for binary in "$module" "$standalone"; do
    name="$(basename "$binary")"
    resource="$(strings -el "$binary")"
    for field in "ProductName:Vornic Modulator" "CompanyName:Quenmar Engineering" \
                 "FileVersion:$version" "ProductVersion:$version"; do
        grep -A1 -x "${field%%:*}" <<< "$resource" | grep -q -x "${field#*:}" \
            || fail "$name: no ${field%%:*} '${field#*:}' in its version resource"
    done
done

for binary in "$module" "$standalone" "$@"; do
    name="$(basename "$binary")"
    # MinGW's own runtime DLLs would have to travel with the binary.
    while read -r dll; do
        case "${dll,,}" in
            libstdc++*|libgcc*|libwinpthread*|zlib*|libz*|libpng*|libjpeg*) fail "$name needs $dll" ;;
        esac
    done < <("$objdump" -p "$binary" | awk '/DLL Name:/ { print $3 }')
    echo "$name: $("$objdump" -p "$binary" | awk '/DLL Name:/ { print $3 }' | sort -u | tr '\n' ' ')"
done

exports="$("$objdump" -p "$module")"
for entry in GetPluginFactory InitDll ExitDll; do
    grep -q -E "\] $entry\$" <<< "$exports" || fail "the VST3 module does not export $entry"
done
exit $status
