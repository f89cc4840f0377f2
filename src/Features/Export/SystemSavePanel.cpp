#include "Features/Export/SystemSavePanel.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPalette>
#include <QRegularExpression>

namespace velotrine {

SavePanelFileType SystemSavePanel::contentType(ExportSettings::Container container)
{
    using Container = ExportSettings::Container;
    switch (container) {
    case Container::mp4:
        return { "mp4", { "mp4" }, "MPEG-4 Movie" };
    case Container::mov:
        return { "mov", { "mov", "qt" }, "QuickTime Movie" };
    case Container::gif:
        return { "gif", { "gif" }, "GIF Image" };
    case Container::png:
        return { "png", { "png" }, "PNG Image" };
    case Container::jpg:
        return { "jpeg", { "jpeg", "jpg", "jpe" }, "JPEG Image" };
    case Container::avif:
        return { "avif", { "avif" }, "AVIF Image" };
    case Container::webp:
        return { "webp", { "webp" }, "WebP Image" };
    case Container::fcpxml:
        return { "fcpxml", { "fcpxml" }, "Final Cut Pro XML" };
    case Container::lottie:
        return { "json", { "json" }, "JSON Document" };
    case Container::svg:
        return { "svg", { "svg" }, "SVG Image" };
    }
    return {};
}

QString SystemSavePanel::panelTitle(ExportSettings::Container container, bool stillWebP)
{
    using Container = ExportSettings::Container;
    switch (container) {
    case Container::mp4:
    case Container::mov:
        return QStringLiteral("Export Video");
    case Container::gif:
        return QStringLiteral("Save GIF Animation");
    case Container::png:
        return QStringLiteral("Save PNG Still");
    case Container::jpg:
        return QStringLiteral("Save JPEG Still");
    case Container::avif:
        return QStringLiteral("Save AVIF Still");
    case Container::webp:
        return stillWebP ? QStringLiteral("Save WebP Still") : QStringLiteral("Save WebP Animation");
    case Container::fcpxml:
        return QStringLiteral("Save Final Cut XML");
    case Container::lottie:
        return QStringLiteral("Save Lottie");
    case Container::svg:
        return QStringLiteral("Save SVG");
    }
    return {};
}

SavePanelRequest SystemSavePanel::exportRequest(ExportSettings::Container container, bool stillWebP,
    const QString& suggestedName, const std::optional<QString>& rememberedFolder)
{
    using Container = ExportSettings::Container;
    const bool still = container == Container::png || container == Container::jpg || container == Container::avif
        || (container == Container::webp && stillWebP);
    return { contentType(container), panelTitle(container, stillWebP), suggestedName, rememberedFolder,
        still ? QStandardPaths::PicturesLocation : QStandardPaths::MoviesLocation };
}

std::optional<QString> SystemSavePanel::validatedDirectory(const std::optional<QString>& folder)
{
    if (!folder || folder->isEmpty())
        return std::nullopt;
    const QFileInfo info(*folder);
    if (!info.exists() || !info.isDir() || !info.isWritable())
        return std::nullopt;
    return *folder;
}

QString SystemSavePanel::startDirectory(const SavePanelRequest& request)
{
    if (const auto folder = validatedDirectory(request.rememberedFolder))
        return *folder;
    const QString standard = QStandardPaths::writableLocation(request.standardFolder);
    const QString home = QDir::homePath();
    if (!standard.isEmpty() && QDir::cleanPath(standard) != QDir::cleanPath(home) && QDir().mkpath(standard))
        return standard;
    return home;
}

QString SystemSavePanel::sanitizedSaveName(const QString& name)
{
    static const QRegularExpression separators(QStringLiteral(R"([/:\\])"));
    QString result = name.trimmed();
    result.replace(separators, QStringLiteral("-"));
    result = result.trimmed();
    return result.isEmpty() ? QStringLiteral("Zephyrcut Export") : result;
}

QString SystemSavePanel::suggestedFileName(const QString& name, const SavePanelFileType& type)
{
    const QString sanitized = sanitizedSaveName(name);
    const QString suffix = type.preferredSuffix.isEmpty() ? QStringLiteral("export") : type.preferredSuffix;
    const QString ending = u'.' + suffix;
    if (sanitized.endsWith(ending, Qt::CaseInsensitive))
        return sanitized;
    return sanitized + ending;
}

QString SystemSavePanel::pathWithSuffix(const QString& path, const SavePanelFileType& type)
{
    const QString fileName = QFileInfo(path).fileName();
    for (const QString& suffix : type.suffixes)
        if (fileName.endsWith(u'.' + suffix, Qt::CaseInsensitive) && fileName.size() > suffix.size() + 1)
            return path;
    return path + u'.' + (type.preferredSuffix.isEmpty() ? QStringLiteral("export") : type.preferredSuffix);
}

SavePanelAppearance SystemSavePanel::appearance(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128 ? SavePanelAppearance::dark
                                                                               : SavePanelAppearance::light;
}

SavePanelAppearance SystemSavePanel::systemAppearance() { return appearance(QGuiApplication::palette()); }

void SystemSavePanel::configure(QFileDialog& dialog, const SavePanelRequest& request)
{
    const SavePanelFileType& type = request.fileType;
    QStringList patterns;
    for (const QString& suffix : type.suffixes)
        patterns.append(QStringLiteral("*.") + suffix);
    dialog.setWindowTitle(request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(type.description, patterns.join(u' ')));
    dialog.setDefaultSuffix(type.preferredSuffix);
    // The panel follows the desktop's light or dark setting, not a palette the editor
    // window may have been given.
    dialog.setPalette(QGuiApplication::palette());
    dialog.setDirectory(startDirectory(request));
    dialog.selectFile(suggestedFileName(request.suggestedName, type));
}

std::optional<QString> SystemSavePanel::run(QWidget* parent, const SavePanelRequest& request)
{
    QFileDialog dialog(parent);
    configure(dialog, request);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return pathWithSuffix(files.first(), request.fileType);
}

} // namespace velotrine
