#include "Features/Screenshots/ScreenshotEditorToolbar.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/IconTitleButtons.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Screenshots/ScreenshotAnnotationGeometry.h"
#include "Features/Screenshots/ScreenshotElidedLine.h"
#include "Features/Screenshots/ScreenshotFillBox.h"
#include "Features/Screenshots/ScreenshotStyleControls.h"
#include "Features/Screenshots/ScreenshotToolButton.h"
#include "Features/Screenshots/ScreenshotTooltipDelay.h"

#include <QHBoxLayout>

namespace velotrine {

namespace {

namespace Geometry = ScreenshotAnnotationGeometry;
using ScreenshotEditorModel::Tool;

VelotrineSecondaryButton* actionButton(const QString& title, Lucide::Icon icon, const QString& tooltip, QWidget* parent)
{
    VelotrineSecondaryButton* button = IconTitleButtons::secondary(title, icon, parent);
    button->setFocusPolicy(Qt::NoFocus);
    if (!tooltip.isEmpty()) {
        FastTooltip::install(button, tooltip, kScreenshotTooltipDelaySeconds);
        button->setAccessibleName(title);
    }
    return button;
}

} // namespace

ScreenshotEditorToolbar::ScreenshotEditorToolbar(ScreenshotEditorAccess access, QWidget* parent)
    : QWidget(parent)
    , m_access(std::move(access))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    auto* strip = new ScreenshotFillBox(10, 0.06, this);
    auto* tools = new QHBoxLayout(strip);
    tools->setContentsMargins(4, 4, 4, 4);
    tools->setSpacing(4);
    for (const Tool tool : ScreenshotEditorModel::allTools()) {
        auto* button = new ScreenshotToolButton(tool, strip);
        connect(button, &QAbstractButton::clicked, this, [this, tool] {
            m_access.edit([tool](ScreenshotEditorState& state) { Geometry::chooseTool(state, tool); });
        });
        tools->addWidget(button);
        m_tools.append(button);
    }
    strip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(strip, 0, Qt::AlignVCenter);

    m_style = new ScreenshotStyleControls(this);
    connect(m_style, &ScreenshotStyleControls::sizePicked, this, [this](double size) {
        m_access.edit([size](ScreenshotEditorState& state) { Geometry::applyFontSize(state, size); });
    });
    connect(m_style, &ScreenshotStyleControls::colorPicked, this, [this](const QString& hex) {
        m_access.edit([&hex](ScreenshotEditorState& state) { Geometry::applyColor(state, hex); });
    });
    row->addWidget(m_style, 1, Qt::AlignVCenter);
    m_hint = new ScreenshotElidedLine(
        VelotrineTheme::systemFont(12, QFont::Normal), &VelotrinePalette::secondaryLabel, Qt::AlignLeft, this);
    row->addWidget(m_hint, 1, Qt::AlignVCenter);

    m_delete = actionButton(QStringLiteral("Delete"), Lucide::Icon::x, QStringLiteral("Delete selected mark"), this);
    connect(m_delete, &QAbstractButton::clicked, this,
        [this] { m_access.edit([](ScreenshotEditorState& state) { ScreenshotEditorModel::deleteSelected(state); }); });
    m_undo = actionButton(QStringLiteral("Undo"), Lucide::Icon::undo2, QString(), this);
    connect(m_undo, &QAbstractButton::clicked, this,
        [this] { m_access.edit([](ScreenshotEditorState& state) { ScreenshotEditorModel::undoLast(state); }); });
    m_clear = actionButton(QStringLiteral("Clear"), Lucide::Icon::trash2, QStringLiteral("Clear all marks"), this);
    connect(m_clear, &QAbstractButton::clicked, this,
        [this] { m_access.edit([](ScreenshotEditorState& state) { Geometry::clearAll(state); }); });
    for (QWidget* button : { m_delete, m_undo, m_clear })
        row->addWidget(button, 0, Qt::AlignVCenter);
    showState();
}

QString ScreenshotEditorToolbar::cropHint(const ScreenshotEditorState& state)
{
    return state.cropDraft ? QStringLiteral("Use Apply under the selection")
                           : QStringLiteral("Drag on the image to crop");
}

ScreenshotToolButton* ScreenshotEditorToolbar::toolButton(Tool tool) const
{
    for (ScreenshotToolButton* button : m_tools)
        if (button->tool() == tool)
            return button;
    return nullptr;
}

void ScreenshotEditorToolbar::showState()
{
    const ScreenshotEditorState& state = m_access.state();
    for (ScreenshotToolButton* button : m_tools)
        button->setCurrent(button->tool() == state.tool);
    const bool styled = ScreenshotEditorModel::showsStyleOptions(state);
    m_style->setVisible(styled);
    m_hint->setVisible(!styled);
    if (styled)
        m_style->showState(state);
    else
        m_hint->setText(cropHint(state));
    m_delete->setEnabled(ScreenshotEditorModel::canDeleteSelection(state));
    m_undo->setEnabled(ScreenshotEditorModel::canUndo(state));
    m_clear->setEnabled(ScreenshotEditorModel::canUndo(state));
}

} // namespace velotrine

#include "moc_ScreenshotEditorToolbar.cpp"
