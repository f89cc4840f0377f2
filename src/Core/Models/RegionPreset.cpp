#include "Core/Models/RegionPreset.h"

#include <QHashFunctions>

namespace velotrine {

QString RegionPreset::id() const { return QString::number(width) + u'x' + QString::number(height) + u'-' + label; }

const QList<RegionPreset>& RegionPreset::builtIn()
{
    static const QList<RegionPreset> rows {
        { QStringLiteral("1080p"), 1920, 1080, true },
        { QStringLiteral("1440p"), 2560, 1440, true },
        { QStringLiteral("4K"), 3840, 2160, true },
        { QStringLiteral("Vertical"), 1080, 1920, true },
        { QStringLiteral("Square"), 1080, 1080, true },
        { QStringLiteral("16:9"), 1920, 1080, true },
        { QStringLiteral("4:3"), 1440, 1080, true },
        { QStringLiteral("1:1"), 1080, 1080, true },
        { QStringLiteral("9:16"), 1080, 1920, true },
    };
    return rows;
}

std::optional<RegionPreset> RegionPreset::named(const QString& label)
{
    for (const RegionPreset& row : builtIn()) {
        if (row.label == label)
            return row;
    }
    return std::nullopt;
}

size_t qHash(const RegionPreset& preset, size_t seed)
{
    return qHashMulti(seed, preset.label, preset.width, preset.height, preset.locksAspect);
}

} // namespace velotrine
