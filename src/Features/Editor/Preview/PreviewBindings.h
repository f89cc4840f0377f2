#pragma once

#include "Core/Models/MediaTime.h"
#include "Core/Models/PathPoint.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QUuid>

#include <optional>

namespace velotrine {

// The two-way values the editor shares with its preview stage: the stage writes them and the
// container (and the timeline) read them. Owned by the container. Each setter emits its
// changed signal only on a real change, synchronously, so a handler sees the new value at
// once. Main thread only.
class PreviewBindings final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    MediaTime playhead() const { return m_playhead; }
    void setPlayhead(MediaTime playhead);
    bool isPlaying() const { return m_isPlaying; }
    void setPlaying(bool playing);
    bool addingZoom() const { return m_addingZoom; }
    void setAddingZoom(bool adding);
    const QList<PathPoint>& penDraftPoints() const { return m_penDraftPoints; }
    void setPenDraftPoints(QList<PathPoint> points);
    std::optional<int> selectedPathPointIndex() const { return m_selectedPathPointIndex; }
    void setSelectedPathPointIndex(std::optional<int> index);
    std::optional<QUuid> editingTextClipID() const { return m_editingTextClipID; }
    void setEditingTextClipID(std::optional<QUuid> id);
    double viewScale() const { return m_viewScale; }
    void setViewScale(double scale);
    QSizeF viewOffset() const { return m_viewOffset; }
    void setViewOffset(QSizeF offset);
    // Both at once: each changed value signals, then viewChanged once for the pair.
    void setView(double scale, QSizeF offset);

signals:
    void playheadChanged();
    void isPlayingChanged();
    void addingZoomChanged();
    void penDraftPointsChanged();
    void selectedPathPointIndexChanged();
    void editingTextClipIDChanged();
    void viewScaleChanged();
    void viewOffsetChanged();
    // After the view scale, the offset or both changed.
    void viewChanged();

private:
    MediaTime m_playhead;
    bool m_isPlaying = false;
    bool m_addingZoom = false;
    QList<PathPoint> m_penDraftPoints;
    std::optional<int> m_selectedPathPointIndex;
    std::optional<QUuid> m_editingTextClipID;
    double m_viewScale = 1.0;
    QSizeF m_viewOffset { 0, 0 };
};

} // namespace velotrine
