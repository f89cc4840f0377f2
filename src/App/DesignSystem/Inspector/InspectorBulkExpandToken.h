#pragma once

#include <QUuid>

namespace velotrine {

// One request to open or close every accordion of an inspector column. A fresh id per
// request makes two requests of the same action two changes.
struct InspectorBulkExpandToken {
    enum class Action { expandAll, collapseAll };

    QUuid id;
    Action action = Action::expandAll;

    bool operator==(const InspectorBulkExpandToken&) const = default;
};

} // namespace velotrine
