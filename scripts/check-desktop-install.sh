#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR and checks what the desktop reads of it: the binary,
# the desktop entry, the icon at every size, the metainfo and the project MIME type, with
# desktop-file-validate, appstreamcli, update-mime-database and xdg-mime. A missing tool
# skips (exit 77), or fails when VELOTRINE_REQUIRE_TEST_SERVERS=1, as the other tests do.
#
# Usage: scripts/check-desktop-install.sh [BUILD_DIR]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
id="com.quillhaven.Velotrine"

for tool in desktop-file-validate appstreamcli update-mime-database xdg-mime mimetype; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    if [ "${VELOTRINE_REQUIRE_TEST_SERVERS:-}" = 1 ]; then
      echo "check-desktop-install: $tool is not installed (VELOTRINE_REQUIRE_TEST_SERVERS is set)" >&2
      exit 1
    fi
    echo "check-desktop-install: skipped, $tool is not installed"
    exit 77
  fi
done

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
share="$root/usr/share"

status=0
expect_file() {
  [ -s "$1" ] || { echo "check-desktop-install: not installed: ${1#"$root"}" >&2; status=1; }
}
for program in velotrine velotrine-speech; do
  expect_file "$root/usr/bin/$program"
  [ -x "$root/usr/bin/$program" ] || { echo "check-desktop-install: $program is not executable" >&2; status=1; }
done
expect_file "$share/applications/$id.desktop"
expect_file "$share/metainfo/$id.metainfo.xml"
expect_file "$share/mime/packages/$id.xml"
expect_file "$share/icons/hicolor/scalable/apps/$id.svg"
for size in 16 22 24 32 48 64 128 256 512; do
  png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
  expect_file "$png"
  # The PNG's own header says its size (width and height at bytes 16 to 23).
  if [ -s "$png" ]; then
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
    [ "$width" = "$size" ] && [ "$height" = "$size" ] \
      || { echo "check-desktop-install: $size px icon is ${width}x${height}" >&2; status=1; }
  fi
done

desktop-file-validate "$share/applications/$id.desktop" || status=1
appstreamcli validate --no-net --no-color "$share/metainfo/$id.metainfo.xml" || status=1
update-mime-database "$share/mime" 2>/dev/null
expect_file "$share/mime/application/x-zephyrcut-project.xml"
touch "$root/Demo.zephyrcut"
answer="$(XDG_DATA_DIRS="$share" XDG_DATA_HOME="$root/no-user-data" XDG_CURRENT_DESKTOP= xdg-mime query filetype "$root/Demo.zephyrcut")"
[ "$answer" = "application/x-zephyrcut-project" ] \
  || { echo "check-desktop-install: xdg-mime says $answer for Demo.zephyrcut" >&2; status=1; }

[ "$status" -eq 0 ] && echo "check-desktop-install: the install tree is complete and valid"
exit "$status"
