#pragma once

#include "App/DesignSystem/Motion/MotionEasingEditor.h"
#include "Core/Models/LayerKeyframe.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace velotrine {

class InspectorHint;
class InspectorSmallButton;
class InspectorToggleRow;

// The motion rows of the shape and media layer inspectors: the "Auto-animate" toggle, then
// one of the "Create A → B keys" button (fewer than two keyframes), the easing editor of the
// destination keyframe (two or more, eased) or the step-mode line (two or more, held). Every
// row is made once and shown or hidden, so a change made from a row's own signal never
// deletes that row. The texts and the handlers are the inspector's. Main thread.
class LayerMotionRows : public QWidget {
    Q_OBJECT

public:
    struct Texts {
        QString toggleTooltip;
        QString buttonTooltip;
        QString buttonHint; // empty: none
        QString footer;
    };
    struct Handlers {
        std::function<void(bool on)> autoAnimate;
        std::function<void()> createPair;
        std::function<void(const EasingChange& change)> easing;
        std::function<void()> dragStarted;
        std::function<void()> dragFinished;
    };

    static constexpr double kPaceLower = 0.35;
    static constexpr double kPaceUpper = 3.0;

    LayerMotionRows(const Texts& texts, Handlers handlers, QWidget* parent = nullptr);

    // Shows the clip's motion; without a destination keyframe the editor shows easeInOut,
    // pace 1 and the standard curve.
    void showMotion(bool autoAnimate, qsizetype keyframeCount, const std::optional<LayerKeyframe>& destination);

    InspectorToggleRow* toggle() const { return m_toggle; }
    InspectorSmallButton* createButton() const { return m_create; }
    InspectorHint* buttonHint() const { return m_hint; }
    MotionEasingEditor* easingEditor() const { return m_editor; }
    InspectorHint* stepText() const { return m_step; }

private:
    Handlers m_handlers;
    InspectorToggleRow* m_toggle;
    InspectorSmallButton* m_create;
    QWidget* m_createRow;
    InspectorHint* m_hint = nullptr;
    MotionEasingEditor* m_editor;
    InspectorHint* m_step;
};

} // namespace velotrine
