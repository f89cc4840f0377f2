#include "Features/Editor/Shell/EditorView.h"

#include "App/AppState.h"
#include "App/DesignSystem/EditorChromeSplit.h"
#include "App/DesignSystem/ProcessingBanner.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/Actions/TimelinePanelActions.h"
#include "Features/Editor/Shell/EditorHotkeyFilter.h"
#include "Features/Editor/Shell/EditorPanePlaceholders.h"
#include "Features/Editor/Shell/EditorSheetFactory.h"
#include "Features/Editor/Shell/EditorSheetHost.h"
#include "Features/Editor/Shell/EditorToolbar.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Features/Timeline/Panel/TimelineViewPanel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

namespace {

QWidget* makePane(const EditorView::PaneFactory& factory, EditorController& controller, QWidget* parent,
    const std::function<QWidget*()>& placeholder)
{
    QWidget* pane = factory ? factory(controller, parent) : nullptr;
    return pane ? pane : placeholder();
}

// The timeline panel over the window's session and the editor's inputs, its events answered by the editor; it
// gets a new inputs snapshot only when the controller says they changed.
QWidget* makeTimelinePanel(EditorController& controller, QWidget* parent)
{
    auto* panel = new TimelineViewPanel(controller.session(), parent);
    controller.timelineActions().connect(panel->events());
    panel->setInputs(controller.timelineInputs());
    QObject::connect(&controller, &EditorController::timelineInputsChanged, panel,
        [panel, &controller] { panel->setInputs(controller.timelineInputs()); });
    return panel;
}

} // namespace

EditorView::EditorView(AppState& app, Options options, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_controller(new EditorController(app, std::move(options.controller), this))
    , m_sheetFactory(options.sheets ? std::move(options.sheets)
                                    : std::make_unique<DefaultEditorSheetFactory>(app,
                                        DefaultEditorSheetFactory::Services {
                                            [engine = &m_controller->session().engine()] { engine->pause(); },
                                            std::move(options.openSettings), nullptr }))
    , m_toolbar(new EditorToolbar(*m_controller, this))
    , m_banner(new ProcessingBanner(QString(), this))
{
    setObjectName(QStringLiteral("editorView"));
    setFocusPolicy(Qt::StrongFocus);
    EditorController& c = *m_controller;
    // The editor's text fields, sheets and canvases report their typing to its own session.
    c.session().typing().attach(this);
    m_left = makePane(options.left, c, this, [&] { return new EditorSidebarPlaceholder(c, this); });
    m_center = makePane(options.center, c, this, [&] { return new EditorPreviewPlaceholder(c, this); });
    m_right = makePane(options.right, c, this, [&] { return new EditorInspectorPlaceholder(c, this); });
    m_bottom = makePane(options.bottom, c, this, [&] { return makeTimelinePanel(c, this); });
    m_split = new EditorChromeSplit(m_left, m_center, m_right, m_bottom, this);
    // A low screen still shows three lanes of the timeline at first.
    m_split->setBottomWish(TimelineViewPanel::heightForLanes(3));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolbar);
    column->addWidget(m_banner);
    column->addWidget(m_split, 1);

    m_sheetHost = new EditorSheetHost(c, *m_sheetFactory, this);
    m_hotkeys = new EditorHotkeyFilter(c, this);
    // The window's actions carry their keys wherever the editor shows, with a menu bar or not.
    addActions(c.session().actions().all());

    connect(&m_app, &AppState::processingMessageChanged, this, &EditorView::syncBanner);
    connect(&c, &EditorController::stateChanged, this, &EditorView::syncPanes);
    connect(&c, &EditorController::focusRequested, this, [this] { setFocus(Qt::OtherFocusReason); });
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    syncBanner();
    syncPanes();
}

EditorView::~EditorView()
{
    // The filter goes first: no key may reach a controller that is going.
    delete m_hotkeys;
    m_controller->lifecycle().disappear();
    // The sheets, panels and canvases hold the controller's session: they go before it.
    delete m_sheetHost;
    delete m_split;
    delete m_toolbar;
}

void EditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_controller->lifecycle().setWindow(window());
    if (m_appeared)
        return;
    m_appeared = true;
    m_controller->lifecycle().appear();
}

bool EditorView::event(QEvent* event)
{
    // Qt offers a key to the menus' shortcuts before any widget sees it; the editor's keys
    // with a meaning of their own (B, Delete, the arrows...) are claimed here, so the press
    // then reaches keyPressEvent. A text field that took the key stops it before it gets here.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_controller->keys().claimsKey({ key->key(), key->modifiers(), key->isAutoRepeat() })) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void EditorView::keyPressEvent(QKeyEvent* event)
{
    if (m_controller->keys().handleViewKey({ event->key(), event->modifiers(), event->isAutoRepeat() }))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void EditorView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), VelotrineChromeContext::palette().surface);
}

void EditorView::syncBanner()
{
    const std::optional<QString>& message = m_app.processingMessage();
    if (message)
        m_banner->setText(*message);
    m_banner->setVisible(message.has_value());
}

void EditorView::syncPanes()
{
    const EditorState& state = m_controller->state();
    if (m_split->showLeft() != state.showLeft)
        m_split->setShowLeft(state.showLeft);
    if (m_split->showRight() != state.showRight)
        m_split->setShowRight(state.showRight);
}

} // namespace velotrine

#include "moc_EditorView.cpp"
