#include "Services/Transcription/TimelineSpeechMix.h"

#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Timeline/TimelineTimeMapper.h"
#include "Core/Utilities/ConcurrentRun.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/CompositionAudioReader.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/MonoResampler.h"
#include "Platform/Media/ProxyGenerator.h"
#include "Platform/Media/WavAudioWriter.h"
#include "Services/Transcription/TranscriptSources.h"
#include "Services/Transcription/TranscriptionAudio.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace velotrine::TimelineSpeechMix {

namespace {

using TimelineCompositionBuilder::AudioLane;

constexpr qsizetype kReadFrames = 8192;

QList<TimelineClip> clipsOn(const VelotrineProject& project, TrackKind track)
{
    QList<TimelineClip> clips;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (clip.track == track)
            clips.append(clip);
    }
    return clips;
}

void append(std::vector<AudioMixInputParameters>& into, std::vector<AudioMixInputParameters> added)
{
    for (AudioMixInputParameters& parameters : added)
        into.push_back(std::move(parameters));
}

bool hasAudio(const std::optional<QString>& path) { return path && ProxyGenerator::assetHasAudio(*path); }

// The sound that belongs to the picture: the system audio, the recording's own sound or its
// edit proxy's, in that order, each only when it holds sound; else whichever file exists.
std::optional<QString> pictureAudio(const VelotrineProject& project, const QString& packageURL)
{
    const auto system = TranscriptSources::existingFile(packageURL, QStringLiteral("Audio/system.m4a"));
    if (hasAudio(system))
        return system;
    const auto capture = project.screenCaptureMedia();
    const auto recording = TranscriptSources::existingFile(
        packageURL, capture ? capture->relativePath : QStringLiteral("Media/screen.mov"));
    if (hasAudio(recording))
        return recording;
    const QString proxy = ProxyGenerator::resolvedProxyURL(packageURL, TranscriptionAudio::kProxyMaxEdge);
    const bool otherFile
        = !recording || QFileInfo(proxy).absoluteFilePath() != QFileInfo(*recording).absoluteFilePath();
    if (!proxy.isEmpty() && otherFile && ProxyGenerator::assetHasAudio(proxy))
        return proxy;
    if (system)
        return system;
    return TranscriptSources::sourcePath(TranscriptSource::screen, project, packageURL);
}

VelotrineError cannotMix()
{
    return VelotrineError::transcriptionFailed(QStringLiteral("Could not mix the edited timeline audio."));
}

} // namespace

Plan plan(const VelotrineProject& project, const QString& packageURL, const MediaProbe& probe)
{
    Plan result;
    std::vector<AudioMixInputParameters>& parameters = result.mix.inputParameters;
    const QList<TimelineClip> visible = project.timeline.visibleClips();
    const QList<TimelineClip> mainClips = TimelineTimeMapper::mainScreenClips(project.timeline.clips);
    double seconds = std::max(project.timeline.duration().seconds, kShortestMix);
    for (const TimelineClip& clip : mainClips)
        seconds = std::max(seconds, clip.endSeconds());
    result.duration = compositionTicks(seconds);
    const auto hides = [&](TrackKind track) { return project.timeline.hiddenTracks.contains(track); };

    if (const auto picture = pictureAudio(project, packageURL);
        picture && !hides(TrackKind::systemAudio) && !hides(TrackKind::screen)) {
        const QList<TimelineClip> systemClips = clipsOn(project, TrackKind::systemAudio);
        AudioLane lane { *picture, 1.0f, systemClips.isEmpty() ? mainClips : systemClips };
        append(parameters,
            TimelineCompositionBuilder::insertAudioLane(result.composition, probe, lane, mainClips, result.duration));
    }

    if (!hides(TrackKind::microphone)) {
        std::vector<AudioMixInputParameters> microphone = TimelineCompositionBuilder::insertClipAudioLanes(
            result.composition, probe, packageURL, project.media, visible, [](const TimelineClip& clip) {
                return clip.track == TrackKind::microphone && clip.kind != ClipKind::freezeFrame;
            });
        if (microphone.empty()) {
            auto file = TranscriptSources::sourcePath(TranscriptSource::microphone, project, packageURL);
            if (!file)
                file = TranscriptSources::sourcePath(TranscriptSource::voiceover, project, packageURL);
            if (file) {
                const QList<TimelineClip> microphoneClips = clipsOn(project, TrackKind::microphone);
                AudioLane lane { *file, 1.0f, std::nullopt };
                if (!microphoneClips.isEmpty())
                    lane.clips = microphoneClips;
                microphone = TimelineCompositionBuilder::insertAudioLane(
                    result.composition, probe, lane, mainClips, result.duration);
            }
        }
        append(parameters, std::move(microphone));
    }

    append(parameters,
        TimelineCompositionBuilder::insertBrollAudioLanes(
            result.composition, probe, packageURL, project.media, visible));
    append(parameters,
        TimelineCompositionBuilder::insertMusicAndSfxAudioLanes(
            result.composition, probe, packageURL, project.media, visible));

    if (parameters.empty() || result.composition.tracks(CompositionMediaType::audio).empty()) {
        throw VelotrineError::transcriptionFailed(TranscriptSources::timelineHasSpeechAudio(project)
                ? QStringLiteral("Could not mix speech from the edited timeline.")
                : QStringLiteral(
                    "No speech on the timeline. Add a voice track, or transcribe Voiceover / Microphone instead."));
    }
    return result;
}

QString mixEditedTimelineAudio(const VelotrineProject& project, const QString& packageURL, std::stop_token stop)
{
    const Plan planned = plan(project, packageURL, FFmpegMediaProbe());
    const QString path
        = TranscriptionAudio::temporaryFilePath(QString::fromLatin1(kTemporaryPrefix), QStringLiteral(".wav"));
    try {
        CompositionAudioReader reader(planned.composition, planned.mix, CompositionTimeRange { 0, planned.duration });
        MonoResampler resampler(CompositionAudioReader::kSampleRate, kSampleRate);
        WavAudioWriter writer(path, kSampleRate, 1);
        std::vector<float> stereo(std::size_t(kReadFrames * CompositionAudioReader::kChannels));
        std::vector<float> mono(static_cast<std::size_t>(kReadFrames));
        while (const qsizetype frames = reader.read(stereo.data(), kReadFrames)) {
            if (stop.stop_requested())
                throw VelotrineError::cancelled();
            for (qsizetype i = 0; i < frames; ++i)
                mono[std::size_t(i)] = 0.5f * (stereo[std::size_t(2 * i)] + stereo[std::size_t(2 * i + 1)]);
            const std::vector<float>& out = resampler.process(mono.data(), frames);
            writer.write(out.data(), qsizetype(out.size()));
        }
        const std::vector<float>& tail = resampler.flush();
        writer.write(tail.data(), qsizetype(tail.size()));
        writer.finish();
    } catch (const VelotrineError& error) {
        QFile::remove(path);
        if (error.kind() == VelotrineError::Kind::cancelled)
            throw;
        throw cannotMix();
    } catch (...) {
        QFile::remove(path);
        throw cannotMix();
    }
    return path;
}

QFuture<QString> mixEditedTimelineAudioAsync(
    const VelotrineProject& project, const QString& packageURL, std::stop_token stop)
{
    return runKeepingErrors(
        nullptr, [project, packageURL, stop] { return mixEditedTimelineAudio(project, packageURL, stop); });
}

} // namespace velotrine::TimelineSpeechMix
