#pragma once

#include "Core/Models/MediaReference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace velotrine::test {

// A project package in a temporary folder, with small files written by relative path.
class TestPackage {
public:
    TestPackage() { EXPECT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.path(); }
    QString absolute(const QString& relativePath) const { return m_dir.filePath(relativePath); }

    void write(const QString& relativePath, const QByteArray& content = "data")
    {
        const QString file = absolute(relativePath);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // Something stands there (a link counts as itself).
    bool has(const QString& relativePath) const
    {
        const QFileInfo info(absolute(relativePath));
        return info.exists() || info.isSymLink();
    }
    QByteArray read(const QString& relativePath) const
    {
        QFile in(absolute(relativePath));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // The names in a folder, sorted (hidden ones included).
    QStringList names(const QString& relativeFolder) const
    {
        return QDir(absolute(relativeFolder))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }

private:
    QTemporaryDir m_dir;
};

inline MediaReference mediaEntry(const QUuid& id, const QString& relativePath)
{
    MediaReference media;
    media.id = id;
    media.relativePath = relativePath;
    return media;
}

} // namespace velotrine::test
