#pragma once

#include <QString>

class QIcon;
class QMessageBox;
class QWidget;

namespace velotrine::ProductIdentity {

// The name users read everywhere: window titles, menus, dialogs, notices, the launcher.
inline constexpr char kDisplayName[] = "Zephyrcut";
// The application and organisation names. They name the settings, data and cache folders
// (Velotrine/...) a user already has, so they never change with the product's name.
inline constexpr char kInternalName[] = "Velotrine";
// The desktop entry's id (com.quillhaven.Velotrine.desktop): the launcher, the icon, the
// MIME association and the session bus name all go by it.
inline constexpr char kDesktopFileId[] = "com.quillhaven.Velotrine";

// "About Zephyrcut": the Help menu's item and its dialog's title.
QString aboutTitle();

// The application icon at every size the build rendered, for the windows.
QIcon applicationIcon();

// Names the running application: the internal names and version, the display name that the
// platform adds to window titles, the desktop entry its windows belong to and their icon. Main thread, after the
// application object exists.
void apply();

// The About dialog: the product's name, version and what it does, as plain text. The caller
// shows it; it deletes itself when closed. Main thread.
QMessageBox* makeAboutBox(QWidget* parent);

} // namespace velotrine::ProductIdentity
