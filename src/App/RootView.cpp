#include "App/RootView.h"

#include "App/AppState.h"
#include "App/DesignSystem/TransientNoticeBanner.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/KeyboardShortcutsSheet.h"
#include "App/PlaceholderPages.h"
#include "App/VelotrineAppDelegate.h"
#include "Core/Persistence/ProjectPackageStore.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace velotrine {

RootView::RootView(AppState& state, Factories factories, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_factories(std::move(factories))
{
    setObjectName(QStringLiteral("rootView"));
    setAutoFillBackground(true);
    applySurface();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, &RootView::applySurface);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_notice = new TransientNoticeBanner(this);
    m_notice->setObjectName(QStringLiteral("transientNoticeBanner"));

    showPage();
    connect(&m_state, &AppState::routeChanged, this, [this] {
        showPage();
        if (VelotrineAppDelegate* delegate = VelotrineAppDelegate::shared())
            delegate->applyWorkspaceFrame(m_state.route());
    });
    connect(&m_state, &AppState::transientNoticeChanged, this, &RootView::syncNotice);
    connect(&m_state, &AppState::errorMessageChanged, this, &RootView::syncAlert);
    connect(&m_state, &AppState::saveFailurePackageChanged, this, &RootView::syncSaveAsButton);
    connect(&m_state, &AppState::isNewProjectPresentedChanged, this, &RootView::syncNewProjectSheet);
    connect(&m_state, &AppState::isKeyboardShortcutsPresentedChanged, this, &RootView::syncShortcutsSheet);
    // Another workspace window may have presented while this one was in front, or not.
    connect(qApp, &QApplication::focusWindowChanged, this, &RootView::syncPresentations);
    syncNotice();
}

RootView::~RootView() = default;

void RootView::showPage()
{
    delete m_page;
    if (m_state.route() == AppRoute::editor)
        m_page = m_factories.editor ? m_factories.editor(m_state, this) : new EditorPlaceholderPage(m_state, this);
    else
        m_page = m_factories.library ? m_factories.library(m_state, this) : new LibraryPlaceholderPage(m_state, this);
    static_cast<QVBoxLayout*>(layout())->addWidget(m_page);
    m_notice->raise();
}

void RootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_framed) {
        m_framed = true;
        if (VelotrineAppDelegate* delegate = VelotrineAppDelegate::shared())
            delegate->applyWorkspaceFrame(m_state.route());
    }
    syncPresentations();
}

void RootView::applySurface()
{
    QPalette surface = palette();
    surface.setColor(QPalette::Window, VelotrineChromeContext::palette().surface);
    setPalette(surface);
}

void RootView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        syncPresentations();
}

void RootView::syncNotice()
{
    const std::optional<QString>& notice = m_state.transientNotice();
    if (notice)
        m_notice->present(*notice);
    else if (m_notice->isPresented())
        m_notice->dismiss();
}

bool RootView::presentsForApplication() const
{
    if (!isVisible())
        return false;
    const QWidget* own = window();
    const QWidget* active = QApplication::activeWindow();
    if (active == own)
        return true;
    // With no workspace window in front, the first one presents.
    if (active && VelotrineAppDelegate::isWorkspaceWindow(active))
        return false;
    const QList<QWidget*> workspaces = VelotrineAppDelegate::workspaceWindows();
    for (const QWidget* candidate : workspaces)
        if (candidate->isVisible())
            return candidate == own;
    return true;
}

void RootView::syncPresentations()
{
    syncAlert();
    syncNewProjectSheet();
    syncShortcutsSheet();
}

