#include "Core/Media/Composition.h"

#include <algorithm>

namespace velotrine {

namespace {

// numerator / denominator rounded half up, for non-negative operands.
CompositionTicks roundedQuotient(CompositionTicks numerator, CompositionTicks denominator)
{
    return (numerator + denominator / 2) / denominator;
}

} // namespace

CompositionTrack::CompositionTrack(int trackId, CompositionMediaType mediaType)
    : m_trackId(trackId)
    , m_mediaType(mediaType)
{
}

CompositionTicks CompositionTrack::end() const
{
    return m_segments.empty() ? 0 : m_starts.back() + m_segments.back().targetDuration;
}

void CompositionTrack::rebuildStarts(std::size_t from)
{
    m_starts.resize(m_segments.size());
    for (std::size_t index = from; index < m_segments.size(); ++index)
        m_starts[index] = index == 0 ? 0 : m_starts[index - 1] + m_segments[index - 1].targetDuration;
}

void CompositionTrack::insertSegment(std::size_t index, CompositionSegment segment)
{
    m_segments.insert(m_segments.begin() + std::ptrdiff_t(index), std::move(segment));
    rebuildStarts(index);
}

std::size_t CompositionTrack::splitAt(CompositionTicks time)
{
    if (time <= 0)
        return 0;
    const std::optional<std::size_t> found = segmentIndexAt(time);
    if (!found)
        return m_segments.size();
    const std::size_t index = *found;
    const CompositionTicks offset = time - m_starts[index];
    if (offset == 0)
        return index;

    CompositionSegment& first = m_segments[index];
    CompositionSegment second = first;
    const CompositionTicks target = first.targetDuration;
    first.targetDuration = offset;
    second.targetDuration = target - offset;
    if (!first.isEmpty()) {
        const CompositionTicks sourcePart = roundedQuotient(offset * first.source.duration, target);
        second.source = { first.source.start + sourcePart, first.source.duration - sourcePart };
        first.source.duration = sourcePart;
    }
    insertSegment(index + 1, std::move(second));
    return index + 1;
}

void CompositionTrack::insertTimeRange(
    const QString& filePath, int streamIndex, CompositionTimeRange source, CompositionTicks at, bool keepsPitch)
{
    if (source.duration <= 0)
        return;
    at = std::max<CompositionTicks>(at, 0);
    const CompositionTicks trackEnd = end();
    if (at > trackEnd)
        insertSegment(m_segments.size(), CompositionSegment { {}, -1, {}, at - trackEnd });
    const std::size_t index = splitAt(at);
    insertSegment(index, CompositionSegment { filePath, streamIndex, source, source.duration, keepsPitch });
}

void CompositionTrack::insertEmptyTimeRange(CompositionTimeRange range)
{
    if (range.duration <= 0)
        return;
    const CompositionTicks at = std::max<CompositionTicks>(range.start, 0);
    const CompositionTicks trackEnd = end();
    if (at > trackEnd)
        insertSegment(m_segments.size(), CompositionSegment { {}, -1, {}, at - trackEnd });
    const std::size_t index = splitAt(at);
    insertSegment(index, CompositionSegment { {}, -1, {}, range.duration });
}

void CompositionTrack::scaleTimeRange(CompositionTimeRange range, CompositionTicks duration)
{
    const CompositionTicks start = std::max<CompositionTicks>(range.start, 0);
    const CompositionTicks stop = std::min(range.end(), end());
    if (stop <= start)
        return;
    duration = std::max<CompositionTicks>(duration, 0);
    const std::size_t first = splitAt(start);
    const std::size_t last = splitAt(stop);
    const CompositionTicks oldLength = stop - start;
    // Boundaries are scaled from the range start, so rounding never accumulates.
    for (std::size_t index = first; index < last; ++index) {
        const CompositionTicks from = m_starts[index] - start;
        const CompositionTicks to = from + m_segments[index].targetDuration;
        m_segments[index].targetDuration
            = roundedQuotient(to * duration, oldLength) - roundedQuotient(from * duration, oldLength);
    }
    const auto begin = m_segments.begin() + std::ptrdiff_t(first);
    const auto finish = m_segments.begin() + std::ptrdiff_t(last);
    m_segments.erase(
        std::remove_if(begin, finish, [](const CompositionSegment& s) { return s.targetDuration <= 0; }), finish);
    rebuildStarts(first);
}

std::optional<std::size_t> CompositionTrack::segmentIndexAt(CompositionTicks time) const
{
    if (time < 0 || time >= end())
        return std::nullopt;
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), time);
    return std::size_t(after - m_starts.begin()) - 1;
}

std::optional<CompositionTrack::SourcePosition> CompositionTrack::sourcePositionAt(double seconds) const
{
    const double tick = seconds * double(kCompositionTimescale);
    if (!(tick >= 0) || tick >= double(end()))
        return std::nullopt;
    const auto after = std::upper_bound(
        m_starts.begin(), m_starts.end(), tick, [](double t, CompositionTicks s) { return t < double(s); });
    const std::size_t index = std::size_t(after - m_starts.begin()) - 1;
    const CompositionSegment& segment = m_segments[index];
    if (segment.isEmpty())
        return std::nullopt;
    const double offset
        = (tick - double(m_starts[index])) * double(segment.source.duration) / double(segment.targetDuration);
    return SourcePosition { &segment, (double(segment.source.start) + offset) / double(kCompositionTimescale) };
}

bool CompositionTrack::operator==(const CompositionTrack& other) const
{
    return m_trackId == other.m_trackId && m_mediaType == other.m_mediaType && m_segments == other.m_segments
        && m_preferredTransform == other.m_preferredTransform;
}

CompositionTrack& Composition::addTrack(CompositionMediaType mediaType)
{
    return m_tracks.emplace_back(int(m_tracks.size()) + 1, mediaType);
}

CompositionTrack* Composition::track(int trackId)
{
    return trackId >= 1 && std::size_t(trackId) <= m_tracks.size() ? &m_tracks[std::size_t(trackId) - 1] : nullptr;
}

const CompositionTrack* Composition::track(int trackId) const
{
    return trackId >= 1 && std::size_t(trackId) <= m_tracks.size() ? &m_tracks[std::size_t(trackId) - 1] : nullptr;
}

std::vector<const CompositionTrack*> Composition::tracks(CompositionMediaType mediaType) const
{
    std::vector<const CompositionTrack*> result;
    for (const CompositionTrack& track : m_tracks) {
        if (track.mediaType() == mediaType)
            result.push_back(&track);
    }
    return result;
}

CompositionTicks Composition::duration() const
{
    CompositionTicks longest = 0;
    for (const CompositionTrack& track : m_tracks)
        longest = std::max(longest, track.end());
    return longest;
}

} // namespace velotrine
