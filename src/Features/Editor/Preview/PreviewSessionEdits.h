#pragma once

#include "Core/Models/PathPoint.h"

#include <QList>
#include <QSizeF>
#include <QUuid>

#include <optional>

namespace velotrine {

class EditorSession;

// The preview stage's writes to the editor session's values. Each changes the state only on a
// real change, so that an unchanged value tells no observer. Main thread only.
namespace PreviewSessionEdits {

void setPlaying(EditorSession& session, bool playing);
void setAddingZoom(EditorSession& session, bool adding);
void setPenDraftPoints(EditorSession& session, const QList<PathPoint>& points);
void setSelectedPathPointIndex(EditorSession& session, std::optional<int> index);
void setEditingTextClipID(EditorSession& session, std::optional<QUuid> id);
// The view zoom and pan, in one change.
void setView(EditorSession& session, double scale, QSizeF offset);

} // namespace PreviewSessionEdits

} // namespace velotrine
