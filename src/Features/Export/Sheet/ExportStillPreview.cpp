#include "Features/Export/Sheet/ExportStillPreview.h"

#include "App/DesignSystem/LucideImage.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"
#include "Features/Export/Sheet/WhiteSpinner.h"
#include "Platform/Imaging/AvifStillDecoder.h"
#include "Platform/Imaging/BoundedImageReader.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace velotrine {

namespace {

constexpr int kPreviewEdge = 2048; // enough for the dialog at any scale
constexpr double kGlyphSize = 28;
constexpr double kGlyphWeight = 2.2; // the semibold symbol's stand-in
constexpr double kGlyphGap = 8;

} // namespace

ExportStillPreview::ExportStillPreview(const QString& path, QWidget* parent)
    : QWidget(parent)
    , m_spinner(new WhiteSpinner(this))
{
    setPath(path);
}

ExportStillPreview::~ExportStillPreview() = default;

void ExportStillPreview::setPath(const QString& path)
{
    if (path == m_path && m_state != State::loading)
        return;
    m_path = path;
    startReading();
}

QImage ExportStillPreview::readStill(const QString& path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("avif"), Qt::CaseInsensitive) == 0) {
        const auto avif = readAvifStill(path);
        return avif ? *avif : QImage();
    }
    const auto image = readBoundedImageFile(path, 256 * 1024 * 1024, kPreviewEdge);
    return image ? *image : QImage();
}

void ExportStillPreview::startReading()
{
    m_picture = QImage();
    setState(State::loading);
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, path = m_path] {
        watcher->deleteLater();
        if (path != m_path)
            return; // a later path took over
        m_picture = watcher->result();
        setState(m_picture.isNull() ? State::failed : State::shown);
    });
    watcher->setFuture(QtConcurrent::run([path = m_path] { return readStill(path); }));
}

void ExportStillPreview::setState(State state)
{
    m_spinner->setVisible(state == State::loading);
    const bool changed = state != m_state;
    m_state = state;
    update();
    if (changed)
        emit stateChanged(state);
}

void ExportStillPreview::resizeEvent(QResizeEvent*) { m_spinner->setGeometry(rect()); }

void ExportStillPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_state == State::failed) {
        const LucideImage::Prepared glyph = LucideImage::prepare(Lucide::Icon::image, kGlyphSize, kGlyphWeight);
        const QFont font = ExportSheetStyle::font(12, QFont::Medium);
        const QFontMetricsF metrics(font);
        const double stack = kGlyphSize + kGlyphGap + metrics.height();
        const double top = (height() - stack) / 2;
        p.save();
        p.translate((width() - glyph.side) / 2.0, top);
        p.setPen(QPen(QColor(255, 255, 255, 115), glyph.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(glyph.path);
        p.restore();
        p.setPen(QColor(255, 255, 255, 140));
        p.setFont(font);
        p.drawText(QRectF(0, top + kGlyphSize + kGlyphGap, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
            QStringLiteral("Preview unavailable"));
        return;
    }
    if (m_state != State::shown)
        return;
    // A checkerboard shows where the still is transparent.
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(
        (width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height());
    if (m_picture.hasAlphaChannel()) {
        for (int y = target.top(); y < target.bottom(); y += 10)
            for (int x = target.left(); x < target.right(); x += 10)
                p.fillRect(QRect(x, y, 10, 10).intersected(target),
                    ((x - target.left()) / 10 + (y - target.top()) / 10) % 2 ? QColor(60, 60, 60) : QColor(40, 40, 40));
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_picture);
}

} // namespace velotrine

#include "moc_ExportStillPreview.cpp"
