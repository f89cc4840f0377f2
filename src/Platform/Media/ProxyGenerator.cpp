#include "Platform/Media/ProxyGenerator.h"

#include "Core/Media/EditProxyPaths.h"
#include "Core/Media/EditProxyQuality.h"
#include "Core/Media/MediaAsset.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/AudioFileReader.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/MovieWriter.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace velotrine {

namespace {

constexpr int kKeyFrameInterval = 15;
constexpr qsizetype kProxyAudioChunkFrames = 4096;

// One lock per proxy file, shared by every generator of the process.
std::shared_ptr<std::mutex> lockFor(const QString& proxyPath)
{
    static std::mutex guard;
    static std::map<QString, std::weak_ptr<std::mutex>> locks; // guarded by guard
    const std::lock_guard<std::mutex> lock(guard);
    std::weak_ptr<std::mutex>& slot = locks[proxyPath];
    std::shared_ptr<std::mutex> mutex = slot.lock();
    if (!mutex) {
        mutex = std::make_shared<std::mutex>();
        slot = mutex;
    }
    return mutex;
}

SystemError fileError(const QString& what, const QString& path)
{
    const SystemError cause = SystemError::posix(errno ? errno : EIO);
    return SystemError(cause.domain(), cause.code(), what + QStringLiteral(": ") + path);
}

bool isFresh(const QString& source, const QString& proxy)
{
    const QDateTime sourceTime = QFileInfo(source).lastModified();
    const QDateTime proxyTime = QFileInfo(proxy).lastModified();
    return sourceTime.isValid() && proxyTime.isValid() && proxyTime >= sourceTime;
}

bool hasAlpha(const MediaTrack& video)
{
    const quint32 tag = video.codecTag;
    const auto fourCC = [](char a, char b, char c, char d) {
        return quint32(uchar(a)) | quint32(uchar(b)) << 8 | quint32(uchar(c)) << 16 | quint32(uchar(d)) << 24;
    };
    return tag == fourCC('a', 'p', '4', 'h') || tag == fourCC('a', 'p', '4', 'x');
}

// Frames from the decoding thread to the encoding one, at most kDepth waiting.
class FrameQueue {
public:
    static constexpr size_t kDepth = 4;

    // Decoding thread: decodes every frame into the queue; an error ends the stream and is
    // kept for the encoding thread.
    void fill(VideoFrameDecoder& decoder) noexcept
    {
        try {
            while (std::optional<DecodedVideoFrame> frame = decoder.nextFrame()) {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_space.wait(lock, [&] { return m_frames.size() < kDepth || m_closed; });
                if (m_closed)
                    return;
                m_frames.push_back(std::move(*frame));
                m_ready.notify_one();
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_ready.notify_one();
    }

    // Encoding thread: the next frame, or nothing at the end.
    std::optional<DecodedVideoFrame> take()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_frames.empty() || m_done; });
        if (m_frames.empty())
            return std::nullopt;
        DecodedVideoFrame frame = std::move(m_frames.front());
        m_frames.pop_front();
        m_space.notify_one();
        return frame;
    }

    // Stops the decoding thread early (the encoder failed).
    void close()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_space.notify_one();
    }

    void rethrowReaderFailure()
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_space;
    std::deque<DecodedVideoFrame> m_frames; // guarded by m_mutex
    bool m_done = false; // guarded by m_mutex
    bool m_closed = false; // guarded by m_mutex
    std::exception_ptr m_failure; // guarded by m_mutex; read after the join
};

int evenAtLeastTwo(int side) { return std::max(2, side & ~1); }

bool encoderInstalled(const char* name) { return avcodec_find_encoder_by_name(name) != nullptr; }

// H.264 where libx264 is installed, else FFmpeg's own MPEG-4 Part 2 encoder, which every
// FFmpeg build has unless it was left out on purpose.
VideoCodec proxyCodec(const ProxyGenerator::EncoderAvailable& available)
{
    if (available("libx264"))
        return VideoCodec::h264;
    if (available("mpeg4"))
        return VideoCodec::mpeg4;
    throw VelotrineError::exportFailed(QStringLiteral("Could not create proxy export session"));
}

