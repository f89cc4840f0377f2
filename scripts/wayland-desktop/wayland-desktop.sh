#!/bin/bash
# A headless Wayland desktop with the ScreenCast portal, for the tests of recording on Wayland,
# on Debian 12 (root, no GPU, no /dev/dri, no /dev/input).
#
# Stack, all on one private session bus (dbus-run-session):
#   sway 1.7, headless backend + pixman renderer, run as uid 65534 (sway refuses to run as root)
#   pipewire 0.3.65 + wireplumber 0.4.13
#   xdg-desktop-portal 1.16 + xdg-desktop-portal-wlr 0.7.0 rebuilt from Debian's source with a
#     one-line fix (Debian's binary insists on a DMA-BUF format that a pixman renderer never offers)
#   foot drawing a counter (changing content), an optional virtual pointer (wlr-virtual-pointer)
# A python3-dbus client drives org.freedesktop.portal.ScreenCast (no dialog: chooser_type=none),
# opens the PipeWire remote and gst-launch-1.0 records RECORD_SECONDS from the node.
#
# Files beside this script: portal_cast.py (portal client), vptr.c (virtual pointer helper).
# usage: wayland-desktop.sh [--install] [--build] [--prepare-only] [--run CMD ARGS...]
#   --install   add a deb-src entry, apt-get the packages
#   --build     (re)build the patched portal backend and the virtual-pointer helper
#   --sources   only add the deb-src entry the --build step needs
#   --prepare-only  stop after --install / --sources / --build (a machine's set-up)
#   --run CMD   instead of the built-in portal recording, run CMD inside the desktop (its
#               WAYLAND_DISPLAY, XDG_RUNTIME_DIR and session bus; no DISPLAY) while the counter
#               runs and the pointer moves from POINTER to POINTER_TO after POINTER_AFTER seconds
#               (1.5); exits with CMD's status. Everything after --run belongs to CMD.
# env: WL_DIR (/tmp/wl), WL_BUILD_DIR (where the built helpers live; WL_DIR), RECORD_SECONDS (3), CURSOR_MODE (2 = embedded; 1 = hidden),
#      CONTENT (counter | static), POINTER (x,y to park a virtual pointer, empty = none),
#      POINTER_TO (x,y it moves to after 1.5 s, empty = stays)
set -euo pipefail

W=${WL_DIR:-/tmp/wl}
B=${WL_BUILD_DIR:-$W}
RECORD_SECONDS=${RECORD_SECONDS:-3}
CURSOR_MODE=${CURSOR_MODE:-2}
CONTENT=${CONTENT:-counter}
POINTER=${POINTER-640,400}
POINTER_TO=${POINTER_TO-320,200}   # where the pointer moves half-way through; empty = stays
OUT=$W/out
LOGS=$W/logs
XDPW=$B/xdpw-build/xdg-desktop-portal-wlr
VPTR=$B/vptr/vptr
HERE=$(cd "$(dirname "$0")" && pwd)

RUNTIME_PKGS="sway foot xdg-desktop-portal xdg-desktop-portal-wlr pipewire pipewire-bin wireplumber
  gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  python3-dbus python3-gi dbus-daemon libglib2.0-bin util-linux"
BUILD_PKGS="meson ninja-build gcc pkg-config patch xz-utils libpipewire-0.3-dev libwayland-dev
  libwayland-bin wayland-protocols libinih-dev libgbm-dev libdrm-dev libsystemd-dev"

add_source_packages() {
	# `apt-get source` needs deb-src entries: mirror the machine's own deb entries.
	if ! grep -rqs -e '^Types:.*deb-src' -e '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
		if [ -f /etc/apt/sources.list.d/debian.sources ]; then
			sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
				> /etc/apt/sources.list.d/velotrine-deb-src.sources
		else
			sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/velotrine-deb-src.list
		fi
		apt-get update -qq
	fi
}

install_packages() {
	add_source_packages
	apt-get update
	DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $RUNTIME_PKGS $BUILD_PKGS
}

