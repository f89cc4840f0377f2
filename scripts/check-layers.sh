#!/usr/bin/env bash
# Fails on an include that goes up the layers (Core <- Platform, Services and AI <- Render <-
# App's design system <- App's floor <- the editor session's floor <- the panels and App's roof),
# on an include above the editor's floor or a new include cycle between feature folders, on an
# include of the renderer's inside from above it, and on an FFmpeg header that leaks out of the
# media layer: only the FFmpeg wrapper headers of Platform/Media include FFmpeg, and only
# Platform's own files (and its tests) include those.
# Prints every offending line.
set -euo pipefail
# The tree to check: this checkout, or the one named (the script's own tests plant faults in a copy).
cd "${1:-$(dirname "$0")/..}"

status=0
report() {
  echo "check-layers: $1" >&2
  status=1
}

# The folders each layer of src/ may include from.
allowed_for() {
  case "$1" in
    Core) echo "Core" ;;
    Platform | Services | AI) echo "Core Platform Services AI" ;;
    Render) echo "Core Platform Services AI Render" ;;
    App | Features) echo "Core Platform Services AI Render App Features" ;;
    *) echo "" ;;
  esac
}

# The folder each include names, beside the file and line: one awk over a folder's includes, as
# a process per line costs minutes on a busy machine.
include_targets() { # include_targets PREFIX DIR: "file:line:target:text" for includes of "PREFIX<target>/..."
  grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$1[A-Za-z]+/" "$2" --include='*.h' --include='*.cpp' \
    | awk -v prefix="$1" '{
        text = $0
        sub(/^[^:]*:[^:]*:/, "", text)
        target = text
        sub("^[[:space:]]*#[[:space:]]*include[[:space:]]*\"" prefix, "", target)
        sub("/.*", "", target)
        split($0, parts, ":")
        print parts[1] ":" parts[2] ":" target ":" text
      }' || true
}

for layer_dir in src/*/; do
  layer="$(basename "$layer_dir")"
  allowed="$(allowed_for "$layer")"
  [ -n "$allowed" ] || continue
  while IFS=: read -r file line target text; do
    case " $allowed " in
      *" $target "*) ;;
      *)
        if [ -d "src/$target" ]; then
          report "$file:$line: $layer includes $target (upward): $text"
        fi
        ;;
    esac
  done < <(include_targets "" "$layer_dir")
done

# Inside Core (see the README): Utilities stand alone; Models, Text, Timeline and Media are
# the document and its geometry and use each other and Utilities; every other folder sits
# on those and is used by no folder of Core but the stores at Core's root.
core_allowed_for() {
  case "$1" in
    Utilities) echo "Utilities" ;;
    Models | Text | Timeline) echo "Utilities Models Text Timeline Media" ;;
    # The recovery of project media reads packages of the older format.
    Media) echo "Utilities Models Text Timeline Media Persistence" ;;
    *) echo "Utilities Models Text Timeline Media $1" ;;
  esac
}
for folder_dir in src/Core/*/; do
  folder="$(basename "$folder_dir")"
  allowed="$(core_allowed_for "$folder")"
  while IFS=: read -r file line target text; do
    case " $allowed " in
      *" $target "*) ;;
      *) report "$file:$line: Core/$folder includes Core/$target (against Core's folder order): $text" ;;
    esac
  done < <(include_targets "Core/" "$folder_dir")
done

