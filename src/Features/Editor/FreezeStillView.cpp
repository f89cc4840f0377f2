#include "Features/Editor/FreezeStillView.h"

#include "Platform/Imaging/BoundedImageReader.h"
#include "Render/Layers/ClipLookFilters.h"

#include <QPainter>

namespace velotrine {

FreezeStillView::FreezeStillView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void FreezeStillView::setStill(const QString& path, const ClipLook& look)
{
    if (m_loaded && path == m_path && look == m_look)
        return;
    m_path = path;
    m_look = look;
    m_loaded = true;
    const std::optional<QImage> still = readBoundedImageFile(path);
    m_image = still ? ClipLookFilters::gradedNSImage(*still, look) : QImage();
    update();
}

void FreezeStillView::setContentMode(std::optional<ContentMode> mode)
{
    m_contentMode = mode;
    update();
}

void FreezeStillView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintStill(painter, rect(), m_image, m_contentMode);
}

} // namespace velotrine