build_xdpw() {
	local src=$B/xdpw-src
	rm -rf "$src" "$B/xdpw-build"
	mkdir -p "$B/debsrc" "$src"
	# Debian's 0.7.0-1 carries no patches of its own: the orig tarball is what it builds.
	(cd "$B/debsrc" && apt-get source --download-only xdg-desktop-portal-wlr=0.7.0-1)
	tar -xJf "$B/debsrc/xdg-desktop-portal-wlr_0.7.0.orig.tar.xz" -C "$src" --strip-components=1
	# Debian's 0.7.0 compares the *portal* interface version (always 4) where the screencopy
	# protocol version was meant, so it demands a DMA-BUF format even when the compositor can
	# only offer wl_shm (pixman, no DRM device).  Require the SHM format only.
	(cd "$src" && patch -p1 <<-'EOF'
	--- a/src/screencast/screencast.c
	+++ b/src/screencast/screencast.c
	@@ -197,8 +197,6 @@
	 	wl_display_roundtrip(cast->ctx->state->wl_display);
	 
	-	if (cast->screencopy_frame_info[WL_SHM].format == DRM_FORMAT_INVALID ||
	-			(cast->ctx->state->screencast_version >= 3 &&
	-			 cast->screencopy_frame_info[DMABUF].format == DRM_FORMAT_INVALID)) {
	+	if (cast->screencopy_frame_info[WL_SHM].format == DRM_FORMAT_INVALID) {
	 		logprint(INFO, "wlroots: unable to receive a valid format from wlr_screencopy");
	 		return -1;
	 	}
	EOF
	)
	meson setup "$B/xdpw-build" "$src" -Dsystemd=disabled -Dman-pages=disabled \
		-Dsd-bus-provider=libsystemd >/dev/null
	ninja -C "$B/xdpw-build" >/dev/null
}

build_vptr() {
	# Tiny wlr-virtual-pointer client (vptr.c beside this script); the protocol XML comes
	# from Debian's wlroots source package.
	mkdir -p "$B/debsrc" "$B/vptr"
	(cd "$B/debsrc" && apt-get source --download-only wlroots=0.15.1-6)
	tar -xJf "$B/debsrc/wlroots_0.15.1.orig.tar.xz" -C "$B/vptr" --strip-components=2 \
		wlroots-0.15.1/protocol/wlr-virtual-pointer-unstable-v1.xml
	cp "$HERE/vptr.c" "$B/vptr/"
	(cd "$B/vptr" &&
		wayland-scanner client-header wlr-virtual-pointer-unstable-v1.xml vp-client.h &&
		wayland-scanner private-code wlr-virtual-pointer-unstable-v1.xml vp-protocol.c &&
		gcc -O2 -Wall -o vptr vptr.c vp-protocol.c $(pkg-config --cflags --libs wayland-client))
}

prepare() {
	mkdir -p "$W" "$LOGS"
	rm -rf "$OUT" "$W/run" "$W/run-sway"
	mkdir -p "$OUT" "$W/run" "$W/run-sway" "$W/home-root" "$W/home-sway"
	chmod 700 "$W/run" "$W/run-sway"
	chown 65534:65534 "$W/run-sway" "$W/home-sway"
	cat > "$W/sway.conf" <<-'EOF'
	xwayland disable
	default_border none
	output HEADLESS-1 mode 1280x720@30Hz position 0 0
	seat seat0 hide_cursor 0
	EOF
	chmod 644 "$W/sway.conf"
	cat > "$W/xdpw.conf" <<-'EOF'
	[screencast]
	output_name=HEADLESS-1
	chooser_type=none
	max_fps=30
	EOF
}

if [ "${WL_IN_BUS:-}" != 1 ]; then
	while [ $# -gt 0 ]; do
		case $1 in
		--install) install_packages ;;
		--sources) add_source_packages ;;
		--build) build_xdpw; build_vptr ;;
		--prepare-only) PREPARE_ONLY=1 ;;
		--run) break ;;
		*) echo "unknown argument $1" >&2; exit 2 ;;
		esac
		shift
	done
	[ "${PREPARE_ONLY:-}" = 1 ] && exit 0
	[ -x "$XDPW" ] || build_xdpw
	[ -x "$VPTR" ] || build_vptr
	prepare
	exec env WL_IN_BUS=1 dbus-run-session -- "$0" "$@"