# The design system is the floor below the features: it includes no feature, and of the
# application's own folder only itself and the notices it posts (EditorNotifications).
while IFS=: read -r file line text; do
  target="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")"
  case "$target" in
    Features/* | App/*)
      case "$target" in
        App/DesignSystem/* | App/EditorNotifications.h) ;;
        *) report "$file:$line: the design system includes $target (above its floor): $text" ;;
      esac
      ;;
  esac
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z]+/' src/App/DesignSystem --include='*.h' --include='*.cpp' || true)

# The application's floors (src/CMakeLists.txt builds each as a library). Below the features:
# the design system, the service interfaces, AppState and every other file of src/App but the
# roof, which src/CMakeLists.txt lists (APP_ROOF): the entry, the composition root that makes the
# running program's services, the windows and the menus. No file of the floor includes a feature
# or the roof, and no feature includes the roof.
app_roof="$(sed -n '/^set(APP_ROOF /,/)/p' src/CMakeLists.txt | sed -E 's/^set\(APP_ROOF //; s/\).*//' | tr -s ' \n' ' ')"
[ -n "${app_roof// /}" ] || report "src/CMakeLists.txt names no roof of the application (APP_ROOF)"
roof_pattern=""
for name in $app_roof; do
  [ -f "src/App/$name.cpp" ] || [ -f "src/App/$name.h" ] || report "the application's roof names $name, which is not in src/App"
  roof_pattern="$roof_pattern|App/$name\\.h"
done
roof_include="^[[:space:]]*#[[:space:]]*include[[:space:]]*\"(${roof_pattern#|})\""
while IFS= read -r file; do
  case " $app_roof " in *" $(basename "${file%.*}") "*) [ "$(dirname "$file")" = src/App ] && continue ;; esac
  while IFS=: read -r line text; do
    report "$file:$line: the floor below the features includes a feature: $text"
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"Features/' "$file" || true)
  while IFS=: read -r line text; do
    report "$file:$line: the floor below the features includes the application's roof: $text"
  done < <(grep -nE "$roof_include" "$file" || true)
done < <(find src/App -name '*.h' -o -name '*.cpp' | sort)
while IFS=: read -r file line text; do
  report "$file:$line: a feature includes the application's roof: $text"
done < <(grep -rnE "$roof_include" src/Features --include='*.h' --include='*.cpp' || true)

# The floors among the features include no feature folder but their own: the editor's session
# (each editor window's model, its clock, playback hub, ticker and scrub overlay, the action table
# and the window's actions, below every panel, a library of its own) and the shared media
# previews (the media items' previews, tiles, preview panel and waveform drawing, and the project
# cover, below the media bin, the library, the timeline and the export).
for feature_floor in EditorSession MediaPreviews; do
  while IFS=: read -r file line text; do
    case "$text" in
      *"\"Features/$feature_floor/"*) ;;
      *) report "$file:$line: the feature floor Features/$feature_floor includes a feature above it: $text" ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"Features/' "src/Features/$feature_floor" --include='*.h' --include='*.cpp' 2>/dev/null || true)
done

# The timeline takes the editor's floor from Features/EditorSession and none of the editor's panels.
while IFS=: read -r file line text; do
  report "$file:$line: the timeline includes an editor panel (the session's floor is Features/EditorSession): $text"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"Features/Editor/' src/Features/Timeline --include='*.h' --include='*.cpp' 2>/dev/null || true)

# No include cycle between feature folders. The edges of the cycles that remain are listed, so
# that none grows and a new one fails; each goes once its cycle is opened.
known_cycle_edges=" "
feature_edges="$(for folder_dir in src/Features/*/; do
  folder="$(basename "$folder_dir")"
  grep -rhoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"Features/[A-Za-z]+/' "$folder_dir" --include='*.h' --include='*.cpp' 2>/dev/null \
    | sed -E 's/.*"Features\/([A-Za-z]+)\/.*/\1/' | sort -u | grep -vx "$folder" | sed "s/^/$folder /" || true
done)"
reaches() { # reaches FROM TO: a path of includes leads from folder FROM to folder TO
  local seen=" $1 " frontier="$1" next node target
  while [ -n "$frontier" ]; do
    next=""
    for node in $frontier; do
      for target in $(awk -v from="$node" '$1 == from { print $2 }' <<<"$feature_edges"); do
        [ "$target" = "$2" ] && return 0
        case "$seen" in *" $target "*) ;; *) seen="$seen$target " next="$next $target" ;; esac
      done
    done
    frontier="$next"
  done
  return 1
}
while read -r from to; do
  [ -n "$from" ] || continue
  case "$known_cycle_edges" in *" $from>$to "*) continue ;; esac
  if reaches "$to" "$from"; then
    report "Features/$from includes Features/$to, which leads back to Features/$from (an include cycle between feature folders)"
  fi