void RootView::syncAlert()
{
    const std::optional<QString>& message = m_state.errorMessage();
    if (!message) {
        if (m_alert)
            m_alert->close();
        return;
    }
    if (m_alert) {
        m_alert->setText(*message);
        syncSaveAsButton();
        return;
    }
    if (!presentsForApplication())
        return;
    m_alert = new QMessageBox(QMessageBox::Warning, tr("Something went wrong"), *message, QMessageBox::NoButton, this);
    m_alert->setObjectName(QStringLiteral("errorAlert"));
    m_alert->setTextFormat(Qt::PlainText);
    m_alert->setWindowModality(Qt::WindowModal);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* ok = m_alert->addButton(tr("OK"), QMessageBox::RejectRole);
    m_alert->setDefaultButton(ok);
    m_alert->setEscapeButton(ok);
    connect(m_alert, &QMessageBox::finished, this, [this] { m_state.setErrorMessage(std::nullopt); });
    syncSaveAsButton();
    m_alert->open();
}

void RootView::syncSaveAsButton()
{
    if (!m_alert)
        return;
    const bool offered = m_state.saveFailurePackage().has_value() && m_state.currentProject().has_value();
    if (offered == bool(m_saveAsButton))
        return;
    if (!offered) {
        m_alert->removeButton(m_saveAsButton);
        delete m_saveAsButton;
        return;
    }
    m_saveAsButton = m_alert->addButton(tr("Save As…"), QMessageBox::AcceptRole);
    m_saveAsButton->setObjectName(QStringLiteral("saveAsButton"));
    m_alert->setDefaultButton(m_saveAsButton);
    // Asked once the alert has gone, so the dialog is not stacked over it.
    connect(m_saveAsButton, &QPushButton::clicked, this,
        [this] { QMetaObject::invokeMethod(this, &RootView::presentSaveAs, Qt::QueuedConnection); });
}

void RootView::presentSaveAs()
{
    if (!m_state.currentProject() || !m_state.currentPackageURL())
        return;
    // Beside the old package when its folder is still there, else in the home folder.
    const QFileInfo old(*m_state.currentPackageURL());
    const QString folder = old.dir().exists() ? old.absolutePath() : QDir::homePath();
    const QString suggested = QDir(folder).filePath(old.fileName());
    std::optional<QString> chosen;
    if (m_factories.chooseSaveAsPath) {
        chosen = m_factories.chooseSaveAsPath(this, suggested);
    } else {
        const QString extension = QLatin1String(ProjectPackageStore::packageExtension);
        const QString path = QFileDialog::getSaveFileName(this, tr("Save As…"), suggested,
            tr("Zephyrcut project (*.%1)").arg(extension), nullptr, QFileDialog::DontConfirmOverwrite);
        if (!path.isEmpty())
            chosen = path;
    }
    if (chosen)
        m_state.saveCurrentAs(*chosen);
}

void RootView::syncNewProjectSheet()
{
    if (!m_state.isNewProjectPresented()) {
        if (m_newProjectSheet)
            m_newProjectSheet->close();
        return;
    }
    if (m_newProjectSheet || !presentsForApplication())
        return;
    QPointer<AppState> state(&m_state);
    auto create = [state](const NewProjectRequest& request) {
        if (state)
            state->createBlankProject(request);
    };
    m_newProjectSheet = m_factories.newProjectSheet ? m_factories.newProjectSheet(this, create)
                                                    : new NewProjectPlaceholderSheet(create, this);
    m_newProjectSheet->setWindowModality(Qt::WindowModal);
    m_newProjectSheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_newProjectSheet, &QDialog::finished, this, [this] { m_state.setNewProjectPresented(false); });
    m_newProjectSheet->open();
}

void RootView::syncShortcutsSheet()
{
    if (!m_state.isKeyboardShortcutsPresented()) {
        if (m_shortcutsSheet)
            m_shortcutsSheet->close();
        return;
    }
    if (m_shortcutsSheet || !presentsForApplication())
        return;
    m_shortcutsSheet = new KeyboardShortcutsSheet(this);
    m_shortcutsSheet->setWindowModality(Qt::WindowModal);
    m_shortcutsSheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_shortcutsSheet, &QDialog::finished, this, [this] { m_state.setKeyboardShortcutsPresented(false); });
    m_shortcutsSheet->open();
}

} // namespace velotrine

#include "moc_RootView.cpp"
