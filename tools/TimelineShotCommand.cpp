#include "tools/TimelineShotCommand.h"

#include "App/UserErrorText.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/UserDefaults.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelineLinkageControl.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelinePlayAreaButton.h"
#include "Features/Timeline/Panel/TimelineToolbar.h"
#include "Features/Timeline/Panel/TimelineToolbarCustomizeMenu.h"
#include "Features/Timeline/Panel/TimelineViewPanel.h"
#include "tools/TimelineShotStates.h"
#include "tools/ToolArguments.h"
#include "tools/WidgetPng.h"

#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>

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
    // The toolbar as a user may have set it up.
    std::set<TimelineToolbarSection> hidden;
    std::optional<double> voiceoverSeconds;
    bool settingPlayArea = false;
    // A toolbar menu drawn in place of the panel.
    QString menu;
    QString state = QStringLiteral("idle");
};

constexpr const char* kTimelineShotUsage
    = "timeline-shot PACKAGE OUT.png [--size WxH] [--pps P] [--scroll X] [--state NAME] [--hide SECTION,...] "
      "[--voiceover SECONDS] [--play-area setting] [--menu customize|zoom|layer|bookmark|linkage|playArea]";

std::optional<TimelineShotArguments> timelineShotArguments(const QStringList& arguments, QTextStream& err)
{
    auto usage = [&] {
        err << "usage: velotrine-tool " << kTimelineShotUsage << "\n";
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
        } else if (name == QLatin1String("--hide")) {
            for (const QString& part : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const std::optional<TimelineToolbarSection> section = enumFromName<TimelineToolbarSection>(part);
                if (!section) {
                    err << "not a toolbar section: " << part << "\n";
                    return std::nullopt;
                }
                shot.hidden.insert(*section);
            }
        } else if (name == QLatin1String("--voiceover")) {
            const double seconds = value.toDouble(&ok);
            if (!ok || !std::isfinite(seconds) || seconds < 0) {
                err << "not a take length: " << value << " (seconds, at least 0)\n";
                return std::nullopt;
            }
            shot.voiceoverSeconds = seconds;
        } else if (name == QLatin1String("--play-area") && value == QLatin1String("setting")) {
            shot.settingPlayArea = true;
        } else if (name == QLatin1String("--menu")) {
            shot.menu = value;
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

QMenu* toolbarMenu(const TimelineToolbar& toolbar, const QString& name)
{
    const TimelineToolbarLeading& leading = *toolbar.leading();
    if (name == QLatin1String("customize"))
        return toolbar.customizeMenu();
    if (name == QLatin1String("zoom"))
        return leading.zoomMenu();
    if (name == QLatin1String("layer"))
        return leading.layerMenu();
    if (name == QLatin1String("bookmark"))
        return leading.bookmarkMenu();
    if (name == QLatin1String("linkage"))
        return leading.linkageControl()->menu();
    if (name == QLatin1String("playArea"))
        return leading.playAreaButton()->contextMenu();
    return nullptr;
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
        err << userErrorText(error) << "\n";
        return 1;
    }
    // Preferences of the shot's own, never the user's.
    QTemporaryDir preferences;
    UserDefaults defaults(preferences.filePath(QStringLiteral("prefs.json")));
    EditorSettingsStore settings(defaults);
    settings.setHiddenTimelineToolbarSections(shot->hidden);
    // A session of the shot's own (its clock and engine: nothing plays).
    EditorSession session(settings);
    const double pixelsPerSecond = shot->pixelsPerSecond.value_or(project->timeline.editorPixelsPerSecond);
    session.mutate([&shot, pixelsPerSecond](EditorState& state) {
        state.timelineZoom = pixelsPerSecond;
        state.isSettingPlayArea = shot->settingPlayArea;
    });
    prepareTimelineShotProject(shot->state, *project, pixelsPerSecond);
    TimelineViewPanel panel(session);
    panel.resize(shot->size);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    panel.model().setWallClock([now] { return now; });
    TimelinePanelInputs inputs;
    inputs.project = project;
    inputs.projectRevision = 1;
    inputs.packageURL = shot->package;
    if (shot->voiceoverSeconds) {
        inputs.isRecordingVoiceover = true;
        inputs.voiceoverStartedAt = now.addMSecs(-qint64(std::llround(*shot->voiceoverSeconds * 1000)));
    }
    panel.setInputs(std::move(inputs));
    panel.show();
    settleEvents(50);
    panel.laneArea()->horizontalScrollBar()->setValue(int(std::round(shot->scroll)));
    applyTimelineShotState(shot->state, panel);
    settleEvents(20);
    if (const std::unique_ptr<QMenu> stateMenu = timelineShotStateMenu(shot->state, panel)) {
        stateMenu->popup(panel.mapToGlobal(QPoint(40, 40)));
        settleEvents(50);
        const bool saved = saveWidgetPng(*stateMenu, shot->out, out, err, 50);
        stateMenu->hide();
        return saved ? 0 : 1;
    }
    if (shot->menu.isEmpty())
        return saveWidgetPng(panel, shot->out, out, err, 50) ? 0 : 1;
    QMenu* menu = toolbarMenu(*panel.toolbar(), shot->menu);
    if (!menu) {
        err << "not a toolbar menu: " << shot->menu << "\n";
        return 2;
    }
    menu->popup(panel.mapToGlobal(QPoint(40, 40)));
    settleEvents(50);
    const bool saved = saveWidgetPng(*menu, shot->out, out, err, 50);
    menu->hide();
    return saved ? 0 : 1;
}

} // namespace velotrine::tool
