#include "Platform/Imaging/WebPAnimationWriter.h"

#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/StillImageWriter.h"
#include "Platform/Imaging/WebPHandles.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcWebP, "com.quillhaven.Velotrine.Imaging.WebP")

namespace velotrine {

namespace {

constexpr float kAnimationQuality = 82.0f;
constexpr int kAnimationMethod = 4;

[[noreturn]] void failWebPWrite(const char* message) { throw VelotrineError::exportFailed(QString::fromUtf8(message)); }

// The animation is assembled in memory and written once at the end: before any more frames
// are encoded, the destination's folder must take as much as the first frame alone needs,
// so a full disk fails at once (as the writers that stream to disk do) and not after the
// whole animation. The bytes go to a temporary that is never committed.
void requireRoomForFirstFrame(const QString& destination, const QImage& straightBgra)
{
    uint8_t* encoded = nullptr;
    const size_t size = WebPEncodeBGRA(straightBgra.constBits(), straightBgra.width(), straightBgra.height(),
        int(straightBgra.bytesPerLine()), kAnimationQuality, &encoded);
    const webp::Bytes owned(encoded);
    if (size == 0)
        failWebPWrite("Could not encode a WebP frame.");
    AtomicFile probe(destination);
    std::error_code error = probe.openError();
    if (!error) {
        probe.device().write(reinterpret_cast<const char*>(encoded), qint64(size));
        probe.device().seek(0); // the buffered bytes reach the file system now
        error = probe.failure();
    }
    if (isDiskFullError(error))
        throw VelotrineError::diskFull();
    if (error)
        throw VelotrineError::exportFailed(fileWriteFailureText(destination, error));
}

} // namespace

struct WebPAnimationWriter::Encoder {
    webp::AnimEncoder encoder;
    WebPConfig config {};
    QSize size;
};

WebPAnimationWriter::WebPAnimationWriter(const QString& destination, Looping looping, int frameDurationMs)
    : m_destination(destination)
    , m_looping(looping)
    , m_frameDurationMs(std::max(1, frameDurationMs))
{
}

WebPAnimationWriter::~WebPAnimationWriter() = default;

void WebPAnimationWriter::addFrame(const QImage& frame)
{
    if (!m_encoder) {
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options))
            failWebPWrite("Could not initialize the WebP encoder.");
        options.anim_params.loop_count = m_looping == Looping::endless ? 0 : 1;
        auto encoder = std::make_unique<Encoder>();
        encoder->encoder.reset(WebPAnimEncoderNew(frame.width(), frame.height(), &options));
        if (!encoder->encoder)
            failWebPWrite("Could not create the WebP encoder.");
        if (!WebPConfigInit(&encoder->config))
            failWebPWrite("Could not configure the WebP encoder.");
        encoder->config.quality = kAnimationQuality;
        encoder->config.method = kAnimationMethod;
        encoder->size = frame.size();
        m_encoder = std::move(encoder);
    }

    webp::Picture picture;
    if (!picture.init())
        failWebPWrite("Could not prepare a WebP frame.");
    WebPPicture* pic = picture.get();
    pic->use_argb = 1;
    pic->width = frame.width();
    pic->height = frame.height();
    const QImage pixels = straightBgraPixels(frame);
    if (m_frameCount == 0 && !pixels.isNull())
        requireRoomForFirstFrame(m_destination, pixels);
    if (pixels.isNull() || frame.size() != m_encoder->size
        || !WebPPictureImportBGRA(pic, pixels.constBits(), int(pixels.bytesPerLine()))
        || !WebPAnimEncoderAdd(m_encoder->encoder.get(), pic, m_frameCount * m_frameDurationMs, &m_encoder->config)) {
        qCWarning(lcWebP) << "frame" << m_frameCount
                          << "failed:" << (m_encoder ? WebPAnimEncoderGetError(m_encoder->encoder.get()) : "");
        failWebPWrite("Could not encode a WebP frame.");
    }
    ++m_frameCount;
}

void WebPAnimationWriter::finish()
{
    if (!m_encoder)
        failWebPWrite("Could not assemble the WebP animation.");
    WebPAnimEncoder* encoder = m_encoder->encoder.get();
    if (!WebPAnimEncoderAdd(encoder, nullptr, m_frameCount * m_frameDurationMs, nullptr))
        failWebPWrite("Could not finish the WebP animation.");
    webp::Data data;
    if (!WebPAnimEncoderAssemble(encoder, data.get()) || data.get()->size == 0 || !data.get()->bytes)
        failWebPWrite("Could not assemble the WebP animation.");
    writeFileAtomically(m_destination, reinterpret_cast<const char*>(data.get()->bytes), qint64(data.get()->size));
    m_encoder.reset();
}

} // namespace velotrine
