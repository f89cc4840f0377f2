#pragma once

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFuture>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace velotrine::test {

// Waits for a future while the main loop keeps turning (some calls hop to it) and returns
// its result; a failure is rethrown.
template <typename T> T awaitResult(QFuture<T> future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

// The VelotrineError a future fails with, or nothing (also when it fails otherwise).
template <typename T> std::optional<VelotrineError> awaitVelotrineError(QFuture<T> future)
{
    try {
        awaitResult(std::move(future));
    } catch (const VelotrineError& error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

inline QString errorText(const std::optional<VelotrineError>& error)
{
    return error ? error->errorDescription() : QStringLiteral("<no VelotrineError>");
}

// A project as a saved one reads back: dates in whole seconds.
inline VelotrineProject withWholeSecondDates(VelotrineProject project)
{
    const auto whole
        = [](const QDateTime& date) { return QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC); };
    project.metadata.createdAt = whole(project.metadata.createdAt);
    project.metadata.modifiedAt = whole(project.metadata.modifiedAt);
    return project;
}

// A small project with a clip and a media entry, so round trips compare real content.
inline VelotrineProject sampleProject(const QString& title = QStringLiteral("Demo"))
{
    VelotrineProject project = VelotrineProject::newBlank(title, 1280, 720, 10);
    MediaReference media;
    media.id = makeUuid();
    media.relativePath = QStringLiteral("Media/screen.mov");
    media.duration = MediaTime(12.5);
    media.width = 1280;
    media.height = 720;
    project.media.append(media);
    TimelineClip clip;
    clip.id = makeUuid();
    clip.mediaID = media.id;
    clip.duration = MediaTime(12.5);
    clip.sourceOut = MediaTime(12.5);
    project.timeline.clips.append(clip);
    return project;
}

inline void writeBytes(const QString& path, const QByteArray& bytes) { writeFileBytes(path, bytes); }

inline QByteArray readBytes(const QString& path) { return readFileBytes(path); }

// A file of `size` bytes (sparse: only its size matters).
inline void writeSizedFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_TRUE(file.resize(size));
}

// The names in a folder, hidden ones included, sorted.
inline QStringList entryNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace velotrine::test
