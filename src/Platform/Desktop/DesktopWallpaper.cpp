#include "Platform/Desktop/DesktopWallpaper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace velotrine::DesktopWallpaper {

namespace {

enum class WallpaperDesktopFamily { gnome, plasma, xfce };

bool namesWallpaperFamily(const QString& currentDesktop, WallpaperDesktopFamily family)
{
    static const QStringList gnomeNames { QStringLiteral("gnome"), QStringLiteral("unity"), QStringLiteral("budgie"),
        QStringLiteral("pantheon"), QStringLiteral("ubuntu") };
    const QStringList names = currentDesktop.toLower().split(u':', Qt::SkipEmptyParts);
    return std::any_of(names.cbegin(), names.cend(), [family](const QString& name) {
        switch (family) {
        case WallpaperDesktopFamily::gnome:
            return std::any_of(
                gnomeNames.cbegin(), gnomeNames.cend(), [&name](const QString& gnome) { return name.contains(gnome); });
        case WallpaperDesktopFamily::plasma:
            return name == QStringLiteral("kde") || name.contains(QStringLiteral("plasma"));
        case WallpaperDesktopFamily::xfce:
            return name.contains(QStringLiteral("xfce"));
        }
        return false;
    });
}

// gsettings prints strings quoted ('…', or "…" when the value holds a quote).
QString unquotedGSettingsValue(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'\'' || value.front() == u'"') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

std::optional<QString> gnomeWallpaper(const Environment& environment)
{
    const QString gsettings = QStringLiteral("gsettings");
    const std::optional<QString> scheme = environment.run(gsettings,
        { QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme") });
    const bool dark = scheme && unquotedGSettingsValue(*scheme) == QStringLiteral("prefer-dark");
    const QString key = dark ? QStringLiteral("picture-uri-dark") : QStringLiteral("picture-uri");
    const std::optional<QString> picture
        = environment.run(gsettings, { QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"), key });
    if (picture)
        if (std::optional<QString> path = usableImagePath(*picture))
            return path;
    if (!dark)
        return std::nullopt;
    // An older desktop without a dark picture set.
    const std::optional<QString> light = environment.run(gsettings,
        { QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri") });
    return light ? usableImagePath(*light) : std::nullopt;
}

std::optional<QString> plasmaWallpaper(const Environment& environment)
{
    if (environment.configHome.isEmpty())
        return std::nullopt;
    QFile file(QDir(environment.configHome).filePath(QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QString> value = plasmaWallpaperValue(QString::fromUtf8(file.read(4 * 1024 * 1024)));
    return value ? usableImagePath(*value) : std::nullopt;
}

std::optional<QString> xfceWallpaper(const Environment& environment)
{
    const QString xfconf = QStringLiteral("xfconf-query");
    const std::optional<QString> list
        = environment.run(xfconf, { QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l") });
    if (!list)
        return std::nullopt;
    const std::optional<QString> property = xfceLastImageProperty(*list);
    if (!property)
        return std::nullopt;
    const std::optional<QString> value = environment.run(
        xfconf, { QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"), *property });
    return value ? usableImagePath(*value) : std::nullopt;
}

// Worker thread: the process lives and ends on the calling thread.
std::optional<QString> runWallpaperProgram(const QString& program, const QStringList& arguments)
{
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(executable, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(kProgramTimeoutMs))
        return std::nullopt;
    if (!process.waitForFinished(kProgramTimeoutMs)) {
        process.kill();
        process.waitForFinished(kProgramTimeoutMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

Environment systemEnvironment()
{
    Environment environment;
    environment.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    environment.configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    environment.run = runWallpaperProgram;
    return environment;
}

std::optional<QString> currentImagePath(const Environment& environment)
{
    if (!environment.run)
        return std::nullopt;
    const WallpaperDesktopFamily order[]
        = { WallpaperDesktopFamily::gnome, WallpaperDesktopFamily::plasma, WallpaperDesktopFamily::xfce };
    const bool known = std::any_of(std::begin(order), std::end(order), [&environment](WallpaperDesktopFamily family) {
        return namesWallpaperFamily(environment.currentDesktop, family);
    });
    for (const WallpaperDesktopFamily family : order) {
        if (known && !namesWallpaperFamily(environment.currentDesktop, family))
            continue;
        std::optional<QString> found;
        switch (family) {
        case WallpaperDesktopFamily::gnome:
            found = gnomeWallpaper(environment);
            break;
        case WallpaperDesktopFamily::plasma:
            found = plasmaWallpaper(environment);
            break;
        case WallpaperDesktopFamily::xfce:
            found = xfceWallpaper(environment);
            break;
        }
        if (found)
            return found;
    }
    return std::nullopt;
}

std::optional<QString> currentImagePath() { return currentImagePath(systemEnvironment()); }

std::optional<QString> usableImagePath(const QString& value)
{
    const QString text = unquotedGSettingsValue(value);
    if (text.isEmpty())
        return std::nullopt;
    QString path;
    if (text.startsWith(u'/')) {
        path = text;
    } else {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
            return std::nullopt;
        path = url.toLocalFile();
    }
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.exists() || !info.isFile())
        return std::nullopt;
    return QDir::cleanPath(info.absoluteFilePath());
}

std::optional<QString> plasmaWallpaperValue(const QString& appletsrc)
{
    static const QRegularExpression group(
        QStringLiteral(R"(^\[Containments\]\[(\d+)\]\[Wallpaper\]\[org\.kde\.image\]\[General\]\s*$)"));
    std::optional<qlonglong> current;
    std::optional<qlonglong> bestContainment;
    std::optional<QString> best;
    const QStringList lines = appletsrc.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            const QRegularExpressionMatch match = group.match(line);
            current = match.hasMatch() ? std::optional<qlonglong>(match.captured(1).toLongLong()) : std::nullopt;
            continue;
        }
        if (!current || !line.startsWith(QStringLiteral("Image=")))
            continue;
        if (!bestContainment || *current < *bestContainment) {
            bestContainment = current;
            best = line.mid(6).trimmed();
        }
    }
    if (!best || best->isEmpty())
        return std::nullopt;
    return best;
}

std::optional<QString> xfceLastImageProperty(const QString& propertyList)
{
    static const QRegularExpression lastImage(
        QStringLiteral(R"(^/backdrop/screen0/monitor[^/]+/workspace(\d+)/last-image$)"));
    QStringList found;
    for (const QString& raw : propertyList.split(u'\n', Qt::SkipEmptyParts)) {
        const QString property = raw.trimmed();
        if (lastImage.match(property).hasMatch())
            found.append(property);
    }
    if (found.isEmpty())
        return std::nullopt;
    // By monitor name, then by workspace number within it.
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        const QString monitorA = a.section(u'/', 3, 3);
        const QString monitorB = b.section(u'/', 3, 3);
        if (monitorA != monitorB)
            return monitorA < monitorB;
        return a.section(u'/', 4, 4).mid(9).toInt() < b.section(u'/', 4, 4).mid(9).toInt();
    });
    return found.first();
}

} // namespace velotrine::DesktopWallpaper
