#include "Features/Export/Sheet/ExportProgressOverlay.h"

#include "App/DesignSystem/SystemSymbol.h"
#include "Core/UI/VelotrinePalette.h"
#include "Features/Export/Sheet/ExportFormatChoice.h"
#include "Features/Export/Sheet/ExportSheetEngine.h"
#include "Features/Export/Sheet/ExportSheetModel.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"
#include "Features/Export/Sheet/ExportSheetTexts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRadialGradient>
#include <QTimerEvent>

#include <cmath>

namespace velotrine {

namespace {

constexpr qreal kContentWidth = 570;
constexpr qreal kCardHeight = 420;
constexpr qreal kPadding = 34;
constexpr qreal kRowSpacing = 20;
constexpr qreal kHeaderHeight = 42;
constexpr qreal kBarHeight = 8;
constexpr qreal kCaptionHeight = 16;
constexpr int kFadeMs = 200;
const QColor kBackdrop = QColor::fromRgbF(0.035f, 0.034f, 0.045f);

QColor white(qreal opacity) { return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity)); }

// The face is dark in both schemes, so its accents come from the dark palette: the light
// one's chrome colour would vanish on the backdrop.
const VelotrinePalette& overlayPalette() { return VelotrinePalette::dark(); }

} // namespace

ExportProgressOverlay::ExportProgressOverlay(ExportSheetModel& model, ExportSheetEngine& engine, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_engine(engine)
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_fade(new QPropertyAnimation(m_opacity, "opacity", this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_opacity->setOpacity(0);
    setGraphicsEffect(m_opacity);
    m_fade->setDuration(kFadeMs);
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (!m_active)
            hide();
    });
    hide();
    connect(&engine, &ExportSheetEngine::progressChanged, this, qOverload<>(&QWidget::update));
    connect(&engine, &ExportSheetEngine::phaseChanged, this, qOverload<>(&QWidget::update));
    connect(&engine, &ExportSheetEngine::previewFrameChanged, this, [this] {
        takePreviewFrame();
        update();
    });
}

void ExportProgressOverlay::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active) {
        m_frame = QImage();
        takePreviewFrame();
        if (!m_spinner)
            m_spinner = startTimer(80);
        show();
        raise();
    }
    m_fade->stop();
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(active ? 1.0 : 0.0);
    m_fade->start();
}

double ExportProgressOverlay::shownProgress(double progress)
{
    return std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
}

QString ExportProgressOverlay::percentText(double progress)
{
    return QString::number(static_cast<int>(std::round(shownProgress(progress) * 100))) + QLatin1Char('%');
}

QString ExportProgressOverlay::title(ExportPhase phase, const QString& fileExtension)
{
    if (phase == ExportPhase::optimizing)
        return QStringLiteral("Optimizing export");
    return QStringLiteral("Exporting ") + fileExtension.toUpper();
}

QString ExportProgressOverlay::subtitle(const QString& statusText)
{
    return statusText.isEmpty() ? QStringLiteral("Preparing your export\u2026") : statusText;
}

QSize ExportProgressOverlay::cardSize(QSize output)
{
    const double ratio = double(std::max(2, output.width())) / std::max(2, output.height());
    double width = kContentWidth;
    double height = width / ratio;
    if (height > kCardHeight) {
        height = kCardHeight;
        width = height * ratio;
    }
    return QSize(static_cast<int>(std::round(width)), static_cast<int>(std::round(height)));
}

qreal ExportProgressOverlay::fillWidth(qreal width, double progress)
{
    return std::max(kBarHeight, width * shownProgress(progress));
}

QSize ExportProgressOverlay::outputSize() const { return m_model.outputPixelSize(); }

bool ExportProgressOverlay::isStill() const
{
    return ExportFormatChoice::isStillImageFormat(m_model.settings(), m_model.outputTab());
}

