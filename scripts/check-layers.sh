#!/usr/bin/env bash
# Fails on an include that goes up the layers (Core <- Platform, Services and AI <- Render <-
# App's design system <- App and Features), on an include above the editor's floor or a new
# include cycle between feature folders, on an include of the renderer's inside from above it,
# and on an FFmpeg header that leaks out of the media layer: only the FFmpeg wrapper headers of
# Platform/Media include FFmpeg, and only Platform's own files (and its tests) include those.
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

# The application's two floors. Below the features: the design system, the service interfaces,
# AppState, and every file of src/App that one of them or a feature includes (with its .cpp).
# Above the features, the roof: the rest of src/App (the entry, the composition root that makes
# the running program's services, the windows and the menus). No file of the lower floor includes
# a feature; the two named below still do, through the recording controller's types.
floor_exceptions=" src/App/Services/RecordingSession.h src/App/Services/RecordingSession.cpp "
app_includes() {
  sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"(App\/[^"]+)".*/src\/\1/p' "$@" 2>/dev/null | sort -u
}
floor="$( (find src/App/DesignSystem src/App/Services -name '*.h' -o -name '*.cpp'
  ls src/App/AppState*.h src/App/AppState*.cpp 2>/dev/null
  grep -rhoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"App/[^"]+"' src/Features \
    | sed -E 's/.*"(App\/[^"]+)".*/src\/\1/') | sort -u)"
while :; do
  grown="$( (echo "$floor"
    app_includes $floor
    for file in $floor; do
      [ -f "${file%.h}.cpp" ] && echo "${file%.h}.cpp"
    done) | sort -u)"
  [ "$grown" = "$floor" ] && break
  floor="$grown"
done
for file in $floor; do
  [ -f "$file" ] || continue
  case "$floor_exceptions" in *" $file "*) continue ;; esac
  while IFS=: read -r line text; do
    report "$file:$line: the floor below the features includes a feature: $text"
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"Features/' "$file" || true)
done

# The floors among the features include no feature folder but their own: the editor's (the
# session's clock, playback hub, ticker and scrub overlay, below every panel) and the shared
# media previews (the media items' previews, tiles, preview panel and waveform drawing, and the
# project cover, below the media bin, the library, the timeline and the export).
for feature_floor in EditorSession MediaPreviews; do
  while IFS=: read -r file line text; do
    case "$text" in
      *"\"Features/$feature_floor/"*) ;;
      *) report "$file:$line: the feature floor Features/$feature_floor includes a feature above it: $text" ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"Features/' "src/Features/$feature_floor" --include='*.h' --include='*.cpp' 2>/dev/null || true)
done

# The timeline takes the editor's floor from Features/EditorSession; of the editor's panels it
# includes only these, until they move down too.
timeline_editor_headers=" Features/Editor/Actions/EditorActionCatalog.h Features/Editor/Actions/EditorWindowActions.h Features/Editor/Motion/KeyframeBulkList.h Features/Editor/Motion/MotionEasingEditor.h Features/Editor/Shell/EditorSession.h "
while IFS=: read -r file line text; do
  target="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")"
  case "$timeline_editor_headers" in
    *" $target "*) ;;
    *) report "$file:$line: the timeline includes an editor panel (the session's floor is Features/EditorSession): $text" ;;
  esac
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"Features/Editor/' src/Features/Timeline --include='*.h' --include='*.cpp' 2>/dev/null || true)

# No include cycle between feature folders. The edges of the cycles that remain are listed, so
# that none grows and a new one fails; each goes once its cycle is opened.
known_cycle_edges=" Editor>Timeline Timeline>Editor "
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
  echo "check-layers: no upward include, Core's folders in order, the design system and AppState below the features, the feature floors below the panels, no new include cycle between feature folders, only the renderer's public headers above it, no FFmpeg header outside the media layer"
fi
exit "$status"
