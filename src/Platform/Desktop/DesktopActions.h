#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace velotrine {

// What the program asks of the desktop: a folder chooser, showing a folder in the file
// manager, starting a settings application. The services call the installed instance;
// tests install a fake. Main thread only.
class DesktopActions {
public:
    struct FolderRequest {
        QString prompt; // the confirm button ("Choose")
        QString message; // the line above the list
        QString startDirectory; // empty: the chooser's own default
    };

    struct FileRequest {
        QString message; // the line above the list ("Choose a cover image")
        QStringList suffixes; // lower-case extensions that may be chosen (any case on disk)
        QString title; // the window's title; empty: the message
        QString prompt; // the confirm button; empty: the chooser's own ("Open")
        QString startDirectory; // empty: the chooser's own default
    };

    struct FilesRequest {
        QString prompt; // the confirm button ("Add")
        QString message; // the line above the list
        QStringList suffixes; // lower-case extensions that may be chosen (any case on disk)
    };

    virtual ~DesktopActions() = default;

    // Modal folder chooser that may create folders; none when cancelled. The default
    // instance has no user interface and always gives none: the application installs a
    // widget-based one at start-up.
    virtual std::optional<QString> chooseFolder(const FolderRequest& request) = 0;
    // Modal chooser of one existing file (no folders); none when cancelled. The default
    // answers none, as chooseFolder does, until the application installs its own.
    virtual std::optional<QString> chooseFile(const FileRequest&) { return std::nullopt; }
    // Modal chooser of several existing files; none when cancelled. The default answers none.
    virtual std::optional<QStringList> chooseFiles(const FilesRequest&) { return std::nullopt; }
    // Opens the folder in the file manager.
    virtual void revealFolder(const QString& path) = 0;
    // Shows a file or folder selected in the file manager. The default opens the folder that
    // holds it; the application's instance asks the desktop's FileManager1 service first.
    virtual void revealItem(const QString& path) { revealFolder(parentFolder(path)); }
    // Shows the files selected together, in this order. The default opens the folder of the
    // first; the application's instance asks FileManager1 first.
    virtual void revealFiles(const QStringList& paths);
    // Opens a file or folder with its default application (a file URL of the path).
    virtual void openFile(const QString& path);
    // Starts a program detached, without a shell; false when it cannot be started.
    virtual bool launch(const QString& program, const QStringList& arguments) = 0;
    // Brings the application's windows to the front before the system asks the user.
    virtual void activateApplication() = 0;

    // The folder holding `path` (a trailing "/" ignored).
    static QString parentFolder(const QString& path);

    static DesktopActions& instance();
    // A new instance of the default, for a layer that adds its own chooser in front of it.
    static std::unique_ptr<DesktopActions> makeSystem();
    // Replaces the instance (the application's widget layer, tests); null restores the default.
    static void install(std::unique_ptr<DesktopActions> actions);
};

} // namespace velotrine
