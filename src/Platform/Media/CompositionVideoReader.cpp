#include "Platform/Media/CompositionVideoReader.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcCompositionVideo, "com.quillhaven.Velotrine.Media.CompositionVideo")

namespace velotrine {

struct CompositionVideoReader::TrackDecoder {
    const CompositionTrack* track = nullptr;
    // The decoder of the file the track showed last; a track that changes file (rare: a
    // track is cut from one file) opens the next one.
    QString path;
    int streamIndex = -1;
    std::unique_ptr<VideoFrameDecoder> decoder;
    bool failed = false;
    QSize maximumSize; // the reader's, narrowed by the track's own
};

namespace {

// Within both bounds; an empty one bounds nothing.
QSize narrowed(QSize bound, QSize further)
{
    if (bound.isEmpty())
        return further;
    if (further.isEmpty())
        return bound;
    return bound.boundedTo(further);
}

constexpr double kForever = std::numeric_limits<double>::infinity();

struct ShownSpan {
    double since = -kForever;
    double until = kForever;
};

// The segment, gap or time beyond the track's ends that holds `seconds`.
ShownSpan segmentSpan(const CompositionTrack& track, double seconds)
{
    const double tick = seconds * double(kCompositionTimescale);
    const std::vector<CompositionTicks>& starts = track.segmentStarts();
    if (starts.empty() || tick >= double(track.end()))
        return { starts.empty() ? -kForever : double(track.end()) / kCompositionTimescale, kForever };
    if (tick < 0)
        return { -kForever, 0 };
    const auto after = std::upper_bound(
        starts.begin(), starts.end(), tick, [](double t, CompositionTicks s) { return t < double(s); });
    const std::size_t index = std::size_t(after - starts.begin()) - 1;
    const CompositionTicks start = starts[index];
    return { double(start) / kCompositionTimescale,
        double(start + track.segments()[index].targetDuration) / kCompositionTimescale };
}

// When the frame at source time `frameSeconds` (followed by one at `nextSeconds`) is on screen
// within the segment that shows it at `seconds`: the source times mapped back through the
// segment, with the decoder's tolerance.
ShownSpan frameSpan(const CompositionTrack& track, const CompositionSegment& segment, double seconds,
    double frameSeconds, std::optional<double> nextSeconds)
{
    ShownSpan span = segmentSpan(track, seconds);
    if (segment.source.duration <= 0 || segment.targetDuration <= 0)
        return span;
    const double segmentStart = span.since;
    const auto composed = [&](double source) {
        return segmentStart
            + (source - double(segment.source.start) / kCompositionTimescale) * double(segment.targetDuration)
            / double(segment.source.duration);
    };
    // Before a stream's first frame the first one shows already.
    span.since = std::min(std::max(span.since, composed(frameSeconds - VideoFrameDecoder::kTimeTolerance)), seconds);
    if (nextSeconds)
        span.until
            = std::max(std::min(span.until, composed(*nextSeconds - VideoFrameDecoder::kTimeTolerance)), seconds);
    return span;
}

} // namespace

CompositionVideoReader::CompositionVideoReader(
    const Composition& composition, QSize maximumSize, CompositionVideoDecoding decoding)
    : m_composition(composition)
    , m_maximumSize(maximumSize)
    , m_decoding(decoding)
{
    for (const CompositionTrack* track : m_composition.tracks(CompositionMediaType::video)) {
        auto decoder = std::make_unique<TrackDecoder>();
        decoder->track = track;
        decoder->maximumSize = maximumSize;
        m_decoders.push_back(std::move(decoder));
    }
}

CompositionVideoReader::~CompositionVideoReader() = default;

int CompositionVideoReader::decoderThreads(int trackId) const
{
    for (const auto& state : m_decoders)
        if (state->track->trackId() == trackId)
            return state->decoder ? state->decoder->threadCount() : -1;
    return -1;
}

double CompositionVideoReader::oneThreadPixelRateLeft() const
{
    double left = m_decoding.oneThreadPixelRate;
    for (const auto& state : m_decoders)
        if (state->decoder && state->decoder->threadCount() == 1)
            left -= state->decoder->pixelRate();
    return std::max(left, 0.0);
}

void CompositionVideoReader::noteFailed(int trackId, const QString& path, const QString& reason)
{
    if (std::find(m_failedTracks.begin(), m_failedTracks.end(), trackId) == m_failedTracks.end())
        m_failedTracks.push_back(trackId);
    if (m_firstFailure.isEmpty())
        m_firstFailure
            = QStringLiteral("Could not read the video \u201C%1\u201D: %2").arg(QFileInfo(path).fileName(), reason);
}

void CompositionVideoReader::throwIfFailed() const
{
    if (!m_firstFailure.isEmpty())
        throw VelotrineError::exportFailed(m_firstFailure);
}

void CompositionVideoReader::setTrackMaximumSize(int trackId, QSize size)
{
    for (auto& state : m_decoders) {
        if (state->track->trackId() != trackId)
            continue;
        state->maximumSize = narrowed(m_maximumSize, size);
        if (state->decoder)
            state->decoder->setMaximumSize(state->maximumSize);
    }
}

std::vector<CompositionSourceFrame> CompositionVideoReader::framesAt(double seconds)
{
    std::vector<CompositionSourceFrame> frames;
    frames.reserve(m_decoders.size());
    m_shownSince = -kForever;
    m_shownUntil = kForever;
    const auto note = [&](ShownSpan span) {
        m_shownSince = std::max(m_shownSince, span.since);
        m_shownUntil = std::min(m_shownUntil, span.until);
    };
    for (auto& state : m_decoders) {
        const CompositionTrack& track = *state->track;
        const auto position = track.sourcePositionAt(seconds);
        if (!position) {
            note(segmentSpan(track, seconds));
            continue;
        }
        const CompositionSegment& segment = *position->segment;
        if (!state->decoder || state->path != segment.filePath || state->streamIndex != segment.streamIndex) {
            if (state->decoder) {
                m_retiredSeeks += state->decoder->seekCount();
                m_retiredDecodes += state->decoder->decodedFrameCount();
            }
            state->decoder.reset();
            state->path = segment.filePath;
            state->streamIndex = segment.streamIndex;
            state->failed = false;
            try {
                state->decoder = std::make_unique<VideoFrameDecoder>(
                    segment.filePath, segment.streamIndex, m_decoding.threads, oneThreadPixelRateLeft());
                state->decoder->setMaximumSize(state->maximumSize);
                if (m_decoding.keptPictures > 0)
                    state->decoder->setKeptPictures(m_decoding.keptPictures);
                state->decoder->setDefersConversion(m_decoding.defersConversion);
            } catch (const VelotrineError& error) {
                qCWarning(lcCompositionVideo)
                    << "Track" << state->track->trackId() << "shows nothing:" << error.errorDescription();
                state->failed = true;
                noteFailed(state->track->trackId(), segment.filePath, error.errorDescription());
            }
        }
        if (state->failed || !state->decoder) {
            note(segmentSpan(track, seconds));
            continue;
        }
        try {
            if (auto decoded = state->decoder->frameAt(position->sourceSeconds, FrameSelection::atOrBefore)) {
                note(frameSpan(track, segment, seconds, decoded->seconds, decoded->nextSeconds));
                frames.push_back({ state->track->trackId(), std::move(decoded->image), position->sourceSeconds,
                    std::move(decoded->pending) });
            } else {
                note(segmentSpan(track, seconds));
            }
            if (state->decoder->endedEarly()) {
                qCWarning(lcCompositionVideo)
                    << "Track" << state->track->trackId() << "ends early:" << segment.filePath;
                state->failed = true;
                noteFailed(state->track->trackId(), segment.filePath, QStringLiteral("the file ends early"));
            }
        } catch (const VelotrineError& error) {
            qCWarning(lcCompositionVideo)
                << "Track" << state->track->trackId() << "has no more pictures:" << error.errorDescription();
            note(segmentSpan(track, seconds));
            state->failed = true;
            noteFailed(state->track->trackId(), segment.filePath, error.errorDescription());
        }
    }
    return frames;
}

void convertPendingPictures(std::vector<CompositionSourceFrame>& frames)
{
    for (CompositionSourceFrame& frame : frames) {
        if (frame.pending) {
            frame.image = frame.pending->picture();
            frame.pending.reset();
        }
    }
}

int CompositionVideoReader::seekCount() const
{
    int count = m_retiredSeeks;
    for (const auto& state : m_decoders)
        count += state->decoder ? state->decoder->seekCount() : 0;
    return count;
}

qint64 CompositionVideoReader::decodedFrameCount() const
{
    qint64 count = m_retiredDecodes;
    for (const auto& state : m_decoders)
        count += state->decoder ? state->decoder->decodedFrameCount() : 0;
    return count;
}

} // namespace velotrine
