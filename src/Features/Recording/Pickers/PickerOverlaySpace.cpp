#include "Features/Recording/Pickers/PickerOverlaySpace.h"

#include <QGuiApplication>
#include <QScreen>

namespace velotrine {

namespace {

// The root frame Qt would give a screen: Qt keeps a scaled screen's native top-left and
// divides only its size.
QRectF rootFrameOf(const QScreen& screen)
{
    const QRect logical = screen.geometry();
    return QRectF(QPointF(logical.topLeft()), QSizeF(logical.size()) * screen.devicePixelRatio());
}

const CaptureScreen* captureScreenOf(const QScreen& screen, const QList<CaptureScreen>& captures)
{
    for (const CaptureScreen& capture : captures)
        if (!capture.name.isEmpty() && capture.name == screen.name())
            return &capture;
    const QRectF frame = rootFrameOf(screen);
    for (const CaptureScreen& capture : captures)
        if (capture.frame == frame)
            return &capture;
    return nullptr;
}

} // namespace

QScreen* qtScreenOf(const CaptureScreen& screen)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* candidate : screens)
        if (!screen.name.isEmpty() && candidate->name() == screen.name)
            return candidate;
    for (QScreen* candidate : screens)
        if (rootFrameOf(*candidate) == screen.frame)
            return candidate;
    return nullptr;
}

QList<PickerOverlaySpace> spacesOf(const QList<PickerScreen>& screens)
{
    QList<PickerOverlaySpace> spaces;
    for (const PickerScreen& screen : screens)
        spaces.append(screen.space);
    return spaces;
}

QList<PickerScreen> currentPickerScreens()
{
    const QList<CaptureScreen> captures = currentCaptureScreens();
    QList<PickerScreen> screens;
    for (QScreen* screen : QGuiApplication::screens()) {
        PickerScreen picked;
        picked.screen = screen;
        const CaptureScreen* capture = captureScreenOf(*screen, captures);
        picked.space.rootFrame = capture ? capture->frame : rootFrameOf(*screen);
        const double logicalWidth = screen->geometry().width();
        picked.space.scale = logicalWidth > 0 ? picked.space.rootFrame.width() / logicalWidth : 1.0;
        if (capture)
            picked.displayID = capture->displayID;
        screens.append(picked);
    }
    return screens;
}

} // namespace velotrine
