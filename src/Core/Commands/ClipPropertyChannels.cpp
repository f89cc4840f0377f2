#include "Core/Commands/ClipPropertyChannels.h"

namespace velotrine {

QString ClipPropertyChannels::title() const
{
    switch (rawValue) {
    case position:
        return QStringLiteral("Position");
    case size:
        return QStringLiteral("Size");
    case rotate:
        return QStringLiteral("Rotate");
    case opacity:
        return QStringLiteral("Opacity");
    case maskAndCorners:
        return QStringLiteral("Mask & Corners");
    case crop:
        return QStringLiteral("Crop");
    case volume:
        return QStringLiteral("Volume");
    case speed:
        return QStringLiteral("Speed");
    case textStyle:
        return QStringLiteral("Text Style");
    case kAllLayout:
        return QStringLiteral("All Layout");
    case kAllProperties:
        return QStringLiteral("All Properties");
    default:
        return QStringLiteral("Custom");
    }
}

} // namespace velotrine
