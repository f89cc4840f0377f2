#pragma once

#include "Core/Models/ExportSettings.h"

#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

class QFileDialog;
class QPalette;
class QWidget;

namespace velotrine {

// The file type a save panel offers. Our own table, not a guess from MIME data: Linux
// knows no Final Cut XML type, and a fallback type would offer "Demo.xml".
struct SavePanelFileType {
    QString preferredSuffix; // without the dot
    QStringList suffixes; // every suffix the type accepts, the preferred one first
    QString description; // the name filter's label
    bool operator==(const SavePanelFileType&) const = default;
};

enum class SavePanelAppearance { light, dark };

// What one save panel shows.
struct SavePanelRequest {
    SavePanelFileType fileType;
    QString title;
    QString suggestedName; // without extension; sanitised here
    std::optional<QString> rememberedFolder; // the last folder used
    // Where the panel starts without a usable remembered folder: the user's Videos folder, or
    // Pictures for still images.
    QStandardPaths::StandardLocation standardFolder = QStandardPaths::MoviesLocation;
};

// What the export sheet and the screenshot tool need to run the system's save panel.
class SystemSavePanel {
public:
    // The file type an export into `container` saves; the codec and a WebP still do not
    // change it. jpg offers "jpeg" (the type's preferred suffix; .jpg is accepted), lottie
    // "json", fcpxml always "fcpxml".
    static SavePanelFileType contentType(ExportSettings::Container container);

    // "Export Video", "Save GIF Animation", "Save WebP Still" or "Save WebP Animation", ...
    static QString panelTitle(ExportSettings::Container container, bool stillWebP);

    // The export sheet's panel: the container's type and title, the suggested name and the
    // remembered folder.
    static SavePanelRequest exportRequest(ExportSettings::Container container, bool stillWebP,
        const QString& suggestedName, const std::optional<QString>& rememberedFolder);

    // The remembered folder when it exists, is a folder and can be written; else nothing.
    static std::optional<QString> validatedDirectory(const std::optional<QString>& folder);

    // Where the panel opens: the remembered folder when usable, else the request's standard
    // folder (made when the desktop names it but it is missing), else the home folder; never
    // the folder the program was started from.
    static QString startDirectory(const SavePanelRequest& request);

    // The suggested name trimmed, with "/", ":" and "\" turned into "-", trimmed again;
    // "Zephyrcut Export" when nothing is left.
    static QString sanitizedSaveName(const QString& name);

    // The name field: the sanitised name and ".<preferred suffix>", unless the name already
    // ends with that (compared without case).
    static QString suggestedFileName(const QString& name, const SavePanelFileType& type);

    // The chosen path with the preferred suffix added when it ends in none of the type's
    // (the panel allows no other file types).
    static QString pathWithSuffix(const QString& path, const SavePanelFileType& type);

    // Light or dark from the window colour of a palette, and of the application's palette,
    // which follows the desktop's setting.
    static SavePanelAppearance appearance(const QPalette& palette);
    static SavePanelAppearance systemAppearance();

    // Sets up a save dialog for the request (title, one name filter, default suffix, name
    // field, start folder, the application's palette). Main thread.
    static void configure(QFileDialog& dialog, const SavePanelRequest& request);

    // Runs the panel modally in front and returns the confirmed path, or nothing when the
    // user cancels. Main thread.
    static std::optional<QString> run(QWidget* parent, const SavePanelRequest& request);
};

} // namespace velotrine
