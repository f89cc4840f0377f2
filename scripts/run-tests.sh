#!/usr/bin/env bash
# Installs, builds and runs every test. Starts an X server (Xvfb) and a PulseAudio daemon
# with a null sink for the tests that capture the screen or sound.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir="${VELOTRINE_BUILD_DIR:-build}"

cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${pulse_started:-}" ] && pulseaudio --kill 2>/dev/null || true
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp -noreset >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      break
    fi
  done
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
fi

if ! pactl info >/dev/null 2>&1; then
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
  pulseaudio --daemonize=yes --exit-idle-time=-1 --system=false --disallow-exit \
    -n --load="module-null-sink sink_name=velotrine_null" --load="module-native-protocol-unix" \
    >/dev/null 2>&1 && pulse_started=1 || echo "PulseAudio did not start; sound tests will skip"
fi

# A short fuzz pass (about 30 s per target on its seed corpus) in its own lean clang build;
# scripts/fuzz.sh 600 runs the long one.
bash scripts/fuzz.sh "${VELOTRINE_FUZZ_SECONDS:-30}"

ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 600
