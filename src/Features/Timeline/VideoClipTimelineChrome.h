#pragma once

#include "Features/Timeline/FilmstripEnds.h"
#include "Features/Timeline/TimelineFilmstripCropOverlay.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace velotrine {

// The inside of a video clip's block: a 3-high accent strip along the top, the end frames below
// it and, when the clip has sound, its waveform over them. Holds no state and loads nothing:
// the panel hands it the caches' pictures and levels. A value painted into a rectangle; it
// takes no part in hit testing.
struct VideoClipTimelineChrome {
    QImage first; // null: not loaded yet
    QImage last;
    std::optional<TimelineFilmstripCropOverlay> cropOverlay;
    std::vector<float> waveformSamples; // empty: no waveform
    double waveformAmplitude = 1;
    QString waveformRevision;
    QColor accent;
    bool dimmed = false; // the whole chrome faded to 0.72
    bool waveformMuted = false; // grey instead of white

    static constexpr double kStripHeight = 3;
    static constexpr int kMaxWaveformColumns = 960;

    // Where the ends lie for a block of `rect`.
    static QRectF endsRect(const QRectF& rect);
    // Where the waveform lies: 5 in from the top, 2 from the other edges.
    static QRectF waveformRect(const QRectF& rect);
    void paint(QPainter& painter, const QRectF& rect) const;
    // The accent strip's colour and the waveform's fill (grey when muted).
    static QColor stripColor(const QColor& accent);
    static QColor waveformFill(bool muted);

private:
    void paintLayers(QPainter& painter, const QRectF& rect) const;
};

} // namespace velotrine
