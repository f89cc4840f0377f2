#include "Features/Timeline/Media/InteractionSoundsWaveform.h"

#include "Core/Media/MediaPreviewKeys.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineTimeMapper.h"
#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Timeline/WaveformCache.h"

#include <algorithm>
#include <cmath>

namespace velotrine::InteractionSoundsWaveform {

namespace {

} // namespace

QString primaryScreenTiming(const VelotrineProject& project)
{
    QString out;
    bool first = true;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (!clip.isPrimaryMainPicture())
            continue;
        if (!std::exchange(first, false))
            out += QLatin1Char('|');
        out += MediaPreviewKeys::numberText(clip.start.seconds) + QLatin1Char(':')
            + MediaPreviewKeys::numberText(clip.duration.seconds) + QLatin1Char(':')
            + MediaPreviewKeys::numberText(clip.sourceIn.seconds) + QLatin1Char(':')
            + MediaPreviewKeys::numberText(clip.speed);
    }
    return out;
}

namespace {

std::optional<double> interactionSpikeHeight(InteractionEventKind kind, const InteractionSoundSettings& sounds)
{
    switch (kind) {
    case InteractionEventKind::click:
    case InteractionEventKind::doubleClick:
    case InteractionEventKind::dragStart:
    case InteractionEventKind::dragEnd:
        return sounds.clicksEnabled ? std::optional<double>(kClickHeight) : std::nullopt;
    case InteractionEventKind::keyActivity:
        return sounds.typingEnabled ? std::optional<double>(kKeyHeight) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

double span(const TimelineClip& clip) { return std::max(clip.duration.seconds, kMinimumSpanSeconds); }

QString key(const VelotrineProject& project, const TimelineClip& clip)
{
    const InteractionSoundSettings& sounds = project.interactionSounds;
    const QChar colon(u':');
    return QStringLiteral("clicks:") + uuidString(clip.id) + colon + MediaPreviewKeys::numberText(clip.start.seconds)
        + colon + MediaPreviewKeys::numberText(clip.duration.seconds) + colon
        + QString::number(project.interactions.events.size()) + colon + primaryScreenTiming(project) + colon
        + (sounds.clicksEnabled ? QLatin1String("true") : QLatin1String("false")) + colon
        + (sounds.typingEnabled ? QLatin1String("true") : QLatin1String("false")) + colon + enumName(sounds.clickStyle)
        + colon + enumName(sounds.typingStyle);
}

std::vector<float> bins(const VelotrineProject& project, const TimelineClip& clip)
{
    std::vector<float> out(std::size_t(kBins), 0.0f);
    const double spanSeconds = span(clip);
    const TimelineTimeMapper::MainSpine spine(project.timeline.clips);
    for (const InteractionEvent& event : project.interactions.events) {
        const std::optional<double> height = interactionSpikeHeight(event.kind, project.interactionSounds);
        if (!height)
            continue;
        double time = event.time.seconds;
        if (!spine.isEmpty()) {
            const std::optional<double> mapped = spine.timelineTime(time);
            if (!mapped)
                continue; // cut out of the edit
            time = *mapped;
        }
        const double f = (time - clip.start.seconds) / spanSeconds;
        if (!(f >= -0.001 && f <= 1.001))
            continue;
        const int n = int(std::floor(std::clamp(f, 0.0, 1.0) * kBins));
        const int spike = std::min(n, kBins - 1);
        auto raise = [&](int bin, double value) {
            float& slot = out[std::size_t(bin)];
            slot = std::max(slot, float(value));
        };
        raise(spike, *height);
        if (n > 0)
            raise(spike - 1, kNeighbourShare * *height);
        if (n <= kBins - 2)
            raise(spike + 1, kNeighbourShare * *height);
    }
    return out;
}

std::optional<QString> ensure(WaveformCache& cache, const VelotrineProject* project, const TimelineClip& clip)
{
    if (!project)
        return std::nullopt;
    QString k = key(*project, clip);
    if (!cache.waveform(k))
        cache.storeOwnWaveform(k, WaveformCache::CachedWaveform { bins(*project, clip), span(clip) });
    return k;
}

} // namespace velotrine::InteractionSoundsWaveform
