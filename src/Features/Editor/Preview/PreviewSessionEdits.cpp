#include "Features/Editor/Preview/PreviewSessionEdits.h"

#include "Features/EditorSession/EditorSession.h"

namespace velotrine::PreviewSessionEdits {

namespace {

template <typename T> void assign(EditorSession& session, T EditorState::*field, const T& value)
{
    if (session.state().*field == value)
        return;
    session.mutate([field, &value](EditorState& state) { state.*field = value; });
}

} // namespace

void setPlaying(EditorSession& session, bool playing) { assign(session, &EditorState::isPlaying, playing); }

void setAddingZoom(EditorSession& session, bool adding) { assign(session, &EditorState::addingZoom, adding); }

void setPenDraftPoints(EditorSession& session, const QList<PathPoint>& points)
{
    assign(session, &EditorState::penDraftPoints, points);
}

void setSelectedPathPointIndex(EditorSession& session, std::optional<int> index)
{
    assign(session, &EditorState::selectedPathPointIndex, index);
}

void setEditingTextClipID(EditorSession& session, std::optional<QUuid> id)
{
    assign(session, &EditorState::editingCanvasTextID, id);
}

void setView(EditorSession& session, double scale, QSizeF offset)
{
    const EditorState& state = session.state();
    if (state.previewViewScale == scale && state.previewViewOffset == offset)
        return;
    session.mutate([scale, offset](EditorState& next) {
        next.previewViewScale = scale;
        next.previewViewOffset = offset;
    });
}

} // namespace velotrine::PreviewSessionEdits
