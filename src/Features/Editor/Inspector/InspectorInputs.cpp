#include "Features/Editor/Inspector/InspectorInputs.h"

namespace velotrine {

QList<InspectorSpeedPreset> inspectorSpeedPresets()
{
    return { { QStringLiteral("0.5×"), 0.5 }, { QStringLiteral("1×"), 1.0 }, { QStringLiteral("1.5×"), 1.5 },
        { QStringLiteral("2×"), 2.0 }, { QStringLiteral("4×"), 4.0 } };
}

QList<InspectorFramePreset> inspectorFramePresets()
{
    return { { QStringLiteral("1:1"), 1, 1 }, { QStringLiteral("4:3"), 4, 3 }, { QStringLiteral("16:9"), 16, 9 },
        { QStringLiteral("3:4"), 3, 4 }, { QStringLiteral("9:16"), 9, 16 } };
}

} // namespace velotrine
