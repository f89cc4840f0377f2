#!/usr/bin/env bash
# Installs every Debian 12 package the build, the application and the tests use.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache lld pkg-config git clang-format
  # Qt 6
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev qcoro-qt6-dev
  qt6-image-formats-plugins qt6-svg-dev
  # media engine
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libavdevice-dev
  librubberband-dev libimagequant-dev libgif-dev libwebp-dev libavif-dev libheif-dev libmp3lame-dev
  # X11 capture and input
  libx11-dev libx11-xcb-dev libxi-dev libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev
  libxcb-xfixes0-dev libxcb-xinput-dev libxcb-composite0-dev libxcb-image0-dev
  libxkbcommon-dev libxkbcommon-x11-dev
  # Wayland capture (the ScreenCast portal's PipeWire stream) and the Wayland window
  libpipewire-0.3-dev libwayland-dev qt6-wayland
  # sound
  libpulse-dev
  # speech recognition on this computer and its English (US) model
  libpocketsphinx-dev pocketsphinx-en-us
  # project files
  libsimdjson-dev
  # system voices (flite's US English voices, espeak-ng for every other language) and the
  # user's keys in the desktop's Secret Service
  flite1-dev libespeak-ng-dev espeak-ng-data qtkeychain-qt6-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-utils xdotool pulseaudio pulseaudio-utils fonts-dejavu-core
  ffmpeg libxml2-utils locales time libheif-examples
  # chattr, which makes a folder the tests cannot remove even as root
  e2fsprogs
  # spoken fixtures of the transcription tests
  flite
  # a window manager for the tests that minimise, restore and focus windows
  openbox
  # a Secret Service for the keyring tests, and its command-line reader
  gnome-keyring libsecret-tools
  # the vector exports' readers: rsvg-convert and a browser engine (Qt WebEngine, also the
  # export sheet's preview)
  librsvg2-bin qt6-webengine-dev
  # a Lottie reader of its own for the Lottie export's tests (never linked into the program)
  librlottie-dev
  # the desktop integration's checks: a private session bus, the install tree's validators
  dbus-daemon desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl
  # the headless Wayland desktop the tests of recording on Wayland run in (scripts/wayland-desktop)
  sway foot xdg-desktop-portal xdg-desktop-portal-wlr pipewire pipewire-bin wireplumber
  python3-dbus libglib2.0-bin util-linux meson patch xz-utils libwayland-bin wayland-protocols
  libinih-dev libgbm-dev libdrm-dev libsystemd-dev
  # the recorder's benchmark under load, and RealtimeKit, which gives an unprivileged recorder
  # its real-time priority (scripts/bench-recorder-unprivileged.sh)
  stress-ng rtkit
  # fuzzing (scripts/fuzz.sh)
  clang libclang-rt-14-dev
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The desktop's portal backend is built from Debian's source package by the tests.
$SUDO bash "$(dirname "$0")/wayland-desktop/wayland-desktop.sh" --sources --prepare-only

# A German locale lets the tests prove that number text never picks up a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  $SUDO locale-gen >/dev/null
fi

# The Lottie player the export preview embeds: lottie-web 5.12.2 from the npm registry (npm
# checks the package's integrity), unpacked into a build-time resource folder that is not
# committed. Without it the preview says the player did not load; nothing is fetched at run time.
lottie_dir="$(cd "$(dirname "$0")/.." && pwd)/resources/vendor/lottie-web"
if [ ! -f "$lottie_dir/lottie.min.js" ]; then
  # Debian's npm, unless the machine has one already (a Node.js of its own conflicts with it).
  if ! command -v npm >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends npm
  fi
  scratch="$(mktemp -d)"
  (cd "$scratch" && npm pack --silent lottie-web@5.12.2 >/dev/null) \
    || { echo "install-deps: lottie-web could not be fetched from the npm registry" >&2; exit 1; }
  tar -xzf "$scratch/lottie-web-5.12.2.tgz" -C "$scratch" package/build/player/lottie.min.js package/LICENSE.md
  mkdir -p "$lottie_dir"
  cp "$scratch/package/build/player/lottie.min.js" "$lottie_dir/lottie.min.js"
  cp "$scratch/package/LICENSE.md" "$lottie_dir/LICENSE.md"
  rm -rf "$scratch"
fi
