#include "tools/RecordCommand.h"

#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Recording/PackageStoreRecordingAdapter.h"
#include "Features/Recording/RecordingController.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

namespace velotrine::tool {

namespace {

std::optional<QRectF> parseRegion(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(values[i]))
            return std::nullopt;
    }
    return QRectF(values[0], values[1], values[2], values[3]);
}

} // namespace

int runRecord(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString usage
        = QStringLiteral("usage: velotrine-tool record --seconds N [--region x,y,w,h] [--projects DIR]\n");
    double seconds = 0;
    std::optional<QRectF> region;
    std::optional<QString> projects;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        if (i + 1 >= arguments.size()) {
            err << usage;
            return 2;
        }
        const QString& value = arguments[++i];
        bool ok = true;
        if (name == u"--seconds")
            seconds = value.toDouble(&ok);
        else if (name == u"--region")
            ok = (region = parseRegion(value)).has_value();
        else if (name == u"--projects")
            projects = QDir(value).absolutePath();
        else
            ok = false;
        if (!ok) {
            err << usage;
            return 2;
        }
    }
    if (!(seconds > 0) || seconds > 24 * 3600) {
        err << usage;
        return 2;
    }

    QTemporaryDir preferences;
    UserDefaults defaults(preferences.filePath(QStringLiteral("defaults.json")));
    RecordingSettingsStore settings(defaults);
    EditorSettingsStore editorSettings(defaults);
    RecordingConfiguration plan = settings.configuration();
    plan.mode = region ? RecordingMode::customArea : RecordingMode::display;
    if (region)
        plan.region = CGRectCodable::fromRect(*region);
    plan.captureWebcam = false;
    settings.setConfiguration(plan);

    RecordingServices services = RecordingServices::platform();
    if (projects) {
        QDir().mkpath(*projects);
        services.store = std::make_unique<PackageStoreRecordingAdapter>([folder = *projects] { return folder; });
    }
    services.permissions.reset(); // nobody is there to answer a prompt
    RecordingController controller(settings, editorSettings, std::move(services));

    controller.startFlow();
    if (controller.phase() != RecordingController::Phase::recording()) {
        err << (controller.phase().message.isEmpty() ? QStringLiteral("The recording did not start")
                                                     : controller.phase().message)
            << "\n";
        return 1;
    }
    err << "recording " << *controller.packageURL() << "\n";
    err.flush();
    using Kind = RecordingController::Phase::Kind;
    QEventLoop loop;
    QTimer::singleShot(int(std::lround(seconds * 1000)), &loop, &QEventLoop::quit);
    // A take that stops itself (a full disk) ends the wait: its stop is under way.
    QObject::connect(&controller, &RecordingController::phaseChanged, &loop, [&] {
        if (controller.phase().kind != Kind::recording)
            loop.quit();
    });
    loop.exec();

    std::optional<RecordingResult> result;
    if (controller.phase().kind == Kind::recording) {
        QFuture<std::optional<RecordingResult>> stopped = controller.stop();
        QFutureWatcher<std::optional<RecordingResult>> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(stopped);
        if (!stopped.isFinished())
            loop.exec();
        result = stopped.result();
    }
    // The stop a take made itself ends in the phase that says why.
    while (controller.phase().kind == Kind::finishing)
        loop.exec();
    if (!result) {
        err << controller.phase().message << "\n";
        return 1;
    }
    out << result->packageURL << "\n";
    return 0;
}

} // namespace velotrine::tool
