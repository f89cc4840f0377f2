#pragma once

#include "Features/Timeline/Panel/TimelinePanelCallbacks.h"

namespace velotrine {

// The timeline panel's callbacks record, under the name the editor's shell uses.
using EditorTimelineCallbacks = TimelinePanelCallbacks;

} // namespace velotrine
