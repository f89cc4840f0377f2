#pragma once

#include "Features/Library/LibraryNav.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QVBoxLayout;

namespace velotrine {

class AppState;
class LibrarySidebar;
class LibraryViewState;

// The library window's content: the sidebar and the page of its chosen row, made anew on
// every choice, and the delete confirmation and rename dialog that the cards open through
// the view state. Main thread.
class LibraryView : public QWidget {
    Q_OBJECT

public:
    // Where the pages of the other rows come from; an empty one gives a placeholder page
    // headed by the row's name. Each choice of the row makes a new page.
    struct Pages {
        std::function<QWidget*(AppState& app, QWidget* parent)> assets;
        std::function<QWidget*(AppState& app, QWidget* parent)> screenshots;
    };

    explicit LibraryView(AppState& app, QWidget* parent = nullptr);
    LibraryView(AppState& app, Pages pages, QWidget* parent = nullptr);

    LibraryViewState& viewState() const { return *m_view; }
    LibrarySidebar* sidebar() const { return m_sidebar; }
    QWidget* page() const { return m_page; }
    QMessageBox* deleteConfirmation() const { return m_deleteBox; }
    QDialog* renameDialog() const { return m_renameDialog; }
    QLineEdit* renameField() const { return m_renameField; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showPage(LibraryNav nav);
    void syncDeleteConfirmation();
    void syncRenameDialog();

    AppState& m_app;
    Pages m_pages;
    LibraryViewState* m_view = nullptr;
    LibrarySidebar* m_sidebar = nullptr;
    QVBoxLayout* m_detail = nullptr;
    QWidget* m_page = nullptr;
    QPointer<QMessageBox> m_deleteBox;
    QPointer<QDialog> m_renameDialog;
    QLineEdit* m_renameField = nullptr;
    bool m_refreshed = false;
};

} // namespace velotrine
