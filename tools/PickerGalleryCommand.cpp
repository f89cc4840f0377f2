#include "tools/PickerGalleryCommand.h"

#include "Features/Recording/Pickers/RegionPickerView.h"
#include "Features/Recording/Pickers/WindowPickerOverlayView.h"
#include "tools/WidgetPng.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace velotrine::tool {

namespace {

struct FakeWindow {
    QRectF frame;
    QColor fill;
    QString application;
    QString title;
};

// Two windows over a wallpaper, in proportion to the screen.
QList<FakeWindow> fakeWindows(QSize size)
{
    const double w = size.width();
    const double h = size.height();
    return {
        { QRectF(0.06 * w, 0.08 * h, 0.52 * w, 0.6 * h), QColor(246, 246, 248), QStringLiteral("Editor"),
            QStringLiteral("Report.md") },
        { QRectF(0.5 * w, 0.3 * h, 0.4 * w, 0.5 * h), QColor(40, 44, 52), QStringLiteral("Terminal"), QString() },
    };
}

QImage fakeDesktop(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient wallpaper(0, 0, size.width(), size.height());
    wallpaper.setColorAt(0, QColor(58, 96, 170));
    wallpaper.setColorAt(1, QColor(170, 84, 132));
    painter.fillRect(image.rect(), wallpaper);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const FakeWindow& window : fakeWindows(size)) {
        QPainterPath shape;
        shape.addRoundedRect(window.frame, 8, 8);
        painter.fillPath(shape, window.fill);
        painter.fillRect(QRectF(window.frame.topLeft(), QSizeF(window.frame.width(), 28)), window.fill.darker(112));
        painter.setPen(window.fill.lightness() > 128 ? QColor(40, 40, 40) : QColor(220, 220, 220));
        for (int line = 0; line < 8; ++line)
            painter.drawLine(QPointF(window.frame.left() + 24, window.frame.top() + 60 + line * 22),
                QPointF(window.frame.left() + window.frame.width() * (0.4 + 0.05 * (line % 4)),
                    window.frame.top() + 60 + line * 22));
    }
    return image;
}

} // namespace

int runPickerGallery(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 1) {
        err << "usage: velotrine-tool picker-gallery OUT_DIR\n";
        return 2;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        err << "picker-gallery needs a widget application\n";
        return 1;
    }
    const QDir dir(arguments.first());
    if (!QDir().mkpath(dir.path())) {
        err << "cannot make " << dir.path() << "\n";
        return 1;
    }
    for (const QSize size : { QSize(1920, 1080), QSize(1280, 720) }) {
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        const QImage desktop = fakeDesktop(size);
        const PickerOverlaySpace space { QRectF(QPointF(0, 0), QSizeF(size)), 1 };

        RegionPickerView region(space, desktop);
        region.show();
        QApplication::processEvents();
        region.setCurrentRect(
            QRectF(0.3 * size.width(), 0.25 * size.height(), 0.4 * size.width() + 0.5, 0.4 * size.height() + 0.2));
        if (!saveWidgetPng(region, dir.filePath(QStringLiteral("region-%1.png").arg(tag)), out, err))
            return 1;

        WindowPickerOverlayView window(space, desktop);
        QList<ShareableWindow> candidates;
        std::uint32_t id = 1;
        for (const FakeWindow& fake : fakeWindows(size)) {
            ShareableWindow shareable;
            shareable.windowID = id++;
            shareable.frame = fake.frame.adjusted(0, 28, 0, 0);
            shareable.outerFrame = fake.frame;
            shareable.title = fake.title;
            shareable.owningApplication = ShareableApplication { 0, fake.application, fake.application.toLower() };
            candidates.append(shareable);
        }
        window.setCandidateWindows(candidates);
        // Shown first: entering the window asks for the highlight under the pointer.
        window.show();
        QApplication::processEvents();
        window.updateHover(candidates.last().outerFrame.center());
        if (!saveWidgetPng(window, dir.filePath(QStringLiteral("window-%1.png").arg(tag)), out, err))
            return 1;
    }
    return 0;
}

} // namespace velotrine::tool
