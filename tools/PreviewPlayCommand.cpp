#include "tools/PreviewPlayCommand.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/HostClock.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Editor/Playback/PreviewItemBuilder.h"
#include "Features/Export/ExportCompositionSource.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/FFmpegPreviewMediaPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace velotrine::tool {

namespace {

constexpr double kReportInterval = 0.25;

void runEventLoopUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    const double deadline = HostClock::now() + timeoutSeconds;
    while (!done() && HostClock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

std::optional<QString> existing(const QString& package, const QString& relativePath)
{
    const std::optional<QString> path = resolvePackagePath(package, relativePath);
    if (path && QFileInfo(*path).isFile())
        return path;
    return std::nullopt;
}

PreviewItemRequest requestFor(const QString& package, const VelotrineProject& project)
{
    const std::optional<MediaReference> recording = project.screenCaptureMedia();
    if (!recording)
        throw VelotrineError::missingMedia(QStringLiteral("The project has no screen recording"));
    const std::optional<QString> video = existing(package, recording->relativePath);
    if (!video)
        throw VelotrineError::missingMedia(recording->relativePath);
    PreviewItemRequest request;
    request.videoPath = *video;
    request.audioPath = existing(package, QStringLiteral("Audio/system.m4a")).value_or(*video);
    request.microphonePath = existing(package, QStringLiteral("Audio/microphone.m4a"));
    request.packageURL = package;
    request.clips = project.timeline.clips;
    request.audibleClips = ExportCompositionSource::visibleClips(project.timeline);
    request.media = project.media;
    request.timelineDurationSeconds = project.timeline.duration().seconds;
    request.interactions = project.interactions;
    request.soundSettings = project.interactionSounds;
    const double clicks = project.interactionSounds.volume;
    request.clickVolume = std::isnan(clicks) ? 0.0f : float(std::clamp(clicks, 0.0, 1.5));
    return request;
}

} // namespace

int runPreviewPlay(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString usage = QStringLiteral("usage: velotrine-tool preview-play PACKAGE [--from S] [--for S]\n");
    if (arguments.isEmpty()) {
        err << usage;
        return 2;
    }
    const QString package = QFileInfo(arguments.first()).absoluteFilePath();
    double from = 0;
    std::optional<double> length;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        bool ok = false;
        const double value = arguments.value(i + 1).toDouble(&ok);
        if ((arguments[i] != QLatin1String("--from") && arguments[i] != QLatin1String("--for")) || !ok || value < 0) {
            err << usage;
            return 2;
        }
        if (arguments[i] == QLatin1String("--from"))
            from = value;
        else
            length = value;
        ++i;
    }

    PreviewPlayerItem item;
    try {
        const auto probe = std::make_shared<FFmpegMediaProbe>();
        PackageMediaServices media;
        media.probe = probe;
        const VelotrineProject project = ProjectPackageStore::loadPackage(package, media);
        item = makePreviewItem(requestFor(package, project), *probe);
    } catch (const VelotrineError& error) {
        err << "preview-play: " << error.errorDescription() << "\n";
        return 1;
    } catch (const std::exception& error) {
        err << "preview-play: " << error.what() << "\n";
        return 1;
    }

    FFmpegPreviewMediaPlayer player;
    player.setPreferredForwardBufferDuration(1.5);
    player.replaceCurrentItem(std::move(item));
    const double duration = player.currentItemDuration();
    from = std::min(from, duration);
    const double playFor = std::min(length.value_or(duration - from), duration - from);
    bool sought = false;
    player.seek(from, 0, 0, [&](bool) { sought = true; });
    runEventLoopUntil([&] { return sought; }, 10);
    bool ended = false;
    QObject::connect(&player, &PreviewMediaPlayer::playedToEnd, [&] { ended = true; });
    QObject::connect(&player, &PreviewMediaPlayer::soundOutputLost,
        [&] { out << "the sound server went away: playing on without sound, on the monotonic clock\n"; });

    out << "playing " << fixedQText(from, 3) << " s for " << fixedQText(playFor, 3) << " s "
        << (player.playsThroughSoundServer() ? "with sound" : "on the monotonic clock") << "\n";
    const std::uint64_t presentedBefore = player.framesPresented();
    const std::uint64_t droppedBefore = player.framesDropped();
    double worstSoundOffset = 0;
    const double start = HostClock::now();
    player.playImmediately(1.0);
    for (int report = 1;; ++report) {
        const double at = start + report * kReportInterval;
        runEventLoopUntil([&] { return HostClock::now() >= at; }, kReportInterval * 2);
        const double host = HostClock::now() - start;
        const double played = player.currentTime() - from;
        out << "host " << fixedQText(host, 3) << " player " << fixedQText(played, 3) << " difference "
            << fixedQText(played - host, 3) << "\n";
        if (player.playsThroughSoundServer())
            worstSoundOffset = std::max(worstSoundOffset, std::abs(player.soundAheadSeconds()));
        out.flush();
        if (ended || host + 1e-9 >= playFor)
            break;
    }
    player.pause();
    out << "frames presented " << (player.framesPresented() - presentedBefore) << " dropped "
        << (player.framesDropped() - droppedBefore) << "\n";
    if (player.playsThroughSoundServer())
        out << "sound off the clock at most " << fixedQText(worstSoundOffset, 3) << " s, brought back in step "
            << player.soundResyncs() << " times\n";
    return 0;
}

} // namespace velotrine::tool
