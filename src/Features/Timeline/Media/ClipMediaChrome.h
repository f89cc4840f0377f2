#pragma once

#include "Core/Models/TimelineDocument.h"
#include "Core/Utilities/LruCache.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class QPainter;

namespace velotrine {

class ClipMediaPreviews;
struct ClipBlockLayout;
struct TimelineClip;

// A full clip block's second layer: the waveform of a sound clip, else the end frames of a
// picture clip with the sound along them; nothing while the clip is live-dragged or its media
// has not arrived. Drawn pictures are kept ready at their device size (end-frame tiles by frame
// key, size and crop; waveform strips by identity, size and colour), so a paint scales no
// frame. The drawn pictures go when the project closes. Main thread.
class ClipMediaChrome {
public:
    explicit ClipMediaChrome(std::shared_ptr<ClipMediaPreviews> previews);

    // Before a paint of the lanes: starts the previews' pass, empties the drawn pictures
    // after the project closed or changed.
    void beginPaint();
    // Into `block`'s visual rectangle (row coordinates); `positions` is the clip index's.
    void paint(QPainter& painter, const TimelineClip& clip, const ClipBlockLayout& block,
        const TimelineDocument::ClipIndex* positions);
    void clear();

    struct Counts {
        qint64 hits = 0;
        qint64 misses = 0;
    };
    Counts drawnImageCounts() const { return m_counts; }

    static constexpr std::size_t kTileBytes = 24u << 20;
    static constexpr std::size_t kStripBytes = 48u << 20;
    // Wider strips are drawn each paint rather than kept.
    static constexpr int kWidestKeptStrip = 8192;

private:
    template <typename Draw>
    void drawKept(
        QPainter& painter, LruCache<QString, QImage>& cache, const QString& key, const QRectF& rect, Draw&& draw);

    std::shared_ptr<ClipMediaPreviews> m_previewsOwner;
    ClipMediaPreviews& m_previews;
    LruCache<QString, QImage> m_tiles;
    LruCache<QString, QImage> m_strips;
    std::optional<QUuid> m_projectID;
    Counts m_counts;
};

} // namespace velotrine
