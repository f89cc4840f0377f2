#include "Platform/Capture/Camera/V4l2CameraBackend.h"

#include "Core/Utilities/FileDescriptor.h"
#include "Core/Utilities/GuardedCall.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Capture/Camera/CameraFormatLadder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <linux/videodev2.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace velotrine {

namespace {

constexpr int kBufferCount = 4;
constexpr int kPollTimeoutMs = 100;

int xioctl(int fd, unsigned long request, void* argument)
{
    int result;
    do
        result = ::ioctl(fd, request, argument);
    while (result == -1 && errno == EINTR);
    return result;
}

QString fromFixed(const __u8* text, std::size_t size)
{
    return QString::fromUtf8(
        reinterpret_cast<const char*>(text), int(strnlen(reinterpret_cast<const char*>(text), size)))
        .trimmed();
}

std::optional<CameraPixelFormat> pixelFormat(__u32 fourcc)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
        return CameraPixelFormat::mjpeg;
    case V4L2_PIX_FMT_YUYV:
        return CameraPixelFormat::yuyv;
    case V4L2_PIX_FMT_NV12:
        return CameraPixelFormat::nv12;
    default:
        return std::nullopt;
    }
}

__u32 fourcc(CameraPixelFormat format)
{
    switch (format) {
    case CameraPixelFormat::mjpeg:
        return V4L2_PIX_FMT_MJPEG;
    case CameraPixelFormat::yuyv:
        return V4L2_PIX_FMT_YUYV;
    case CameraPixelFormat::nv12:
        return V4L2_PIX_FMT_NV12;
    case CameraPixelFormat::bgra:
        return V4L2_PIX_FMT_ABGR32;
    }
    return V4L2_PIX_FMT_YUYV;
}

// Every size in every decodable format; a stepwise range offers the preset sizes it covers
// and its largest.
QList<CameraFormatOption> offeredFormats(int fd)
{
    QList<CameraFormatOption> offered;
    v4l2_fmtdesc description {};
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (description.index = 0; xioctl(fd, VIDIOC_ENUM_FMT, &description) == 0; ++description.index) {
        const std::optional<CameraPixelFormat> format = pixelFormat(description.pixelformat);
        if (!format)
            continue;
        v4l2_frmsizeenum size {};
        size.pixel_format = description.pixelformat;
        for (size.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                offered.append({ *format, QSize(int(size.discrete.width), int(size.discrete.height)) });
                continue;
            }
            const v4l2_frmsize_stepwise& range = size.stepwise;
            for (const QSize preset : { QSize(3840, 2160), QSize(1920, 1080) })
                if (__u32(preset.width()) >= range.min_width && __u32(preset.width()) <= range.max_width
                    && __u32(preset.height()) >= range.min_height && __u32(preset.height()) <= range.max_height)
                    offered.append({ *format, preset });
            offered.append({ *format, QSize(int(range.max_width), int(range.max_height)) });
            break;
        }
    }
    return offered;
}

// The names under a v4l/ link folder, by the canonical node they point at.
QHash<QString, QString> linkNames(const QString& folder)
{
    QHash<QString, QString> names;
    const QDir dir(folder);
    for (const QFileInfo& link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString target = link.canonicalFilePath();
        if (!target.isEmpty() && !names.contains(target))
            names.insert(target, link.fileName());
    }
    return names;
}

class V4l2CameraStream final : public CameraStream {
public:
    V4l2CameraStream(int fd, CameraFormatOption format, int bytesPerLine)
        : m_fd(fd)
        , m_format(format)
        , m_bytesPerLine(bytesPerLine)
    {
    }
    ~V4l2CameraStream() override { stop(); }

    CameraFormatOption format() const override { return m_format; }

