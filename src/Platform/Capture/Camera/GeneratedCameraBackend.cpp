#include "Platform/Capture/Camera/GeneratedCameraBackend.h"

#include "Core/Utilities/GuardedCall.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/FFmpegLog.h"
#include "Platform/Media/TestPatternWriter.h"

#include <chrono>
#include <condition_variable>
#include <thread>
#include <vector>

namespace velotrine {

namespace {

// Distinct pictures a stream cycles through; coded once when it opens.
constexpr int kDistinctFrames = 8;

QByteArray encodeJpeg(const QImage& picture)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        throw VelotrineError::recordingFailed(QStringLiteral("No MJPEG encoder"));
    ffmpeg::CodecContext context(avcodec_alloc_context3(codec));
    context->width = picture.width();
    context->height = picture.height();
    context->pix_fmt = AV_PIX_FMT_YUVJ422P;
    context->time_base = AVRational { 1, 30 };
    context->color_range = AVCOL_RANGE_JPEG;
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = FF_QP2LAMBDA * 4;
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        throw VelotrineError::recordingFailed(QStringLiteral("Cannot code MJPEG at this size"));

    ffmpeg::Frame frame = ffmpeg::makeFrame();
    frame->format = AV_PIX_FMT_YUVJ422P;
    frame->width = picture.width();
    frame->height = picture.height();
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        throw VelotrineError::recordingFailed(QStringLiteral("Out of memory"));
    ffmpeg::Sws scaler(sws_getContext(picture.width(), picture.height(), AV_PIX_FMT_BGRA, picture.width(),
        picture.height(), AV_PIX_FMT_YUV422P, SWS_POINT, nullptr, nullptr, nullptr));
    const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(scaler.get(), bt601, 1, bt601, 1, 0, 1 << 16, 1 << 16);
    const uint8_t* source[] = { picture.constBits() };
    const int stride[] = { int(picture.bytesPerLine()) };
    sws_scale(scaler.get(), source, stride, 0, picture.height(), frame->data, frame->linesize);

    ffmpeg::Packet packet = ffmpeg::makePacket();
    if (avcodec_send_frame(context.get(), frame.get()) < 0 || avcodec_receive_packet(context.get(), packet.get()) < 0)
        throw VelotrineError::recordingFailed(QStringLiteral("Cannot code MJPEG at this size"));
    return QByteArray(reinterpret_cast<const char*>(packet->data), packet->size);
}

class GeneratedCameraStream final : public CameraStream {
public:
    explicit GeneratedCameraStream(const GeneratedCamera& camera)
        : m_camera(camera)
    {
        for (int index = 0; index < kDistinctFrames; ++index)
            m_samples.push_back(GeneratedCameraBackend::makeSample(camera.size, camera.format, index));
    }
    ~GeneratedCameraStream() override { stop(); }

    CameraFormatOption format() const override { return { m_camera.format, m_camera.size }; }

    void start(std::function<void(CameraSample)> sink) override
    {
        stop();
        if (m_camera.neverRuns)
            return;
        m_stopping = false;
        m_running = true;
        m_thread = std::thread([this, sink = std::move(sink)] { run(sink); });
    }

    void stop() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        m_running = false;
    }

    bool isRunning() const override { return m_running; }

private:
    void run(const std::function<void(CameraSample)>& sink)
    {
        using Clock = std::chrono::steady_clock;
        const auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / std::max(1, m_camera.frameRate)));
        auto next = Clock::now();
        for (std::int64_t index = 0;; ++index) {
            CameraSample sample = m_samples[std::size_t(index % kDistinctFrames)];
            sample.seconds = monotonicSeconds();
            if (!guardedCall([&] { sink(std::move(sample)); }, {})) {
                m_running = false; // as the camera's own stream ends on a failing sink
                return;
            }
            next += interval;
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_until(lock, next, [this] { return m_stopping; }))
                return;
        }
    }

    GeneratedCamera m_camera;
    std::vector<CameraSample> m_samples;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false; // guarded by m_mutex
    std::atomic<bool> m_running { false };
    std::thread m_thread;
};

} // namespace

double monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

GeneratedCameraBackend::GeneratedCameraBackend(QList<GeneratedCamera> cameras, std::optional<QString> defaultUniqueID)
    : m_cameras(std::move(cameras))
    , m_defaultUniqueID(std::move(defaultUniqueID))
{
}

QList<CameraDevice> GeneratedCameraBackend::devices() const
{
    QList<CameraDevice> devices;
    for (const GeneratedCamera& camera : m_cameras)
        devices.append(camera.device);
    return devices;
}

std::optional<CameraDevice> GeneratedCameraBackend::defaultDevice() const
{
    for (const GeneratedCamera& camera : m_cameras)
        if (m_defaultUniqueID && camera.device.uniqueID == *m_defaultUniqueID)
            return camera.device;
    return std::nullopt;
}

std::unique_ptr<CameraStream> GeneratedCameraBackend::open(const CameraDevice& device)
{
    for (const GeneratedCamera& camera : m_cameras) {
        if (camera.device.uniqueID != device.uniqueID)
            continue;
        {
            std::lock_guard lock(m_mutex);
            m_opened.append(device.uniqueID);
        }
        if (camera.openFailure)
            throw VelotrineError::recordingFailed(*camera.openFailure);
        return std::make_unique<GeneratedCameraStream>(camera);
    }
    throw VelotrineError::recordingFailed(QStringLiteral("No such camera"));
}

int GeneratedCameraBackend::openCount(const QString& uniqueID) const
{
    std::lock_guard lock(m_mutex);
    return int(m_opened.count(uniqueID));
}

CameraSample GeneratedCameraBackend::makeSample(QSize size, CameraPixelFormat format, int index, double seconds)
{
    ffmpeg::quietLogging();
    // The pattern needs room for its cells; a sliver of a picture is plain grey.
    QImage picture = size.width() >= 16 && size.height() >= 16
        ? testPatternFrame(size, index).convertToFormat(QImage::Format_ARGB32_Premultiplied)
        : QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (size.width() < 16 || size.height() < 16)
        picture.fill(kTestPatternBackground);
    CameraSample sample;
    sample.format = format;
    sample.size = size;
    sample.seconds = seconds;
    switch (format) {
    case CameraPixelFormat::mjpeg:
        sample.data = encodeJpeg(picture);
        break;
    case CameraPixelFormat::bgra:
        sample.bytesPerLine = int(picture.bytesPerLine());
        sample.data = QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
        break;
    case CameraPixelFormat::yuyv:
    case CameraPixelFormat::nv12:
        throw VelotrineError::recordingFailed(QStringLiteral("The generated camera codes MJPEG or BGRA only"));
    }
    return sample;
}

} // namespace velotrine
