#include "Core/Media/EditProxyQuality.h"

namespace velotrine::EditProxyQualities {

std::optional<EditProxyQuality> fromRawValue(int value)
{
    for (const EditProxyQuality quality : all) {
        if (int(quality) == value)
            return quality;
    }
    return std::nullopt;
}

EditProxyQuality forMaxEdge(int maxEdge)
{
    if (maxEdge < 601)
        return EditProxyQuality::light;
    if (maxEdge < 901)
        return EditProxyQuality::balanced;
    return EditProxyQuality::sharp;
}

QString relativePath(EditProxyQuality quality)
{
    return QStringLiteral("Proxies/screen_proxy_") + QString::number(int(quality)) + QStringLiteral(".mov");
}

QSize boxSize(EditProxyQuality quality)
{
    const int shortSide = int(quality);
    return QSize(shortSide * 16 / 9, shortSide);
}

int noProxyThreshold(EditProxyQuality quality) { return int(quality) + 8; }

} // namespace velotrine::EditProxyQualities
