#include "App/DesignSystem/Motion/KeyframeBulkList.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace velotrine {

namespace {

constexpr int kKeyRowInset = 10;
constexpr int kKeyIconFrame = 22;
constexpr qreal kKeyRowsRadius = 8;

QFont keyTimeFont() { return VelotrineTheme::systemFont(12, QFont::DemiBold, true); }

int keyRowHeight()
{
    const int text = QFontMetrics(keyTimeFont()).height() + 1 + QFontMetrics(InspectorRowLabel::captionFont()).height();
    return std::max(kKeyIconFrame, text) + 2 * kKeyRowInset;
}

// "Delete": a secondary button titled in the danger colour while enabled.
class KeyframeDeleteButton final : public VelotrineSecondaryButton {
public:
    using VelotrineSecondaryButton::VelotrineSecondaryButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity(isEnabled(), isDown()));
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(palette.controlBorder, VelotrineTheme::kBorderWidth));
        painter.setBrush(palette.elevated);
        painter.drawRoundedRect(box, VelotrineTheme::kFieldCornerRadius, VelotrineTheme::kFieldCornerRadius);
        painter.setPen(isEnabled() ? VelotrineTheme::danger() : palette.secondaryLabel);
        painter.setFont(font());
        painter.drawText(QRectF(rect()).adjusted(10, 4, -10, -4), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

QAbstractButton* smallKeyButton(QAbstractButton* button)
{
    button->setFont(VelotrineTheme::systemFont(11, QFont::Medium));
    return button;
}

} // namespace

