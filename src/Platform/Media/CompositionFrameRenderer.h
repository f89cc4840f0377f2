#pragma once

#include "Platform/Media/CompositionVideoReader.h"
#include "Platform/Media/UnderlayNote.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

namespace velotrine {

// One output frame of a composed movie: the composition time and the pictures of the
// composition's tracks there, by track id.
struct CompositionFrameRequest {
    std::int64_t frameIndex = 0; // from the first frame written
    double compositionSeconds = 0;
    QSize renderSize;
    std::vector<CompositionSourceFrame> sourceFrames;

    // The picture of a track, or null when the track shows none at this time.
    const CompositionSourceFrame* frame(int trackId) const
    {
        for (const CompositionSourceFrame& source : sourceFrames) {
            if (source.trackId == trackId)
                return &source;
        }
        return nullptr;
    }
};

// What draws the frames of a composed movie: the export compositor (adapted in
// Features/Export), or a plain pass-through for encode-only work. The media layer knows only
// this interface.
//
// Threads: render() is called from several worker threads at once, for different frames, in
// no particular order; implementations are thread-safe. It throws VelotrineError when a
// frame cannot be made, which ends the export with that error.
class CompositionFrameRenderer {
public:
    virtual ~CompositionFrameRenderer() = default;

    // The frame at the request's render size, Format_ARGB32_Premultiplied. A picture of
    // another size is scaled to fit by the encoder.
    virtual QImage render(const CompositionFrameRequest& request) = 0;

    // The note of a frame render() gave (UnderlayNote.h): what it holds beyond the underlay it
    // was drawn over, so the encoder's conversion converts only that. Null when the renderer
    // keeps none. Called on the thread holding the frame, before the frame is released.
    virtual std::shared_ptr<UnderlayNote> underlayNote(const QImage& frame)
    {
        Q_UNUSED(frame);
        return nullptr;
    }
};

// Draws the picture of one track as it is (or black when it has none): encode-only exports,
// plates and tests.
class SourcePassthroughRenderer final : public CompositionFrameRenderer {
public:
    explicit SourcePassthroughRenderer(int trackId)
        : m_trackId(trackId)
    {
    }

    QImage render(const CompositionFrameRequest& request) override
    {
        if (const CompositionSourceFrame* source = request.frame(m_trackId))
            return source->image;
        QImage black(request.renderSize, QImage::Format_ARGB32_Premultiplied);
        black.fill(Qt::black);
        return black;
    }

private:
    int m_trackId;
};

} // namespace velotrine
