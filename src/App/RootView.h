#pragma once

#include "App/AppRoute.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

namespace velotrine {

class AppState;
class TransientNoticeBanner;
struct NewProjectRequest;

// The content of a workspace window: the library or the editor page after the route, on the
// surface colour, with the application-wide presentations over it (the notice banner, the
// alert "Something went wrong", which offers "Save As…" while the open project cannot be
// written, the New Project and Keyboard Shortcuts sheets). It holds no
// state of its own: everything it shows is a property of the application state, and every
// presentation is closed by writing that property back. With two workspace windows only the
// active one presents the alert and the sheets. Main thread.
class RootView : public QWidget {
    Q_OBJECT

public:
    // Where the pages and the New Project sheet come from; empty ones give placeholders.
    struct Factories {
        std::function<QWidget*(AppState& state, QWidget* parent)> library;
        std::function<QWidget*(AppState& state, QWidget* parent)> editor;
        // A sheet that calls `create` once when the user confirms, then closes itself.
        std::function<QDialog*(QWidget* parent, std::function<void(const NewProjectRequest&)> create)> newProjectSheet;
        // Asks where Save As puts the package, starting from `suggested`; none when the user
        // cancels. Empty: a file dialog.
        std::function<std::optional<QString>(QWidget* parent, const QString& suggested)> chooseSaveAsPath;
    };

    RootView(AppState& state, Factories factories, QWidget* parent = nullptr);
    ~RootView() override;

    // The page of the current route, made fresh on every change of route.
    QWidget* page() const { return m_page; }
    QMessageBox* alert() const { return m_alert; }
    // The alert's "Save As…" button, there while the open project's last save failed.
    QPushButton* saveAsButton() const { return m_saveAsButton; }
    QDialog* newProjectSheet() const { return m_newProjectSheet; }
    QDialog* keyboardShortcutsSheet() const { return m_shortcutsSheet; }
    TransientNoticeBanner* noticeBanner() const { return m_notice; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showPage();
    void syncNotice();
    void syncPresentations();
    bool presentsForApplication() const;
    void syncAlert();
    void syncSaveAsButton();
    void presentSaveAs();
    void syncNewProjectSheet();
    void syncShortcutsSheet();
    void applySurface();

    AppState& m_state;
    Factories m_factories;
    QWidget* m_page = nullptr;
    TransientNoticeBanner* m_notice = nullptr;
    QPointer<QMessageBox> m_alert;
    QPointer<QPushButton> m_saveAsButton;
    QPointer<QDialog> m_newProjectSheet;
    QPointer<QDialog> m_shortcutsSheet;
    bool m_framed = false;
};

} // namespace velotrine
