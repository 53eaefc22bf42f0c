#!/usr/bin/env bash
# Set up, build, install the plug-ins and render the demo through them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
bash scripts/build.sh
bash scripts/install.sh
bash scripts/render-demo.sh out
