#pragma once

#include "Core/Media/Composition.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

namespace velotrine {

class PendingVideoPicture;
class VideoFrameDecoder;

// The picture of one composition track at one time.
struct CompositionSourceFrame {
    int trackId = 0;
    QImage image; // Format_ARGB32_Premultiplied, upright (the stream's display matrix applied)
    double sourceSeconds = 0; // the source time the segment maps the composition time to
    // The picture still to convert, in place of the image, from a reader that defers them.
    std::shared_ptr<PendingVideoPicture> pending = nullptr;
};

// Converts the pending pictures of the frames into their images, on the calling thread.
void convertPendingPictures(std::vector<CompositionSourceFrame>& frames);

// How a composition reader's decoders run: threads each (0: FFmpeg's choice), the pictures'
// memory each keeps for reuse (0: the decoder's default), and whether the conversion of each
// picture is left to whoever draws it (CompositionSourceFrame::pending). Frame threads cost a
// decoder a third more processor time and more, and a small source keeps up on one: tracks
// decode on one thread each while their pixels a second (VideoFrameDecoder::pixelRate) come
// to at most `oneThreadPixelRate` together, the reader's thread running them one after another.
struct CompositionVideoDecoding {
    int threads = 0;
    int keptPictures = 0;
    bool defersConversion = false;
    double oneThreadPixelRate = 0;
};

// Reads the pictures of a composition's video tracks at composition times, for the export and
// the preview: one decoder per track, which decodes forward and seeks only when a segment
// jumps or a time lies beyond its group of pictures (VideoFrameDecoder.h). Each track shows
// the frame on screen at the segment's source time (FrameSelection::atOrBefore); a track in
// an empty segment or past its end has no picture.
//
// Times should rise for the sequential path; a time that goes back only costs a seek. A file
// that cannot be opened or decoded leaves its track without pictures (the compositor draws
// what it has) and is reported once by failedTracks().
//
// Threads: one at a time. The images handed out are independent copies (implicitly shared);
// callers may keep them on other threads while the reader goes on.
class CompositionVideoReader {
public:
    // The composition is copied. `maximumSize` (empty: natural size) bounds every picture as
    // displayed, keeping its aspect.
    explicit CompositionVideoReader(
        const Composition& composition, QSize maximumSize = {}, CompositionVideoDecoding decoding = {});
    ~CompositionVideoReader();
    CompositionVideoReader(const CompositionVideoReader&) = delete;
    CompositionVideoReader& operator=(const CompositionVideoReader&) = delete;

    // Bounds the pictures of one track further, from its next picture on: within both this
    // size and `maximumSize`, keeping the aspect (empty: `maximumSize` alone). Unknown tracks
    // are ignored.
    void setTrackMaximumSize(int trackId, QSize size);

    // The pictures of every video track that shows one at `seconds`, in track order.
    std::vector<CompositionSourceFrame> framesAt(double seconds);
    // The composition times around the last framesAt between which every track shows what it
    // found: from the latest start of a frame shown (each frame's own start, by its time on the
    // decoder's stream mapped through its segment, or its segment's start) to the earliest
    // start of a next frame, segment or gap. Infinite on a side where nothing changes.
    double shownSince() const { return m_shownSince; }
    double shownUntil() const { return m_shownUntil; }

    // For tests and benchmarks: the threads asked of the decoder a track last opened (0 for
    // FFmpeg's choice, -1 for none).
    int decoderThreads(int trackId) const;

    // Tracks whose file could not be read, or ran out before its stated length.
    const std::vector<int>& failedTracks() const { return m_failedTracks; }
    // The first such failure as the error of an export that cannot go on without the
    // pictures: VelotrineError::exportFailed naming the file. Does nothing while none failed.
    void throwIfFailed() const;
    // Seeks and decoded frames of all decoders, for tests and benchmarks.
    int seekCount() const;
    qint64 decodedFrameCount() const;

private:
    struct TrackDecoder;
    void noteFailed(int trackId, const QString& path, const QString& reason);
    // What is left of the decoding's oneThreadPixelRate beside the decoders on one thread.
    double oneThreadPixelRateLeft() const;

    Composition m_composition;
    QSize m_maximumSize;
    CompositionVideoDecoding m_decoding;
    std::vector<std::unique_ptr<TrackDecoder>> m_decoders;
    std::vector<int> m_failedTracks;
    QString m_firstFailure; // the message of the first failure
    double m_shownSince = 0;
    double m_shownUntil = 0;
    int m_retiredSeeks = 0;
    qint64 m_retiredDecodes = 0;
};

} // namespace velotrine
