#include "App/Services/RecordPanelController.h"

#include "Core/Utilities/UserDefaults.h"

#include <QVariantMap>

namespace velotrine {

void RecordPanelController::writeOrigin(UserDefaults& defaults, QPoint origin)
{
    defaults.setValue(QLatin1String(originKey),
        QVariantMap { { QStringLiteral("x"), double(origin.x()) }, { QStringLiteral("y"), double(origin.y()) } });
}

} // namespace velotrine