QRectF ExportProgressOverlay::cardRect() const
{
    const QSize card = cardSize(outputSize());
    const qreal available = height() - 2 * kPadding - kHeaderHeight - kBarHeight - 9 - kCaptionHeight - 2 * kRowSpacing;
    const qreal h = std::min<qreal>(card.height(), std::max<qreal>(40, available));
    const qreal w = h * card.width() / std::max(1, card.height());
    const qreal top = (height() - (kHeaderHeight + kRowSpacing + h + kRowSpacing + kBarHeight + 9 + kCaptionHeight)) / 2
        + kHeaderHeight + kRowSpacing;
    return QRectF((width() - w) / 2, top, w, h);
}

void ExportProgressOverlay::takePreviewFrame()
{
    const QImage frame = m_engine.previewFrame();
    if (frame.isNull()) {
        m_frame = QImage();
        return;
    }
    const QSizeF inner = cardRect().adjusted(8, 8, -8, -8).size() * devicePixelRatioF();
    m_frame = frame.scaled(inner.toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_frame.setDevicePixelRatio(devicePixelRatioF());
}

void ExportProgressOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_active)
        takePreviewFrame();
}

void ExportProgressOverlay::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_spinner)
        return;
    if (!m_active && isHidden()) {
        killTimer(m_spinner);
        m_spinner = 0;
        return;
    }
    if (m_frame.isNull()) {
        m_spinnerPhase = (m_spinnerPhase + 1) % 12;
        update(cardRect().toAlignedRect());
    }
}

void ExportProgressOverlay::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = overlayPalette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kBackdrop);
    QRadialGradient glow(QPointF(width() / 2.0, 0), 500, QPointF(width() / 2.0, 0), 20);
    glow.setColorAt(0, withOpacity(palette.controlAccent, 0.16));
    glow.setColorAt(1, Qt::transparent);
    p.fillRect(rect(), glow);

    const QRectF card = cardRect();
    const qreal column = std::min(kContentWidth, width() - 2 * kPadding);
    const qreal left = (width() - column) / 2;
    paintHeader(p, QRectF(left, card.top() - kRowSpacing - kHeaderHeight, column, kHeaderHeight));
    paintCard(p, card);
    paintProgress(p, QRectF(left, card.bottom() + kRowSpacing, column, kBarHeight + 9 + kCaptionHeight));
}

void ExportProgressOverlay::paintHeader(QPainter& p, const QRectF& row)
{
    const VelotrinePalette& palette = overlayPalette();
    const QRectF tile(row.left(), row.top(), 42, 42);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(palette.controlAccent, 0.17));
    p.drawRoundedRect(tile, 10, 10);
    SystemSymbol::paint(p, isStill() ? SystemSymbol::Name::photoFill : SystemSymbol::Name::playRectangleFill, tile, 20,
        SystemSymbol::Weight::semibold, palette.controlChrome);

    QFont percentFont = ExportSheetStyle::font(24, QFont::Black);
    percentFont.setStyleHint(QFont::Monospace);
    percentFont.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    const QString percent = percentText(m_engine.progress());
    const QFontMetrics percentMetrics(percentFont);
    const qreal percentWidth = percentMetrics.horizontalAdvance(QStringLiteral("100%"));
    p.setFont(percentFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(row.right() - percentWidth, row.top(), percentWidth, row.height()),
        Qt::AlignRight | Qt::AlignVCenter, percent);

    const qreal textLeft = tile.right() + 12;
    const qreal textWidth = row.right() - percentWidth - 12 - textLeft;
    const QFont titleFont = ExportSheetStyle::font(22, QFont::Bold);
    const QFont subtitleFont = ExportSheetStyle::font(12, QFont::Medium);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const qreal top = row.center().y() - (titleMetrics.height() + 3 + subtitleMetrics.height()) / 2.0;
    p.setFont(titleFont);
    p.setPen(Qt::white);
    p.drawText(QPointF(textLeft, top + titleMetrics.ascent()),
        titleMetrics.elidedText(title(m_engine.phase(), ExportSheetTexts::fileExtension(m_model.settings())),
            Qt::ElideRight, static_cast<int>(textWidth)));
    p.setFont(subtitleFont);
    p.setPen(white(0.58));
    p.drawText(QPointF(textLeft, top + titleMetrics.height() + 3 + subtitleMetrics.ascent()),
        subtitleMetrics.elidedText(subtitle(m_engine.statusText()), Qt::ElideRight, static_cast<int>(textWidth)));
}

