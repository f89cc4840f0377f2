#include "Platform/Imaging/WebPAnimationWriter.h"

#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/StillImageWriter.h"
#include "Platform/Imaging/WebPHandles.h"

#include <QIODevice>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>
#include <optional>

Q_LOGGING_CATEGORY(lcWebP, "com.quillhaven.Velotrine.Imaging.WebP")

namespace velotrine {

namespace {

constexpr float kAnimationQuality = 82.0f;
constexpr int kAnimationMethod = 4;
// The container's flags (VP8X) and a frame's (ANMF): "do not blend", so a frame's rectangle
// replaces what it covers, alpha too.
constexpr char kAlphaFlag = 0x10;
constexpr char kAnimationFlag = 0x02;
constexpr char kDoNotBlend = 0x02;
// The longest a frame may last in the container's 24 bits.
constexpr int kLongestFrameMs = 0xFFFFFF;

[[noreturn]] void failWebPWrite(const char* message) { throw VelotrineError::exportFailed(QString::fromUtf8(message)); }

void putLittleEndian(QByteArray& bytes, quint32 value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
}

QByteArray chunk(const char* fourCC, const QByteArray& payload)
{
    QByteArray bytes(fourCC, 4);
    putLittleEndian(bytes, quint32(payload.size()), 4);
    bytes += payload;
    if (payload.size() % 2 != 0)
        bytes += '\0';
    return bytes;
}

// The smallest rectangle, at even x and y as a frame's offset must be, outside which `next`
// equals `previous`; empty when they are equal.
QRect changedRect(const QImage& previous, const QImage& next)
{
    int top = next.height(), bottom = -1, left = next.width(), right = -1;
    for (int y = 0; y < next.height(); ++y) {
        const auto* a = reinterpret_cast<const quint32*>(previous.constScanLine(y));
        const auto* b = reinterpret_cast<const quint32*>(next.constScanLine(y));
        if (std::memcmp(a, b, size_t(next.width()) * 4) == 0)
            continue;
        top = std::min(top, y);
        bottom = y;
        int x = 0;
        while (a[x] == b[x])
            ++x;
        left = std::min(left, x);
        int last = next.width() - 1;
        while (a[last] == b[last])
            --last;
        right = std::max(right, last);
    }
    if (bottom < 0)
        return {};
    left &= ~1;
    top &= ~1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

struct WebPAnimationWriter::Encoder {
    WebPConfig config {};
    QSize size;
    QImage previous; // the last frame's straight pixels, for the rectangle of the next
    AtomicFile file;
    qint64 written = 0;
    bool alpha = false;

    // The frame encoded but not yet written: it lasts until a frame that differs comes.
    struct Pending {
        QRect rect;
        QByteArray data; // its image chunks (ALPH, VP8 or VP8L)
        int durationMs = 0;
    };
    std::optional<Pending> pending;

    explicit Encoder(const QString& path)
        : file(path)
        , destination(path)
    {
    }
    QString destination;

    [[noreturn]] void failWith(std::error_code error) const
    {
        if (isDiskFullError(error))
            throw VelotrineError::diskFull();
        throw VelotrineError::exportFailed(fileWriteFailureText(destination, error));
    }

    // Writes the bytes through to the file (a seek flushes them): the first write that fails
    // ends the export, and no more frames are made.
    void write(const QByteArray& bytes)
    {
        file.device().write(bytes);
        written += bytes.size();
        file.device().seek(written);
        if (const std::error_code error = file.failure())
            failWith(error);
    }

    void writePending()
    {
        if (!pending)
            return;
        QByteArray header;
        putLittleEndian(header, quint32(pending->rect.x() / 2), 3);
        putLittleEndian(header, quint32(pending->rect.y() / 2), 3);
        putLittleEndian(header, quint32(pending->rect.width() - 1), 3);
        putLittleEndian(header, quint32(pending->rect.height() - 1), 3);
        putLittleEndian(header, quint32(std::min(pending->durationMs, kLongestFrameMs)), 3);
        header += kDoNotBlend;
        write(chunk("ANMF", header + pending->data));
        pending.reset();
    }

    // A still of `pixels` encoded alone: its image chunks, without the file's own header.
    QByteArray encodedChunks(const QImage& pixels)
    {
        webp::Picture picture;
        if (!picture.init())
            failWebPWrite("Could not prepare a WebP frame.");
        WebPPicture* pic = picture.get();
        pic->use_argb = 1;
        pic->width = pixels.width();
        pic->height = pixels.height();
        WebPMemoryWriter memory;
        WebPMemoryWriterInit(&memory);
        pic->writer = WebPMemoryWrite;
        pic->custom_ptr = &memory;
        const bool encoded
            = WebPPictureImportBGRA(pic, pixels.constBits(), int(pixels.bytesPerLine())) && WebPEncode(&config, pic);
        const QByteArray riff(reinterpret_cast<const char*>(memory.mem), qsizetype(memory.size));
        WebPMemoryWriterClear(&memory);
        if (!encoded || riff.size() < 12)
            return {};
        QByteArray chunks;
        for (qsizetype at = 12; at + 8 <= riff.size();) {
            const QByteArray fourCC = riff.mid(at, 4);
            quint32 size = 0;
            for (int i = 0; i < 4; ++i)
                size |= quint32(quint8(riff[at + 4 + i])) << (8 * i);
            const qsizetype whole = 8 + qsizetype(size) + qsizetype(size % 2);
            if (fourCC == "ALPH")
                alpha = true;
            if (fourCC == "ALPH" || fourCC == "VP8 " || fourCC == "VP8L")
                chunks += riff.mid(at, whole);
            at += whole;
        }
        return chunks;
    }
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
        auto encoder = std::make_unique<Encoder>(m_destination);
        if (const std::error_code error = encoder->file.openError())
            encoder->failWith(error);
        if (!WebPConfigInit(&encoder->config))
            failWebPWrite("Could not configure the WebP encoder.");
        encoder->config.quality = kAnimationQuality;
        encoder->config.method = kAnimationMethod;
        encoder->size = frame.size();
        if (frame.width() < 1 || frame.height() < 1 || frame.width() > 16384 || frame.height() > 16384)
            failWebPWrite("Could not create the WebP encoder.");
        // The file's header; its sizes and flags are put right once the last frame is in.
        QByteArray canvas;
        canvas += kAnimationFlag;
        canvas += QByteArray(3, '\0');
        putLittleEndian(canvas, quint32(frame.width() - 1), 3);
        putLittleEndian(canvas, quint32(frame.height() - 1), 3);
        QByteArray animation;
        putLittleEndian(animation, 0xFFFFFFFFu, 4); // the background, as libwebp's animations give it
        putLittleEndian(animation, m_looping == Looping::endless ? 0 : 1, 2);
        encoder->write(QByteArray("RIFF\0\0\0\0WEBP", 12) + chunk("VP8X", canvas) + chunk("ANIM", animation));
        m_encoder = std::move(encoder);
    }
    Encoder& encoder = *m_encoder;
    const QImage pixels = straightBgraPixels(frame);
    if (pixels.isNull() || frame.size() != encoder.size) {
        qCWarning(lcWebP) << "frame" << m_frameCount << "failed: not of the animation's size";
        failWebPWrite("Could not encode a WebP frame.");
    }
    const QRect rect = encoder.previous.isNull() ? pixels.rect() : changedRect(encoder.previous, pixels);
    if (rect.isEmpty() && encoder.pending) {
        // The same picture again: the frame before lasts longer.
        encoder.pending->durationMs += m_frameDurationMs;
    } else {
        const QByteArray data = encoder.encodedChunks(pixels.copy(rect));
        if (data.isEmpty()) {
            qCWarning(lcWebP) << "frame" << m_frameCount << "failed to encode";
            failWebPWrite("Could not encode a WebP frame.");
        }
        // Each frame goes to the file as soon as the next one shows it is done.
        encoder.writePending();
        encoder.pending = Encoder::Pending { rect, data, m_frameDurationMs };
        encoder.previous = pixels;
    }
    ++m_frameCount;
}

void WebPAnimationWriter::finish()
{
    if (!m_encoder)
        failWebPWrite("Could not assemble the WebP animation.");
    Encoder& encoder = *m_encoder;
    encoder.writePending();
    // The sizes and flags the header could not know; a failure of these writes is the commit's.
    QIODevice& device = encoder.file.device();
    QByteArray riffSize;
    putLittleEndian(riffSize, quint32(encoder.written - 8), 4);
    const char flags = char(kAnimationFlag | (encoder.alpha ? kAlphaFlag : 0));
    device.seek(4);
    device.write(riffSize);
    device.seek(20);
    device.write(&flags, 1);
    const std::error_code error = encoder.file.commit();
    const std::unique_ptr<Encoder> done = std::move(m_encoder);
    if (error)
        done->failWith(error);
}

} // namespace velotrine