done <<<"$feature_edges"

# The renderer's public face: the headers of src/Render that the application and the features
# may include (the frame request and its entry point, the caches the caller owns, the layer
# geometry the stage hit-tests with, and the painters the editor's own previews and the vector
# export share). Everything else in Render is its own inside.
render_public_headers=" Render/Frame/FrameRenderer.h Render/Frame/FrameRequest.h Render/Frame/FrameLayer.h
  Render/Frame/FrameCaches.h Render/Frame/ExportRenderSnapshot.h Render/Frame/TrackLayerOrder.h
  Render/Frame/ExportStaticFrameKey.h Render/Frame/ExportFrameGeometry.h Render/Layers/LayerMotion.h
  Render/Layers/ClipLookFilters.h Render/Layers/VideoOverlayTrackSize.h Render/Layers/ExportTextOverlayPainter.h
  Render/Layers/TextItemLooks.h
  Render/Layers/ExportKeyDisplayPainter.h Render/Layers/ExportImageOverlayPainter.h
  Render/Layers/ExportCameraOverlayPainter.h Render/Plate/CanvasScreenPlate.h Render/Plate/ExportPlateRenderer.h
  Render/Backgrounds/CanvasGradientPainter.h Render/Cursor/PlateCursorPainter.h Render/Cursor/CursorGlyph.h
  Render/Text/TextBoxLayout.h Render/Text/StyledTextPainter.h "
render_public_headers="$(tr -s ' \n' ' ' <<<"$render_public_headers")"
for header in $render_public_headers; do
  [ -f "src/$header" ] || report "the renderer's public face names $header, which is not there"
done
while IFS=: read -r file line text; do
  target="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")"
  case "$render_public_headers" in
    *" $target "*) ;;
    *) report "$file:$line: an include of the renderer's inside (not one of its public headers): $text" ;;
  esac
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"Render/' src/App src/Features --include='*.h' --include='*.cpp' || true)

# The FFmpeg wrapper headers: the only headers that may include FFmpeg's own.
wrappers="Platform/Media/FFmpeg.h Platform/Media/FFmpegLog.h Platform/Media/MediaInput.h Platform/Media/VideoFrameConverter.h Platform/Media/Bgra420Conversion.h Platform/Media/EncoderPicturePool.h"
wrapper_pattern="$(sed 's/ /|/g; s/\./\\./g' <<<"$wrappers")"
ffmpeg_include="^[[:space:]]*#[[:space:]]*include[[:space:]]*(<lib(av|sw)[a-z]*/|\"($wrapper_pattern)\")"

while IFS= read -r header; do
  relative="${header#src/}"
  case " $wrappers " in *" $relative "*) continue ;; esac
  if grep -nE "$ffmpeg_include" "$header" >/dev/null; then
    while IFS= read -r hit; do
      report "$header:$hit: a public media header includes FFmpeg"
    done < <(grep -nE "$ffmpeg_include" "$header")
  fi
done < <(find src/Platform/Media src/Platform/Capture -name '*.h' | sort)

while IFS=: read -r file line text; do
  report "$file:$line: FFmpeg outside the media layer: $text"
done < <(grep -rsnE "$ffmpeg_include" src tools bench tests --include='*.h' --include='*.cpp' \
  | grep -vE '^(src|tests)/Platform/' || true)

if [ "$status" -eq 0 ]; then
  echo "check-layers: no upward include, Core's folders in order, the design system and AppState below the features and the roof, the feature floors below the panels, no new include cycle between feature folders, only the renderer's public headers above it, no FFmpeg header outside the media layer"
fi
exit "$status"
