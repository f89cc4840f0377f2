#pragma once

#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Panel/TimelinePanelInputs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <memory>

namespace velotrine::test {

// A temporary package of empty files and the panel inputs over a project in it.
struct ClipMediaTestPackage {
    QTemporaryDir dir;
    VelotrineProject project;

    QString root() const { return QFileInfo(dir.path()).canonicalFilePath(); }
    QString path(const QString& relative) const { return root() + u'/' + relative; }
    void touch(const QString& relative) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        file.open(QIODevice::WriteOnly);
    }
    bool makeFifo(const QString& relative) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        return ::mkfifo(QFile::encodeName(path(relative)).constData(), 0600) == 0;
    }
    MediaReference& addMedia(int n, const QString& relative)
    {
        MediaReference media;
        media.id = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(800 + n, 12, 10, QChar(u'0')));
        media.relativePath = relative;
        project.media.append(media);
        return project.media.last();
    }
    TimelinePanelInputs inputs(std::uint64_t revision = 1) const
    {
        TimelinePanelInputs out;
        out.project = std::make_shared<const VelotrineProject>(project);
        out.projectRevision = revision;
        out.packageURL = root();
        return out;
    }
};

} // namespace velotrine::test
