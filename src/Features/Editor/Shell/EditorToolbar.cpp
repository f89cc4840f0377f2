#include "Features/Editor/Shell/EditorToolbar.h"

#include "App/AppState.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/ExportPillButton.h"
#include "Features/Editor/Shell/PanelToggleTile.h"
#include "Features/Editor/Shell/ToolbarLabelButton.h"

#include <QHBoxLayout>
#include <QPainter>

namespace velotrine {

namespace {

class ToolbarDivider final : public QWidget {
public:
    explicit ToolbarDivider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(1, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), VelotrineChromeContext::palette().hairline);
    }
};

} // namespace

EditorToolbar::EditorToolbar(EditorController& controller, QWidget* parent)
    : QToolBar(parent)
    , m_controller(controller)
    , m_library(new ToolbarLabelButton(
          QStringLiteral("Library"), Lucide::Icon::chevronLeft, ToolbarLabelButton::Style::bordered, this))
    , m_left(new PanelToggleTile(Lucide::Icon::panelLeft, this))
    , m_right(new PanelToggleTile(Lucide::Icon::panelRight, this))
    , m_smartZoom(new ToolbarLabelButton(
          QStringLiteral("Smart Zoom"), Lucide::Icon::sparkles, ToolbarLabelButton::Style::plain, this))
    , m_export(new ExportPillButton(this))
{
    setObjectName(QStringLiteral("editorToolbar"));
    setMovable(false);
    setFloatable(false);
    setFixedHeight(kHeight);
    setContextMenuPolicy(Qt::PreventContextMenu);

    auto* leading = new QWidget(this);
    auto* leadingRow = new QHBoxLayout(leading);
    leadingRow->setContentsMargins(12, 0, 0, 0);
    leadingRow->addWidget(m_library);
    addWidget(leading);

    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);

    auto* trailing = new QWidget(this);
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(8);
    row->addWidget(m_left);
    row->addWidget(m_right);
    row->addWidget(new ToolbarDivider(trailing));
    row->addWidget(m_smartZoom);
    row->addWidget(m_export);
    addWidget(trailing);

    m_left->setToolTip(QStringLiteral("Toggle left sidebar"));
    m_right->setToolTip(QStringLiteral("Toggle inspector"));
    m_smartZoom->setToolTip(QStringLiteral("Generate zooms from cursor activity"));
    m_export->setToolTip(QStringLiteral("Export video"));

    // Leaving may end this editor at once: never from inside the button's own click.
    connect(m_library, &QAbstractButton::clicked, this, [this] {
        QMetaObject::invokeMethod(
            &m_controller, [controller = &m_controller] { controller->leaveForLibrary(); }, Qt::QueuedConnection);
    });
    connect(m_left, &QAbstractButton::clicked, this, [this] { m_controller.toggleLeftPanel(); });
    connect(m_right, &QAbstractButton::clicked, this, [this] { m_controller.toggleRightPanel(); });
    connect(m_smartZoom, &QAbstractButton::clicked, this, [this] { m_controller.regenerateSmartZoom(); });
    connect(m_export, &QAbstractButton::clicked, this, [this] { m_controller.sheets().openExport(); });
    connect(&m_controller, &EditorController::stateChanged, this, &EditorToolbar::sync);
    connect(&m_controller.app(), &AppState::currentProjectChanged, this, &EditorToolbar::sync);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] { update(); });
    sync();
}

void EditorToolbar::sync()
{
    m_left->setShown(m_controller.state().showLeft);
    m_right->setShown(m_controller.state().showRight);
    m_smartZoom->setVisible(m_controller.showsSmartZoom());
}

void EditorToolbar::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.fillRect(rect(), palette.surface);
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette.hairline);
}

} // namespace velotrine

#include "moc_EditorToolbar.cpp"
