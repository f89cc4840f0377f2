#include "Features/Timeline/Gestures/ClipGestureHost.h"

#include "Features/Timeline/Panel/TimelinePanelModel.h"

namespace velotrine {

Qt::KeyboardModifiers ClipGestureHost::modifiers(const TimelinePointer& pointer) const
{
    return pointer.modifiers | model.keyboardModifiers();
}

} // namespace velotrine
