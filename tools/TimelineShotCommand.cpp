#include "tools/TimelineShotCommand.h"

#include "Core/Utilities/ErrorDetail.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Timeline/Panel/TimelineBindings.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelineViewPanel.h"
#include "tools/TimelineShotStates.h"
#include "tools/ToolArguments.h"
#include "tools/WidgetPng.h"

#include <QScrollBar>

#include <cmath>
#include <memory>

namespace velotrine::tool {

namespace {

struct TimelineShotArguments {
    QString package;
    QString out;
    QSize size { 1280, 360 };
    std::optional<double> pixelsPerSecond;
    double scroll = 0;
    QString state = QStringLiteral("idle");
};

std::optional<TimelineShotArguments> timelineShotArguments(const QStringList& arguments, QTextStream& err)
{
    auto usage = [&] {
        err << "usage: velotrine-tool timeline-shot PACKAGE OUT.png [--size WxH] [--pps P] [--scroll X] [--state "
               "NAME]\n";
        return std::nullopt;
    };
    if (arguments.size() < 2 || arguments.size() % 2 != 0)
        return usage();
    TimelineShotArguments shot { arguments[0], arguments[1] };
    for (qsizetype i = 2; i < arguments.size(); i += 2) {
        const QString& name = arguments[i];
        const QString& value = arguments[i + 1];
        bool ok = false;
        if (name == QLatin1String("--size")) {
            const std::optional<QSize> size = sizeFrom(value);
            if (!size) {
                err << "bad size: " << value << " (expected WIDTHxHEIGHT in points, each at least 1)\n";
                return std::nullopt;
            }
            shot.size = *size;
        } else if (name == QLatin1String("--pps")) {
            const double pps = value.toDouble(&ok);
            if (!ok || !std::isfinite(pps) || pps <= 0) {
                err << "not a zoom level: " << value << " (points per second, above 0)\n";
                return std::nullopt;
            }
            shot.pixelsPerSecond = pps;
        } else if (name == QLatin1String("--scroll")) {
            shot.scroll = value.toDouble(&ok);
            if (!ok || !std::isfinite(shot.scroll) || shot.scroll < 0) {
                err << "not a scroll offset: " << value << " (points, at least 0)\n";
                return std::nullopt;
            }
        } else if (name == QLatin1String("--state")) {
            if (!isTimelineShotState(value)) {
                err << "unknown state: " << value << " (one of " << timelineShotStateNames().join(QStringLiteral(", "))
                    << ")\n";
                return std::nullopt;
            }
            shot.state = value;
        } else {
            return usage();
        }
    }
    return shot;
}

} // namespace

int runTimelineShot(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<TimelineShotArguments> shot = timelineShotArguments(arguments, err);
    if (!shot)
        return 2;
    auto project = std::make_shared<VelotrineProject>();
    try {
        *project = loadProject(shot->package);
    } catch (const VelotrineError& error) {
        err << error.errorDescription() << "\n";
        return 1;
    } catch (const std::exception& error) {
        err << velotrineDetail(error) << "\n";
        return 1;
    }
    TimelineBindings bindings;
    bindings.setPixelsPerSecond(shot->pixelsPerSecond.value_or(project->timeline.editorPixelsPerSecond));
    prepareTimelineShotProject(shot->state, *project, bindings.pixelsPerSecond());
    TimelineViewPanel panel(bindings);
    panel.resize(shot->size);
    TimelinePanelInputs inputs;
    inputs.project = project;
    inputs.projectRevision = 1;
    inputs.packagePath = shot->package;
    panel.setInputs(std::move(inputs));
    panel.show();
    settleEvents(50);
    panel.laneArea()->horizontalScrollBar()->setValue(int(std::round(shot->scroll)));
    applyTimelineShotState(shot->state, panel);
    settleEvents(20);
    return saveWidgetPng(panel, shot->out, out, err, 50) ? 0 : 1;
}

} // namespace velotrine::tool
