#include "Features/Library/LibraryView.h"

#include "App/AppRecordingHandOff.h"
#include "App/AppState.h"
#include "App/DesignSystem/EmptyStateView.h"
#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/LibraryPageHeader.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/Services/PermissionSetupPanel.h"
#include "Core/EditorSettingsStore.h"
#include "Features/Library/LibrarySidebar.h"
#include "Features/Library/LibraryViewState.h"
#include "Features/Library/ProjectsPage.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velotrine {

namespace {

// A page whose content is not built yet: its title and a quiet line.
QWidget* placeholderPage(const QString& title, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new LibraryPageHeader(title, {}, page));
    layout->addWidget(
        new EmptyStateView(title, QCoreApplication::translate("LibraryView", "Coming soon."), std::nullopt, {}, page),
        1);
    return page;
}

} // namespace

LibraryView::LibraryView(AppState& app, QWidget* parent)
    : LibraryView(app, Pages {}, parent)
{
}

LibraryView::LibraryView(AppState& app, Pages pages, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_pages(std::move(pages))
    , m_view(new LibraryViewState(app, this))
{
    setObjectName(QStringLiteral("libraryView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_sidebar = new LibrarySidebar(m_view->selectedNav(), this);
    layout->addWidget(m_sidebar);
    layout->addWidget(uprightHairlineRule(this));
    m_detail = new QVBoxLayout();
    m_detail->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_detail, 1);

    connect(m_sidebar, &LibrarySidebar::navChosen, m_view, &LibraryViewState::setSelectedNav);
    connect(m_view, &LibraryViewState::selectedNavChanged, this, [this](LibraryNav nav) {
        m_sidebar->setSelected(nav);
        showPage(nav);
    });
    connect(m_sidebar, &LibrarySidebar::recordRequested, this, [this] { m_app.recording().presentRecordingBar(); });
    connect(m_sidebar, &LibrarySidebar::setupRequested, this, [this] {
        if (m_app.services().setupPanel)
            m_app.services().setupPanel->show(m_app.editorSettings().appearanceMode());
    });
    connect(m_view, &LibraryViewState::projectPendingDeleteChanged, this, &LibraryView::syncDeleteConfirmation);
    connect(m_view, &LibraryViewState::projectPendingRenameChanged, this, &LibraryView::syncRenameDialog);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    showPage(m_view->selectedNav());
}

void LibraryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!std::exchange(m_refreshed, true))
        m_app.refreshLibrary();
}

void LibraryView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), VelotrineChromeContext::palette().surface);
}

void LibraryView::showPage(LibraryNav nav)
{
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    switch (nav) {
    case LibraryNav::projects:
        m_page = new ProjectsPage(m_app, *m_view, this);
        break;
    case LibraryNav::assets:
        m_page = m_pages.assets ? m_pages.assets(m_app, this) : placeholderPage(libraryNavLabel(nav), this);
        break;
    case LibraryNav::screenshots:
        m_page = m_pages.screenshots ? m_pages.screenshots(m_app, this) : placeholderPage(libraryNavLabel(nav), this);
        break;
    }
    m_detail->addWidget(m_page);
}

void LibraryView::syncDeleteConfirmation()
{
    const bool pending = m_view->projectPendingDelete().has_value();
    if (!pending) {
        if (m_deleteBox) {
            QMessageBox* box = m_deleteBox;
            m_deleteBox = nullptr;
            box->close();
            box->deleteLater();
        }
        return;
    }
    if (m_deleteBox)
        return;
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("deleteProjectConfirmation"));
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(tr("Delete this project?"));
    box->setTextFormat(Qt::PlainText);
    box->setText(tr("Delete this project?"));
    box->setInformativeText(tr("This permanently removes the .zephyrcut package and its media."));
    QPushButton* remove = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("deleteButton"));
    QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // Escape, Cancel and the close button all finish without the Delete button.
    connect(box, &QMessageBox::finished, this, [this, box, remove] {
        if (m_deleteBox != box)
            return;
        const bool confirmed = box->clickedButton() == remove;
        m_deleteBox = nullptr;
        box->deleteLater();
        if (confirmed)
            m_view->confirmDelete();
        else
            m_view->cancelDelete();
    });
    m_deleteBox = box;
    box->open();
}

void LibraryView::syncRenameDialog()
{
    const bool pending = m_view->projectPendingRename().has_value();
    if (!pending) {
        if (m_renameDialog) {
            QDialog* dialog = m_renameDialog;
            m_renameDialog = nullptr;
            m_renameField = nullptr;
            dialog->close();
            dialog->deleteLater();
        }
        return;
    }
    if (m_renameDialog)
        return;
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("renameProjectDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(tr("Rename Project"));
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(tr("Rename Project"), dialog);
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    m_renameField = new QLineEdit(m_view->renameDraft(), dialog);
    m_renameField->setPlaceholderText(tr("Name"));
    m_renameField->setMinimumWidth(260);
    connect(m_renameField, &QLineEdit::textEdited, m_view, &LibraryViewState::setRenameDraft);
    layout->addWidget(m_renameField);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* rename = buttons->addButton(tr("Rename"), QDialogButtonBox::AcceptRole);
    rename->setDefault(true);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (m_renameDialog != dialog)
            return;
        m_renameDialog = nullptr;
        m_renameField = nullptr;
        dialog->deleteLater();
        if (result == QDialog::Accepted)
            m_view->confirmRename();
        else
            m_view->cancelRename();
    });
    m_renameDialog = dialog;
    dialog->open();
    m_renameField->selectAll();
    m_renameField->setFocus();
}

} // namespace velotrine

#include "moc_LibraryView.cpp"
