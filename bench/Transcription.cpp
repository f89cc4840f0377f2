// The edited-timeline mix, on-device recognition and audio preparation of long projects.
#include "BenchOptions.h"
#include "Core/Models/VelotrineProject.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Services/Transcription/OnDeviceTranscription.h"
#include "Services/Transcription/TimelineSpeechMix.h"
#include "Services/Transcription/TranscriptionAudio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace velotrine;

namespace {

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void writeAudio(const QString& path, double seconds, bool video = false)
{
    TestPatternOptions options;
    options.hasVideo = video;
    options.size = QSize(320, 240);
    options.audio = video ? TestPatternAudio::aac : TestPatternAudio::pcm;
    options.channelCount = 1;
    options.durationSeconds = seconds;
    writeTestPattern(path, options);
}

TimelineClip clip(TrackKind track, ClipKind kind, double start, double duration, const QUuid& media)
{
    TimelineClip value;
    value.id = QUuid::createUuid();
    value.track = track;
    value.kind = kind;
    value.start = MediaTime(start);
    value.duration = MediaTime(duration);
    value.mediaID = media;
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const double minutes = bench::fullOrSmoke(10.0, 0.05);
    const QString package = dir.filePath(QStringLiteral("Long.zephyrcut"));
    QDir().mkpath(QDir(package).filePath(QStringLiteral("Audio/Imported")));
    VelotrineProject project;
    const struct {
        const char* path;
        TrackKind track;
        ClipKind kind;
    } lanes[] = { { "Audio/microphone.wav", TrackKind::microphone, ClipKind::microphoneAudio },
        { "Audio/Imported/music.wav", TrackKind::music, ClipKind::music },
        { "Audio/Imported/effect.wav", TrackKind::soundEffects, ClipKind::soundEffect } };
    for (const auto& lane : lanes) {
        writeAudio(QDir(package).filePath(QString::fromLatin1(lane.path)), minutes * 60);
        MediaReference media;
        media.id = QUuid::createUuid();
        media.relativePath = QString::fromLatin1(lane.path);
        project.media.append(media);
        project.timeline.clips.append(clip(lane.track, lane.kind, 0, minutes * 60, media.id));
    }
    QString mix;
    const double mixing = secondsOf([&] { mix = TimelineSpeechMix::mixEditedTimelineAudio(project, package); });
    QFile::remove(mix);
    std::printf("edited-timeline mix of a %.0f-minute project with three lanes: %.2f s (%.0f x real time)\n", minutes,
        mixing, minutes * 60 / mixing);

    // Two minutes of speech: the sentence spoken over and over.
    QString text;
    for (int i = 0, sentences = bench::fullOrSmoke(40, 1); i < sentences; ++i)
        text += QStringLiteral("open the file menu and choose export. ");
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    QProcess flite;
    flite.start(QStringLiteral("flite"),
        { QStringLiteral("-voice"), QStringLiteral("rms"), QStringLiteral("-t"), text, QStringLiteral("-o"), speech });
    if (flite.waitForFinished(300000) && flite.exitCode() == 0) {
        const double length = TranscriptionAudio::mediaDuration(speech);
        QList<TranscriptCue> cues;
        const double recognising = secondsOf([&] {
            cues = OnDeviceTranscription::transcribeOnDevice(
                speech, { QStringLiteral("en_US") }, OnDeviceTranscription::makeOnDeviceRecognizer);
        });
        std::printf("on-device recognition of %.0f s of flite speech: %.2f s (real-time factor %.3f, %lld cues)\n",
            length, recognising, recognising / length, qlonglong(cues.size()));
    } else {
        std::printf("on-device recognition: flite is not installed\n");
    }

    const QString movie = dir.filePath(QStringLiteral("long.mp4"));
    writeAudio(movie, minutes * 60, true);
    QString prepared;
    const double preparing = secondsOf([&] { prepared = TranscriptionAudio::ensureAudioFile(movie); });
    QFile::remove(prepared);
    std::printf("preparing a %.0f-minute mp4 as M4A: %.2f s\n", minutes, preparing);
    return 0;
}