    void start(std::function<void(CameraSample)> sink) override
    {
        stop();
        v4l2_requestbuffers request {};
        request.count = kBufferCount;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (xioctl(m_fd.get(), VIDIOC_REQBUFS, &request) < 0 || request.count < 2)
            throw VelotrineError::recordingFailed(QStringLiteral("Camera buffers unavailable"));
        for (__u32 index = 0; index < request.count; ++index) {
            v4l2_buffer buffer {};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = index;
            if (xioctl(m_fd.get(), VIDIOC_QUERYBUF, &buffer) < 0)
                fail();
            void* mapped
                = ::mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd.get(), buffer.m.offset);
            if (mapped == MAP_FAILED)
                fail();
            m_buffers.push_back({ mapped, buffer.length });
            if (xioctl(m_fd.get(), VIDIOC_QBUF, &buffer) < 0)
                fail();
        }
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(m_fd.get(), VIDIOC_STREAMON, &type) < 0)
            fail();
        m_stopping = false;
        m_running = true;
        m_thread = std::thread([this, sink = std::move(sink)] { run(sink); });
    }

    void stop() override
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
        m_running = false;
        if (!m_buffers.empty()) {
            int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            xioctl(m_fd.get(), VIDIOC_STREAMOFF, &type);
            releaseBuffers();
        }
    }

    bool isRunning() const override { return m_running; }

private:
    struct Mapping {
        void* address;
        std::size_t length;
    };

    [[noreturn]] void fail()
    {
        const SystemError error = SystemError::posix(errno);
        releaseBuffers();
        throw error;
    }

    void releaseBuffers()
    {
        for (const Mapping& mapping : m_buffers)
            ::munmap(mapping.address, mapping.length);
        m_buffers.clear();
        v4l2_requestbuffers none {};
        none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        none.memory = V4L2_MEMORY_MMAP;
        xioctl(m_fd.get(), VIDIOC_REQBUFS, &none);
    }

    void run(const std::function<void(CameraSample)>& sink)
    {
        pollfd waiting { m_fd.get(), POLLIN, 0 };
        while (!m_stopping) {
            const int ready = ::poll(&waiting, 1, kPollTimeoutMs);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || (waiting.revents & (POLLERR | POLLHUP | POLLNVAL)))
                break; // unplugged
            if (ready == 0)
                continue;
            v4l2_buffer buffer {};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (xioctl(m_fd.get(), VIDIOC_DQBUF, &buffer) < 0) {
                if (errno == EAGAIN)
                    continue;
                break;
            }
            CameraSample sample;
            sample.format = m_format.format;
            sample.size = m_format.size;
            sample.bytesPerLine = m_bytesPerLine;
            // Sample times are monotonic, as the driver's are (V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC).
            sample.seconds = double(buffer.timestamp.tv_sec) + double(buffer.timestamp.tv_usec) / 1e6;
            const bool intact
                = !(buffer.flags & V4L2_BUF_FLAG_ERROR) && buffer.index < m_buffers.size() && buffer.bytesused > 0;
            if (intact)
                sample.data = QByteArray(static_cast<const char*>(m_buffers[buffer.index].address),
                    qsizetype(std::min<std::size_t>(buffer.bytesused, m_buffers[buffer.index].length)));
            if (xioctl(m_fd.get(), VIDIOC_QBUF, &buffer) < 0)
                break;
            // A failing sink ends the stream as an unplugged camera does (the guard logs why).
            if (intact && !guardedCall([&] { sink(std::move(sample)); }, {}))
                break;
        }
        m_running = false;
    }

    FileDescriptor m_fd;
    CameraFormatOption m_format;
    int m_bytesPerLine;
    std::vector<Mapping> m_buffers;
    std::atomic<bool> m_stopping { false };
    std::atomic<bool> m_running { false };
    std::thread m_thread;
};

} // namespace

V4l2CameraBackend::V4l2CameraBackend(QString deviceRoot)
    : m_deviceRoot(std::move(deviceRoot))
{
}

CameraDeviceType V4l2CameraBackend::deviceType(const QString& cardName, const QString& busInfo)
{
    if (cardName.contains(QLatin1String("integrated"), Qt::CaseInsensitive))
        return CameraDeviceType::builtIn;
    if (busInfo.startsWith(QLatin1String("usb-")))
        return CameraDeviceType::external;
    return CameraDeviceType::builtIn;
}

