#pragma once

#include "Features/Editor/Inspector/InspectorFactory.h"
#include "Features/Editor/Inspector/LiveClipEditSession.h"

#include <QMetaObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

// Everything the text inspector knows and does, without widgets: the host's inputs, the
// keyframe selection as the inspector last wrote it, the burst of edits waiting to be
// committed, the values every control shows and every edit route. The values are derived
// afresh on each call, so a handler always reads them as its earlier steps left them.
// Main thread.
class TextClipInspectorModel {
public:
    using StyleEdit = std::function<void(TextClipStyle& style)>;

    // None gives the application's timer.
    explicit TextClipInspectorModel(
        const TextInspectorInputs& inputs, std::unique_ptr<InspectorCommitTimer> timer = {});
    ~TextClipInspectorModel();
    TextClipInspectorModel(const TextClipInspectorModel&) = delete;
    TextClipInspectorModel& operator=(const TextClipInspectorModel&) = delete;

    const TextInspectorInputs& inputs() const { return m_inputs; }
    // Runs after every route, once the edit has gone out: the view shows it.
    void setOnEdited(std::function<void()> onEdited) { m_onEdited = std::move(onEdited); }

    // Takes the host's new inputs. Another clip commits the old clip's waiting burst first
    // (through the old callbacks) and shows the new clip; the same clip changed is shown
    // unless a burst is open. Returns whether the clip's identity changed.
    bool setInputs(const TextInspectorInputs& inputs);
    // The inspector appears: the host's clip is what it shows.
    void appear();
    // The inspector goes away: a waiting burst is committed now.
    void disappear();

    // The live copy while there is one, else the host's clip.
    const TimelineClip& workingClip() const;
    const TimelineClip& hostClip() const { return m_inputs.common.clip; }
    bool isCaption() const;
    const QSet<QUuid>& selectedKeyframeIDs() const { return m_selected; }
    QList<LayerKeyframe> selectedKeys() const;
    // The style the controls show: the earliest selected keyframe's, else the one sampled at
    // the playhead (the base style while a burst is open), else the kind's default; for a
    // caption with a base style the packing is the base's and the word roles follow it.
    TextClipStyle style() const;
    LayerTransform editTransform() const;
    bool hasPendingCommit() const { return m_session.hasPendingCommit(); }

    // The routes. Every style control hands its edit to updateStyle; the pose controls build
    // the pose (and maybe the style) and hand both to editPose.
    void updateStyle(const StyleEdit& edit);
    void updateContentText(const QString& text);
    void editPose(const LayerTransform& pose, const std::optional<TextClipStyle>& style = std::nullopt);
    void setBoxWidth(double width);
    void setBoxHeight(double height);
    void applyAnchor(TextClipStyle::CanvasAnchor anchor);
    void resetPose();
    void setPerspective(double perspective);
    void setOpacity(double opacity);

    // The bounds of the width for the clip's kind.
    double widthUpper() const;
    static constexpr double kWidthLower = 0.12;
    static constexpr double kCaptionWidthUpper = 1.0;
    static constexpr double kTitleWidthUpper = 1.5;
    static constexpr double kHeightLower = 0.04;
    static constexpr double kHeightUpper = 1.0;
    // An anchor cell lights while the pose's centre is this near the anchor's centre.
    static constexpr double kAnchorLitDistance = 0.035;
    static bool anchorLit(TextClipStyle::CanvasAnchor anchor, const LayerTransform& pose);

    // The line under the pose buttons: empty when the host's clip has no keyframes.
    QString keyframeHint() const;

private:
    void reselectKeyframeIfNeeded(const TimelineClip& clip);
    void publish(const TimelineClip& updated, LiveClipEditSession::CommitMode mode);
    // Refits the box of a free text to the edited style and writes the pose.
    void fitBox(TimelineClip& updated, const TextClipStyle& edited);
    void adoptCallbacks();
    void connectPendingEdits();

    TextInspectorInputs m_inputs;
    QSet<QUuid> m_selected;
    LiveClipEditSession m_session;
    QMetaObject::Connection m_flushConnection;
    AppState* m_flushSource = nullptr;
    std::function<void()> m_onEdited;
};

} // namespace velotrine
