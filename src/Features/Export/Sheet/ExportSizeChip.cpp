#include "Features/Export/Sheet/ExportSizeChip.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/SvgPathParser.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"

#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace velotrine {

namespace {

constexpr int kChipHeight = 56;
constexpr int kSocialHeight = 84; // room for a two-line detail

// The glyph's outline in its 24-unit box, read once from the resources.
const QPainterPath& socialOutline(ExportSizePreset preset)
{
    static QHash<int, QPainterPath> outlines;
    const int key = static_cast<int>(preset);
    if (const auto found = outlines.constFind(key); found != outlines.cend())
        return *found;
    QString name;
    if (preset == ExportSizePreset::tikTok)
        name = QStringLiteral("SocialTikTok");
    else if (preset == ExportSizePreset::youtubeShorts)
        name = QStringLiteral("SocialYouTubeShorts");
    else if (preset == ExportSizePreset::youtube)
        name = QStringLiteral("SocialYouTube");
    QPainterPath path;
    QFile file(QStringLiteral(":/Social/%1.svg").arg(name));
    if (!name.isEmpty() && file.open(QIODevice::ReadOnly)) {
        static const QRegularExpression data(QStringLiteral(R"re( d="([^"]*)")re"));
        const QString svg = QString::fromUtf8(file.readAll());
        SvgPathParser::path(data.match(svg).captured(1), path);
        path.setFillRule(svg.contains(QStringLiteral("evenodd")) ? Qt::OddEvenFill : Qt::WindingFill);
    }
    return *outlines.insert(key, path);
}

} // namespace

ExportSizeChip::ExportSizeChip(ExportSizePreset preset, const QString& subtitle, bool showsRadio, QWidget* parent)
    : QAbstractButton(parent)
    , m_preset(preset)
    , m_subtitle(subtitle)
    , m_showsRadio(showsRadio)
{
    setText(ExportSizeRules::title(preset));
    setToolTip(ExportSizeRules::detail(preset));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(ExportSizeRules::isSocial(preset) ? kSocialHeight : kChipHeight);
}

void ExportSizeChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize ExportSizeChip::sizeHint() const { return QSize(140, height()); }
QSize ExportSizeChip::minimumSizeHint() const { return QSize(100, height()); }

void ExportSizeChip::paintSocialGlyph(
    QPainter& painter, ExportSizePreset preset, const QRectF& rect, const QColor& color)
{
    const QPainterPath& outline = socialOutline(preset);
    if (outline.isEmpty())
        return;
    const qreal scale = std::min(rect.width(), rect.height()) / 24.0;
    QTransform toRect;
    toRect.translate(rect.center().x() - 12 * scale, rect.center().y() - 12 * scale);
    toRect.scale(scale, scale);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(toRect.map(outline), color);
    painter.restore();
}

void ExportSizeChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ExportSheetStyle::paintChoiceFrame(p, rect(), 12, m_selected);
    if (ExportSizeRules::isSocial(m_preset))
        paintSocialCard(p);
    else
        paintChip(p);
}

void ExportSizeChip::paintChip(QPainter& p)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    qreal x = 12;
    const qreal mid = height() / 2.0;
    if (m_preset == ExportSizePreset::matchCanvas || m_preset == ExportSizePreset::matchCapture) {
        const Lucide::Icon icon
            = m_preset == ExportSizePreset::matchCanvas ? Lucide::Icon::monitor : Lucide::Icon::crop;
        LucideIcon::paint(
            p, icon, QRectF(x + 3, mid - 7, 14, 14), 2.2, m_selected ? palette.controlAccent : palette.secondaryLabel);
        x += 20 + 10;
    }
    const qreal right = width() - 12 - (m_showsRadio ? 16 + 10 : 0);
    const QFont titleFont = ExportSheetStyle::font(13, QFont::DemiBold);
    const QFontMetrics titleMetrics(titleFont);
    const QFont subtitleFont = ExportSheetStyle::font(11);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const qreal top = mid - (titleMetrics.height() + 2 + subtitleMetrics.height()) / 2.0;
    p.setFont(titleFont);
    p.setPen(palette.primaryLabel);
    p.drawText(QPointF(x, top + titleMetrics.ascent()),
        titleMetrics.elidedText(text(), Qt::ElideRight, static_cast<int>(right - x)));
    p.setFont(subtitleFont);
    p.setPen(palette.secondaryLabel);
    p.drawText(QPointF(x, top + titleMetrics.height() + 2 + subtitleMetrics.ascent()),
        subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, static_cast<int>(right - x)));
    if (m_showsRadio)
        ExportSheetStyle::paintRadioDot(p, QPointF(width() - 12 - 8, mid), m_selected);
}

void ExportSizeChip::paintSocialCard(QPainter& p)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QFont titleFont = ExportSheetStyle::font(13, QFont::DemiBold);
    const QFontMetrics titleMetrics(titleFont);
    const QRectF glyph(12, 12, 22, 22);
    paintSocialGlyph(p, m_preset, glyph, palette.primaryLabel);
    p.setFont(titleFont);
    p.setPen(palette.primaryLabel);
    p.drawText(QRectF(glyph.right() + 8, glyph.top(), width() - glyph.right() - 8 - 12 - 16 - 4, glyph.height()),
        Qt::AlignLeft | Qt::AlignVCenter, text());
    ExportSheetStyle::paintRadioDot(p, QPointF(width() - 12 - 8, glyph.center().y()), m_selected);
    p.setFont(ExportSheetStyle::font(11));
    p.setPen(palette.secondaryLabel);
    p.drawText(QRectF(12, glyph.bottom() + 8, width() - 24, height() - glyph.bottom() - 8 - 6),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_subtitle);
}

} // namespace velotrine

#include "moc_ExportSizeChip.cpp"
