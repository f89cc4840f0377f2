#pragma once

#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine::test {

// A package received from someone else: a recording, and beside the package a file and a
// folder of the user's. `plant` puts a link at a place inside the package that a writer uses;
// `untouched` says whether every file a link may point at is still as it was.
class HostilePackage {
public:
    enum class Target { recording, outsideFile, outsideFolder };
    static constexpr Target kTargets[] = { Target::recording, Target::outsideFile, Target::outsideFolder };

    HostilePackage()
    {
        QDir(m_root.path()).mkpath(QStringLiteral("Hostile.zephyrcut/Media"));
        QDir(m_root.path()).mkpath(QStringLiteral("outside-folder"));
        writeFileBytes(recording(), kRecordingBytes);
        writeFileBytes(outsideFile(), kOutsideBytes);
        writeFileBytes(m_root.filePath(QStringLiteral("outside-folder/keep.txt")), kOutsideBytes);
    }

    QString package() const { return m_root.filePath(QStringLiteral("Hostile.zephyrcut")); }
    QString at(const QString& relative) const { return QDir(package()).filePath(relative); }
    QString recording() const { return at(QStringLiteral("Media/screen.mov")); }
    QString outsideFile() const { return m_root.filePath(QStringLiteral("outside.txt")); }
    QString outsideFolder() const { return m_root.filePath(QStringLiteral("outside-folder")); }

    QString targetPath(Target target) const
    {
        switch (target) {
        case Target::recording:
            return recording();
        case Target::outsideFile:
            return outsideFile();
        case Target::outsideFolder:
            return outsideFolder();
        }
        return {};
    }

    // A link at `relative` to `target`, its folders made.
    void plant(const QString& relative, Target target) const
    {
        QDir().mkpath(QFileInfo(at(relative)).absolutePath());
        ASSERT_TRUE(QFile::link(targetPath(target), at(relative))) << relative.toStdString();
    }

    void expectUntouched() const
    {
        EXPECT_EQ(readFileBytes(recording()), kRecordingBytes);
        EXPECT_EQ(readFileBytes(outsideFile()), kOutsideBytes);
        EXPECT_EQ(QDir(outsideFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("keep.txt") });
        EXPECT_EQ(readFileBytes(m_root.filePath(QStringLiteral("outside-folder/keep.txt"))), kOutsideBytes);
        EXPECT_TRUE(QDir(at(QStringLiteral("Media/.trash"))).isEmpty());
    }

private:
    static constexpr const char* kRecordingBytes = "the user's recording";
    static constexpr const char* kOutsideBytes = "a file of the user's";
    QTemporaryDir m_root;
};

} // namespace velotrine::test
