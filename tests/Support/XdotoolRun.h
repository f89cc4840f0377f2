#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace velotrine::test {

// Runs xdotool on this process's display, as a user's pointer and keys reach the windows;
// true when it ran and succeeded.
inline bool runXdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The whole screen as `name`.png in $VELOTRINE_SHOT_DIR (nothing without it), to look at.
inline void saveScreenShot(const char* name)
{
    const QString folder = qEnvironmentVariable("VELOTRINE_SHOT_DIR");
    if (folder.isEmpty())
        return;
    // Painted and sent to the server now, ahead of the grab that reads the server's screen.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->repaint();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

} // namespace velotrine::test
