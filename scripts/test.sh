#!/usr/bin/env bash
# Set up, build and run every test (unit, host and GUI) of the Release build, then build the Windows
# x64 binaries and zip; with VORNIC_WINE_TESTS=1 also their tests under Wine (and the comparisons
# between the two builds).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
bash scripts/build.sh

# Window tests need a display; everything else runs headless anyway.
(cd build && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --timeout 600 -j 2)

bash scripts/build-windows.sh
# The Wine stage still hangs now and then (one unit test, and the Recycle Bin with a display), so it
# runs on request until that is found: VORNIC_WINE_TESTS=1.
if [[ "${VORNIC_WINE_TESTS:-0}" == 1 ]]; then
    xvfb-run -a -s "-screen 0 1920x1080x24" bash scripts/test-windows.sh
else
    echo "test: the Windows tests under Wine were not run (VORNIC_WINE_TESTS=1 runs them)"
fi
