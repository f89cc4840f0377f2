#pragma once

#include <QUuid>

namespace velotrine {

class EditorController;

// Grouping layers into compounds and dissolving them, linking and unlinking clips, and
// bringing new clips into the open compound room. Main thread.
class CompoundActions {
public:
    explicit CompoundActions(EditorController& controller);

    bool canGroupSelectedLayers() const;
    bool canUngroupSelectedLayers() const;
    bool canLinkSelectedClips() const;
    bool canUnlinkSelectedClips() const;
    void groupSelectedLayers();
    void ungroupSelectedLayers();
    void linkSelectedClips();
    void unlinkSelectedClips();
    void attachNewClipToOpenCompound(const QUuid& clipID);

private:
    EditorController& m_controller;
};

} // namespace velotrine
