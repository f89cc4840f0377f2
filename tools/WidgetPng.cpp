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
