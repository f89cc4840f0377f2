#include "Features/Timeline/Blocks/KeyChipLane.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Timeline/Gestures/KeyChipGesture.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelineLaneRowsLayer.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace velotrine {

namespace KeyChipLane {

namespace {

const QFont& keyChipFont()
{
    static const QFont font = VelotrineTheme::systemFont(9, QFont::Bold);
    return font;
}

const QFont& keyChipHintFont()
{
    static const QFont font = VelotrineTheme::systemFont(11, QFont::Normal);
    return font;
}

} // namespace

int labelLength(const QString& label)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, label);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

double boxWidth(const QString& label) { return std::max(labelLength(label) * 7.0 + 14, 28.0); }

QString hintText(const VelotrineProject* project)
{
    if (project && !project->keyDisplay.visible)
        return QStringLiteral("Key display is hidden — enable in inspector");
    // Key presses come from XInput2 raw events: no permission to name.
    return QStringLiteral("Shortcuts appear here after recording");
}

} // namespace KeyChipLane

KeyChipLaneDelegate::KeyChipLaneDelegate(TimelinePanelModel& model, const TimelineLaneRowsLayer& rows)
    : m_model(model)
    , m_rows(rows)
{
}

std::shared_ptr<KeyChipLaneDelegate> KeyChipLaneDelegate::install(TimelineLaneArea& area, TimelinePanelModel& model)
{
    auto delegate = std::make_shared<KeyChipLaneDelegate>(model, area.rowsLayer());
    area.addRowDelegate(delegate);
    return delegate;
}

bool KeyChipLaneDelegate::handles(const TimelineLane& lane) const { return lane.track == TrackKind::keyDisplay; }

const QList<InteractionTrack::MappedKeyChip>& KeyChipLaneDelegate::chips()
{
    const VelotrineProject* project = m_model.project();
    const std::uint64_t revision = m_model.inputs().projectRevision;
    if (project != m_project || revision != m_revision) {
        m_project = project;
        m_revision = revision;
        m_chips.clear();
        m_offsetsPixelsPerSecond = -1;
        if (project) {
            QList<TimelineClip> mainPicture;
            for (const TimelineClip& clip : project->timeline.clips)
                if (clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group)
                    mainPicture.append(clip);
            m_chips = project->interactions.mappedKeyChips(mainPicture);
            ++m_mappings;
        }
    }
    return m_chips;
}

QList<KeyChipLaneDelegate::Chip> KeyChipLaneDelegate::layout(
    const TimelineRowContext& row, std::optional<std::pair<double, double>> span)
{
    const QList<InteractionTrack::MappedKeyChip>& all = chips();
    if (m_offsetsPixelsPerSecond != row.pixelsPerSecond) {
        m_offsets = TimelinePanelModel::keyChipStackOffsets(all, row.pixelsPerSecond);
        m_offsetsPixelsPerSecond = row.pixelsPerSecond;
        m_widestReach = 0;
        for (const InteractionTrack::MappedKeyChip& chip : all)
            m_widestReach = std::max(m_widestReach, m_offsets.value(chip.id) + KeyChipLane::boxWidth(chip.label));
    }
    const QSet<QUuid>& selected = m_model.session().selection().keyEventIDs();
    const double boxHeight = std::max(row.rect.height() - 2 * KeyChipLane::kBoxInset, 1.0);
    const double left = span ? span->first : row.rect.left();
    const double right = span ? span->second : row.rect.right();
    // The chips are in time order: skip those that end before the span.
    const double firstTime = row.timeOrigin
        + (left - m_widestReach - TimelineRowContext::kRowGutter) / std::max(row.pixelsPerSecond, 1e-9);
    auto it = std::lower_bound(all.cbegin(), all.cend(), firstTime,
        [](const InteractionTrack::MappedKeyChip& chip, double time) { return chip.timelineTime < time; });
    QList<Chip> out;
    std::optional<Chip> chosen;
    for (; it != all.cend(); ++it) {
        const InteractionTrack::MappedKeyChip& chip = *it;
        const double laneX = row.laneX(chip.timelineTime);
        if (laneX > right)
            break;
        const double x = m_offsets.value(chip.id) + laneX;
        const double width = KeyChipLane::boxWidth(chip.label);
        if (x + width < left || x > right)
            continue;
        const QStaticText& text = this->text(chip.label);
        Chip laid;
        laid.chip = chip;
        laid.box = QRectF(x, KeyChipLane::kBoxInset, width, boxHeight);
        const QSizeF textSize = text.size();
        const double pillWidth = textSize.width() + 2 * KeyChipLane::kPadX;
        const double pillHeight = std::min(textSize.height() + 2 * KeyChipLane::kPadY, boxHeight);
        laid.pill = QRectF(
            laid.box.center().x() - pillWidth / 2, laid.box.center().y() - pillHeight / 2, pillWidth, pillHeight);
        laid.selected = selected.contains(chip.id);
        if (laid.selected && !chosen)
            chosen = laid;
        else
            out.append(laid);
    }
    if (chosen)
        out.append(*chosen);
    return out;
}

