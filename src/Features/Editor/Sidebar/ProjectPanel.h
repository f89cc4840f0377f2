#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QAbstractButton;

namespace velotrine {

class AppState;
class ProjectCoverEditor;

// The Project entry of the editor's left sidebar: the name (renamed in place, copied, shown in
// the file manager, or the project deleted after the sidebar's confirmation), the cover, the
// read-only facts and the package file with the build number. It changes the project only
// through AppState (renameProject, updateCover, importCustomCover). Main thread.
//
// States: showing (the title row) -> editing (the name field) by beginTitleEdit; back by
// commitTitleEdit, cancelTitleEdit or endTitleEditing (the editor's end of text editing).
class ProjectPanel : public QWidget {
    Q_OBJECT

public:
    struct Hooks {
        std::function<void()> stopPlayback;
        std::function<void(bool focused)> setEditorFocused;
        std::function<void()> openProjectPanel; // makes this the open sidebar entry
        std::function<void()> requestDeleteProject; // raises the sidebar's confirmation
        std::function<double()> playheadSeconds;
        // The build line's number; by default the one the build defines, if any.
        std::optional<QString> buildNumber = defaultBuildNumber();
    };

    // VELOTRINE_BUILD_NUMBER when the build sets one.
    static std::optional<QString> defaultBuildNumber();

    ProjectPanel(AppState& state, Hooks hooks, QWidget* parent = nullptr);

    bool isEditingTitle() const { return m_editing; }
    const QString& draftTitle() const { return m_draft; }

    void beginTitleEdit();
    void commitTitleEdit();
    void cancelTitleEdit();
    // Leaves editing without renaming; the draft keeps its text.
    void endTitleEditing();
    void copyName() const;
    void revealPackage() const;
    // The frame-time cover for the playhead (0 for a negative or non-finite time).
    void useCurrentFrameAsCover();

    // Parts, for tests and the look.
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* titleLabel() const { return m_title; }
    QLineEdit* titleField() const { return m_field; }
    QPushButton* saveButton() const { return m_save; }
    QLabel* detailValue(const QString& label) const;
    QLabel* fileName() const { return m_fileName; }
    QLabel* buildLine() const { return m_build; }
    QWidget* fileSection() const { return m_fileSection; }
    ProjectCoverEditor* coverEditor() const { return m_cover; }
    // The title row's context menu as it would open now.
    QStringList contextMenuTitles() const;

signals:
    void editingTitleChanged(bool editing);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void showTitle();
    void setEditing(bool editing);
    QWidget* buildNameSection();
    QWidget* buildDetails();
    QWidget* buildFileSection();

    AppState& m_state;
    Hooks m_hooks;
    bool m_editing = false;
    QString m_draft;

    QLabel* m_empty = nullptr;
    QWidget* m_content = nullptr;
    QStackedWidget* m_nameRows = nullptr;
    QLabel* m_title = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_save = nullptr;
    QList<QPair<QString, QLabel*>> m_details;
    ProjectCoverEditor* m_cover = nullptr;
    QWidget* m_fileSection = nullptr;
    QLabel* m_fileName = nullptr;
    QLabel* m_build = nullptr;
};

} // namespace velotrine
