#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace velotrine {

class AppState;

// The project's cover: a preview of the package's thumbnail, loaded again whenever the cover
// revision moves, over "Use Current Frame", "Reset to First Frame" and "Choose Image…".
// Stands in for the cover editor until it exists. Main thread.
class ProjectCoverEditorPlaceholder : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> usePlayhead;
        std::function<void()> useFirstFrame;
        std::function<void()> chooseImage;
    };

    ProjectCoverEditorPlaceholder(AppState& state, Actions actions, QWidget* parent = nullptr);

    QLabel* preview() const { return m_preview; }
    // How many times the preview was read from the package.
    int loadCount() const { return m_loads; }

private:
    void reload();

    AppState& m_state;
    QLabel* m_preview = nullptr;
    int m_loads = 0;
};

} // namespace velotrine
