#include "Features/Timeline/Media/ClipMediaPreviews.h"

#include "Core/Media/FreezeFrameDisplay.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Media/MediaPreviewKeys.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Timeline/FilmstripCache.h"
#include "Features/Timeline/Media/ClipFilmstripCropOverlay.h"
#include "Features/Timeline/Media/InteractionSoundsWaveform.h"
#include "Features/Timeline/Panel/TimelinePanelInputs.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/WaveformCache.h"

#include <algorithm>
#include <array>

namespace velotrine {

namespace {

bool isPictureFile(const QString& path) { return clipMediaKind(path) == MediaImportService::Kind::image; }

bool hasAudibleLevel(const std::vector<float>& samples)
{
    return !samples.empty()
        && *std::max_element(samples.begin(), samples.end()) > float(ClipMediaPreviews::kAudibleLevel);
}

} // namespace

bool showsFilmstrip(const TimelineClip& clip, const std::optional<QString>& mediaPath)
{
    return isMediaPictureKind(clip.kind) && mediaPath.has_value();
}

bool isStillImageClip(const TimelineClip& clip, const std::optional<QString>& mediaPath)
{
    if (clip.kind == ClipKind::image || clip.kind == ClipKind::freezeFrame)
        return true;
    return mediaPath && isPictureFile(*mediaPath);
}

FilmstripEnds ClipFilmstripFrames::ends(std::optional<TimelineFilmstripCropOverlay> cropOverlay) const
{
    auto shown
        = [](const End& end) { return end.mirrored ? FreezeFrameDisplay::mirroredHorizontally(end.image) : end.image; };
    return FilmstripEnds { shown(first), shown(last), std::move(cropOverlay) };
}

ClipMediaPreviews::ClipMediaPreviews(WaveformCache& waveforms, FilmstripCache& filmstrips, Inputs inputs)
    : m_waveforms(waveforms)
    , m_filmstrips(filmstrips)
    , m_inputs(std::move(inputs))
{
}

ClipMediaPreviews::ClipMediaPreviews(TimelinePanelModel& model)
    : ClipMediaPreviews(model.waveforms(), model.filmstrips(),
        [target = &model]() -> const TimelinePanelInputs& { return target->inputs(); })
{
}

int ClipMediaPreviews::waveformGeneration() const { return m_waveforms.generation(); }

const VelotrineProject* ClipMediaPreviews::project() const { return m_files.project(); }

QString ClipMediaPreviews::package() const { return m_files.packageURL().value_or(QString()); }

void ClipMediaPreviews::beginPass()
{
    const TimelinePanelInputs& inputs = m_inputs();
    m_files.setProject(inputs.project.get(), inputs.packageURL, inputs.projectRevision);
    m_files.beginPass();
}

std::pair<double, double> ClipMediaPreviews::sourceWindow(const TimelineClip& clip)
{
    return { std::max(clip.sourceIn.seconds, 0.0),
        std::max(std::max(0.05, clip.speed) * clip.duration.seconds, 0.001) };
}

std::optional<ClipFilmstripFrames> ClipMediaPreviews::filmstripFrames(const TimelineClip& clip)
{
    if (!showsFilmstrip(clip, m_files.mediaPath(clip)))
        return std::nullopt;
    const std::optional<QString> file = m_files.visualPath(clip);
    // A FIFO or a device would hold a loader for good.
    if (!file || !m_files.isRegularFile(*file))
        return std::nullopt;
    const bool freeze = clip.kind == ClipKind::freezeFrame;
    const bool still = clip.kind == ClipKind::image || isPictureFile(*file);

    double length = 0;
    if (freeze)
        length = 1.0 / 30.0;
    else if (clip.sourceOut)
        length = std::max(clip.sourceOut->seconds - clip.sourceIn.seconds, 0.001);
    else
        length = std::max(std::max(0.05, clip.speed) * clip.duration.seconds, 0.001);
    const double start = std::max(clip.sourceIn.seconds, 0.0);
    double end = start + length;
    if (clip.sourceOut)
        end = std::min(end, clip.sourceOut->seconds);
    if (clip.mediaID)
        if (const MediaReference* media = m_files.media(*clip.mediaID); media && media->duration)
            end = std::min(end, media->duration->seconds);
    const double tail = std::clamp(0.03 * length, 1.0 / 30.0, 0.12);
    const double lastTime = std::max(start, end - tail);
    const double firstTime = std::min(start + std::min(0.02 * length, 0.04), lastTime);

    const VelotrineProject* project = this->project();
    ClipFilmstripFrames out;
    if (still) {
        m_filmstrips.ensure(*file, { firstTime, firstTime }, true, kMaxPixel, package());
        const QString key = MediaPreviewKeys::stillKey(*file);
        const QImage image = m_filmstrips.image(key).value_or(QImage());
        const bool mirrored
            = !image.isNull() && !freeze && FreezeFrameDisplay::mirrorHorizontal(clip, clip.start.seconds, project);
        out.first = out.last = ClipFilmstripFrames::End { key, image, mirrored };
        return out;
    }
    const bool swapped = clip.isReversed && !freeze;
    const double leftTime = swapped ? lastTime : firstTime;
    const double rightTime = swapped ? firstTime : lastTime;
    m_filmstrips.ensure(*file, { leftTime, rightTime }, false, kMaxPixel, package());
    if (freeze) {
        const QString key = MediaPreviewKeys::frameKey(*file, clip.sourceIn.seconds);
        out.first = out.last = ClipFilmstripFrames::End { key, m_filmstrips.image(key).value_or(QImage()), false };
        return out;
    }
    const QString leftKey = MediaPreviewKeys::frameKey(*file, leftTime);
    const QString rightKey = MediaPreviewKeys::frameKey(*file, rightTime);
    out.first = ClipFilmstripFrames::End { leftKey, m_filmstrips.image(leftKey).value_or(QImage()),
        FreezeFrameDisplay::mirrorHorizontal(clip, clip.start.seconds, project) };
    out.last = ClipFilmstripFrames::End { rightKey, m_filmstrips.image(rightKey).value_or(QImage()),
        FreezeFrameDisplay::mirrorHorizontal(clip, clip.start.seconds + clip.duration.seconds, project) };
    return out;
}

std::optional<TimelineFilmstripCropOverlay> ClipMediaPreviews::filmstripCropOverlay(const TimelineClip& clip) const
{
    return ClipFilmstripCropOverlay::make(project(), clip);
}

std::optional<std::vector<float>> ClipMediaPreviews::waveformSamples(const TimelineClip& clip)
{
    if (clip.track == TrackKind::interactionSounds) {
        const VelotrineProject* project = this->project();
        if (!project)
            return std::nullopt;
        // Stored before painting; a paint only looks.
        const WaveformCache::CachedWaveform* stored
            = m_waveforms.waveform(InteractionSoundsWaveform::key(*project, clip));
        m_waveformPending = m_waveformPending || !stored;
        return stored ? std::optional<std::vector<float>>(stored->samples) : std::nullopt;
    }
    const std::optional<QString> file = m_files.mediaPath(clip);
    if (!file)
        return std::nullopt;
    const auto [sourceIn, sourceDuration] = sourceWindow(clip);
    return waveformSamples(*file, sourceIn, sourceDuration);
}

std::optional<std::vector<float>> ClipMediaPreviews::waveformSamples(
    const QString& path, double sourceIn, double sourceDuration)
{
    if (!m_files.isRegularFile(path))
        return std::nullopt;
    const QString key = MediaPreviewKeys::mediaWaveformKey(path, m_files.modificationSeconds(path));
    m_waveforms.ensureMediaWaveform(key, path, package(), WaveformCache::kTimelineBins);
    const WaveformCache::CachedWaveform* entry = m_waveforms.waveform(key);
    if (!entry) {
        m_waveformPending = true;
        return std::nullopt;
    }
    if (entry->samples.empty())
        return std::vector<float>();
    return WaveformCache::slice(*entry, sourceIn, sourceDuration);
}

std::optional<std::vector<float>> ClipMediaPreviews::embeddedWaveformSamples(const TimelineClip& clip)
{
    const std::optional<QString> media = m_files.mediaPath(clip);
    if (!showsFilmstrip(clip, media) || isAudioTrack(clip.track) || isStillImageClip(clip, media))
        return std::nullopt;
    const auto [sourceIn, sourceDuration] = sourceWindow(clip);
    for (const std::optional<QString>& file :
        { m_files.alignedExtractedAudioPath(clip), m_files.libraryExtractedAudioPath(clip) }) {
        if (!file)
            continue;
        if (std::optional<std::vector<float>> samples = waveformSamples(*file, sourceIn, sourceDuration);
            samples && hasAudibleLevel(*samples))
            return samples;
    }
    if (std::optional<std::vector<float>> own = waveformSamples(clip); own && hasAudibleLevel(*own))
        return own;
    return std::nullopt;
}

double ClipMediaPreviews::waveformAmplitude(
    const TimelineClip& clip, const TimelineDocument::ClipIndex* positions) const
{
    const VelotrineProject* project = this->project();
    if (project
        && (positions ? project->timeline.isClipHidden(clip, *positions) : project->timeline.isClipHidden(clip)))
        return 0;
    double amplitude = std::max(clip.volume, 0.0);
    if (clip.track == TrackKind::interactionSounds)
        amplitude *= project ? std::max(project->interactionSounds.volume, 0.0) : kAmplitudeWithoutProject;
    return std::min(amplitude, kMaxAmplitude);
}

QString ClipMediaPreviews::waveformRevision(const TimelineClip& clip) const
{
    // Both halves follow the clip and the project alone; only the generation moves between.
    if (m_revisionStamp != m_files.projectStamp()) {
        m_revisionParts.clear();
        m_revisionStamp = m_files.projectStamp();
    }
    const std::array<double, 6> fields { clip.start.seconds, clip.duration.seconds, clip.sourceIn.seconds, clip.speed,
        clip.volume, clip.isMuted ? 1.0 : 0.0 };
    auto found = m_revisionParts.constFind(clip.id);
    if (found == m_revisionParts.cend() || found->fields != fields) {
        const QChar colon(u':');
        RevisionParts parts;
        parts.head = uuidString(clip.id) + colon + MediaPreviewKeys::numberText(clip.start.seconds) + colon
            + MediaPreviewKeys::numberText(clip.duration.seconds) + colon
            + MediaPreviewKeys::numberText(clip.sourceIn.seconds) + colon + MediaPreviewKeys::numberText(clip.speed)
            + colon + MediaPreviewKeys::numberText(clip.volume) + colon + (clip.isMuted ? u'1' : u'0') + colon;
        if (clip.track == TrackKind::interactionSounds) {
            const VelotrineProject* project = this->project();
            parts.tail = colon + MediaPreviewKeys::numberText(project ? project->interactionSounds.volume : 0.0) + colon
                + QString::number(project ? project->interactions.events.size() : 0) + colon;
            if (project)
                parts.tail += InteractionSoundsWaveform::primaryScreenTiming(*project);
        }
        parts.fields = fields;
        found = m_revisionParts.insert(clip.id, parts);
    }
    return found->head + QString::number(m_waveforms.generation()) + found->tail;
}

void ClipMediaPreviews::storeInteractionWaveforms()
{
    const TimelinePanelInputs& inputs = m_inputs();
    if (!inputs.project)
        return;
    for (const TimelineClip& clip : inputs.project->timeline.clips)
        if (clip.track == TrackKind::interactionSounds)
            InteractionSoundsWaveform::ensure(m_waveforms, inputs.project.get(), clip);
}

void ClipMediaPreviews::requestAudioWaveform(const TimelineClip& clip, double sourceIn, double sourceDuration)
{
    if (const std::optional<QString> file = m_files.mediaPath(clip))
        waveformSamples(*file, sourceIn, sourceDuration);
}

void ClipMediaPreviews::requestInteractionWaveform(const TimelineClip& clip)
{
    InteractionSoundsWaveform::ensure(m_waveforms, m_inputs().project.get(), clip);
}

void ClipMediaPreviews::requestPictureEnds(const TimelineClip& clip)
{
    filmstripFrames(clip);
    embeddedWaveformSamples(clip);
}

} // namespace velotrine
