#include "Features/Recording/Pickers/PickerOverlayWindow.h"

#include "Platform/Capture/ScreenImageGrabber.h"
#include "Platform/Capture/X11/X11PanelWindow.h"

#include <QPainter>
#include <QScreen>

namespace velotrine {

PickerOverlayWindow::PickerOverlayWindow(const PickerOverlaySpace& space, const QImage& backdrop, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint
            | Qt::NoDropShadowWindowHint)
    , m_backdrop(backdrop)
    , m_space(space)
{
    if (!m_backdrop.isNull())
        m_backdrop.setDevicePixelRatio(space.scale);
    setAttribute(Qt::WA_TranslucentBackground, m_backdrop.isNull());
    setAttribute(Qt::WA_OpaquePaintEvent, !m_backdrop.isNull());
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    const QSizeF size = space.logicalSize();
    setGeometry(0, 0, qRound(size.width()), qRound(size.height()));
}

void PickerOverlayWindow::placeOn(QScreen* screen)
{
    if (!screen)
        return;
    setScreen(screen);
    setGeometry(screen->geometry());
}

void PickerOverlayWindow::hideAtOnce()
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void PickerOverlayWindow::closeAndRelease()
{
    hideAtOnce();
    close();
    deleteLater();
}

double PickerOverlayWindow::combinedOpacity(std::initializer_list<double> opacities)
{
    double through = 1;
    for (double opacity : opacities)
        through *= 1 - opacity;
    return 1 - through;
}

QImage PickerOverlayWindow::dimmed(const QImage& picture, std::initializer_list<double> opacities)
{
    QImage copy = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    copy.setDevicePixelRatio(1);
    QPainter painter(&copy);
    painter.fillRect(copy.rect(), QColor::fromRgbF(0, 0, 0, float(combinedOpacity(opacities))));
    painter.end();
    copy.setDevicePixelRatio(picture.devicePixelRatio());
    return copy;
}

QList<QImage> PickerOverlayWindow::backdropsFor(const QList<PickerOverlaySpace>& spaces)
{
    QList<QImage> pictures(spaces.size());
    if (x11panel::hasCompositingManager())
        return pictures;
    const std::unique_ptr<ScreenImageGrabber> grabber = ScreenImageGrabber::platform();
    if (!grabber)
        return pictures;
    for (qsizetype index = 0; index < spaces.size(); ++index)
        pictures[index] = grabber->grabArea(spaces[index].rootFrame.toAlignedRect());
    return pictures;
}

void PickerOverlayWindow::paintDimmed(QPainter& painter, const QRect& rect, const QImage& copy, double opacity) const
{
    if (rect.isEmpty())
        return;
    if (copy.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect, QColor::fromRgbF(0, 0, 0, float(opacity)));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    }
    const double scale = m_space.scale;
    const QRectF source(QPointF(rect.topLeft()) * scale, QSizeF(rect.size()) * scale);
    painter.drawImage(QRectF(rect), copy, source);
}

} // namespace velotrine

#include "moc_PickerOverlayWindow.cpp"
