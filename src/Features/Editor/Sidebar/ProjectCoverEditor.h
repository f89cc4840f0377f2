#pragma once

#include "Core/Models/ProjectCover.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace velotrine {

// The project's cover in the project panel: the package's cover picture (or the image icon),
// where it comes from, and "Use Current Frame", "Choose Image…" and "Reset to First Frame"
// (the last only for a chosen cover). It changes nothing itself: the buttons call the host,
// which rewrites the cover and raises its revision. The picture is read again once, on a
// later turn, whenever the inputs' identity changes. Main thread.
class ProjectCoverEditor : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> usePlayhead;
        std::function<void()> useFirstFrame;
        std::function<void()> chooseImage;
    };

    explicit ProjectCoverEditor(Actions actions, QWidget* parent = nullptr);

    // The host's inputs, given again whenever they may have changed.
    void setInputs(const std::optional<QString>& packageURL, const ProjectCover& cover, int revision);

    // Source, frame time, custom path, package path and revision, joined with "-".
    static QString coverIdentity(const std::optional<QString>& packageURL, const ProjectCover& cover, int revision);
    // "Default · first frame of the timeline", "Scene at 12.0s" or "Custom image".
    static QString sourceText(const ProjectCover& cover);

    const QImage& preview() const { return m_preview; }
    QLabel* sourceLabel() const { return m_source; }
    QPushButton* usePlayheadButton() const { return m_usePlayhead; }
    QPushButton* chooseImageButton() const { return m_chooseImage; }
    QPushButton* useFirstFrameButton() const { return m_useFirstFrame; }
    // How many times the picture was read from the package.
    int loadCount() const { return m_loads; }

    static constexpr int kPreviewHeight = 120;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleReload();
    void reloadPreview();

    Actions m_actions;
    std::optional<QString> m_packageURL;
    ProjectCover m_cover;
    int m_revision = 0;
    QString m_identity;
    std::optional<QString> m_loadedIdentity;
    bool m_reloadScheduled = false;
    QImage m_preview;
    QWidget* m_box;
    QLabel* m_source;
    QPushButton* m_usePlayhead;
    QPushButton* m_chooseImage;
    QPushButton* m_useFirstFrame;
    int m_loads = 0;
};

} // namespace velotrine