void ExportProgressOverlay::paintCard(QPainter& p, const QRectF& card)
{
    const VelotrinePalette& palette = overlayPalette();
    // A soft shadow below the card.
    for (int i = 6; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 14));
        p.drawRoundedRect(card.translated(0, 18).adjusted(-i * 4, -i * 3, i * 4, i * 3), 18 + i * 4, 18 + i * 4);
    }
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.9f));
    p.drawRoundedRect(card, 18, 18);
    const QRectF inner = card.adjusted(8, 8, -8, -8);
    QPainterPath clip;
    clip.addRoundedRect(inner, 13, 13);
    if (!m_frame.isNull()) {
        p.save();
        p.setClipPath(clip);
        const QSizeF shown = m_frame.deviceIndependentSize();
        p.drawImage(QRectF(inner.center().x() - shown.width() / 2, inner.center().y() - shown.height() / 2,
                        shown.width(), shown.height()),
            m_frame);
        p.restore();
    } else {
        QLinearGradient wash(inner.topLeft(), inner.bottomRight());
        wash.setColorAt(0, withOpacity(palette.controlAccent, 0.20));
        wash.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.8f));
        p.fillPath(clip, wash);
        p.save();
        p.translate(inner.center());
        for (int i = 0; i < 12; ++i) {
            p.setPen(
                QPen(white(0.25 + 0.75 * ((12 + i - m_spinnerPhase) % 12) / 12.0), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -9), QPointF(0, -16));
            p.rotate(30);
        }
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(white(0.18), 1));
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 17.5, 17.5);
}

void ExportProgressOverlay::paintProgress(QPainter& p, const QRectF& block)
{
    const VelotrinePalette& palette = overlayPalette();
    const QRectF track(block.left(), block.top(), block.width(), kBarHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(white(0.10));
    p.drawRoundedRect(track, kBarHeight / 2, kBarHeight / 2);
    const QRectF fill(track.left(), track.top(), fillWidth(track.width(), m_engine.progress()), kBarHeight);
    p.setBrush(withOpacity(palette.controlAccent, 0.25));
    p.drawRoundedRect(fill.adjusted(-3, -3, 3, 3), kBarHeight / 2 + 3, kBarHeight / 2 + 3); // the glow
    QLinearGradient gradient(fill.topLeft(), fill.topRight());
    gradient.setColorAt(0, palette.controlChrome);
    gradient.setColorAt(1, palette.controlAccent);
    p.setBrush(gradient);
    p.drawRoundedRect(fill, kBarHeight / 2, kBarHeight / 2);

    const QRectF caption(block.left(), track.bottom() + 9, block.width(), kCaptionHeight);
    const QFont captionFont = ExportSheetStyle::font(11, QFont::Medium);
    const QFontMetrics metrics(captionFont);
    p.setFont(captionFont);
    const QColor ink = white(0.5);
    const QSize output = outputSize();
    const QString size
        = QString::number(output.width()) + QStringLiteral(" \u00D7 ") + QString::number(output.height());
    SystemSymbol::paint(p, SystemSymbol::Name::aspectratio, QRectF(caption.left(), caption.top(), 13, caption.height()),
        12, SystemSymbol::Weight::medium, ink);
    p.setPen(ink);
    p.drawText(caption.adjusted(17, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, size);
    const bool still = isStill();
    const QString kind = still ? QStringLiteral("Current timeline frame") : QStringLiteral("Rendering frames");
    const qreal kindWidth = metrics.horizontalAdvance(kind);
    p.drawText(caption, Qt::AlignRight | Qt::AlignVCenter, kind);
    SystemSymbol::paint(p, still ? SystemSymbol::Name::viewfinder : SystemSymbol::Name::filmStack,
        QRectF(caption.right() - kindWidth - 17, caption.top(), 13, caption.height()), 12, SystemSymbol::Weight::medium,
        ink);
}

} // namespace velotrine

#include "moc_ExportProgressOverlay.cpp"
