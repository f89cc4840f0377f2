#pragma once

#include "Core/Media/FreezeFrameCapture.h"
#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"

#include <QDir>
#include <QImage>

namespace velotrine::test {

// Writes a 4 × 2 PNG where the real capture would, and records what it was asked.
class FakeFreezeCapture final : public FreezeFrameCapture {
public:
    bool fail = false;
    QList<Options> options;
    QList<double> sourceTimes;
    QStringList sources;

    MediaReference captureSnapshot(
        const QString& sourcePath, double sourceSeconds, const QString& packageURL, const Options& given) override
    {
        options.append(given);
        sourceTimes.append(sourceSeconds);
        sources.append(sourcePath);
        if (fail)
            throw VelotrineError::missingMedia(QStringLiteral("no frame"));
        MediaReference media;
        media.id = makeUuid();
        media.relativePath = given.relativePath.isEmpty()
            ? QStringLiteral("Media/Freeze/") + uuidString(media.id) + QStringLiteral(".png")
            : given.relativePath;
        QDir(packageURL).mkpath(QStringLiteral("Media/Freeze"));
        QImage picture(4, 2, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        picture.save(QDir(packageURL).filePath(media.relativePath));
        media.width = 4;
        media.height = 2;
        return media;
    }
};

} // namespace velotrine::test
