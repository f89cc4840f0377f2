#pragma once

#include "App/DesignSystem/Motion/MotionEasingEditor.h"
#include "Features/Editor/Inspector/InspectorFactory.h"
#include "Features/Editor/Inspector/LiveClipEditSession.h"
#include "Features/Editor/Inspector/LiveClipGesture.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace velotrine {

// The shape inspector without widgets: the host's inputs, the live copy and the burst of
// edits waiting to be committed, the values its controls show and every edit they make.
//
// The working clip is the motion drag's latest step, else the live copy, else the host's
// clip; every value and every edit starts from it, read afresh, so the second of two edits
// in one handler sees what the first left. Style and pose edits are live at once and
// committed once per burst, 200 ms after its last edit; the stroke alignment, the point
// buttons and the motion controls commit at once. The keyframe and path-point selections
// are the host's two-way values: the model keeps its own copy, so a later step of a handler
// reads what an earlier one wrote. `changed` tells the view to show the working clip again.
// Main thread.
class ShapeClipInspectorModel : public QObject {
    Q_OBJECT

public:
    using CommitMode = LiveClipEditSession::CommitMode;
    using Kind = ShapeClipStyle::Kind;

    explicit ShapeClipInspectorModel(std::unique_ptr<InspectorCommitTimer> timer = {}, QObject* parent = nullptr);

    // The host's new inputs: another clip commits the waiting burst of the old one first;
    // the same clip replaces the live copy only between bursts.
    void setInputs(const ShapeInspectorInputs& inputs);
    const ShapeInspectorInputs& inputs() const { return m_inputs; }
    // The inspector came on screen: the host's clip becomes the live copy.
    void appear();
    // A waiting burst and a motion drag go out now.
    void flush();

    const TimelineClip& workingClip() const;
    const QSet<QUuid>& selectedKeyframeIDs() const { return m_selectedKeys; }
    std::optional<int> selectedPathPointIndex() const { return m_pointIndex; }
    bool hasPendingCommit() const { return m_session.hasPendingCommit(); }

    // The values the controls show.
    QList<LayerKeyframe> selectedKeys() const;
    ShapeClipStyle style() const;
    LayerTransform editTransform() const;
    std::optional<LayerKeyframe> motionEditKey() const;
    QString transformSectionTitle() const;
    bool showsPrivacyBlur() const;
    // Circles always keep their aspect.
    bool aspectLocked() const;
    // The kinds the menu offers: the creation kinds, and every kind but the rounded
    // rectangle for a pen path.
    QList<Kind> kindMenu() const;
    // "Blur" for a privacy blur, else the kind's name.
    static QString labelFor(const ShapeClipStyle& style);
    double featherShown() const;
    std::pair<double, double> widthPixelRange() const;
    std::pair<double, double> heightPixelRange() const;

    // The two routes every control goes through.
    void mutateStyle(const ShapeClipStyle& style, CommitMode mode);
    void applyTransform(const LayerTransform& transform);

    // Layout.
    void setWidthNormalized(double value);
    void setHeightNormalized(double value);
    void setWidthPixels(double pixels);
    void setHeightPixels(double pixels);
    void toggleAspectLock();
    void setFeather(double value);

    // Shape and border.
    void changeKind(Kind kind);
    void setStrokeWidth(double width);

    // Pen-path points.
    qsizetype visiblePointCount() const;
    QString pointsHeader() const;
    bool canAddPoint() const;
    bool canDeletePoint() const;
    void addPoint();
    void deletePoint();

    // Motion: each action is one commit at once; an easing-editor drag is live while held
    // and one commit from the clip before it at its end.
    void setAutoAnimate(bool on);
    void createPair();
    void motionEdit(const EasingChange& change);
    void beginMotionDrag();
    void finishMotionDrag();
    bool isMotionDragging() const { return m_motionDrag.isActive(); }

    static constexpr double kWidthLower = 0.04;
    static constexpr double kHeightLower = 0.03;
    static constexpr double kSizeUpper = 1.5;
    static constexpr double kPrivacyBlurThreshold = 0.5;

signals:
    void changed();

private:
    double localPlayhead(const TimelineClip& clip) const;
    void writeSelectedKeys(const QSet<QUuid>& ids);
    void writePointIndex(std::optional<int> index);
    void reselect(const TimelineClip& clip);
    void setSize(double value, bool width);
    void directMotionCommit(const std::function<void(TimelineClip& clip)>& change);

    ShapeInspectorInputs m_inputs;
    bool m_hasInputs = false;
    QSet<QUuid> m_selectedKeys;
    std::optional<int> m_pointIndex;
    LiveClipEditSession m_session;
    LiveClipGesture m_motionDrag;
    // The keyframes the drag's steps go to, fixed at its first step: a pace moves the
    // destination keyframe, which must not hand the drag to another one.
    std::optional<QSet<QUuid>> m_motionDragTargets;
    QPointer<AppState> m_flushSource;
};

} // namespace velotrine
