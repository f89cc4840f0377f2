#include "Features/Editor/Actions/MarkerActions.h"

#include "App/AppState.h"
#include "Core/Commands/AddMarkerCommand.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Editor/Shell/EditorController.h"

#include <algorithm>
#include <numeric>

namespace velotrine {

MarkerActions::MarkerActions(EditorController& controller)
    : m_controller(controller)
{
}

void MarkerActions::pauseAndFocus()
{
    m_controller.mutate([](EditorState& s) {
        s.isPlaying = false;
        s.editorFocused = true;
    });
    emit m_controller.focusRequested();
}

TimelineMarker MarkerActions::pointMarker(double time, qsizetype existing)
{
    TimelineMarker marker;
    marker.id = makeUuid();
    marker.time = MediaTime(time);
    marker.label = QStringLiteral("Chapter ") + QString::number(existing + 1);
    const QStringList& palette = TimelineMarker::colorPalette();
    marker.colorHex = palette.at(existing % palette.size());
    marker.kind = TimelineMarker::Kind::chapter;
    marker.notes.clear();
    return marker;
}

TimelineMarker MarkerActions::rangeMarker(double start, double end, qsizetype existing)
{
    TimelineMarker marker = pointMarker(start, existing);
    marker.label = QStringLiteral("Section ") + QString::number(existing + 1);
    marker.endTime = MediaTime(end);
    return marker;
}

std::optional<qsizetype> MarkerActions::adjacentMarker(
    const QList<TimelineMarker>& markers, double playhead, int direction)
{
    if (markers.isEmpty())
        return std::nullopt;
    std::vector<qsizetype> order(std::size_t(markers.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
        [&markers](qsizetype a, qsizetype b) { return markers.at(a).time.seconds < markers.at(b).time.seconds; });
    if (direction >= 0) {
        for (const qsizetype index : order)
            if (markers.at(index).time.seconds > playhead + kJumpMargin)
                return index;
        return order.front();
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (markers.at(*it).time.seconds < playhead - kJumpMargin)
            return *it;
    return order.back();
}

void MarkerActions::addMarkerAtPlayhead()
{
    pauseAndFocus();
    AppState& app = m_controller.app();
    const qsizetype existing = app.currentProject() ? app.currentProject()->timeline.markers.size() : 0;
    const TimelineMarker marker = pointMarker(m_controller.state().playhead, existing);
    // A refused bookmark (or no project) selects nothing: the id would name no bookmark.
    if (!app.perform(std::make_shared<AddMarkerCommand>(marker)))
        return;
    const QUuid id = marker.id;
    m_controller.mutate([id](EditorState& s) {
        s.selection.selectMarkers({ id }, id);
        s.selection.clearClips();
        s.selection.clearZooms();
    });
}

void MarkerActions::addRangeMarkerFromPlayArea()
{
    pauseAndFocus();
    const EditorState& state = m_controller.state();
    if (!state.playRangeStart || !state.playRangeEnd
        || !(*state.playRangeEnd - *state.playRangeStart > kMinimumRange)) {
        addMarkerAtPlayhead();
        return;
    }
    AppState& app = m_controller.app();
    const qsizetype existing = app.currentProject() ? app.currentProject()->timeline.markers.size() : 0;
    const double start = *state.playRangeStart;
    const TimelineMarker marker = rangeMarker(start, *state.playRangeEnd, existing);
    if (!app.perform(std::make_shared<AddMarkerCommand>(marker)))
        return;
    const QUuid id = marker.id;
    m_controller.mutate([id](EditorState& s) { s.selection.selectMarkers({ id }, id); });
    m_controller.setPlayhead(start);
}

void MarkerActions::jumpToAdjacentMarker(int direction)
{
    pauseAndFocus();
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return;
    const QList<TimelineMarker>& markers = project->timeline.markers;
    const std::optional<qsizetype> target = adjacentMarker(markers, m_controller.state().playhead, direction);
    if (!target)
        return;
    const TimelineMarker marker = markers.at(*target);
    m_controller.setPlayhead(marker.time.seconds);
    m_controller.mutate([&marker](EditorState& s) { s.selection.selectMarkers({ marker.id }, marker.id); });
}

} // namespace velotrine