QList<V4l2CameraBackend::Node> V4l2CameraBackend::nodes() const
{
    const QDir root(m_deviceRoot);
    QStringList names = root.entryList({ QStringLiteral("video*") }, QDir::System | QDir::Files);
    // video2 before video10.
    std::sort(names.begin(), names.end(), [](const QString& left, const QString& right) {
        return left.mid(5).toInt() != right.mid(5).toInt() ? left.mid(5).toInt() < right.mid(5).toInt() : left < right;
    });
    const QHash<QString, QString> byID = linkNames(root.filePath(QStringLiteral("v4l/by-id")));
    const QHash<QString, QString> byPath = linkNames(root.filePath(QStringLiteral("v4l/by-path")));

    QList<Node> found;
    for (const QString& name : names) {
        const QString path = root.filePath(name);
        FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
        if (!fd.isOpen())
            continue;
        v4l2_capability capability {};
        if (xioctl(fd.get(), VIDIOC_QUERYCAP, &capability) < 0)
            continue;
        const __u32 caps
            = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
        if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING))
            continue;
        Node node;
        node.path = path;
        node.device.name = fromFixed(capability.card, sizeof capability.card);
        const QString bus = fromFixed(capability.bus_info, sizeof capability.bus_info);
        node.device.type = deviceType(node.device.name, bus);
        const QString canonical = QFileInfo(path).canonicalFilePath();
        node.device.uniqueID = byID.value(canonical, byPath.value(canonical, bus + u'/' + name));
        node.device.connected = true;
        found.append(node);
    }
    return found;
}

QList<CameraDevice> V4l2CameraBackend::devices() const
{
    QList<CameraDevice> devices;
    for (const Node& node : nodes())
        devices.append(node.device);
    return devices;
}

std::optional<CameraDevice> V4l2CameraBackend::defaultDevice() const
{
    const QList<Node> listed = nodes();
    return listed.isEmpty() ? std::nullopt : std::optional(listed.first().device);
}

std::unique_ptr<CameraStream> V4l2CameraBackend::open(const CameraDevice& device)
{
    std::optional<Node> chosen;
    for (const Node& node : nodes())
        if (node.device.uniqueID == device.uniqueID)
            chosen = node;
    if (!chosen)
        throw VelotrineError::recordingFailed(QStringLiteral("The camera is no longer connected."));

    const int raw = ::open(QFile::encodeName(chosen->path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (raw < 0)
        throw SystemError::posix(errno);
    FileDescriptor fd(raw);

    v4l2_format format {};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (const std::optional<CameraFormatOption> wanted = chooseCameraFormat(offeredFormats(fd.get()))) {
        format.fmt.pix.pixelformat = fourcc(wanted->format);
        format.fmt.pix.width = __u32(wanted->size.width());
        format.fmt.pix.height = __u32(wanted->size.height());
    } else {
        // Nothing listed: a medium picture in whatever format the driver runs.
        if (xioctl(fd.get(), VIDIOC_G_FMT, &format) < 0)
            throw SystemError::posix(errno);
        format.fmt.pix.width = __u32(kCameraMediumSize.width());
        format.fmt.pix.height = __u32(kCameraMediumSize.height());
    }
    format.fmt.pix.field = V4L2_FIELD_ANY;
    if (xioctl(fd.get(), VIDIOC_S_FMT, &format) < 0)
        throw SystemError::posix(errno);
    const std::optional<CameraPixelFormat> agreed = pixelFormat(format.fmt.pix.pixelformat);
    if (!agreed || format.fmt.pix.width < 1 || format.fmt.pix.height < 1)
        throw VelotrineError::recordingFailed(
            QStringLiteral("The camera input is not compatible with this capture session."));

    // 30 frames a second where the camera lets us choose; a camera that cannot keeps its own.
    v4l2_streamparm rate {};
    rate.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(fd.get(), VIDIOC_G_PARM, &rate) == 0 && (rate.parm.capture.capability & V4L2_CAP_TIMEPERFRAME)) {
        rate.parm.capture.timeperframe = v4l2_fract { 1, 30 };
        xioctl(fd.get(), VIDIOC_S_PARM, &rate);
    }

    const CameraFormatOption option { *agreed, QSize(int(format.fmt.pix.width), int(format.fmt.pix.height)) };
    return std::make_unique<V4l2CameraStream>(fd.release(), option, int(format.fmt.pix.bytesperline));
}

} // namespace velotrine
