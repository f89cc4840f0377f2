#include "Core/UI/VelotrineBrand.h"

namespace velotrine::VelotrineBrand {

QColor pink() { return QColor(231, 34, 108); }

QColor mid() { return QColor(164, 25, 124); }

QColor deep() { return QColor(89, 14, 142); }

QLinearGradient gradient(const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0.0, pink());
    gradient.setColorAt(0.5, mid());
    gradient.setColorAt(1.0, deep());
    return gradient;
}

} // namespace velotrine::VelotrineBrand
