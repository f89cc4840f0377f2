#pragma once

#include <QWidget>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace velotrine {

class AppState;
class EmptyStateView;
class LibraryViewState;
class ProjectCoverThumbs;
class ProjectGridView;

// The Projects page of the library: the header with the projects folder and the New
// Project and Record buttons, the warning for packages that failed to open, and the grid
// of cards or an empty state. It shows AppState's rows and only arms the view's dialogs.
class ProjectsPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPathMinWidth = 40;
    static constexpr int kPathMaxWidth = 220;

    ProjectsPage(AppState& app, LibraryViewState& view, QWidget* parent = nullptr);

    ProjectGridView* grid() const { return m_grid; }
    ProjectCoverThumbs* covers() const { return m_covers; }
    QLabel* pathLabel() const { return m_path; }
    // None while no package failed.
    QWidget* warningBlock() const { return m_warning; }
    // None while the grid shows.
    EmptyStateView* emptyState() const { return m_empty; }

    // The path as the header shows it within `width`, cut in the middle.
    static QString elidedPath(const QString& path, const QFont& font, int width);
    // A failure line within two lines of `width`, the rest elided.
    static QString twoLines(const QString& text, const QFont& font, int width);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPath(const QString& path);
    void syncContent();
    void rebuildWarning();
    void chooseFolder();

    AppState& m_app;
    LibraryViewState& m_view;
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_path = nullptr;
    QWidget* m_warning = nullptr;
    ProjectGridView* m_grid = nullptr;
    ProjectCoverThumbs* m_covers = nullptr;
    EmptyStateView* m_empty = nullptr;
    bool m_refreshed = false;
};

} // namespace velotrine
