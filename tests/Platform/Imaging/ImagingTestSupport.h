#pragma once

// Generated frames and small decoders that read our GIF and WebP files back.

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/ExportFrameSource.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QPainter>

#include <gif_lib.h>
#include <webp/demux.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace velotrine::test {

// A frame that differs from every other index (a moving bar over a colour that changes),
// so encoders cannot merge consecutive frames.
inline QImage numberedFrame(int index, QSize size = QSize(64, 36))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromHsv((index * 37) % 360, 200, 220));
    QPainter painter(&image);
    painter.fillRect(QRect(index % size.width(), 0, 4, size.height()), Qt::black);
    return image;
}

// Draws numbered frames and records the times it was asked for; fails when two calls
// overlap or a time goes backwards.
class FakeFrameSource final : public ExportFrameSource {
public:
    explicit FakeFrameSource(double duration, QSize size = QSize(64, 36))
        : m_duration(duration)
        , m_size(size)
    {
    }

    double durationSeconds() override { return m_duration; }

    QImage frameAt(double seconds) override
    {
        if (m_busy.exchange(true))
            m_misuse = true;
        QMutexLocker lock(&m_mutex);
        if (!m_times.empty() && seconds < m_times.back())
            m_misuse = true;
        m_times.push_back(seconds);
        const int index = int(m_times.size()) - 1;
        lock.unlock();
        m_busy = false;
        if (failAt && index == *failAt)
            throw VelotrineError::missingMedia(QStringLiteral("Source gone"));
        if (onFrame)
            onFrame(index);
        return frameImage ? *frameImage : numberedFrame(index, m_size);
    }

    std::vector<double> times() const
    {
        QMutexLocker lock(&m_mutex);
        return m_times;
    }
    bool misused() const { return m_misuse; }

    std::optional<int> failAt;
    std::optional<QImage> frameImage;
    std::function<void(int)> onFrame;

private:
    double m_duration;
    QSize m_size;
    mutable QMutex m_mutex;
    std::vector<double> m_times;
    std::atomic<bool> m_busy { false };
    std::atomic<bool> m_misuse { false };
};

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct DecodedWebP {
    bool valid = false;
    int frameCount = 0;
    std::vector<int> durationsMs;
    int loopCount = -1;
    int width = 0;
    int height = 0;
};

inline DecodedWebP decodeWebP(const QByteArray& bytes)
{
    DecodedWebP result;
    WebPData data { reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()) };
    WebPDemuxer* demux = WebPDemux(&data);
    if (!demux)
        return result;
    result.valid = true;
    result.frameCount = int(WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT));
    result.loopCount = int(WebPDemuxGetI(demux, WEBP_FF_LOOP_COUNT));
    result.width = int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH));
    result.height = int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT));
    WebPIterator iterator;
    if (WebPDemuxGetFrame(demux, 1, &iterator)) {
        do
            result.durationsMs.push_back(iterator.duration);
        while (WebPDemuxNextFrame(&iterator));
        WebPDemuxReleaseIterator(&iterator);
    }
    WebPDemuxDelete(demux);
    return result;
}

struct DecodedGif {
    bool valid = false;
    int width = 0;
    int height = 0;
    int frameCount = 0;
    std::vector<int> delaysCentiseconds;
    std::vector<int> transparentIndices;
    std::optional<int> netscapeLoopCount; // nothing when the extension is absent
    std::vector<QImage> frames; // the raw frames, transparent pixels clear
};

inline DecodedGif decodeGif(const QByteArray& bytes)
{
    struct Reader {
        const QByteArray* bytes;
        qsizetype offset = 0;
    } reader { &bytes };
    auto read = [](GifFileType* file, GifByteType* out, int length) {
        auto* r = static_cast<Reader*>(file->UserData);
        const int n = int(std::min<qsizetype>(length, r->bytes->size() - r->offset));
        memcpy(out, r->bytes->constData() + r->offset, size_t(n));
        r->offset += n;
        return n;
    };
    DecodedGif result;
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, read, &error);
    if (!gif)
        return result;
    if (DGifSlurp(gif) == GIF_OK) {
        result.valid = true;
        result.width = gif->SWidth;
        result.height = gif->SHeight;
        result.frameCount = gif->ImageCount;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& saved = gif->SavedImages[i];
            for (int b = 0; b + 1 < saved.ExtensionBlockCount; ++b) {
                const ExtensionBlock& block = saved.ExtensionBlocks[b];
                if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11
                    && memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
                    const ExtensionBlock& data = saved.ExtensionBlocks[b + 1];
                    if (data.ByteCount >= 3 && data.Bytes[0] == 1)
                        result.netscapeLoopCount = data.Bytes[1] | (data.Bytes[2] << 8);
                }
            }
            GraphicsControlBlock control {};
            DGifSavedExtensionToGCB(gif, i, &control);
            result.delaysCentiseconds.push_back(control.DelayTime);
            result.transparentIndices.push_back(control.TransparentColor);
            const ColorMapObject* map = saved.ImageDesc.ColorMap ? saved.ImageDesc.ColorMap : gif->SColorMap;
            QImage frame(saved.ImageDesc.Width, saved.ImageDesc.Height, QImage::Format_ARGB32);
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    const int index = saved.RasterBits[y * frame.width() + x];
                    const GifColorType c = map && index < map->ColorCount ? map->Colors[index] : GifColorType {};
                    frame.setPixel(x, y, index == control.TransparentColor ? 0u : qRgb(c.Red, c.Green, c.Blue));
                }
            result.frames.push_back(frame);
        }
    }
    DGifCloseFile(gif, &error);
    return result;
}

} // namespace velotrine::test
