#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QMenu;

namespace velotrine {
class TimelineViewPanel;
struct VelotrineProject;
} // namespace velotrine

namespace velotrine::tool {

// The named situations `timeline-shot --state NAME` draws, each set up by hand on a copy of
// the project and the panel's state: idle, selected, stub, abutting, ghost, marquee, drop, and
// media (the package as it is, once the preview caches have settled), and the drags, menus
// and lanes of the later states.
QStringList timelineShotStateNames();
bool isTimelineShotState(const QString& name);
// Changes the copy of the project before the panel sees it (stub and abutting add clips).
void prepareTimelineShotProject(const QString& name, VelotrineProject& project, double pixelsPerSecond);
// Sets the panel's selection and drag state once it shows the project.
void applyTimelineShotState(const QString& name, TimelineViewPanel& panel);
// The menu a state shows grabbed as a widget instead of the panel; none for the others.
std::unique_ptr<QMenu> timelineShotStateMenu(const QString& name, TimelineViewPanel& panel);

} // namespace velotrine::tool