// Decodes the source into the quality's box and writes the proxy through a temporary file.
void transcode(const QString& source, const QString& proxy, EditProxyQuality quality, bool withAudio, VideoCodec codec)
{
    try {
        VideoFrameDecoder decoder(source);
        QSize box = EditProxyQualities::boxSize(quality);
        const QSize shown = decoder.outputSize();
        if (shown.height() > shown.width())
            box.transpose();
        decoder.setMaximumSize(box);
        const QSize fitted = decoder.outputSize();
        const QSize output(evenAtLeastTwo(fitted.width()), evenAtLeastTwo(fitted.height()));
        if (output != fitted)
            decoder.setMaximumSize(output);

        MovieWriterSettings settings;
        settings.container = MovieContainer::mov;
        VideoEncoderSettings video;
        video.codec = codec;
        video.width = output.width();
        video.height = output.height();
        video.frameRate = decoder.frameRate() > 0 ? int(std::lround(decoder.frameRate())) : 30;
        video.keyFrameInterval = kKeyFrameInterval;
        video.preset = QStringLiteral("veryfast");
        settings.video = video;
        std::unique_ptr<AudioFileReader> sound;
        if (withAudio) {
            sound = std::make_unique<AudioFileReader>(source, AudioReaderChannels::stereo);
            settings.audio = AudioEncoderSettings {};
        }
        settings.fastStart = true;
        settings.placement = OutputPlacement::temporaryThenRename;
        settings.failureKind = VelotrineError::Kind::exportFailed;

        MovieWriter writer(proxy, settings);
        std::vector<float> samples(size_t(kProxyAudioChunkFrames) * 2);
        double soundWritten = 0;
        const auto writeSoundUntil = [&](double until) {
            while (sound && !sound->atEnd() && soundWritten < until) {
                const qsizetype got = sound->read(samples.data(), kProxyAudioChunkFrames);
                if (got <= 0)
                    break;
                writer.writeAudio(samples.data(), got);
                soundWritten = sound->positionSeconds();
            }
        };
        // The decoder runs a few frames ahead on a thread of its own, so decoding and
        // converting overlap with encoding.
        FrameQueue queue;
        std::thread reader([&] { queue.fill(decoder); });
        std::optional<double> firstSeconds;
        bool anyFrame = false;
        try {
            while (std::optional<DecodedVideoFrame> frame = queue.take()) {
                if (!firstSeconds)
                    firstSeconds = frame->seconds;
                const double at = frame->seconds - *firstSeconds;
                writer.writeVideo(frame->image, at);
                anyFrame = true;
                writeSoundUntil(at + 0.5);
            }
        } catch (...) {
            queue.close();
            reader.join();
            throw;
        }
        reader.join();
        queue.rethrowReaderFailure();
        if (!anyFrame)
            throw VelotrineError::exportFailed(QStringLiteral("Proxy generation failed"));
        writeSoundUntil(std::numeric_limits<double>::infinity());
        writer.finish();
    } catch (const VelotrineError& error) {
        if (error.kind() == VelotrineError::Kind::exportFailed)
            throw;
        throw VelotrineError::exportFailed(error.payload().isEmpty() ? error.errorDescription() : error.payload());
    }
}

} // namespace

ProxyGenerator::ProxyGenerator(std::shared_ptr<const MediaProbe> probe, EncoderAvailable available)
    : m_probe(probe ? std::move(probe) : std::make_shared<FFmpegMediaProbe>())
    , m_encoderAvailable(available ? std::move(available) : EncoderAvailable(encoderInstalled))
{
}

QString ProxyGenerator::resolvedProxyURL(const QString& packageURL, int maxEdge)
{
    return EditProxyPaths::resolvedProxyURL(packageURL, maxEdge);
}

bool ProxyGenerator::assetHasAudio(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    try {
        return FFmpegMediaProbe().probe(path).firstTrack(MediaTrackKind::audio) != nullptr;
    } catch (const VelotrineError&) {
        return false;
    }
}

bool ProxyGenerator::ensureScreenProxy(const QString& packageURL, const QString& sourceRelativePath, int maxEdge) const
{
    return ensure(packageURL, sourceRelativePath, maxEdge, Variant::screen).has_value();
}

std::optional<QString> ProxyGenerator::ensureMediaProxy(
    const QString& packageURL, const QString& sourceRelativePath, int maxEdge) const
{
    return ensure(packageURL, sourceRelativePath, maxEdge, Variant::imported);
}

std::optional<QString> ProxyGenerator::ensure(
    const QString& packageURL, const QString& sourceRelativePath, int maxEdge, Variant variant) const
{
    const EditProxyQuality quality = EditProxyQualities::forMaxEdge(maxEdge);
    const std::optional<QString> source = resolvePackagePath(packageURL, sourceRelativePath);
    const std::optional<QString> proxy = resolvePackageFileForReplacing(packageURL,
        variant == Variant::screen ? EditProxyQualities::relativePath(quality)
                                   : EditProxyPaths::importedProxyRelativePath(sourceRelativePath, maxEdge));
    if (!source || !proxy || !QFileInfo(*source).isFile())
        return std::nullopt;

    const std::shared_ptr<std::mutex> pathLock = lockFor(*proxy);
    const std::lock_guard<std::mutex> locked(*pathLock);
    // Only a regular file of our own counts as a proxy; a link there is replaced, never read.
    const QFileInfo existing(*proxy);
    if (!existing.isSymLink() && existing.isFile() && isFresh(*source, *proxy))
        return proxy;

    const auto prepareFolder = [&] {
        errno = 0;
        if (!QDir().mkpath(QFileInfo(*proxy).absolutePath()))
            throw fileError(QStringLiteral("Cannot make the folder"), QFileInfo(*proxy).absolutePath());
        errno = 0;
        if ((QFileInfo::exists(*proxy) || QFileInfo(*proxy).isSymLink()) && !QFile::remove(*proxy))
            throw fileError(QStringLiteral("Cannot remove the old proxy"), *proxy);
    };
    if (variant == Variant::screen)
        prepareFolder();

    MediaAsset asset;
    bool probed = false;
    try {
        asset = m_probe->probe(*source);
        probed = true;
    } catch (const VelotrineError&) {
        // The transcode reports why the file cannot be read.
    }
    const MediaTrack* video = probed ? asset.firstTrack(MediaTrackKind::video) : nullptr;
    if (video && hasAlpha(*video))
        return std::nullopt;
    if (video && !video->naturalSize.isEmpty()) {
        const int longer = std::max({ std::abs(video->naturalSize.width()), std::abs(video->naturalSize.height()), 1 });
        if (longer <= EditProxyQualities::noProxyThreshold(quality))
            return std::nullopt;
    }
    if (variant == Variant::imported)
        prepareFolder();

    const bool withAudio = probed && asset.firstTrack(MediaTrackKind::audio) != nullptr;
    transcode(*source, *proxy, quality, withAudio, proxyCodec(m_encoderAvailable));
    return proxy;
}

} // namespace velotrine
