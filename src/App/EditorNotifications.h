#pragma once

#include <QObject>
#include <QUuid>

namespace velotrine {

// The three process-wide editor notifications: anyone may emit them, the editor's views
// listen. Main thread.
class EditorNotifications : public QObject {
    Q_OBJECT

public:
    static EditorNotifications& shared();

signals:
    // The editor opens its crop editor.
    void openCropEditorRequested();
    // In-place text editing ends (a click outside the text, an inspector header, a stray
    // text field losing the focus to the playback keys).
    void endTextEditingRequested();
    // The keyframe sidebar scrolls to the keyframe just added at the playhead.
    void scrollToKeyframeRequested(QUuid keyID);
};

} // namespace velotrine
