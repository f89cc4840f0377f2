#include "App/OutsidePackageOpener.h"

#include "App/AppLogging.h"
#include "App/AppState.h"
#include "App/ProductIdentity.h"
#include "App/ProjectLibraryScan.h"
#include "Core/Persistence/ProjectPackageStore.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace velotrine {

Q_LOGGING_CATEGORY(lcDesktop, "com.quillhaven.Velotrine.Desktop")

namespace OutsidePackageOpener {

namespace {

bool isProjectFileName(const QString& name)
{
    return name.compare(QLatin1String(ProjectPackageStore::projectFileName), Qt::CaseInsensitive) == 0;
}

bool isSamePackage(const QString& left, const QString& right)
{
    const QString a = QFileInfo(left).canonicalFilePath();
    return !a.isEmpty() && a == QFileInfo(right).canonicalFilePath();
}

} // namespace

QString packageFolder(const QString& path)
{
    const QFileInfo info(path);
    return isProjectFileName(info.fileName()) ? QDir::cleanPath(info.absolutePath()) : QDir::cleanPath(path);
}

std::optional<QString> refusal(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.exists())
        return QStringLiteral("“%1” could not be found.").arg(shown);
    const QString folder = packageFolder(path);
    const bool named = isProjectFileName(info.fileName()) ? info.isFile() : true;
    if (!named || !QFileInfo(folder).isDir() || !ProjectLibraryScan::isPackageName(QFileInfo(folder).fileName()))
        return QStringLiteral("“%1” is not a %2 project. A project is a folder whose name ends in .zephyrcut.")
            .arg(shown, QLatin1String(ProductIdentity::kDisplayName));
    return std::nullopt;
}

QCoro::Task<> open(AppState& state, QStringList paths)
{
    QPointer<AppState> self(&state);
    QStringList refusals;
    QStringList packages;
    for (const QString& path : std::as_const(paths)) {
        if (const std::optional<QString> why = refusal(path)) {
            qCWarning(lcDesktop).noquote() << QStringLiteral("[Velotrine] Not opened: %1").arg(*why);
            refusals.append(*why);
        } else {
            packages.append(packageFolder(path));
        }
    }
    // The refusals show at once; a load that fails later joins them in the same alert.
    if (!refusals.isEmpty())
        state.setErrorMessage(refusals.join(u'\n'));
    QStringList problems = refusals;
    for (const QString& folder : std::as_const(packages)) {
        if (state.currentPackageURL() && isSamePackage(*state.currentPackageURL(), folder)) {
            qCInfo(lcDesktop).noquote() << QStringLiteral("[Velotrine] Already open: %1").arg(folder);
            continue;
        }
        const std::optional<QString> alertBefore = state.errorMessage();
        co_await state.openProject(folder);
        if (!self)
            co_return;
        if (state.currentPackageURL() && isSamePackage(*state.currentPackageURL(), folder)) {
            qCInfo(lcDesktop).noquote() << QStringLiteral("[Velotrine] Opened: %1").arg(folder);
        } else if (state.errorMessage() && state.errorMessage() != alertBefore) {
            qCWarning(lcDesktop).noquote()
                << QStringLiteral("[Velotrine] Could not open %1: %2").arg(folder, *state.errorMessage());
            problems.append(*state.errorMessage());
        }
    }
    if (problems.size() > 1)
        state.setErrorMessage(problems.join(u'\n'));
}

} // namespace OutsidePackageOpener

} // namespace velotrine
