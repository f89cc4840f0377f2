#!/usr/bin/env bash
# Builds the Debian package zephyrcut_<version>_amd64.deb into build-deb/ (a release build
# without the tests and benchmarks). Install it with: sudo apt-get install ./build-deb/zephyrcut_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
build_dir="${VELOTRINE_DEB_BUILD_DIR:-build-deb}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELOTRINE_BUILD_TESTS=OFF \
  -DVELOTRINE_BUILD_BENCHMARKS=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build_dir" --parallel "${VELOTRINE_BUILD_JOBS:-$(nproc)}" --target velotrine velotrine_desktop_icons
(cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/zephyrcut_*.deb
