#include "Features/EditorSession/EditorSession.h"

#include "Features/EditorSession/EditorWindowActions.h"

namespace velotrine {

namespace {

// The fields whose change is one playAreaChanged.
struct PlayArea {
    std::optional<double> start;
    std::optional<double> end;
    bool isSetting = false;
    bool loop = false;
    bool operator==(const PlayArea&) const = default;
};

PlayArea playArea(const EditorState& state)
{
    return { state.playRangeStart, state.playRangeEnd, state.isSettingPlayArea, state.playbackLoop };
}

} // namespace

EditorSession::EditorSession(EditorSettingsStore& settings)
    : m_settings(settings)
    , m_engine(m_clock)
    , m_bridge(m_typing)
    , m_actions(std::make_unique<EditorWindowActions>())
{
}

EditorSession::~EditorSession() { emit ending(); }

void EditorSession::mutate(const std::function<void(EditorState&)>& change)
{
    const EditorSelection selection = m_state.selection; // shares the sets until one is written
    const double zoom = m_state.timelineZoom;
    const PlayArea area = playArea(m_state);
    const bool addingZoom = m_state.addingZoom;
    change(m_state);
    if (m_state.selection != selection)
        emit selectionChanged();
    if (m_state.timelineZoom != zoom)
        emit timelineZoomChanged();
    if (playArea(m_state) != area)
        emit playAreaChanged();
    if (m_state.addingZoom != addingZoom)
        emit addingZoomChanged();
    emit stateChanged();
}

void EditorSession::changeSelection(const std::function<void(EditorSelection&)>& change)
{
    mutate([&change](EditorState& state) { change(state.selection); });
}

void EditorSession::setTimelineZoom(double pointsPerSecond)
{
    if (m_state.timelineZoom != pointsPerSecond)
        mutate([pointsPerSecond](EditorState& state) { state.timelineZoom = pointsPerSecond; });
}

void EditorSession::setPlayhead(double seconds)
{
    if (m_state.playhead == seconds)
        return;
    m_state.playhead = seconds;
    emit playheadChanged();
}

} // namespace velotrine

#include "moc_EditorSession.cpp"
