#include "Platform/Imaging/ImageSignature.h"

#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/VelotrineError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velotrine {

bool hasImageSignature(QByteArrayView bytes, ImageFileFormat format)
{
    switch (format) {
    case ImageFileFormat::gif:
        return bytes.startsWith(QByteArrayView("GIF8"));
    case ImageFileFormat::png:
        return bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8));
    case ImageFileFormat::jpg:
        return bytes.size() >= 3 && bytes.startsWith(QByteArrayView("\xff\xd8\xff", 3));
    case ImageFileFormat::avif:
        return bytes.size() >= 12 && bytes.sliced(4, 8) == QByteArrayView("ftypavif");
    case ImageFileFormat::webp:
        return bytes.size() >= 12 && bytes.startsWith(QByteArrayView("RIFF")) && bytes.sliced(8, 4) == "WEBP";
    }
    return false;
}

void validateImageExport(const QString& path, ImageFileFormat format)
{
    QFile file(path);
    const auto failRead = [&] {
        throw VelotrineError::exportFailed(
            QStringLiteral("Could not read “%1”: %2.").arg(QFileInfo(path).fileName(), file.errorString()));
    };
    if (!file.open(QIODevice::ReadOnly))
        failRead();
    // Only the first bytes decide, so reading the whole file is not needed.
    const QByteArray head = file.read(16);
    if (file.error() != QFileDevice::NoError)
        failRead();
    file.close();
    if (hasImageSignature(head, format))
        return;
    QFile::remove(path);
    throw VelotrineError::exportFailed(QStringLiteral("The encoded file did not match the selected %1 format.")
                                           .arg(imageFileExtension(format).toUpper()));
}

QString stagedImageExportPath(const QString& destination)
{
    const QFileInfo info(destination);
    return info.dir().filePath(
        QStringLiteral(".") + info.completeBaseName() + QStringLiteral(".writing.") + info.suffix());
}

void publishImageExport(const QString& written, const QString& destination, ImageFileFormat format)
{
    try {
        validateImageExport(written, format);
    } catch (...) {
        QFile::remove(written);
        throw;
    }
    if (const std::error_code error = renameIntoPlace(written, destination)) {
        QFile::remove(written);
        throw VelotrineError::exportFailed(
            QStringLiteral("Could not move “%1” into place: %2.")
                .arg(QFileInfo(destination).fileName(), QString::fromStdString(error.message())));
    }
}

} // namespace velotrine
