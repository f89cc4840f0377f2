#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velotrine {

// The desktop's current wallpaper as an image file. Linux has no single call for it, so each
// desktop family is asked its own way, in this order: GNOME-family desktops through gsettings
// (the dark picture when the desktop prefers dark), KDE Plasma through the first desktop's
// entry in plasma-org.kde.plasma.desktop-appletsrc, Xfce through xfconf-query (the first
// monitor's last image). A desktop named in XDG_CURRENT_DESKTOP is asked alone; an unknown
// one is asked each way in turn. Programs run with fixed argument lists, never through a
// shell, each for at most kProgramTimeoutMs. Only a file URL or an absolute path of an
// existing regular file counts.
//
// Threads: currentImagePath() blocks on the programs it runs; call it off the main thread.
namespace DesktopWallpaper {

inline constexpr int kProgramTimeoutMs = 2000;

// What the lookup reads of the session; tests fill it with fakes.
struct Environment {
    QString currentDesktop; // XDG_CURRENT_DESKTOP, ':'-separated names
    QString configHome; // the folder holding plasma-org.kde.plasma.desktop-appletsrc
    // Runs a program with its arguments and gives its standard output, or none when it
    // cannot start, fails or times out.
    std::function<std::optional<QString>(const QString& program, const QStringList& arguments)> run;
};

// The session's own: the environment variables, ~/.config and QProcess.
Environment systemEnvironment();

std::optional<QString> currentImagePath(const Environment& environment);
// With the session's own environment.
std::optional<QString> currentImagePath();

// A value read from the desktop: a file URL or an absolute path (quoted as gsettings prints
// it, or bare), naming an existing regular file; none otherwise.
std::optional<QString> usableImagePath(const QString& value);
// The Image= entry of the lowest-numbered containment's wallpaper in an appletsrc file.
std::optional<QString> plasmaWallpaperValue(const QString& appletsrc);
// From `xfconf-query -c xfce4-desktop -l`, the last-image property of the first monitor
// (first by name, workspace 0 first).
std::optional<QString> xfceLastImageProperty(const QString& propertyList);

} // namespace DesktopWallpaper

} // namespace velotrine
