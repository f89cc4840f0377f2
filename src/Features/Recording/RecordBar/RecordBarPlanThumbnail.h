#pragma once

#include "Core/UI/Lucide.h"

#include <QImage>
#include <QWidget>

namespace velotrine {

// A plan picture of a fixed size: the image filling it, or the icon while there is none.
// The image is scaled once when it is set.
class RecordBarPlanThumbnail final : public QWidget {
    Q_OBJECT

public:
    RecordBarPlanThumbnail(QSize size, Lucide::Icon icon, QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    bool hasPicture() const { return !m_scaled.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lucide::Icon m_icon;
    QImage m_source;
    QImage m_scaled;
};

} // namespace velotrine
