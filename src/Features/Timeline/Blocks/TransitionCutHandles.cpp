#include "Features/Timeline/Blocks/TransitionCutHandles.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"
#include "Core/Utilities/NumberText.h"
#include "Features/Timeline/Panel/TimelineLaneRowDelegate.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineTimeScale.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace TransitionCutHandles {

namespace {

constexpr double kCutHandleRadius = 5;
constexpr double kCutHandleHeightInset = 14;
constexpr double kCutHandleDrop = 4;

QPainterPath cutHandleInsetPath(const QRectF& rect, double lineWidth)
{
    const double inset = lineWidth / 2;
    QPainterPath path;
    path.addRoundedRect(
        rect.adjusted(inset, inset, -inset, -inset), kCutHandleRadius - inset, kCutHandleRadius - inset);
    return path;
}

} // namespace

bool isCut(double gap) { return gap >= kSmallestGap && gap < kGapBelow; }

QList<std::optional<TransitionCutPair>> pairs(const VelotrineProject* project)
{
    QList<std::optional<TransitionCutPair>> out;
    if (!project)
        return out;
    QList<const TimelineClip*> main;
    for (const TimelineClip& clip : project->timeline.clips)
        if (clip.isPrimaryMainPicture())
            main.append(&clip);
    std::stable_sort(main.begin(), main.end(),
        [](const TimelineClip* a, const TimelineClip* b) { return a->start.seconds < b->start.seconds; });
    for (qsizetype i = 0; i + 1 < main.size(); ++i) {
        const TimelineClip& a = *main[i];
        const TimelineClip& b = *main[i + 1];
        const double end = a.start.seconds + a.duration.seconds;
        if (!isCut(b.start.seconds - end)) {
            out.append(std::nullopt);
            continue;
        }
        TransitionCutPair pair;
        pair.index = int(i);
        pair.clipA = a.id;
        pair.clipB = b.id;
        pair.cutSeconds = end;
        for (const TransitionRef& transition : project->timeline.transitions)
            if (transition.betweenClipA == a.id && transition.betweenClipB == b.id
                && transition.style != TransitionRef::Style::none) {
                pair.transition = transition;
                break;
            }
        out.append(pair);
    }
    return out;
}

const QList<std::optional<TransitionCutPair>>& PairCache::resolve(
    const VelotrineProject* project, std::uint64_t clipsPrint)
{
    static const QList<TransitionRef> kNoTransitions;
    const QList<TransitionRef>& transitions = project ? project->timeline.transitions : kNoTransitions;
    if (m_built && m_project == project && m_clipsPrint == clipsPrint && m_transitions == transitions)
        return m_pairs;
    m_built = true;
    m_project = project;
    m_clipsPrint = clipsPrint;
    m_transitions = transitions;
    m_pairs = TransitionCutHandles::pairs(project);
    return m_pairs;
}

double durationSeconds(const TransitionCutPair& pair, const TimelinePanelState& state)
{
    if (state.transitionDurationDrag && state.transitionDurationDrag->pairIndex == pair.index
        && state.transitionDurationDrag->liveDuration)
        return *state.transitionDurationDrag->liveDuration;
    if (pair.transition)
        return pair.transition->duration.seconds;
    return kEmptyRestingSeconds;
}

double barWidth(const TransitionCutPair& pair, const TimelinePanelState& state, double pixelsPerSecond)
{
    if (!pair.transition)
        return kEmptyWidth;
    return std::max(kSmallestBarWidth, durationSeconds(pair, state) * pixelsPerSecond);
}

QRectF frame(const TransitionCutPair& pair, const TimelinePanelState& state, const TimelineRowContext& row)
{
    const double width = barWidth(pair, state, row.pixelsPerSecond);
    const double height = kRowHeight - kCutHandleHeightInset;
    const double x = row.laneX(pair.cutSeconds) - width / 2;
    const double y = (row.rect.height() - height) / 2 + kCutHandleDrop;
    return QRectF(x, y, width, height);
}

QString toolTip(const TransitionCutPair& pair, const TimelinePanelState& state)
{
    if (!pair.transition)
        return QStringLiteral("Hover to add transition");
    return displayName(pair.transition->style) + QStringLiteral(" · ") + fixedQText(durationSeconds(pair, state), 2)
        + QStringLiteral("s — drag to resize");
}

