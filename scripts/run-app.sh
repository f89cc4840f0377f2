#!/usr/bin/env bash
# Installs what the application needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh --target velotrine
exec "${VELOTRINE_BUILD_DIR:-build}/src/velotrine" "$@"