fi
RUN=()
if [ "${1:-}" = --run ]; then shift; RUN=("$@"); [ ${#RUN[@]} -gt 0 ] || { echo "--run needs a command" >&2; exit 2; }; fi

# ---------------------------------------------------------------- inside the private bus
PIDS=()
log() { printf '%s %s\n' "$(date +%T.%3N)" "$*" >&2; }
start() { local name=$1; shift; "$@" > "$LOGS/$name.log" 2>&1 & PIDS+=($!); log "started $name pid $!"; }
wait_for() { # wait_for SECONDS DESCRIPTION CMD...
	local t=$(( $1 * 10 )) what=$2; shift 2
	while ! "$@" >/dev/null 2>&1; do
		t=$((t - 1)); [ $t -gt 0 ] || { log "timeout waiting for $what"; return 1; }
		sleep 0.1
	done
}
bus_pids() { # pids of every peer on this private bus (all were started by this script or by bus activation)
	/usr/bin/python3 - <<-'EOF'
	import dbus
	b = dbus.SessionBus(); d = dbus.Interface(b.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"), "org.freedesktop.DBus")
	for n in d.ListNames():
	    if n.startswith(":") and n != b.get_unique_name():
	        try: print(int(d.GetConnectionUnixProcessID(n)))
	        except dbus.DBusException: pass
	EOF
}
cleanup() {
	local rc=$? extra p
	extra=$(bus_pids 2>/dev/null | sort -u || true)
	for ((i=${#PIDS[@]}-1; i>=0; i--)); do kill "${PIDS[i]}" 2>/dev/null || true; done
	for p in $extra; do
		[ "$p" = $$ ] && continue
		[[ " ${PIDS[*]} " == *" $p "* ]] && continue
		kill "$p" 2>/dev/null && log "ended bus-activated pid $p ($(cat /proc/$p/comm 2>/dev/null))" || true
	done
	sleep 0.5
	for p in "${PIDS[@]}" $extra; do kill -0 "$p" 2>/dev/null && kill -9 "$p" 2>/dev/null || true; done
	wait 2>/dev/null || true
	exit $rc
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$W/run HOME=$W/home-root XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
export WAYLAND_DISPLAY=$W/run-sway/wayland-1   # absolute: sway's socket lives in nobody's runtime dir
unset DISPLAY

# 1. compositor, as nobody (sway 1.7 exits when started as root)
start sway setpriv --reuid=65534 --regid=65534 --clear-groups \
	env -i PATH=/usr/bin:/bin HOME=$W/home-sway XDG_RUNTIME_DIR=$W/run-sway \
	WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
	sway -c "$W/sway.conf"
wait_for 10 "wayland socket" test -S "$WAYLAND_DISPLAY"
export SWAYSOCK
SWAYSOCK=$(ls "$W"/run-sway/sway-ipc.*.sock)

# 2. PipeWire and its session manager
start pipewire pipewire
wait_for 10 "pipewire socket" test -S "$XDG_RUNTIME_DIR/pipewire-0"
start wireplumber wireplumber
wait_for 10 "wireplumber" sh -c 'pw-cli ls Client | grep -qi wireplumber'

# 3. portal backend first (so the bus never activates Debian's unpatched one), then the portal
start xdpw "$XDPW" -l DEBUG -c "$W/xdpw.conf"
wait_for 10 "portal backend" gdbus wait --session --timeout 1 org.freedesktop.impl.portal.desktop.wlr
start xdp /usr/libexec/xdg-desktop-portal -v
wait_for 10 "portal" gdbus wait --session --timeout 1 org.freedesktop.portal.Desktop

# 4. something that changes on the output, and a pointer
if [ "$CONTENT" = counter ]; then
	start foot foot -o font=monospace:size=28 -- sh -c \
		'i=0; while :; do i=$((i+1)); printf "\rframe counter %d" $i; sleep 0.02; done'
	wait_for 10 "foot window" sh -c 'swaymsg -t get_tree | grep -q "\"app_id\": \"foot\""'
fi
if [ -n "$POINTER" ]; then
	mkfifo "$W/run/vptr.fifo"
	start vptr sh -c "exec '$VPTR' < '$W/run/vptr.fifo'"
	exec 8> "$W/run/vptr.fifo"
	echo "abs ${POINTER%,*} ${POINTER#*,} 1280 720" >&8
	wait_for 5 "virtual pointer" grep -q ready "$LOGS/vptr.log"
fi
sleep 0.5

# 5a. --run: the caller's command records; the pointer moves while it runs
if [ ${#RUN[@]} -gt 0 ]; then
	log "running ${RUN[*]}"
	"${RUN[@]}" &
	CMD=$!; PIDS+=($CMD)
	if [ -n "$POINTER" ] && [ -n "$POINTER_TO" ]; then
		( sleep "${POINTER_AFTER:-1.5}"; echo "abs ${POINTER_TO%,*} ${POINTER_TO#*,} 1280 720" >&8 ) &
		PIDS+=($!)
	fi
	rc=0; wait $CMD || rc=$?
	log "command ended with status $rc"
	exit $rc
fi

# 5. the portal dance and 3 s of frames; pw-dump the node while it streams
/usr/bin/python3 "$HERE/portal_cast.py" --cursor-mode "$CURSOR_MODE" --seconds "$RECORD_SECONDS" -- \
	gst-launch-1.0 -e -v pipewiresrc fd={fd} path={node} do-timestamp=true ! video/x-raw ! \
	identity silent=false ! videoconvert ! pngenc compression-level=1 ! multifilesink location="$OUT/frame-%04d.png" \
	> "$LOGS/cast.log" 2>&1 &
CAST=$!; PIDS+=($CAST)
wait_for 10 "portal answer" grep -q '^{' "$LOGS/cast.log"
sleep 1.5
pw-dump > "$OUT/pw-dump.json" 2>/dev/null || true
if [ -n "$POINTER" ] && [ -n "$POINTER_TO" ]; then echo "abs ${POINTER_TO%,*} ${POINTER_TO#*,} 1280 720" >&8; fi
wait $CAST || { log "recording failed (see $LOGS/cast.log)"; exit 1; }
[ -n "$POINTER" ] && exec 8>&-

# 6. what arrived
POINTER_TO=$POINTER_TO CONTENT=$CONTENT /usr/bin/python3 - "$LOGS/cast.log" "$OUT" "$POINTER" <<-'EOF'
import glob, hashlib, json, os, re, sys
log, out, pointer = sys.argv[1], sys.argv[2], sys.argv[3]
text = open(log).read()
portal = json.loads(text.splitlines()[0])
caps = re.search(r"pipewiresrc0\.GstPad:src: caps = (.*)", text)
pts = [sum(float(x) * m for x, m in zip(p.split(":"), (3600, 60, 1)))
       for p in re.findall(r"chain .*?pts: ([0-9:.]+)", text)]
frames = sorted(glob.glob(os.path.join(out, "frame-*.png")))
distinct = len({hashlib.md5(open(f, "rb").read()).hexdigest() for f in frames})
gaps = [b - a for a, b in zip(pts, pts[1:])]
summary = {
    "portal": portal, "caps": caps.group(1) if caps else None,
    "frames": len(frames), "distinct_frames": distinct,
    "span_s": round(pts[-1] - pts[0], 3) if len(pts) > 1 else 0,
    "fps": round((len(pts) - 1) / (pts[-1] - pts[0]), 2) if len(pts) > 1 else 0,
    "max_gap_ms": round(max(gaps) * 1000, 1) if gaps else None,
}
# Cursor: bright pixels in a 24x24 box at the pointer in the first frame (at POINTER) and the
# last frame (at POINTER_TO, or POINTER), decoded to RGB with GStreamer.
import subprocess
def bright_at(png, pos, w):
    raw = png + ".rgb"
    subprocess.run(["gst-launch-1.0", "-q", "filesrc", "location=" + png, "!", "pngdec", "!",
                    "videoconvert", "!", "video/x-raw,format=RGB", "!", "filesink",
                    "location=" + raw], check=True)
    data = open(raw, "rb").read()
    os.unlink(raw)
    x0, y0 = (int(v) for v in pos.split(","))
    return sum(1 for y in range(y0 - 12, y0 + 12) for x in range(x0 - 12, x0 + 12)
               if min(data[(y * w + x) * 3:(y * w + x) * 3 + 3]) > 200)
m = re.search(r"width=\(int\)(\d+)", summary["caps"] or "")
pointer_to = os.environ.get("POINTER_TO") or pointer
if frames and pointer and m:
    w = int(m.group(1))
    summary["cursor_first_frame"] = {"at_start": bright_at(frames[0], pointer, w),
                                     "at_end": bright_at(frames[0], pointer_to, w)}
    summary["cursor_last_frame"] = {"at_start": bright_at(frames[-1], pointer, w),
                                    "at_end": bright_at(frames[-1], pointer_to, w)}
# Metas negotiated on the producer's output port (SPA_META_Cursor would show as "Cursor").
try:
    objs = json.load(open(os.path.join(out, "pw-dump.json")))
    node_id = portal["streams"][0][0]
    metas = set()
    for o in objs:
        props = (o.get("info") or {}).get("props") or {}
        if o.get("type", "").endswith(":Port") and props.get("node.id") == node_id:
            for m in (o["info"].get("params") or {}).get("Meta", []):
                metas.add(str(m.get("type")))
    summary["port_metas"] = sorted(metas)
except Exception as e:
    summary["port_metas"] = "pw-dump failed: %s" % e
json.dump(summary, open(os.path.join(out, "summary.json"), "w"), indent=1)
print(json.dumps(summary, indent=1))
# Changing content must give several distinct frames; a static screen gives one frame only
# (the backend copies on damage).
if os.environ.get("CONTENT", "counter") == "counter":
    ok = summary["frames"] >= 2 and summary["distinct_frames"] >= 2
else:
    ok = summary["frames"] >= 1
sys.exit(0 if ok else 1)
EOF
