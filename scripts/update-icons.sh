#!/usr/bin/env bash
# Installs the application's line icons from the lucide-static npm package at a pinned
# version into resources/icons/ (one SVG per icon and the set's licence). The files are
# committed, so a build never needs the network; run this only to move to another release.
#
# Usage: scripts/update-icons.sh [VERSION]
set -euo pipefail

version="${1:-1.62.0}"
root="$(cd "$(dirname "$0")/.." && pwd)"
dest="$root/resources/icons"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

names=(
  text-align-center text-align-start text-align-end app-window arrow-down arrow-down-left 
  arrow-down-right arrow-left arrow-right arrow-up arrow-up-left arrow-up-right arrow-left-right 
  arrow-up-down audio-waveform ban check circle-check chevron-down chevron-left chevron-right 
  chevrons-up-down circle columns-2 columns-3 crop diamond diamond-plus bookmark bookmark-plus 
  bookmark-check ellipsis ellipse eye eye-off file film folder folder-cog hand image image-plus 
  images keyboard layers layout-grid lock lock-open magnet expand maximize-2 menu mic mic-off 
  minus monitor mouse move move-diagonal panel-left panel-right pause pen-line pen-tool pencil 
  phone-off picture-in-picture-2 play plus rectangle-horizontal redo-2 repeat rotate-ccw 
  rotate-cw ruler scan scissors search settings share skip-back sliders-horizontal smartphone 
  snowflake sparkles square square-dashed star trash-2 triangle undo-2 unfold-horizontal 
  fold-horizontal unfold-vertical fold-vertical video video-off volume-2 volume-x wand x zoom-in 
  zoom-out globe crown music copy library clapperboard camera type tv circle-plus list 
  squares-unite squares-subtract squares-intersect squares-exclude
)

(cd "$work" && npm pack --silent "lucide-static@$version" >/dev/null && tar xzf lucide-static-*.tgz)
pkg="$work/package"
[ -f "$pkg/LICENSE" ] || { echo "update-icons: no LICENSE in lucide-static $version" >&2; exit 1; }

mkdir -p "$dest"
rm -f "$dest"/*.svg
for name in "${names[@]}"; do
  src="$pkg/icons/$name.svg"
  [ -f "$src" ] || { echo "update-icons: lucide-static $version has no icon $name" >&2; exit 1; }
  cp "$src" "$dest/$name.svg"
done
cp "$pkg/LICENSE" "$dest/LICENSE"

# Our path tokenizer reads "a4 4 0 00-2.7 3" as one number "00"; SVG allows arc flags
# without separators, so every arc group is rewritten with its seven operands spaced out.
node - "$dest" <<'JS'
const fs = require("fs");
const path = require("path");
const dir = process.argv[2];
const numberAt = /[+-]?(?:\d*\.\d+|\d+\.?)(?:[eE][+-]?\d+)?/y;
const separators = /[\s,]*/y;

function spacedArcs(d) {
  let out = "";
  let i = 0;
  let command = "";
  const skip = () => { separators.lastIndex = i; separators.exec(d); i = separators.lastIndex; };
  const number = () => {
    skip();
    numberAt.lastIndex = i;
    const m = numberAt.exec(d);
    if (!m) return null;
    i = numberAt.lastIndex;
    return m[0];
  };
  const flag = () => {
    skip();
    if (d[i] === "0" || d[i] === "1") return d[i++];
    return null;
  };
  while (i < d.length) {
    const c = d[i];
    if (/[A-Za-z]/.test(c)) { command = c; out += c; i++; continue; }
    if (command === "a" || command === "A") {
      const start = i;
      const parts = [number(), number(), number(), flag(), flag(), number(), number()];
      if (parts.every((p) => p !== null)) {
        out += (out.match(/[A-Za-z]$/) ? "" : " ") + parts.join(" ");
        skip();
        continue;
      }
      i = start;
    }
    out += c;
    i++;
  }
  return out;
}

for (const file of fs.readdirSync(dir).filter((f) => f.endsWith(".svg"))) {
  const full = path.join(dir, file);
  const text = fs.readFileSync(full, "utf8");
  const fixed = text.replace(/\bd="([^"]*)"/g, (_, d) => `d="${spacedArcs(d)}"`);
  if (fixed !== text) fs.writeFileSync(full, fixed);
}
JS

echo "update-icons: installed ${#names[@]} icons of lucide-static $version into resources/icons"
