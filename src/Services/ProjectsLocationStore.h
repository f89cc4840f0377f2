#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace velotrine {

class UserDefaults;

// Where project packages live: <Application Support>/Velotrine/Projects, or a folder the
// user chose, remembered as a bookmark (its absolute path) in the preferences. Main thread.
class ProjectsLocationStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString displayPath READ displayPath WRITE setDisplayPath NOTIFY displayPathChanged)

public:
    static constexpr const char* bookmarkKey = "velotrine.projectsFolderBookmark";
    static constexpr const char* pathKey = "velotrine.projectsFolderPath";
    static constexpr const char* unavailableText = "(unavailable)";

    // The one instance, on the standard preferences.
    static ProjectsLocationStore& shared();

    // Resolves the folder once, filling displayPath.
    explicit ProjectsLocationStore(UserDefaults& defaults, QObject* parent = nullptr);

    // The projects folder, existing (created when missing). Throws SystemError when the
    // bookmark does not resolve, the folder cannot be created or there is no Application
    // Support folder.
    QString resolvedDirectory();
    // Runs the folder chooser; a confirmed folder becomes the projects folder.
    void chooseFolder();
    // Forgets the chosen folder: back to the default, created when missing.
    void resetToDefault();
    // Shows the projects folder in the file manager; nothing when it does not resolve.
    void revealInFinder();

    // <Application Support>/Velotrine/Projects, not created. Throws SystemError when the
    // platform has no such location.
    static QString defaultApplicationSupportDirectory();

    // The folder's path, or "(unavailable)"; callers refresh it after their own resolutions.
    QString displayPath() const { return m_displayPath; }
    void setDisplayPath(const QString& path);

signals:
    void displayPathChanged(const QString& path);

private:
    void refreshDisplayPath();

    UserDefaults& m_defaults;
    std::optional<QString> m_scopedDirectory; // the folder last resolved or chosen
    QString m_displayPath;
};

// Creates a folder with its parents when missing; throws SystemError (POSIX) on failure.
void createFolderIfMissing(const QString& path);

} // namespace velotrine
