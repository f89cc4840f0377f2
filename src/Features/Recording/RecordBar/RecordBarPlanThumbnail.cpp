#include "Features/Recording/RecordBar/RecordBarPlanThumbnail.h"

#include "Features/Recording/RecordBar/RecordBarPainting.h"

#include <QPainter>

namespace velotrine {

RecordBarPlanThumbnail::RecordBarPlanThumbnail(QSize size, Lucide::Icon icon, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
{
    setFixedSize(size);
}

void RecordBarPlanThumbnail::setPicture(const QImage& picture)
{
    if (picture.cacheKey() == m_source.cacheKey() && !picture.isNull())
        return;
    m_source = picture;
    m_scaled = RecordBarPainting::filled(picture, size(), devicePixelRatioF());
    update();
}

void RecordBarPlanThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    RecordBarPainting::planThumbnail(painter, QRectF(rect()), m_scaled, m_icon);
}

} // namespace velotrine

#include "moc_RecordBarPlanThumbnail.cpp"
