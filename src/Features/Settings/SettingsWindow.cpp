#include "Features/Settings/SettingsWindow.h"

#include "App/AppState.h"
#include "App/DesignSystem/EditorTypingSession.h"
#include "App/DesignSystem/OwnKeysWindow.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/ScrollingPageWheel.h"
#include "App/DesignSystem/SheetFit.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/WorkspaceFrameRules.h"
#include "Core/EditorSettingsStore.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Settings/SettingsCacheMaintenance.h"
#include "Features/Settings/SettingsCard.h"
#include "Features/Settings/SettingsCardContext.h"
#include "Features/Settings/SettingsDefaultsCards.h"
#include "Features/Settings/SettingsGeneralCards.h"
#include "Features/Settings/SettingsServiceCards.h"
#include "Services/DropAssetLibrary.h"
#include "Services/ProjectsLocationStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace velotrine {

SettingsWindow::SettingsWindow(AppState& state, Services services, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_state(state)
    , m_services(std::move(services))
{
    if (!m_services.location)
        m_services.location = &ProjectsLocationStore::shared();
    if (!m_services.drops)
        m_services.drops = &DropAssetLibrary::shared();
    ProjectsLocationStore& location = *m_services.location;
    m_caches = std::make_unique<SettingsCacheMaintenance>(state, [&location] { return location.resolvedDirectory(); });

    setObjectName(QStringLiteral("velotrine-settings"));
    // Space is its switches' and Escape its own, whatever an open editor does with them.
    OwnKeysWindow::mark(this);
    setWindowTitle(tr("Settings"));
    setFixedSize(kSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* header = plainLabel(
        tr("Settings"), VelotrineTheme::systemFont(22, QFont::Bold), VelotrineChromeContext::primaryLabel(), this);
    header->setContentsMargins(20, 18, 20, 6);
    layout->addWidget(header);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    ScrollingPageWheel::install(m_scroll);
    auto* pane = new QWidget();
    pane->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(20);

    SettingsCardContext context { state, location, *m_services.drops, *m_caches, m_services.checkForUpdates, this,
        [this](QObject* owner, std::function<void()> refresh) { m_onShown.emplace_back(owner, std::move(refresh)); } };
    m_cards = SettingsGeneralCards::make(context, pane) + SettingsDefaultsCards::make(context, pane)
        + SettingsServiceCards::make(context, pane);
    for (SettingsCard* card : m_cards)
        column->addWidget(card);
    column->addStretch(1);
    m_scroll->setWidget(pane);
    layout->addWidget(m_scroll, 1);

    auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this, header] {
        setLabelColor(header, VelotrineChromeContext::primaryLabel());
        update();
    });
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::bringForward()
{
    if (!isVisible()) {
        const QWidget* opener = QApplication::activeWindow();
        if (opener == this)
            opener = nullptr;
        const QScreen* screen = opener ? opener->screen() : QGuiApplication::primaryScreen();
        const QRectF area = screen->availableGeometry();
        // Known once a window manager has framed the window; before that the opener's stands
        // in, or the usual room for one (a frameless opener tells nothing).
        QSizeF decoration = WorkspaceFrameRules::decorationSize(frameGeometry().size(), size());
        if (decoration.isNull() && opener)
            decoration = WorkspaceFrameRules::decorationSize(opener->frameGeometry().size(), opener->size());
        if (decoration.isNull())
            decoration = SheetFit::kFrameAllowance;
        QRectF frame(QPointF(), QSizeF(size()) + decoration);
        frame.moveCenter(opener ? QRectF(opener->frameGeometry()).center() : area.center());
        move(WorkspaceFrameRules::keptInside(frame, area).topLeft().toPoint());
    }
    show();
    raise();
    activateWindow();
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshOnAppear();
}

void SettingsWindow::refreshOnAppear()
{
    ProjectsLocationStore& location = *m_services.location;
    try {
        location.setDisplayPath(location.resolvedDirectory());
    } catch (const std::exception&) {
        location.setDisplayPath(QString::fromLatin1(ProjectsLocationStore::unavailableText));
    }
    m_services.drops->ensureDirectories();
    m_state.editorSettings().refreshExportFolderDisplayPath();
    m_caches->measure();
    for (const auto& [owner, refresh] : m_onShown) {
        if (owner)
            refresh();
    }
}

void SettingsWindow::keyPressEvent(QKeyEvent* event)
{
    // Reached only when the focused control left the key alone; an open menu never lets it by.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A field being edited takes it: the field gives up the focus, and the next one closes.
        if (QWidget* focus = focusWidget(); focus && EditorTypingSession::isEditableTextInput(focus)) {
            focus->clearFocus();
            return;
        }
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), VelotrineChromeContext::palette().surface);
}

} // namespace velotrine

#include "moc_SettingsWindow.cpp"
