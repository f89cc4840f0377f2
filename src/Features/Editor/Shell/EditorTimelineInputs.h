#pragma once

#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Panel/TimelinePanelInputs.h"

namespace velotrine {

// The timeline panel's inputs snapshot, under the names the editor's shell uses.
using CompoundPathEntry = TimelineCompoundPathEntry;
using EditorTimelineInputs = TimelinePanelInputs;

} // namespace velotrine
