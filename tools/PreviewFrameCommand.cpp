#include "tools/PreviewFrameCommand.h"

#include "tools/ToolArguments.h"

#include "Core/EditorSettingsStore.h"
#include "Core/Utilities/HostClock.h"
#include "Core/Utilities/UserDefaults.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Shell/EditorPreviewColumn.h"
#include "Features/EditorSession/EditorSession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageWriter>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <cmath>

namespace velotrine::tool {

namespace {

constexpr double kTimeoutSeconds = 30;
// Pictures of the other layers arrive from a pool thread after the player's frame.
constexpr double kSettleSeconds = 0.3;

void runEventsFor(double seconds)
{
    const double until = HostClock::now() + seconds;
    while (HostClock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The stage options, taken out of `arguments`: --select ID[,ID...], --tool select|rotate,
// --rulers (shown) and --guides POSITION{v|h}[,...] (shown, replacing the project's).
struct PreviewStageOptions {
    QSet<QUuid> selected;
    CanvasEditTool tool = CanvasEditTool::select;
    bool rulers = false;
    std::optional<QList<CanvasGuide>> guides;
};

// "0.5v" or "0.333h": a fraction of the canvas and the guide's direction.
std::optional<CanvasGuide> previewFrameGuide(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 2)
        return std::nullopt;
    const QChar direction = trimmed.back().toLower();
    if (direction != QLatin1Char('v') && direction != QLatin1Char('h'))
        return std::nullopt;
    bool ok = false;
    const double position = trimmed.chopped(1).toDouble(&ok);
    if (!ok || !std::isfinite(position))
        return std::nullopt;
    return CanvasGuide { QUuid::createUuid(),
        direction == QLatin1Char('v') ? CanvasGuide::Orientation::vertical : CanvasGuide::Orientation::horizontal,
        position };
}

std::optional<PreviewStageOptions> takePreviewStageOptions(QStringList& arguments, QTextStream& err)
{
    PreviewStageOptions options;
    for (int i = 0; i < arguments.size();) {
        const QString& name = arguments[i];
        if (name == QLatin1String("--rulers")) {
            options.rulers = true;
            arguments.remove(i);
            continue;
        }
        if (name != QLatin1String("--select") && name != QLatin1String("--tool") && name != QLatin1String("--guides")) {
            ++i;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            err << name << " needs a value\n";
            return std::nullopt;
        }
        const QString value = arguments[i + 1];
        if (name == QLatin1String("--guides")) {
            QList<CanvasGuide> guides;
            for (const QString& text : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const std::optional<CanvasGuide> guide = previewFrameGuide(text);
                if (!guide) {
                    err << "not a guide: " << text << " (a fraction and v or h, as 0.5v)\n";
                    return std::nullopt;
                }
                guides.append(*guide);
            }
            options.guides = guides;
        } else if (name == QLatin1String("--select")) {
            for (const QString& text : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QUuid id(text.trimmed());
                if (id.isNull()) {
                    err << "not a clip id: " << text << "\n";
                    return std::nullopt;
                }
                options.selected.insert(id);
            }
        } else if (value == QLatin1String("select")) {
            options.tool = CanvasEditTool::select;
        } else if (value == QLatin1String("rotate")) {
            options.tool = CanvasEditTool::rotate;
        } else {
            err << "not a canvas tool: " << value << " (select or rotate)\n";
            return std::nullopt;
        }
        arguments.remove(i, 2);
    }
    return options;
}

} // namespace

int runPreviewFrame(const QStringList& given, QTextStream& out, QTextStream& err)
{
    QStringList arguments = given;
    const std::optional<PreviewStageOptions> options = takePreviewStageOptions(arguments, err);
    if (!options)
        return 2;
    const std::optional<FrameArguments> frame
        = frameArguments(arguments, QStringLiteral("preview-frame"), "points", err);
    if (!frame)
        return 2;
    const double time = frame->seconds;
    const QSize size = frame->size.value_or(QSize(1000, 700));
    try {
        PreviewPlayerInputs inputs;
        inputs.packageURL = QFileInfo(frame->package).absoluteFilePath();
        inputs.project = loadProject(frame->package);
        inputs.selectedClipIDs = options->selected;
        inputs.canvasTool = options->tool;
        if (inputs.project && options->rulers)
            inputs.project->canvas.showRulers = true;
        if (inputs.project && options->guides) {
            inputs.project->canvas.guides = *options->guides;
            inputs.project->canvas.showGuides = true;
        }
        // The stage reads the preferences of a fresh user, as the other pictures of the tool do.
        QTemporaryDir scratch;
        UserDefaults defaults(scratch.filePath(QStringLiteral("defaults.json")));
        EditorSettingsStore settings(defaults);
        EditorSession session(settings);
        session.setPlayhead(time);
        PreviewPlayer stage(session, EditorPreviewColumn::platformEnvironment());
        stage.resize(size);
        stage.setInputs(inputs);
        stage.show();
        // Until the player has an item, has been put at the time and shows a frame there.
        const double deadline = HostClock::now() + kTimeoutSeconds;
        const auto presented = [&] {
            const PreviewMediaPlayer* player = stage.state().player.get();
            return player && player->hasCurrentItem() && !stage.state().isLoadingPlayer && !stage.state().isSeeking
                && std::abs(player->currentTime() - time) < 0.5 / 60 && !player->currentFrame().isNull();
        };
        const double started = HostClock::now();
        // A project without a playable recording never gets a player: its message is the picture.
        const auto noPlayerComing
            = [&] { return HostClock::now() - started > 2 && !stage.state().player && !stage.state().isLoadingPlayer; };
        while (!presented() && !noPlayerComing() && HostClock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!presented() && stage.state().player) {
            err << "preview-frame: the player did not present " << time << " s within " << int(kTimeoutSeconds)
                << " s\n";
            return 1;
        }
        runEventsFor(kSettleSeconds);
        stage.refresh();
        const QImage shot = stage.grab().toImage();
        QImageWriter writer(frame->out, "png");
        if (!writer.write(shot)) {
            err << "cannot write " << frame->out << ": " << writer.errorString() << "\n";
            return 1;
        }
        out << "wrote " << frame->out << " " << shot.width() << "x" << shot.height()
            << (stage.state().player ? "" : " (no preview player)") << "\n";
        return 0;
    } catch (const VelotrineError& error) {
        err << error.errorDescription() << "\n";
    } catch (const std::exception& error) {
        err << error.what() << "\n";
    }
    return 1;
}

} // namespace velotrine::tool
