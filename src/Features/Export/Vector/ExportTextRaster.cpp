#include "Features/Export/Vector/ExportTextRaster.h"

#include "Core/Utilities/VelotrineError.h"
#include "Render/Layers/ExportImageOverlayPainter.h"
#include "Render/Layers/ExportTextOverlayPainter.h"
#include "Render/Layers/TextItemLooks.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFuture>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace velotrine::ExportTextRaster {

namespace {

template <typename Item> const Item* itemOf(const QList<Item>& items, const QUuid& clipID)
{
    const auto item = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.clipID == clipID; });
    return item == items.end() ? nullptr : &*item;
}

// A transparent canvas with what `draw` draws on it.
std::optional<QImage> canvasPicture(int width, int height, const std::function<void(QPainter&)>& draw)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    draw(painter);
    painter.end();
    return image;
}

template <typename Item, typename Draw>
std::optional<QImage> rasterize(const QList<Item>& items, const QUuid& clipID, int width, int height, Draw draw)
{
    const Item* item = itemOf(items, clipID);
    if (!item)
        return std::nullopt;
    return canvasPicture(width, height, [&](QPainter& painter) { draw(painter, *item); });
}

// Pictures in flight at once: each is a whole canvas, so a few per core, and no more than the
// global pool's threads.
int framesInFlight()
{
    return std::clamp(std::min(QThread::idealThreadCount(), QThreadPool::globalInstance()->maxThreadCount()), 1, 8);
}

// The pictures are drawn on a pool of their own: their drawing fans out on the global pool
// (blurs, shadows) and waits for it, so pictures filling the global pool would wait for ever.
// It goes with the application, before the thread storage its threads use.
QThreadPool& picturePool()
{
    static std::mutex made;
    static QPointer<QThreadPool> pool;
    const std::lock_guard lock(made);
    if (!pool)
        pool = new QThreadPool(QCoreApplication::instance());
    return *pool;
}

} // namespace

std::optional<QImage> rasterizeTextClip(
    const QUuid& clipID, const ExportRenderSnapshot& snapshot, int canvasWidth, int canvasHeight, double absoluteTime)
{
    return rasterize(
        snapshot.textOverlays, clipID, canvasWidth, canvasHeight, [&](QPainter& painter, const TextExportItem& item) {
            ExportFrameRenderer::drawTextItem(painter, absoluteTime, snapshot, QSizeF(canvasWidth, canvasHeight), item,
                ExportFrameRenderer::LayerDrawOptions {});
        });
}

std::optional<QImage> rasterizeOverlayClip(
    const QUuid& clipID, const ExportRenderSnapshot& snapshot, int canvasWidth, int canvasHeight, double absoluteTime)
{
    return rasterize(
        snapshot.overlays, clipID, canvasWidth, canvasHeight, [&](QPainter& painter, const OverlayExportItem& item) {
            ExportFrameRenderer::drawOverlayItem(painter, absoluteTime, snapshot, QSizeF(canvasWidth, canvasHeight),
                item, ExportFrameRenderer::LayerDrawOptions {});
        });
}

PictureSeries textPictures(const QUuid& clipID, const ExportRenderSnapshot& snapshot, int canvasWidth, int canvasHeight,
    const QList<double>& absoluteTimes)
{
    using Looks = ExportFrameRenderer::TextItemLooks;
    PictureSeries series;
    series.pictureOf = QList<qsizetype>(absoluteTimes.size(), -1);
    const TextExportItem* item = itemOf(snapshot.textOverlays, clipID);
    if (!item)
        return series;
    const auto looks = std::make_shared<Looks>(
        snapshot, *item, QSizeF(canvasWidth, canvasHeight), ExportFrameRenderer::LayerDrawOptions {});
    const auto pictures = std::make_shared<QList<Looks::Look>>();
    std::unordered_map<Looks::Look, qsizetype, Looks::LookHash> numbered;
    for (qsizetype i = 0; i < absoluteTimes.size(); ++i) {
        Looks::Look look = looks->look(absoluteTimes[i]);
        const auto [found, added] = numbered.try_emplace(look, pictures->size());
        if (added)
            pictures->append(std::move(look));
        series.pictureOf[i] = found->second;
    }
    series.pictureCount = pictures->size();
    series.draw = [looks, pictures, canvasWidth, canvasHeight](qsizetype j) {
        return canvasPicture(
            canvasWidth, canvasHeight, [&](QPainter& painter) { looks->draw(painter, pictures->at(j)); });
    };
    return series;
}

PictureSeries overlayPictures(const QUuid& clipID, const ExportRenderSnapshot& snapshot, int canvasWidth,
    int canvasHeight, const QList<double>& absoluteTimes)
{
    PictureSeries series;
    for (qsizetype i = 0; i < absoluteTimes.size(); ++i)
        series.pictureOf.append(i);
    series.pictureCount = absoluteTimes.size();
    series.draw = [clipID, &snapshot, canvasWidth, canvasHeight, absoluteTimes](qsizetype j) {
        return rasterizeOverlayClip(clipID, snapshot, canvasWidth, canvasHeight, absoluteTimes[j]);
    };
    return series;
}

std::optional<QByteArray> base64Png(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return std::nullopt;
    buffer.close();
    return png.toBase64();
}

void forEachEncodedRaster(qsizetype count, const std::function<std::optional<QImage>(qsizetype)>& raster,
    const std::stop_token& stop, const std::function<void(qsizetype, const std::optional<QByteArray>&)>& take)
{
    const qsizetype window = framesInFlight();
    picturePool().setMaxThreadCount(int(window));
    for (qsizetype begin = 0; begin < count; begin += window) {
        if (stop.stop_requested())
            throw VelotrineError::cancelled();
        QList<QFuture<std::optional<QByteArray>>> batch;
        for (qsizetype i = begin; i < std::min(count, begin + window); ++i)
            batch.append(QtConcurrent::run(&picturePool(), [&raster, &stop, i]() noexcept -> std::optional<QByteArray> {
                // A picture that cannot be drawn drops its frame, as one that does not encode.
                try {
                    if (stop.stop_requested())
                        return std::nullopt;
                    const std::optional<QImage> picture = raster(i);
                    return picture ? base64Png(*picture) : std::nullopt;
                } catch (...) {
                    return std::nullopt;
                }
            }));
        // Every picture of the batch is waited for, even when `take` throws: they read `raster`.
        std::exception_ptr failure;
        for (qsizetype j = 0; j < batch.size(); ++j) {
            const std::optional<QByteArray> picture = batch[j].result();
            if (!failure) {
                try {
                    take(begin + j, picture);
                } catch (...) {
                    failure = std::current_exception();
                }
            }
        }
        if (failure)
            std::rethrow_exception(failure);
    }
    if (stop.stop_requested())
        throw VelotrineError::cancelled();
}

} // namespace velotrine::ExportTextRaster
