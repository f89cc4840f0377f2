#!/usr/bin/env bash
# Remakes the metainfo's screenshots in resources/desktop/screenshots: the library in both
# palettes, the editor over a real take and the export sheet. The take is a recording, made
# with the tool on a private X server, of the application's own library window while the
# pointer clicks through its pages, so the editor shows a smart zoom and a click lane.
# Needs a build (scripts/build.sh); run it whenever those windows change.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
build_dir="${VELOTRINE_BUILD_DIR:-build}"
tool="$repo/$build_dir/tools/velotrine-tool"
app="$repo/$build_dir/src/velotrine"
out="$repo/resources/desktop/screenshots"
for binary in "$tool" "$app"; do
  [ -x "$binary" ] || { echo "update-screenshots: $binary is missing; build first" >&2; exit 1; }
done

work="$(mktemp -d /tmp/velotrine-screenshots.XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # The application's session bus may have started the document portal, which mounts a folder
  # under its cache.
  findmnt -rn -o TARGET | grep "^$work/" | while read -r mount; do
    fusermount3 -uz "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

display=""
for n in $(seq 130 160); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    display=":$n"
    break
  fi
done
[ -n "$display" ] || { echo "update-screenshots: no free X display number" >&2; exit 1; }
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# The library pictures, and their fixture projects kept for the recorded window.
"$tool" library-shots "$work/library" --keep-fixtures "$work/fixtures" >/dev/null

home="$work/home"
mkdir -p "$home/data/Velotrine"
cp -r "$work/fixtures/Projects" "$home/data/Velotrine/Projects"
openbox >/dev/null 2>&1 &
pids+=($!)
HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
  dbus-run-session -- "$app" >"$work/app.log" 2>&1 &
pids+=($!)
window=""
for _ in $(seq 100); do
  window="$(xdotool search --onlyvisible --name '^Zephyrcut$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "update-screenshots: the application's window did not appear" >&2; cat "$work/app.log" >&2; exit 1; }
xdotool windowmove "$window" 0 0 windowsize "$window" 1920 1050
sleep 1

# Three clicks through the sidebar's pages while the take runs.
(
  sleep 2
  xdotool mousemove 900 600
  for place in "120 130" "120 170" "120 90"; do
    sleep 0.6
    xdotool mousemove --sync $place
    sleep 0.6
    xdotool click 1
    sleep 0.8
  done
) &
clicks=$!
mkdir -p "$work/takes"
"$tool" record --seconds 9 --projects "$work/takes" >/dev/null 2>&1
wait "$clicks"
package="$(find "$work/takes" -maxdepth 1 -name '*.zephyrcut' | head -n 1)"
[ -n "$package" ] || { echo "update-screenshots: the take was not recorded" >&2; exit 1; }

"$tool" editor-shot "$package" "$work/editor.png" --at 6.9 >/dev/null
"$tool" export-sheet-gallery "$package" "$work/sheet" >/dev/null

mkdir -p "$out"
cp "$work/library/library-projects-light.png" "$out/library-projects-light.png"
cp "$work/library/library-projects-dark.png" "$out/library-projects-dark.png"
cp "$work/editor.png" "$out/editor.png"
cp "$work/sheet/mp4-dark.png" "$out/export-sheet.png"
ls -l "$out"
