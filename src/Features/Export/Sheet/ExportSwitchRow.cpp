#include "Features/Export/Sheet/ExportSwitchRow.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace velotrine {

namespace {

constexpr int kSwitchWidth = 32;
constexpr int kSwitchHeight = 18;
constexpr int kGap = 16;
constexpr int kDetailPixelSize = 12;

} // namespace

ExportSwitchRow::ExportSwitchRow(const QString& title, int titlePixelSize, QWidget* parent)
    : QAbstractButton(parent)
    , m_titlePixelSize(titlePixelSize)
{
    setText(title);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ExportSwitchRow::setDetail(const QString& detail)
{
    m_detail = detail;
    updateGeometry();
    update();
}

QRectF ExportSwitchRow::detailRect(int width) const
{
    const QFontMetrics title(ExportSheetStyle::font(m_titlePixelSize, QFont::DemiBold));
    const QFontMetrics detail(ExportSheetStyle::font(kDetailPixelSize));
    const int textWidth = std::max(40, width - kSwitchWidth - kGap);
    const QRect bounds = detail.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, m_detail);
    return QRectF(0, std::max(title.height(), kSwitchHeight) + 3, textWidth, bounds.height());
}

int ExportSwitchRow::heightForWidth(int width) const
{
    const QFontMetrics title(ExportSheetStyle::font(m_titlePixelSize, QFont::DemiBold));
    const int line = std::max(title.height(), kSwitchHeight);
    return (m_detail.isEmpty() ? line : static_cast<int>(std::ceil(detailRect(width).bottom()))) + 2;
}

QSize ExportSwitchRow::sizeHint() const { return QSize(420, heightForWidth(420)); }
QSize ExportSwitchRow::minimumSizeHint() const { return QSize(200, heightForWidth(width() > 0 ? width() : 420)); }

void ExportSwitchRow::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : 0.45);
    const QFont titleFont = ExportSheetStyle::font(m_titlePixelSize, QFont::DemiBold);
    const QFontMetrics titleMetrics(titleFont);
    p.setFont(titleFont);
    p.setPen(palette.primaryLabel);
    const qreal line = std::max(titleMetrics.height(), kSwitchHeight);
    p.drawText(QRectF(0, 0, width() - kSwitchWidth - kGap, line), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (!m_detail.isEmpty()) {
        p.setFont(ExportSheetStyle::font(kDetailPixelSize));
        p.setPen(palette.secondaryLabel);
        p.drawText(detailRect(width()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_detail);
    }
    const QRectF track(
        width() - kSwitchWidth - 0.5, (line - kSwitchHeight) / 2.0 + 0.5, kSwitchWidth - 1, kSwitchHeight - 1);
    p.setPen(QPen(palette.controlBorder, 1));
    p.setBrush(isChecked() ? palette.controlChrome : palette.controlFill);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(Qt::white));
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

} // namespace velotrine

#include "moc_ExportSwitchRow.cpp"
