#!/usr/bin/env bash
# Installs, builds and runs every test. Starts an X server (Xvfb) and a PulseAudio daemon
# with a null sink for the tests that capture the screen or sound. A server, tool or locale
# that the tests need and that is missing or does not start fails the run: tests that would
# skip for want of it fail too (VELOTRINE_REQUIRE_TEST_SERVERS=1), so CI cannot go green on a
# broken set-up.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir="${VELOTRINE_BUILD_DIR:-build}"

fail() {
  echo "run-tests: $*" >&2
  exit 1
}

for tool in Xvfb xdpyinfo xdotool openbox pulseaudio pactl; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed or not on PATH; the tests need it"
done
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' || fail "the de_DE.UTF-8 locale is not installed; the tests need it"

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
  [ -n "${DISPLAY:-}" ] || fail "no free X display number for Xvfb"
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
fi
xdpyinfo >/dev/null 2>&1 || fail "the X server (Xvfb) on $DISPLAY did not start"

if ! pactl info >/dev/null 2>&1; then
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
  pulseaudio --daemonize=yes --exit-idle-time=-1 --system=false --disallow-exit \
    -n --load="module-null-sink sink_name=velotrine_null" --load="module-native-protocol-unix" \
    >/dev/null 2>&1 && pulse_started=1 || fail "the PulseAudio server did not start"
fi

# The servers are checked before the long steps, so a broken set-up fails in seconds.
bash scripts/check-layers.sh
# Every tracked C++ file is formatted as .clang-format says (Debian's clang-format 14).
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
bash scripts/build.sh

# A short fuzz pass (about 30 s per target on its seed corpus) in its own lean clang build;
# scripts/fuzz.sh 600 runs the long one.
bash scripts/fuzz.sh "${VELOTRINE_FUZZ_SECONDS:-30}"

export VELOTRINE_REQUIRE_TEST_SERVERS=1
# Every benchmark once in its smoke mode (its smallest case, once), all at a time: one that
# crashes or fails fails the run. Only that each runs is checked; its figures stay out of it.
smoke_started=$(date +%s)
ctest --test-dir "$build_dir" --label-regex '^bench-smoke$' --output-on-failure --parallel "$(nproc)" --timeout 300
echo "run-tests: benchmark smoke pass took $(($(date +%s) - smoke_started)) s"
ctest --test-dir "$build_dir" --label-exclude '^bench-smoke$' --output-on-failure --parallel "$(nproc)" --timeout 600
