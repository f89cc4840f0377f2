#include "Platform/Imaging/GifAnimationWriter.h"

#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/ConcurrentRun.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/GifHandles.h"

#include <QFuture>
#include <QLoggingCategory>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

Q_LOGGING_CATEGORY(lcGif, "com.quillhaven.Velotrine.Imaging.GIF")

namespace velotrine {

namespace {

// libimagequant's speed 1 (slowest) to 10; at 5 a 720p frame quantises in a few tens of
// milliseconds with no visible loss against its default of 4.
constexpr int kQuantizerSpeed = 5;
constexpr qsizetype kMaxBytesInFlight = qsizetype(256) << 20;

// One frame made ready on a worker: its image block (descriptor, local colour table and
// LZW data, as giflib writes them) and the palette index that is clear.
struct EncodedFrame {
    QByteArray imageBlock;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    QString error; // empty on success
};

// Straight RGBA bytes with alpha cut to 0 or 255 (GIF has one clear colour): every clear
// pixel becomes the same value, so the quantiser gives them a single palette entry.
QImage gifReadyPixels(const QImage& frame)
{
    QImage pixels = frame.convertToFormat(QImage::Format_RGBA8888);
    if (!frame.hasAlphaChannel())
        return pixels;
    for (int y = 0; y < pixels.height(); ++y) {
        uchar* p = pixels.scanLine(y);
        for (int x = 0; x < pixels.width(); ++x, p += 4) {
            if (p[3] < 128)
                p[0] = p[1] = p[2] = p[3] = 0;
            else
                p[3] = 255;
        }
    }
    return pixels;
}

int appendToBuffer(GifFileType* file, const GifByteType* bytes, int length)
{
    static_cast<QByteArray*>(file->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

// Quantises a frame and compresses it with giflib into a scratch GIF in memory; the image
// block is cut out of it (after the header and screen descriptor, before the trailer), so
// the LZW work runs on the worker too.
EncodedFrame encode(const QImage& frame)
{
    EncodedFrame result;
    const QImage pixels = gifReadyPixels(frame);
    const int width = pixels.width();
    const int height = pixels.height();

    gif::LiqAttr attr(liq_attr_create());
    if (!attr) {
        result.error = QStringLiteral("no quantiser");
        return result;
    }
    liq_set_speed(attr.get(), kQuantizerSpeed);
    gif::LiqImage image(liq_image_create_rgba(attr.get(), pixels.constBits(), width, height, 0));
    liq_result* rawResult = nullptr;
    if (!image || liq_image_quantize(image.get(), attr.get(), &rawResult) != LIQ_OK) {
        result.error = QStringLiteral("quantisation failed");
        return result;
    }
    gif::LiqResult quantized(rawResult);
    liq_set_dithering_level(quantized.get(), 1.0f);

    std::vector<GifByteType> indices(size_t(width) * size_t(height));
    if (liq_write_remapped_image(quantized.get(), image.get(), indices.data(), indices.size()) != LIQ_OK) {
        result.error = QStringLiteral("remapping failed");
        return result;
    }
    const liq_palette* palette = liq_get_palette(quantized.get());
    // Colour tables hold a power of two entries, at least two.
    const int colorCount = std::max(2, 1 << GifBitSize(int(palette->count)));
    std::vector<GifColorType> colors(size_t(colorCount), GifColorType { 0, 0, 0 });
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color& color = palette->entries[i];
        colors[i] = GifColorType { color.r, color.g, color.b };
        if (color.a < 128 && result.transparentIndex == NO_TRANSPARENT_COLOR)
            result.transparentIndex = int(i);
    }
    gif::ColorMap map(GifMakeMapObject(colorCount, colors.data()));

    QByteArray scratch;
    int error = 0;
    gif::File file(EGifOpen(&scratch, appendToBuffer, &error));
    if (!map || !file || EGifPutScreenDesc(file.get(), width, height, 8, 0, nullptr) == GIF_ERROR) {
        result.error = QStringLiteral("giflib set-up failed");
        return result;
    }
    const qsizetype headerSize = scratch.size();
    if (EGifPutImageDesc(file.get(), 0, 0, width, height, false, map.get()) == GIF_ERROR
        || EGifPutLine(file.get(), indices.data(), int(indices.size())) == GIF_ERROR
        || EGifCloseFile(file.release(), &error) == GIF_ERROR || !scratch.endsWith(';')) {
        result.error = QStringLiteral("LZW compression failed");
        return result;
    }
    result.imageBlock = scratch.sliced(headerSize, scratch.size() - headerSize - 1);
    return result;
}

void appendLittleEndian16(QByteArray& bytes, int value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

} // namespace

struct GifAnimationWriter::State {
    AtomicFile file;
    Looping looping;
    double frameRate;
    QSize canvas;
    int framesAdded = 0;
    int framesWritten = 0;
    int maxFramesInFlight = 2;
    bool finished = false;
    QThreadPool pool;
    std::deque<QFuture<EncodedFrame>> pending;

    explicit State(const QString& destination)
        : file(destination)
    {
    }

    [[noreturn]] void failWriting(std::error_code error)
    {
        if (isDiskFullError(error))
            throw VelotrineError::diskFull();
        fail(QString::fromStdString(error.message()));
    }

    [[noreturn]] void fail(const QString& detail)
    {
        qCWarning(lcGif) << "GIF export failed:" << detail;
        throw VelotrineError::exportFailed(QStringLiteral("Could not finish the GIF export."));
    }

    void write(const QByteArray& bytes)
    {
        if (file.device().write(bytes) != bytes.size())
            failWriting(file.failure());
    }

    // "GIF89a", the logical screen (no global colour table, 8-bit colour resolution) and,
    // for an endless animation, the NETSCAPE2.0 loop extension with the count 0.
    void writeHeader()
    {
        QByteArray header("GIF89a");
        appendLittleEndian16(header, canvas.width());
        appendLittleEndian16(header, canvas.height());
        header.append(char(0x70)).append(char(0)).append(char(0));
        if (looping == Looping::endless) {
            header.append("\x21\xFF\x0B"
                          "NETSCAPE2.0"
                          "\x03\x01",
                16);
            appendLittleEndian16(header, 0);
            header.append(char(0));
        }
        write(header);
    }

    void writeFrame(const EncodedFrame& frame)
    {
        if (!frame.error.isEmpty())
            fail(frame.error);
        GraphicsControlBlock control {};
        control.DisposalMode = DISPOSE_BACKGROUND;
        control.UserInputFlag = false;
        control.DelayTime = frameDelayCentiseconds(framesWritten, frameRate);
        control.TransparentColor = frame.transparentIndex;
        GifByteType extension[4];
        const size_t extensionSize = EGifGCBToExtension(&control, extension);
        QByteArray block("\x21\xF9", 2);
        block.append(char(extensionSize));
        block.append(reinterpret_cast<const char*>(extension), qsizetype(extensionSize));
        block.append(char(0));
        write(block);
        write(frame.imageBlock);
        ++framesWritten;
    }

    void writeOldest()
    {
        QFuture<EncodedFrame> future = std::move(pending.front());
        pending.pop_front();
        writeFrame(future.result());
    }
};

GifAnimationWriter::GifAnimationWriter(const QString& destination, Looping looping, double frameRate)
    : m_state(std::make_unique<State>(destination))
{
    m_state->looping = looping;
    m_state->frameRate = frameRate > 0 ? frameRate : 1.0;
    m_state->pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    if (const std::error_code error = m_state->file.openError()) {
        qCWarning(lcGif) << "cannot open" << destination << error.message().c_str();
        if (isDiskFullError(error))
            throw VelotrineError::diskFull();
        throw VelotrineError::exportFailed(QStringLiteral("Could not create the GIF export."));
    }
}

GifAnimationWriter::~GifAnimationWriter()
{
    // Unfinished: let the workers end, then drop the temporary file (AtomicFile without commit).
    m_state->pool.waitForDone();
}

int GifAnimationWriter::frameCount() const { return m_state->framesAdded; }

int GifAnimationWriter::frameDelayCentiseconds(int index, double frameRate)
{
    const double rate = frameRate > 0 ? frameRate : 1.0;
    const auto end = [&](int frame) { return std::llround(double(frame) * 100.0 / rate); };
    return int(std::max<long long>(1, end(index + 1) - end(index)));
}

void GifAnimationWriter::addFrame(const QImage& frame)
{
    State& state = *m_state;
    if (state.finished || frame.isNull())
        state.fail(QStringLiteral("frame after finish or empty frame"));
    QImage image = frame;
    if (state.framesAdded == 0) {
        state.canvas = frame.size();
        const qsizetype frameBytes = std::max<qsizetype>(1, qsizetype(frame.width()) * frame.height() * 9);
        state.maxFramesInFlight
            = int(std::clamp<qsizetype>(kMaxBytesInFlight / frameBytes, 2, qsizetype(state.pool.maxThreadCount()) + 1));
        state.writeHeader();
    } else if (frame.size() != state.canvas) {
        image = QImage(state.canvas, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(), state.canvas), frame);
    }
    ++state.framesAdded;
    // A frame that fails to encode fails the GIF with its own error, not a bare
    // QUnhandledException.
    state.pending.push_back(runKeepingErrors(&state.pool, [image] { return encode(image); }));
    while (int(state.pending.size()) >= state.maxFramesInFlight)
        state.writeOldest();
}

void GifAnimationWriter::finish()
{
    State& state = *m_state;
    if (state.finished)
        return;
    while (!state.pending.empty())
        state.writeOldest();
    if (state.framesWritten == 0)
        state.fail(QStringLiteral("no frames"));
    state.write(QByteArray(1, ';'));
    if (const std::error_code error = state.file.commit())
        state.failWriting(error);
    state.finished = true;
}

} // namespace velotrine
