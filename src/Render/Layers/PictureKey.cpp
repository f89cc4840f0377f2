#include "Render/Layers/PictureKey.h"

#include <QTransform>

namespace velotrine {

void PictureKey::appendPainter(QByteArray& key, const QPainter& painter)
{
    const QTransform device = painter.deviceTransform();
    for (const double value : { device.m11(), device.m12(), device.m13(), device.m21(), device.m22(), device.m23(),
             device.m31(), device.m32(), device.m33(), painter.opacity() })
        append(key, value);
    append(key, int(painter.renderHints()));
}

void PictureKey::appendPath(QByteArray& key, const QPainterPath& path)
{
    const int elements = path.elementCount();
    key.reserve(key.size() + elements * 20 + 16);
    append(key, int(path.fillRule()));
    append(key, elements);
    for (int i = 0; i < elements; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        append(key, int(element.type));
        append(key, element.x);
        append(key, element.y);
    }
}

} // namespace velotrine
