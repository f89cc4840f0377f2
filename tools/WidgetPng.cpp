#include "tools/WidgetPng.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>
#include <QWidget>

namespace velotrine::tool {

bool saveWidgetPng(QWidget& widget, const QString& path, QTextStream& out, QTextStream& err, int settleMilliseconds)
{
    settleEvents(settleMilliseconds);
    if (!widget.grab().save(path, "PNG")) {
        err << "cannot write " << path << "\n";
        return false;
    }
    out << path << "\n";
    return true;
}

PictureFolder openPictureFolder(const QStringList& arguments, const char* command, QTextStream& err)
{
    PictureFolder folder;
    if (arguments.size() != 1) {
        err << "usage: velotrine-tool " << command << " OUT_DIR\n";
        folder.exitCode = 2;
        return folder;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        err << command << " needs a widget application\n";
        folder.exitCode = 1;
        return folder;
    }
    folder.dir = QDir(arguments.first());
    if (!QDir().mkpath(folder.dir.path())) {
        err << "cannot make " << folder.dir.path() << "\n";
        folder.exitCode = 1;
    }
    return folder;
}

void settleEvents(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

} // namespace velotrine::tool
