#pragma once

#include "Core/Models/TimelineDocument.h"
#include "Core/Utilities/LruCache.h"
#include "Features/Timeline/Media/FlatBlockPicture.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velotrine {

class ClipMediaPreviews;
struct ClipBlockLayout;
struct TimelineClip;

// A full clip block's second layer: the waveform of a sound clip, else the end frames of a
// picture clip with the sound along them; nothing while the clip is live-dragged or its media
// has not arrived. It keeps to the block's rectangle by itself. Drawn pictures are kept ready at
// their device size (end-frame tiles by frame key, size and crop; waveform strips by identity,
// size and colour), so a paint scales no frame; each block's pieces, with its body and label
// where the chrome draws those too, are kept flattened into one picture, so an unchanged block is
// one copy. The drawn pictures go when the project closes. Main thread.
class ClipMediaChrome {
public:
    explicit ClipMediaChrome(std::shared_ptr<ClipMediaPreviews> previews);

    // Before a paint of the lanes: starts the previews' pass, empties the drawn pictures
    // after the project closed or changed.
    void beginPaint();
    // Into `block`'s visual rectangle (row coordinates); `positions` is the clip index's.
    void paint(QPainter& painter, const TimelineClip& clip, const ClipBlockLayout& block,
        const TimelineDocument::ClipIndex* positions);
    // The block's body, media and label, as ClipBlockPainter::paintLowerLayers draws them, kept
    // flattened with the media.
    void paintLowerLayers(QPainter& painter, const TimelineClip& clip, const ClipBlockLayout& block,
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

    // More blocks than this, or more bytes of flattened blocks, and the kept blocks start over.
    static constexpr int kMostKeptBlocks = 4096;
    static constexpr std::size_t kFlatBytes = 64u << 20;
    // Wider blocks are not flattened: their pieces are copied under a clip.
    static constexpr int kWidestFlatBlock = 2048;

private:
    // What a block's pictures were drawn from, and where they went in its rectangle: while
    // nothing of it moves, a paint stamps them again without looking anything up.
    struct KeptBlock {
        struct Inputs {
            std::uint64_t projectStamp = 0;
            std::uint64_t filesEpoch = 0;
            int waveformGeneration = 0;
            QSizeF size;
            double ratio = 1;
            QRgba64 fill {};
            bool selected = false;
            bool silent = false;
            bool audio = false;
            std::array<double, 8> clip {};
            std::optional<QUuid> mediaID;
            int kind = 0;
            int track = 0;
            std::int64_t layer = 0;
            // With the body and the label: their shape and text.
            bool withBlock = false;
            std::array<double, 5> body {};
            QString label;
            bool operator==(const Inputs&) const = default;
        };
        struct Piece {
            QPointF offset;
            QImage image;
        };
        Inputs inputs;
        std::optional<std::pair<QRectF, QColor>> strip;
        std::vector<Piece> pieces;
        // The block as last drawn, flattened.
        FlatBlockPicture flat;
        bool drawsNothing() const { return !inputs.withBlock && pieces.empty() && !strip; }
    };
    // The kept strip and pieces at `origin`, the painter clipped to the block.
    static void stampPieces(QPainter& painter, const KeptBlock& kept, QPointF origin);
    void keepBlock(const QUuid& id, KeptBlock block);
    void forgetBlock(const QUuid& id);
    void forgetBlocks();
    KeptBlock::Inputs keptInputs(
        const TimelineClip& clip, const ClipBlockLayout& block, const QRectF& rect, double ratio, bool withBlock) const;
    void paintKept(QPainter& painter, const TimelineClip& clip, const ClipBlockLayout& block,
        const TimelineDocument::ClipIndex* positions, bool withBlock);
    void paintFresh(QPainter& painter, const TimelineClip& clip, const ClipBlockLayout& block,
        const TimelineDocument::ClipIndex* positions, const QRectF& rect);

    template <typename Draw>
    void drawKept(
        QPainter& painter, LruCache<QString, QImage>& cache, const QString& key, const QRectF& rect, Draw&& draw);

    std::shared_ptr<ClipMediaPreviews> m_previewsOwner;
    ClipMediaPreviews& m_previews;
    LruCache<QString, QImage> m_tiles;
    LruCache<QString, QImage> m_strips;
    std::optional<QUuid> m_projectID;
    Counts m_counts;
    QHash<QUuid, KeptBlock> m_kept;
    std::size_t m_flatBytes = 0;
    // The block being drawn afresh, and whether what it drew may be kept.
    KeptBlock* m_recording = nullptr;
    QPointF m_recordingOrigin;
    bool m_recordable = false;
};

} // namespace velotrine
