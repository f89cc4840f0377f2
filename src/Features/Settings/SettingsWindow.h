#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QScrollArea;

namespace velotrine {

class AppState;
class DropAssetLibrary;
class ProjectsLocationStore;
class SettingsCacheMaintenance;
class SettingsCard;

// The Settings window ("velotrine-settings", titled "Settings", fixed 560 × 680): the header
// and one scrolling pane of the twelve cards, whose controls write the preferences at once and
// show changes made elsewhere at once. Each show refreshes the three folder paths and measures
// the open project's caches. The wheel scrolls the pane over any control that does not have
// the focus (ScrollingPageWheel). Made once and kept; Ctrl+W closes it, and so does Escape
// unless a menu is open (it closes the menu) or a text field has the focus (it leaves the
// field). Its keys are its own: an open editor's Space or Escape never acts here
// (OwnKeysWindow). Main thread.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kSize { 560, 680 };

    struct Services {
        // The menus' update check.
        std::function<void()> checkForUpdates;
        // The shared stores unless given (tests give their own).
        ProjectsLocationStore* location = nullptr;
        DropAssetLibrary* drops = nullptr;
    };

    SettingsWindow(AppState& state, Services services, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // Shows, raises and activates it; a window opened anew is centred over the active window
    // (the one it was asked from), its frame inside the usable area of that window's screen.
    void bringForward();

    QList<SettingsCard*> cards() const { return m_cards; }
    QScrollArea* scrollArea() const { return m_scroll; }
    SettingsCacheMaintenance& caches() const { return *m_caches; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshOnAppear();

    AppState& m_state;
    Services m_services;
    std::unique_ptr<SettingsCacheMaintenance> m_caches;
    QScrollArea* m_scroll = nullptr;
    QList<SettingsCard*> m_cards;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_onShown;
};

} // namespace velotrine
