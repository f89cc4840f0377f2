#pragma once

#include "Core/Models/ClipLook.h"
#include "Core/Models/TextClipStyle.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace velotrine {

struct TimelineClip;

// The ready-made styles the effects library offers: text styles, caption styles and colour
// looks. Never stored: a project keeps only what was copied into its clips. The tables are
// built once on first use (thread-safe) and immutable afterwards; any thread may read them.
namespace EffectPresets {

struct TextPreset {
    QString id; // unique within the table
    QString title;
    QString subtitle;
    QStringList swatch; // two colour strings drawn on the tile
    TextClipStyle style;
    std::optional<double> width; // box width, fraction of the canvas width
    std::optional<double> height; // box height, fraction of the canvas height
    TextClipStyle::CanvasAnchor anchor = TextClipStyle::CanvasAnchor::center;
    QString previewSample;
    bool operator==(const TextPreset&) const = default;
};

struct CaptionPreset {
    QString id;
    QString title;
    QString subtitle;
    QStringList swatch; // two or three colour strings
    TextClipStyle style;
    QString previewSample; // a sample sentence
    std::optional<double> width; // caption box width, fraction of the canvas width
    std::optional<double> height; // no caption preset sets it
    TextClipStyle::CanvasAnchor anchor = TextClipStyle::CanvasAnchor::bottom;

    // The caption box width (fraction of the canvas width) that suits a style's word
    // packing: 0.34 / 0.48 / 0.52 for 1 / 2 / 3 words, 0.34 + 0.08 per word from 4 (at most
    // 0.92); without a word limit 0.9 on a plate more opaque than 0.45, else 0.68 for one
    // line and 0.82 otherwise. Also used for captions without a preset.
    static double inferredLayoutWidth(const TextClipStyle& style);
    // `width`, or the width inferred from `style`.
    double effectiveWidth() const;
    // "1 word", "3 words", "1 line", "2 lines", "Auto lines" or "N lines".
    QString packingLabel() const;
    // The part of previewSample drawn on the thumbnail (the first one or three words for
    // one- and three-word packing).
    QString thumbSample() const;

    bool operator==(const CaptionPreset&) const = default;
};

struct VideoPreset {
    QString id;
    QString title;
    QString subtitle;
    QStringList swatch; // two colour strings
    ClipLook look;
    bool operator==(const VideoPreset&) const = default;
};

const QList<TextPreset>& text(); // 35, in the library's order
const QList<CaptionPreset>& captions(); // 14
const QList<VideoPreset>& video(); // 17

// The caption clips that result from applying `preset`: to the selected clips, or to every
// top-level caption when `applyAll` is set or nothing in `clips` is selected; ordered by
// start, restyled (keeping the typeface, size, weight and padding of the earliest) and
// re-flowed into the preset's box at the earliest target's position. Empty when there is
// nothing to restyle. Reads its arguments only; the caller wraps the result in a command.
QList<TimelineClip> captionClipsApplying(const CaptionPreset& preset, const QList<TimelineClip>& clips,
    const QSet<QUuid>& selectedIDs, bool applyAll, double canvasWidth, double canvasHeight);

} // namespace EffectPresets

size_t qHash(const EffectPresets::TextPreset& preset, size_t seed = 0);
size_t qHash(const EffectPresets::CaptionPreset& preset, size_t seed = 0);
size_t qHash(const EffectPresets::VideoPreset& preset, size_t seed = 0);

} // namespace velotrine
