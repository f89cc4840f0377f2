#include "tools/ImportCommand.h"

#include "App/UserErrorText.h"
#include "Core/Media/MediaImport.h"
#include "Core/Models/ClipKind.h"
#include "Core/Models/TrackKind.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpegMediaProbe.h"

#include <QFileInfo>

namespace velotrine::tool {

int runImport(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() < 2) {
        err << "usage: velotrine-tool import PACKAGE PATH...\n";
        return 2;
    }
    const QString package = arguments.first();
    if (!QFileInfo(package).isDir()) {
        err << "not a package folder: " << package << "\n";
        return 1;
    }
    const FFmpegMediaProbe probe;
    QList<MediaImportService::PreparedItem> items;
    try {
        items = MediaImportService::importFilesNow(arguments.mid(1), package, probe);
    } catch (const VelotrineError& error) {
        err << error.errorDescription() << "\n";
        return 1;
    } catch (const std::exception& error) {
        err << userErrorText(error) << "\n";
        return 1;
    }
    for (const MediaImportService::PreparedItem& item : std::as_const(items)) {
        const MediaReference& media = item.media;
        out << media.relativePath << "\t" << enumName(item.kind) << "\t" << enumName(item.clipKind) << "\t"
            << enumName(item.defaultTrack) << "\t"
            << (media.duration ? fixedQText(media.duration->seconds, 3) + u's' : QStringLiteral("-")) << "\t"
            << (media.width && media.height ? QString::number(*media.width) + u'x' + QString::number(*media.height)
                                            : QStringLiteral("-"))
            << "\n";
    }
    return 0;
}

} // namespace velotrine::tool