double draggedDuration(double baseSeconds, double translationPoints, double pixelsPerSecond)
{
    const double seconds = baseSeconds + TimelineTimeScale::secondsForPoints(translationPoints, pixelsPerSecond);
    if (std::isnan(seconds))
        return baseSeconds;
    return std::clamp(seconds, kShortestSeconds, kLongestSeconds);
}

void paint(QPainter& painter, const TransitionCutPair& pair, const QRectF& frame, bool selected, bool hovered)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!pair.transition) {
        if (hovered) {
            QPainterPath box;
            box.addRoundedRect(frame, kCutHandleRadius, kCutHandleRadius);
            painter.fillPath(box, withOpacity(palette.primaryLabel, 0.08));
            QPen dashed(withOpacity(palette.primaryLabel, 0.45), 1.2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
            dashed.setMiterLimit(10);
            // Qt dash lengths are in line widths.
            dashed.setDashPattern({ 3 / 1.2, 2 / 1.2 });
            painter.strokePath(cutHandleInsetPath(frame, 1.2), dashed);
            const QRectF plus(frame.center().x() - 4.5, frame.center().y() - 4.5, 9, 9);
            LucideIcon::paint(painter, Lucide::Icon::plus, plus, 2.5, palette.secondaryLabel);
        }
        painter.restore();
        return;
    }
    const QColor orange = VelotrineTheme::systemColor(VelotrineTheme::SystemColor::orange);
    const QColor yellow = VelotrineTheme::systemColor(VelotrineTheme::SystemColor::yellow);
    QLinearGradient fill(frame.topLeft(), frame.topRight());
    fill.setColorAt(0, withOpacity(orange, selected ? 0.95 : 0.75));
    fill.setColorAt(1, withOpacity(yellow, selected ? 0.85 : 0.55));
    QPainterPath bar;
    bar.addRoundedRect(frame, kCutHandleRadius, kCutHandleRadius);
    painter.fillPath(bar, fill);
    const double line = selected ? 2 : 1;
    painter.strokePath(
        cutHandleInsetPath(frame, line), QPen(selected ? QColor(Qt::white) : withOpacity(orange, 0.9), line));

    // The title shrinks to 70 % before it is cut short.
    const QRectF text = frame.adjusted(4, 0, -4, 0);
    const QString title = displayName(pair.transition->style);
    QFont font = VelotrineTheme::systemFont(9, QFont::Bold);
    double size = 9;
    while (size > 9 * 0.7 && QFontMetricsF(font).horizontalAdvance(title) > text.width()) {
        size = std::max(9 * 0.7, size - 0.5);
        font = VelotrineTheme::systemFont(size, QFont::Bold);
    }
    painter.setFont(font);
    painter.setPen(withOpacity(QColor(Qt::black), 0.85));
    const QString shown = QFontMetricsF(font).elidedText(title, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

void select(TimelinePanelModel& model, const QUuid& transitionID)
{
    model.session().changeSelection([&transitionID](EditorSelection& s) {
        s.selectTransition(transitionID);
        s.clearClips();
        s.clearZooms();
    });
    model.requestRepaint();
}

void add(TimelinePanelModel& model, const TransitionCutPair& pair, TransitionRef::Style style)
{
    TransitionRef transition;
    transition.id = QUuid::createUuid();
    transition.betweenClipA = pair.clipA;
    transition.betweenClipB = pair.clipB;
    transition.style = style;
    transition.duration = MediaTime(kAddedSeconds);
    emit model.events().transitionAdded(transition);
    select(model, transition.id);
}

void update(TimelinePanelModel& model, const TransitionRef& transition)
{
    emit model.events().transitionAdded(transition);
    model.session().changeSelection([&](EditorSelection& s) { s.selectTransition(transition.id); });
    model.requestRepaint();
}

void remove(TimelinePanelModel& model, const QUuid& transitionID)
{
    emit model.events().transitionRemoved(transitionID);
    if (model.session().selection().transitionID() == transitionID)
        model.session().changeSelection([&](EditorSelection& s) { s.deselectTransition(transitionID); });
    model.requestRepaint();
}

} // namespace TransitionCutHandles

} // namespace velotrine