const QStaticText& KeyChipLaneDelegate::text(const QString& label)
{
    auto found = m_texts.constFind(label);
    if (found == m_texts.cend()) {
        if (m_texts.size() > 2048)
            m_texts.clear();
        QStaticText laidOut(label);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), KeyChipLane::keyChipFont());
        found = m_texts.insert(label, laidOut);
    }
    return *found;
}

void KeyChipLaneDelegate::paintRow(QPainter& painter, const TimelineRowContext& row)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    {
        QPainterPath background;
        background.addRoundedRect(row.rect, 4, 4);
        painter.fillPath(background, withOpacity(palette.primaryLabel, palette.primaryLabel.alphaF() * 0.04));
    }
    if (chips().isEmpty()) {
        painter.setFont(KeyChipLane::keyChipHintFont());
        painter.setPen(palette.tertiaryLabel);
        painter.drawText(
            QRectF(row.rect.left() + 8, row.rect.top(), std::max(row.rect.width() - 8, 0.0), row.rect.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, KeyChipLane::hintText(m_model.project()));
        return;
    }
    const QColor cyan = VelotrineTheme::systemColor(VelotrineTheme::SystemColor::cyan);
    painter.setFont(KeyChipLane::keyChipFont());
    const QRectF visible = painter.clipBoundingRect();
    const std::optional<std::pair<double, double>> span = visible.isEmpty()
        ? std::nullopt
        : std::optional<std::pair<double, double>>({ visible.left(), visible.right() });
    for (const Chip& chip : layout(row, span)) {
        QPainterPath pill;
        pill.addRoundedRect(chip.pill, 3, 3);
        painter.fillPath(pill, withOpacity(cyan, chip.selected ? 0.95 : 0.85));
        if (chip.selected) {
            QPainterPath border;
            border.addRoundedRect(chip.pill.adjusted(0.75, 0.75, -0.75, -0.75), 2.25, 2.25);
            painter.strokePath(border, QPen(withOpacity(Qt::white, 0.95), 1.5));
        }
        painter.setPen(Qt::white);
        painter.drawStaticText(
            chip.pill.topLeft() + QPointF(KeyChipLane::kPadX, KeyChipLane::kPadY), text(chip.chip.label));
    }
}

void KeyChipLaneDelegate::hitTestRow(
    QPointF rowPoint, const TimelinePointer&, const TimelineRowContext& row, TimelineHitList& hits)
{
    if (!row.paint || !row.paint->layout || row.index < 0 || row.index >= int(row.paint->layout->rows.size()))
        return;
    const QPointF paneOrigin = row.paint->paneRowRect(row.paint->layout->rows[std::size_t(row.index)]).topLeft();
    const QList<Chip> laid = layout(row, std::pair { rowPoint.x() - 1, rowPoint.x() + 1 });
    // Front to back: the selected chip is drawn last and hit first.
    for (auto it = laid.crbegin(); it != laid.crend(); ++it) {
        if (!it->box.contains(rowPoint))
            continue;
        TimelineHit hit;
        hit.paneRect = it->box.translated(paneOrigin);
        hit.cursor = Qt::PointingHandCursor;
        hit.gesture = std::make_shared<KeyChipGesture>(m_model, it->chip);
        TimelinePanelModel* model = &m_model;
        hit.contextMenu = [model, chip = it->chip](
                              const TimelinePointer&, QPoint global) { KeyChipMenu::show(*model, chip, global); };
        hits.append(std::move(hit));
    }
    if (row.rect.contains(rowPoint)) {
        TimelineHit background;
        background.paneRect = row.rect.translated(paneOrigin);
        background.gesture = m_rows.blankAreaGesture();
        hits.append(std::move(background));
    }
}

} // namespace velotrine
