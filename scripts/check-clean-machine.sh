#!/usr/bin/env bash
# Proves the set-up on a fresh Debian 12 machine: a minimal bookworm root made by mmdebstrap
# from this machine's apt sources, entered with chroot. It takes minutes, so CI does not run it;
# run it whenever a package or the build's dependencies change.
#   --package  the .deb installs there with apt resolving its Depends, starts, shows its window,
#              and its desktop entry, icon, metainfo and MIME type are installed and valid
#   --readme   the README's test command, unchanged, in a clone beside ../shared
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"

mode="${1:-}"
case "$mode" in
  --package|--readme) ;;
  *) echo "usage: $0 --package | --readme" >&2; exit 2 ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
command -v mmdebstrap >/dev/null 2>&1 || {
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends mmdebstrap
}

work="$(mktemp -d /var/tmp/velotrine-clean.XXXXXX)"
root="$work/root"
mounted=()

in_root() { $SUDO chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

cleanup() {
  local status=$?
  # Whatever the check started inside the root ends with it.
  if [ -d "$root/proc" ]; then
    for pid in $($SUDO find /proc -maxdepth 1 -regex '/proc/[0-9]+' -printf '%f\n' 2>/dev/null); do
      [ "$($SUDO readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && $SUDO kill -9 "$pid" 2>/dev/null || true
    done
  fi
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    $SUDO umount -l "${mounted[$i]}" 2>/dev/null || true
  done
  $SUDO rm -rf --one-file-system "$work"
  exit "$status"
}
trap cleanup EXIT

mount_into_root() {
  $SUDO mount --rbind /proc "$root/proc"; mounted+=("$root/proc")
  $SUDO mount --make-rslave "$root/proc"
  $SUDO mount --rbind /sys "$root/sys"; mounted+=("$root/sys")
  $SUDO mount --make-rslave "$root/sys"
  $SUDO mount --bind /dev "$root/dev"; mounted+=("$root/dev")
  $SUDO mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"; mounted+=("$root/dev/pts")
  $SUDO mount -t tmpfs tmpfs "$root/dev/shm"; mounted+=("$root/dev/shm")
  $SUDO mount -t tmpfs -o size=8G tmpfs "$root/tmp"; mounted+=("$root/tmp")
  $SUDO cp /etc/resolv.conf "$root/etc/resolv.conf"
  # The network's own certificate authorities (a proxy's, say), as this machine trusts them: a
  # fresh machine on this network would have them too.
  if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    $SUDO mkdir -p "$root/usr/local/share/ca-certificates"
    $SUDO cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
    in_root update-ca-certificates >/dev/null
  fi
}

echo "check-clean-machine: making a fresh bookworm root in $root"
include="ca-certificates"
[ "$mode" = --readme ] && include="ca-certificates,git"
$SUDO mmdebstrap --quiet --variant=apt --include="$include" bookworm "$root"
mount_into_root

if [ "$mode" = --package ]; then
  bash scripts/package-deb.sh
  deb="$(ls -t build-deb/zephyrcut_*_amd64.deb | head -n 1)"
  $SUDO cp "$deb" "$root/tmp/"
  in_root apt-get update -qq
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")"
  version="$(in_root velotrine --version)"
  echo "check-clean-machine: velotrine --version: $version"
  [ -n "$version" ] || { echo "check-clean-machine: velotrine --version printed nothing" >&2; exit 1; }

  # The checks' own tools come after the package, so they cannot stand in for its Depends.
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    xvfb xdotool x11-apps imagemagick desktop-file-utils appstream
  prefix=/usr
  for file in share/applications/com.quillhaven.Velotrine.desktop \
    share/icons/hicolor/scalable/apps/com.quillhaven.Velotrine.svg \
    share/metainfo/com.quillhaven.Velotrine.metainfo.xml \
    share/mime/packages/com.quillhaven.Velotrine.xml; do
    [ -s "$root$prefix/$file" ] || { echo "check-clean-machine: $prefix/$file is not installed" >&2; exit 1; }
  done
  in_root desktop-file-validate "$prefix/share/applications/com.quillhaven.Velotrine.desktop"
  in_root appstreamcli validate --no-net "$prefix/share/metainfo/com.quillhaven.Velotrine.metainfo.xml"
  in_root sh -c "grep -q 'application/x-zephyrcut-project' $prefix/share/mime/packages/com.quillhaven.Velotrine.xml"

  # The application in an X server of the root's own, with a HOME nobody has used.
  in_root sh -c 'mkdir -p /tmp/home /tmp/runtime && chmod 700 /tmp/runtime'
  in_root sh -c 'Xvfb :77 -screen 0 1280x800x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &'
  for _ in $(seq 100); do in_root sh -c 'DISPLAY=:77 xdpyinfo >/dev/null 2>&1' && break; sleep 0.1; done
  in_root sh -c 'cd /tmp/home && HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/runtime DISPLAY=:77 \
    setsid velotrine >/tmp/velotrine.log 2>&1 &'
  title=""
  for _ in $(seq 300); do
    title="$(in_root sh -c 'DISPLAY=:77 xdotool search --onlyvisible --name Zephyrcut getwindowname %@ 2>/dev/null' || true)"
    [ -n "$title" ] && break
    sleep 0.1
  done
  [ -n "$title" ] || { echo "check-clean-machine: no Zephyrcut window appeared" >&2; in_root cat /tmp/velotrine.log >&2; exit 1; }
  echo "check-clean-machine: window: $title"
  # A window that only shows its background has a handful of colours; a drawn one has many.
  colours=0
  for _ in $(seq 100); do
    in_root sh -c 'DISPLAY=:77 import -window root /tmp/library.png'
    colours="$(in_root identify -format '%k' /tmp/library.png)"
    [ "$colours" -gt 64 ] && break
    sleep 0.2
  done
  $SUDO cp "$root/tmp/library.png" "$repo/build-deb/clean-machine-library.png"
  echo "check-clean-machine: the screenshot has $colours colours (build-deb/clean-machine-library.png)"
  [ "$colours" -gt 64 ] || { echo "check-clean-machine: the library window looks empty" >&2; exit 1; }
  echo "check-clean-machine: --package passed"
else
  $SUDO mkdir -p "$root/work"
  $SUDO git clone --quiet "$repo" "$root/work/main"
  if [ -d "$repo/../shared" ]; then $SUDO cp -a "$repo/../shared" "$root/work/shared"; fi
  command="$(sed -n 's/^bash \(scripts\/run-tests\.sh\).*/bash \1/p' README.md | head -n 1)"
  [ -n "$command" ] || { echo "check-clean-machine: the README names no test command" >&2; exit 1; }
  echo "check-clean-machine: running '$command' in the fresh root"
  in_root sh -c "cd /work/main && $command"
  echo "check-clean-machine: --readme passed"
fi
