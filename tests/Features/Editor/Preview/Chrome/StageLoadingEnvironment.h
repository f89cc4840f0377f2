#pragma once

#include "Features/Editor/Preview/PreviewLoader.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace velotrine::test {

// A stage's loader over fakes that loads at once: the package's Media/screen.mov (made empty
// here) probes as a 10 s movie, and the load's work runs on the spot.
inline PreviewLoader::Environment stageLoadingEnvironment(const QString& package)
{
    QDir(package).mkpath(QStringLiteral("Media"));
    QFile file(QDir(package).filePath(QStringLiteral("Media/screen.mov")));
    if (file.open(QIODevice::WriteOnly))
        file.close();
    auto probe = std::make_shared<FakeMediaProbe>();
    probe->addMovie(QFileInfo(file.fileName()).canonicalFilePath(), 10);
    return { [] { return std::make_unique<FakePreviewMediaPlayer>(); }, probe,
        [](std::function<std::function<void()>()> work) { work()(); } };
}

} // namespace velotrine::test
