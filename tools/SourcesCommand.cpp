#include "tools/SourcesCommand.h"

#include "Features/Recording/WindowPreviewStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace velotrine::tool {

namespace {

QString frameText(const QRectF& frame)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(qint64(frame.x()))
        .arg(qint64(frame.y()))
        .arg(qint64(frame.width()))
        .arg(qint64(frame.height()));
}

bool savePicture(const QImage& image, const QDir& dir, const QString& name, QTextStream& err)
{
    if (image.isNull())
        return true;
    const QString path = dir.filePath(name);
    if (!image.save(path, "PNG")) {
        err << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

void waitWhileLoading(const std::function<bool()>& loading)
{
    QElapsedTimer waited;
    waited.start();
    while (loading() && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

} // namespace

QList<CaptureDisplayInfo> listedDisplays(QTextStream& err)
{
    DisplayPreviewStore displays(DisplayPreviewStore::Services::platform());
    displays.refresh();
    waitWhileLoading([&] { return displays.isLoading(); });
    if (displays.lastError())
        err << "displays: " << *displays.lastError() << "\n";
    return displays.displays();
}

int runSources(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    std::optional<QString> thumbnails;
    bool includeOwn = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--include-own")) {
            includeOwn = true;
        } else if (arguments[i] == QLatin1String("--thumbnails") && i + 1 < arguments.size()) {
            thumbnails = arguments[++i];
        } else {
            err << "usage: velotrine-tool sources [--thumbnails DIR] [--include-own]\n";
            return 2;
        }
    }
    if (thumbnails && !QDir().mkpath(*thumbnails)) {
        err << "cannot make " << *thumbnails << "\n";
        return 1;
    }
    DisplayPreviewStore displays(DisplayPreviewStore::Services::platform());
    WindowPreviewStore windows(WindowPreviewStore::Services::platform());
    displays.refresh();
    windows.refresh(includeOwn);
    waitWhileLoading([&] { return displays.isLoading() || windows.isLoading(); });
    if (displays.lastError())
        err << "displays: " << *displays.lastError() << "\n";
    for (qsizetype index = 0; index < displays.displays().size(); ++index) {
        const CaptureDisplayInfo& display = displays.displays()[index];
        out << "display " << index + 1 << "  " << display.name << "  " << display.width << "x" << display.height
            << (display.isMain ? "  main" : "") << "\n";
    }
    if (windows.errorMessage())
        err << "windows: " << *windows.errorMessage() << "\n";
    const std::shared_ptr<const ShareableContentSnapshot> content = windows.retainedContent();
    for (const WindowPreviewItem& item : windows.items()) {
        const ShareableWindow* window = content ? content->window(item.id) : nullptr;
        out << "window " << item.id << "  " << item.appName << "  \"" << item.title << "\"  " << frameText(item.frame)
            << "  score " << (window ? WindowPreviewStore::sortScore(*window) : 0) << "\n";
    }
    if (thumbnails) {
        const QDir dir(*thumbnails);
        for (qsizetype index = 0; index < displays.displays().size(); ++index)
            if (!savePicture(displays.thumbnails().value(displays.displays()[index].displayID), dir,
                    QStringLiteral("display-%1.png").arg(index + 1), err))
                return 1;
        for (const WindowPreviewItem& item : windows.items())
            if (!savePicture(item.thumbnail, dir, QStringLiteral("window-%1.png").arg(item.id), err))
                return 1;
    }
    return displays.displays().isEmpty() && windows.items().isEmpty()
            && (displays.lastError() || windows.errorMessage())
        ? 1
        : 0;
}

} // namespace velotrine::tool
