#include "tools/MediaPreviewsCommand.h"

#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/UserErrorText.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/UI/VelotrineTheme.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"
#include "Features/MediaPreviews/MediaBinThumbnail.h"
#include "Services/ProjectPackageStoreServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velotrine::tool {

namespace {

constexpr int kPreviewColumns = 6;
constexpr int kGap = 12;
constexpr int kLabelHeight = 18;
constexpr qint64 kTimeoutMs = 300'000;

QString describe(const MediaBinPreviewCache& cache, const MediaReference& media)
{
    QString line = media.relativePath + u'\t';
    const std::optional<MediaBinPreviewCache::Preview> preview = cache.preview(media.id);
    if (!preview)
        line += QStringLiteral("none");
    else if (preview->kind == MediaBinPreviewCache::Preview::Kind::image)
        line += QStringLiteral("image %1x%2").arg(preview->image.width()).arg(preview->image.height());
    else if (preview->kind == MediaBinPreviewCache::Preview::Kind::waveform)
        line += QStringLiteral("waveform %1").arg(preview->levels.size());
    else
        line += QStringLiteral("failed");
    if (const std::optional<MediaBinPreviewCache::Detail> detail = cache.detail(media.id))
        line += QStringLiteral("\t%1s%2").arg(
            fixedQText(detail->duration, 2), detail->hasEmbeddedAudio ? QStringLiteral(" sound") : QString());
    return line;
}

void paintBand(QPainter& painter, const QRect& band, const QList<MediaReference>& media, int size, const QString& root,
    MediaBinPreviewCache& cache)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    painter.fillRect(band, palette.surface);
    const QFont font = VelotrineTheme::systemFont(10, QFont::Normal);
    const QFontMetricsF metrics(font);
    const int cell = std::max(size, 72);
    for (int i = 0; i < media.size(); ++i) {
        const int x = band.left() + kGap + (i % kPreviewColumns) * (cell + kGap);
        const int y = band.top() + kGap + (i / kPreviewColumns) * (size + kLabelHeight + kGap);
        MediaBinThumbnail::paint(painter, QRectF(x + (cell - size) / 2.0, y, size, size), media[i], root, cache);
        painter.setFont(font);
        painter.setPen(palette.secondaryLabel);
        const QString name = QFileInfo(media[i].relativePath).fileName();
        painter.drawText(QRectF(x, y + size + 2, cell, kLabelHeight - 2), Qt::AlignHCenter | Qt::AlignTop,
            metrics.elidedText(name, Qt::ElideMiddle, cell));
    }
}

} // namespace

int runMediaPreviews(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    int size = 72;
    bool ok = arguments.size() == 2 || (arguments.size() == 4 && arguments[2] == QLatin1String("--size"));
    if (ok && arguments.size() == 4)
        size = arguments[3].toInt(&ok);
    if (!ok || size < 16 || size > 512) {
        err << "usage: velotrine-tool media-previews PACKAGE OUT.png [--size 72]\n";
        return 2;
    }
    const QString package = QFileInfo(arguments[0]).absoluteFilePath();
    ProjectPackageStore::Services services;
    services.media = defaultProjectPackageStoreServices().media;
    ProjectPackageStore store(std::move(services));
    VelotrineProject project;
    try {
        project = store.load(package).result();
    } catch (const VelotrineError& error) {
        err << error.errorDescription() << "\n";
        return 1;
    } catch (const std::exception& error) {
        err << userErrorText(error) << "\n";
        return 1;
    }

    MediaBinPreviewCache cache;
    for (const MediaReference& media : project.media)
        cache.ensure(media, package);
    QElapsedTimer clock;
    clock.start();
    const auto settled = [&] { return cache.inflight().isEmpty() && cache.queuedIDs().isEmpty(); };
    while (!settled() && clock.elapsed() < kTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    if (!settled()) {
        err << "media-previews: loads still running after " << kTimeoutMs / 1000 << " s\n";
        return 1;
    }
    for (const MediaReference& media : project.media)
        out << describe(cache, media) << "\n";

    const int cell = std::max(size, 72);
    const int rows = std::max<int>(1, int((project.media.size() + kPreviewColumns - 1) / kPreviewColumns));
    const int width = kGap + kPreviewColumns * (cell + kGap);
    const int bandHeight = kGap + rows * (size + kLabelHeight + kGap);
    QImage sheet(width * 2, bandHeight * 4, QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(2);
    sheet.fill(Qt::transparent);
    {
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // No package: the tiles show what the cache holds and ask for nothing more.
        int top = 0;
        for (AppearanceMode mode : { AppearanceMode::dark, AppearanceMode::light }) {
            VelotrineAppearance::applyMode(mode);
            paintBand(painter, QRect(0, top, width, bandHeight), project.media, size, QString(), cache);
            top += bandHeight;
        }
    }
    if (!sheet.save(arguments[1], "PNG")) {
        err << "cannot write " << arguments[1] << "\n";
        return 1;
    }
    out << arguments[1] << "\n";
    return 0;
}

} // namespace velotrine::tool
