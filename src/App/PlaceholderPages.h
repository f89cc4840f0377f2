#pragma once

#include <QDialog>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QDoubleSpinBox;

namespace velotrine {

class AppState;
struct NewProjectRequest;

// Stand-ins for the library window, the editor and the New Project sheet until those exist:
// plain pages over the application state, so the application starts, lists, creates and
// opens projects.

// The projects of the library as a list (a double click opens one) with "New Project…".
class LibraryPlaceholderPage : public QWidget {
    Q_OBJECT

public:
    LibraryPlaceholderPage(AppState& state, QWidget* parent = nullptr);

private:
    void refreshRows();

    AppState& m_state;
    QListWidget* m_rows = nullptr;
    QWidget* m_empty = nullptr;
};

// The open project's title where the editor will be.
class EditorPlaceholderPage : public QWidget {
    Q_OBJECT

public:
    EditorPlaceholderPage(AppState& state, QWidget* parent = nullptr);

private:
    AppState& m_state;
    QLabel* m_title = nullptr;
};

// Title, canvas size and duration; "Create" hands them over once and closes.
class NewProjectPlaceholderSheet : public QDialog {
    Q_OBJECT

public:
    NewProjectPlaceholderSheet(std::function<void(const NewProjectRequest&)> create, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return m_title; }
    QSpinBox* widthField() const { return m_width; }
    QSpinBox* heightField() const { return m_height; }
    QDoubleSpinBox* durationField() const { return m_duration; }

private:
    std::function<void(const NewProjectRequest&)> m_create;
    QLineEdit* m_title = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QDoubleSpinBox* m_duration = nullptr;
};

} // namespace velotrine
