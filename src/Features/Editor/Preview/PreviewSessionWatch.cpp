#include "Features/Editor/Preview/PreviewSessionWatch.h"

#include "Features/EditorSession/EditorSession.h"

namespace velotrine {

namespace {

template <typename T> bool takeChange(T& seen, const T& now)
{
    if (seen == now)
        return false;
    seen = now;
    return true;
}

} // namespace

PreviewSessionWatch::PreviewSessionWatch(const EditorSession& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
{
    const EditorState& state = session.state();
    m_playhead = state.playhead;
    m_isPlaying = state.isPlaying;
    m_addingZoom = state.addingZoom;
    m_penDraftPoints = state.penDraftPoints;
    m_editingTextClipID = state.editingCanvasTextID;
    m_viewScale = state.previewViewScale;
    m_viewOffset = state.previewViewOffset;
    connect(&session, &EditorSession::playheadChanged, this, &PreviewSessionWatch::playheadMaybeChanged);
    connect(&session, &EditorSession::stateChanged, this, &PreviewSessionWatch::stateMaybeChanged);
}

void PreviewSessionWatch::playheadMaybeChanged()
{
    if (takeChange(m_playhead, m_session.state().playhead))
        emit playheadChanged();
}

void PreviewSessionWatch::stateMaybeChanged()
{
    // A handler may change the state again: each value is read when its turn comes.
    playheadMaybeChanged();
    if (takeChange(m_isPlaying, m_session.state().isPlaying))
        emit isPlayingChanged();
    if (takeChange(m_addingZoom, m_session.state().addingZoom))
        emit addingZoomChanged();
    if (takeChange(m_penDraftPoints, m_session.state().penDraftPoints))
        emit penDraftPointsChanged();
    if (takeChange(m_editingTextClipID, m_session.state().editingCanvasTextID))
        emit editingTextClipIDChanged();
    const bool scaled = takeChange(m_viewScale, m_session.state().previewViewScale);
    if (takeChange(m_viewOffset, m_session.state().previewViewOffset) || scaled)
        emit viewChanged();
}

} // namespace velotrine

#include "moc_PreviewSessionWatch.cpp"
