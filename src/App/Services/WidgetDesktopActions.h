#pragma once

#include "Platform/Desktop/DesktopActions.h"

#include <memory>

class QFileDialog;
class QWidget;

namespace velotrine {

// The desktop's own actions with the choosers on widgets (QFileDialog, modal to the active
// window) and the file manager reached through FileManager1 first. The application installs
// it at start-up; everything else goes to the system instance it wraps.
class WidgetDesktopActions final : public DesktopActions {
public:
    explicit WidgetDesktopActions(std::unique_ptr<DesktopActions> system);

    std::optional<QString> chooseFolder(const FolderRequest& request) override;
    std::optional<QString> chooseFile(const FileRequest& request) override;
    std::optional<QStringList> chooseFiles(const FilesRequest& request) override;
    void revealFolder(const QString& path) override;
    void revealItem(const QString& path) override;
    void revealFiles(const QStringList& paths) override;
    void openFile(const QString& path) override;
    bool launch(const QString& program, const QStringList& arguments) override;
    void activateApplication() override;

    // The dialog chooseFile runs, built but not shown (tests read it).
    static std::unique_ptr<QFileDialog> fileDialog(const FileRequest& request, QWidget* parent);
    // The filter line a chooser shows for the suffixes: "<label> (*.png *.PNG …)".
    static QString nameFilter(const QString& label, const QStringList& suffixes);

private:
    std::unique_ptr<DesktopActions> m_system;
};

} // namespace velotrine