// All rows in one painted widget, so a long list stays cheap.
class KeyframeBulkRows final : public QWidget {
public:
    explicit KeyframeBulkRows(KeyframeBulkList* list)
        : QWidget(list)
        , m_list(list)
    {
        setMouseTracking(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_tooltip = FastTooltip::install(this, QString(), 0);
    }

    int rowAt(QPointF point) const
    {
        if (point.x() < 0 || point.x() >= width() || point.y() < 0)
            return -1;
        const int index = int(point.y()) / keyRowHeight();
        return index < m_list->m_keys.size() ? index : -1;
    }

    void refit()
    {
        setFixedHeight(int(m_list->m_keys.size()) * keyRowHeight());
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QList<LayerKeyframe>& keys = m_list->m_keys;
        if (keys.isEmpty())
            return;
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        const QColor primary = VelotrineChromeContext::primaryLabel();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        // Only the exposed rows are drawn, and the rounded ends are drawn where they show: a
        // path clip or fill the height of a long list would cost every repaint its whole size.
        const QRect exposed = event->rect().intersected(rect());
        // A rounded rectangle that ends where the list's own ends lie inside the band and runs
        // past the band elsewhere, drawn clipped to the band.
        const auto bandShape = [&](const QRectF& outer, const QRect& band, qreal radius) {
            const bool topEnd = band.top() <= outer.top() + radius;
            const bool bottomEnd = band.bottom() >= outer.bottom() - radius;
            const qreal top = topEnd ? outer.top() : band.top() - 2 * radius;
            const qreal bottom = bottomEnd ? outer.bottom() : band.bottom() + 1 + 2 * radius;
            QPainterPath shape;
            shape.addRoundedRect(QRectF(outer.left(), top, outer.width(), bottom - top), radius, radius);
            return shape;
        };
        const auto roundedFill = [&](const QRect& band, const QColor& color) {
            painter.save();
            painter.setClipRect(band);
            painter.fillPath(bandShape(area, band, kKeyRowsRadius), color);
            painter.restore();
        };
        roundedFill(exposed, withOpacity(primary, 0.03));
        const int height = keyRowHeight();
        const QFont timeFont = keyTimeFont();
        const QFont summaryFont = InspectorRowLabel::captionFont();
        const QFontMetrics timeMetrics(timeFont);
        const QFontMetrics summaryMetrics(summaryFont);
        const int first = std::max(0, event->rect().top() / height);
        const int last = std::min(int(keys.size()) - 1, event->rect().bottom() / height);
        for (int i = first; i <= last; ++i) {
            const LayerKeyframe& key = keys[i];
            const QRect row(0, i * height, width(), height);
            const bool selected = m_list->m_selected.contains(key.id);
            if (selected)
                roundedFill(row, withOpacity(palette.controlAccent, 0.14));
            const QRect content = row.adjusted(kKeyRowInset, kKeyRowInset, -kKeyRowInset, -kKeyRowInset);
            const QRectF frame(
                content.left(), content.center().y() - kKeyIconFrame / 2.0, kKeyIconFrame, kKeyIconFrame);
            LucideIcon::paint(painter, selected ? Lucide::Icon::circleCheck : Lucide::Icon::square,
                QRectF(frame.center() - QPointF(7, 7), QSizeF(14, 14)), 2.2,
                selected ? palette.controlAccent : palette.secondaryLabel);
            const int textLeft = content.left() + kKeyIconFrame + 10;
            const int textWidth = std::max(0, content.right() - textLeft);
            const int textHeight = timeMetrics.height() + 1 + summaryMetrics.height();
            const int top = content.center().y() - textHeight / 2;
            painter.setFont(timeFont);
            painter.setPen(primary);
            painter.drawText(QRect(textLeft, top, textWidth, timeMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                KeyframeListSelection::formatKeyTime(key.time));
            const QString summary = m_list->m_summary ? m_list->m_summary(key) : QString();
            painter.setFont(summaryFont);
            painter.setPen(palette.secondaryLabel);
            painter.drawText(QRect(textLeft, top + timeMetrics.height() + 1, textWidth, summaryMetrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                summaryMetrics.elidedText(summary, Qt::ElideRight, textWidth));
            if (i + 1 < keys.size()) {
                painter.setPen(QPen(withOpacity(palette.hairline, 0.45 * palette.hairline.alphaF()), 1));
                painter.drawLine(QPointF(0, row.bottom() + 0.5), QPointF(width(), row.bottom() + 0.5));
            }
        }
        // The border: its straight sides along the exposed band, its rounded ends where they show.
        painter.setPen(QPen(withOpacity(primary, 0.08), 1));
        painter.setBrush(Qt::NoBrush);
        painter.setClipRect(exposed);
        painter.drawPath(bandShape(area.adjusted(0.5, 0.5, -0.5, -0.5), exposed, kKeyRowsRadius - 0.5));
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const int row = rowAt(event->position());
        if (row == m_hovered)
            return;
        m_hovered = row;
        if (row >= 0)
            m_tooltip->setText(m_list->m_selected.contains(m_list->m_keys[row].id)
                    ? QStringLiteral("Selected keyframe")
                    : QStringLiteral("Select and jump to this keyframe"));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressed = event->button() == Qt::LeftButton ? rowAt(event->position()) : -1;
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int pressed = std::exchange(m_pressed, -1);
        if (event->button() == Qt::LeftButton && pressed >= 0 && rowAt(event->position()) == pressed)
            m_list->rowClicked(pressed, event->modifiers());
    }

    void leaveEvent(QEvent* event) override
    {
        m_hovered = -1;
        QWidget::leaveEvent(event);
    }

private:
    KeyframeBulkList* m_list;
    FastTooltip* m_tooltip;
    int m_hovered = -1;
    int m_pressed = -1;
};

KeyframeBulkList::KeyframeBulkList(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    m_selectAll = smallKeyButton(new VelotrineSecondaryButton(QStringLiteral("Select all"), this));
    header->addWidget(m_selectAll);
    header->addStretch(1);
    header->addSpacing(8);
    m_count = new InspectorRowLabel(QStringLiteral("None selected"), std::nullopt, this);
    header->addWidget(m_count);
    column->addLayout(header);

    m_rows = new KeyframeBulkRows(this);
    column->addWidget(m_rows);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(8);
    m_add = smallKeyButton(new VelotrineSecondaryButton(QStringLiteral("Add at playhead"), this));
    m_delete = smallKeyButton(new KeyframeDeleteButton(QStringLiteral("Delete"), this));
    actions->addWidget(m_add);
    actions->addWidget(m_delete);
    actions->addStretch(1);
    column->addLayout(actions);

    auto* help = new QVBoxLayout();
    help->setSpacing(2);
    help->setContentsMargins(0, 0, 0, 4);
    for (const QString& line : { QStringLiteral("Checkbox or Select all for bulk edits."),
             QStringLiteral("Click a row to jump · Ctrl toggle · Shift range") }) {
        QLabel* label = plainLabel(line, InspectorRowLabel::caption2Font(), &VelotrinePalette::tertiaryLabel, this);
        label->setWordWrap(true);
        help->addWidget(label);
    }
    column->addLayout(help);

    connect(m_selectAll, &QAbstractButton::clicked, this, [this] {
        const KeyframeListSelection::State next
            = KeyframeListSelection::selectOrDeselectAll(order(), { m_selected, m_anchor });
        m_anchor = next.anchor;
        emit selectionEdited(next.selected);
    });
    connect(m_add, &QAbstractButton::clicked, this, &KeyframeBulkList::addRequested);
    connect(m_delete, &QAbstractButton::clicked, this, &KeyframeBulkList::deleteRequested);
    refresh();
}

void KeyframeBulkList::setKeys(const QList<LayerKeyframe>& keys)
{
    m_keys = keys;
    static_cast<KeyframeBulkRows*>(m_rows)->refit();
    refresh();
}

void KeyframeBulkList::setSelectedIDs(const QSet<QUuid>& ids)
{
    if (ids == m_selected)
        return;
    m_selected = ids;
    m_rows->update();
    refresh();
}

void KeyframeBulkList::setSummary(std::function<QString(const LayerKeyframe&)> summary)
{
    m_summary = std::move(summary);
    m_rows->update();
}

QString KeyframeBulkList::countText() const { return KeyframeListSelection::countText(m_selected); }

QRect KeyframeBulkList::rowRect(int index) const
{
    return QRect(0, index * keyRowHeight(), m_rows->width(), keyRowHeight());
}

QList<QUuid> KeyframeBulkList::order() const
{
    QList<QUuid> ids;
    ids.reserve(m_keys.size());
    for (const LayerKeyframe& key : m_keys)
        ids.append(key.id);
    return ids;
}

void KeyframeBulkList::rowClicked(int index, Qt::KeyboardModifiers modifiers)
{
    const QUuid id = m_keys.at(index).id;
    const KeyframeListSelection::State next = KeyframeListSelection::click(order(), { m_selected, m_anchor }, id,
        { modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier) });
    m_anchor = next.anchor;
    emit selectionEdited(next.selected);
    emit jumpRequested(id);
}

void KeyframeBulkList::refresh()
{
    m_selectAll->setText(KeyframeListSelection::offersDeselectAll(order(), m_selected) ? QStringLiteral("Deselect all")
                                                                                       : QStringLiteral("Select all"));
    m_selectAll->updateGeometry();
    m_selectAll->setEnabled(!m_keys.isEmpty());
    m_count->setTitle(countText());
    m_delete->setEnabled(!m_selected.isEmpty());
}

} // namespace velotrine

#include "moc_KeyframeBulkList.cpp"
