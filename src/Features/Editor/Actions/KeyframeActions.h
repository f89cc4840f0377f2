#pragma once

#include <QHash>
#include <QUuid>
#include <Qt>

#include <functional>

namespace velotrine {

class EditorController;

// Keyframes of one clip: added at the playhead with the pose sampled there, selected (Shift
// extends a range from the anchor), and retimed live during a diamond drag with one undo
// step at its end. Main thread.
class KeyframeActions {
public:
    // The keyboard modifiers held now; the platform's by default.
    using ModifierQuery = std::function<Qt::KeyboardModifiers()>;

    explicit KeyframeActions(EditorController& controller);

    void setModifierQuery(ModifierQuery query) { m_modifiers = std::move(query); }

    void addKeyframeAtPlayhead();
    void selectKeyframe(const QUuid& clipID, const QUuid& keyID, bool additive);
    // Each call starts again from the clip as it was before the drag.
    void liveKeyframeTimes(const QUuid& clipID, const QHash<QUuid, double>& times);
    // One "ModifyClip" from the clip before the drag, nothing when the times did not change.
    void commitKeyframeTimes(const QUuid& clipID, const QHash<QUuid, double>& times);

    // How far beyond its ends the playhead may lie for an add to reach a clip.
    static constexpr double kPlayheadReach = 0.02;

private:
    EditorController& m_controller;
    ModifierQuery m_modifiers;
};

} // namespace velotrine
