#pragma once

#include "Core/Models/PathPoint.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QUuid>

#include <optional>

namespace velotrine {

class EditorSession;

// Tells the preview stage which of the editor session's values it follows changed: the
// session signals only that its state changed, or its playhead alone. The values last told
// are kept only to compare with. Each signal goes out once per real change, synchronously,
// in the order declared. Main thread only; the session outlives the watch.
class PreviewSessionWatch final : public QObject {
    Q_OBJECT

public:
    explicit PreviewSessionWatch(const EditorSession& session, QObject* parent = nullptr);

signals:
    void playheadChanged();
    void isPlayingChanged();
    void addingZoomChanged();
    void penDraftPointsChanged();
    void editingTextClipIDChanged();
    // The view zoom, the pan or both.
    void viewChanged();

private:
    void playheadMaybeChanged();
    void stateMaybeChanged();

    const EditorSession& m_session;
    double m_playhead = 0;
    bool m_isPlaying = false;
    bool m_addingZoom = false;
    QList<PathPoint> m_penDraftPoints;
    std::optional<QUuid> m_editingTextClipID;
    double m_viewScale = 1;
    QSizeF m_viewOffset;
};

} // namespace velotrine
