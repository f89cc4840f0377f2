#pragma once

#include <QObject>
#include <QUuid>

namespace velotrine {

// The two process-wide editor notifications: anyone may emit them, the editor's views
// listen. Main thread.
class EditorNotifications : public QObject {
    Q_OBJECT

public:
    static EditorNotifications& shared();

signals:
    // The editor opens its crop editor.
    void openCropEditorRequested();
    // The keyframe sidebar scrolls to the keyframe just added at the playhead.
    void scrollToKeyframeRequested(QUuid keyID);
};

} // namespace velotrine
