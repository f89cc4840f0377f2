#include "Features/Editor/Inspector/LayerMotionRows.h"

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "Features/Editor/Inspector/ClipInspector.h"
#include "Features/Editor/Inspector/InspectorCallback.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine {

LayerMotionRows::LayerMotionRows(const Texts& texts, Handlers handlers, QWidget* parent)
    : QWidget(parent)
    , m_handlers(std::move(handlers))
    , m_toggle(new InspectorToggleRow(QStringLiteral("Auto-animate"), InspectorToggleRow::LabelWidth::natural))
    , m_create(new InspectorSmallButton(QStringLiteral("Create A → B keys")))
    , m_editor(new MotionEasingEditor({ kPaceLower, kPaceUpper, true, texts.footer }))
    , m_step(new InspectorHint(QStringLiteral("Step mode — each key holds until the next.")))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_toggle->setToolTip(texts.toggleTooltip);
    column->addWidget(m_toggle);
    if (!texts.buttonTooltip.isEmpty())
        m_create->setToolTip(texts.buttonTooltip);
    m_createRow = inspectorLeadingRow(m_create);
    column->addWidget(m_createRow);
    if (!texts.buttonHint.isEmpty()) {
        m_hint = new InspectorHint(texts.buttonHint);
        column->addWidget(m_hint);
    }
    column->addWidget(m_editor);
    column->addWidget(m_step);

    connect(
        m_toggle, &InspectorToggleRow::toggled, this, [this](bool on) { callInspector(m_handlers.autoAnimate, on); });
    connect(m_create, &QAbstractButton::clicked, this, [this] { callInspector(m_handlers.createPair); });
    connect(m_editor, &MotionEasingEditor::easingChanged, this,
        [this](const EasingChange& change) { callInspector(m_handlers.easing, change); });
    connect(m_editor, &MotionEasingEditor::dragStarted, this, [this] { callInspector(m_handlers.dragStarted); });
    connect(m_editor, &MotionEasingEditor::dragFinished, this, [this] { callInspector(m_handlers.dragFinished); });
}

void LayerMotionRows::showMotion(
    bool autoAnimate, qsizetype keyframeCount, const std::optional<LayerKeyframe>& destination)
{
    {
        const QSignalBlocker blocker(m_toggle);
        m_toggle->setOn(autoAnimate);
    }
    const bool few = keyframeCount < 2;
    m_createRow->setVisible(few);
    if (m_hint)
        m_hint->setVisible(few);
    m_editor->setVisible(!few && autoAnimate);
    m_step->setVisible(!few && !autoAnimate);
    const LayerKeyframe shown = destination.value_or(LayerKeyframe());
    m_editor->setValues(shown.easing, shown.pace, shown.bezier);
}

} // namespace velotrine

#include "moc_LayerMotionRows.cpp"
