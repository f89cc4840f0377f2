#include "App/EditorNotifications.h"

namespace velotrine {

EditorNotifications& EditorNotifications::shared()
{
    static EditorNotifications notifications;
    return notifications;
}

} // namespace velotrine

#include "moc_EditorNotifications.cpp"
