#include "Core/Media/ProjectTimelineCacheStore.h"

#include "Core/Utilities/SystemError.h"
#include "Support/HangWatchdog.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velotrine;
using Store = ProjectTimelineCacheStore;

namespace {

// A sparse file of `size` bytes whose access and modification dates are `seconds`.
void makeFile(const QString& path, qint64 size, qint64 seconds)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
    file.close();
    const timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Sets or clears the immutable flag, which makes even root's removal fail.
bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

class ImmutableGuard {
public:
    explicit ImmutableGuard(QString path)
        : m_path(std::move(path))
        , m_active(setImmutable(m_path, true))
    {
    }
    ~ImmutableGuard()
    {
        if (m_active)
            setImmutable(m_path, false);
    }
    bool active() const { return m_active; }

private:
    QString m_path;
    bool m_active;
};

QStringList filesBelow(const QString& folder)
{
    QStringList names;
    QDir dir(folder);
    for (const QFileInfo& info :
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        if (info.isDir() && !info.isSymLink())
            for (const QString& inner : filesBelow(info.filePath()))
                names << info.fileName() + u'/' + inner;
        else
            names << info.fileName();
    }
    return names;
}

} // namespace

TEST(ProjectTimelineCacheStore, NamesFilesAfterTheDigestOfTheVersionedKey)
{
    EXPECT_EQ(Store::artifactRelativePath(Store::kFilmstripsFolder, QString(), QStringLiteral("jpg")),
        QStringLiteral("Cache/Timeline/Filmstrips/"
                       "f7c3668944a7d72cbe71e9398d7d570b6d573456b6524b9e0e0633aa794f4061.jpg"));
    const QString film = Store::artifactPath(
        QStringLiteral("/p"), Store::kFilmstripsFolder, QStringLiteral("k|1.25"), QStringLiteral("jpg"));
    const QString wave = Store::artifactPath(
        QStringLiteral("/p"), Store::kWaveformsFolder, QStringLiteral("k|1.25"), QStringLiteral("plist"));
    EXPECT_EQ(QFileInfo(film).completeBaseName(), QFileInfo(wave).completeBaseName());
    EXPECT_EQ(QFileInfo(wave).path(), QStringLiteral("/p/Cache/Timeline/Waveforms"));
    EXPECT_NE(film,
        Store::artifactPath(
            QStringLiteral("/p"), Store::kFilmstripsFolder, QStringLiteral("k|1.5"), QStringLiteral("jpg")));
}

TEST(ProjectTimelineCacheStore, SavesAndLoadsBothKindsOfEntry)
{
    QTemporaryDir package;
    Store::WaveformArtifact artifact;
    for (int i = 0; i < 1536; ++i)
        artifact.samples.push_back(float(i % 97) / 96.0f + 1e-7f * float(i));
    artifact.duration = 61.123456789012345;
    Store::saveWaveform(artifact, package.path(), QStringLiteral("media:v7:/a.wav:1.0"));
    EXPECT_EQ(Store::loadWaveform(package.path(), QStringLiteral("media:v7:/a.wav:1.0")), artifact);
    EXPECT_FALSE(Store::loadWaveform(package.path(), QStringLiteral("media:v7:/a.wav:2.0")));

    Store::saveFilmstrip("jpeg bytes", package.path(), QStringLiteral("k"));
    EXPECT_EQ(Store::loadFilmstrip(package.path(), QStringLiteral("k")), QByteArray("jpeg bytes"));
    Store::saveFilmstrip("other", package.path(), QStringLiteral("k"));
    EXPECT_EQ(Store::loadFilmstrip(package.path(), QStringLiteral("k")), QByteArray("other"));
    EXPECT_EQ(filesBelow(package.path() + QStringLiteral("/Cache/Timeline")).size(), 2);
}

TEST(ProjectTimelineCacheStore, WaveformFilesNeedBothKeysAndMayCarryMore)
{
    const QByteArray noDuration = R"(<plist><dict><key>samples</key><array><real>1</real></array></dict></plist>)";
    const QByteArray extra = R"(<plist><dict><key>samples</key><array><real>0.5</real></array>
        <key>version</key><integer>3</integer><key>duration</key><real>4</real></dict></plist>)";
    const QByteArray listDuration = R"(<plist><dict><key>samples</key><array/>
        <key>duration</key><array/></dict></plist>)";
    EXPECT_FALSE(Store::decodeWaveform(noDuration));
    EXPECT_FALSE(Store::decodeWaveform(listDuration));
    EXPECT_EQ(Store::decodeWaveform(extra), (Store::WaveformArtifact { { 0.5f }, 4.0 }));
}

TEST(ProjectTimelineCacheStore, LoadsNeverMakeFoldersAndTreatForeignFilesAsMisses)
{
    QTemporaryDir package;
    EXPECT_FALSE(Store::loadFilmstrip(package.path(), QStringLiteral("k")));
    EXPECT_FALSE(Store::loadWaveform(package.path(), QStringLiteral("k")));
    EXPECT_FALSE(QFileInfo::exists(package.path() + QStringLiteral("/Cache")));

    const auto wavePath = [&](const char* key) {
        return Store::artifactPath(
            package.path(), Store::kWaveformsFolder, QString::fromLatin1(key), QStringLiteral("plist"));
    };
    test::writeFileBytes(wavePath("damaged"), "bplist00 not really");
    makeFile(wavePath("huge"), 50'000'000, 1'700'000'000);
    ASSERT_EQ(::mkfifo(QFile::encodeName(wavePath("fifo")).constData(), 0600), 0);
    const QString filmFifo
        = Store::artifactPath(package.path(), Store::kFilmstripsFolder, QStringLiteral("fifo"), QStringLiteral("jpg"));
    QDir().mkpath(QFileInfo(filmFifo).path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(filmFifo).constData(), 0600), 0);

    const test::HangWatchdog watchdog("reading damaged, huge and FIFO artifacts");
    for (const char* key : { "damaged", "huge", "fifo" }) {
        EXPECT_FALSE(Store::loadWaveform(package.path(), QString::fromLatin1(key))) << key;
        const Store::WaveformArtifact replacement { { 0.25f, 1.0f }, 3.0 };
        Store::saveWaveform(replacement, package.path(), QString::fromLatin1(key));
        EXPECT_EQ(Store::loadWaveform(package.path(), QString::fromLatin1(key)), replacement) << key;
    }
    EXPECT_FALSE(Store::loadFilmstrip(package.path(), QStringLiteral("fifo")));
}

TEST(ProjectTimelineCacheStore, PruneRemovesTheLeastRecentlyUsedFilesUntilWithinTheLimit)
{
    QTemporaryDir package;
    const QString root = package.path() + QStringLiteral("/Cache/Timeline");
    const qint64 quarter = Store::kPruneLimitBytes / 4;
    // Oldest first: c, a, d, b; the hidden file is neither counted nor removed.
    makeFile(root + QStringLiteral("/Filmstrips/a"), quarter, 2000);
    makeFile(root + QStringLiteral("/Waveforms/b"), quarter, 4000);
    makeFile(root + QStringLiteral("/Filmstrips/c"), quarter, 1000);
    makeFile(root + QStringLiteral("/Waveforms/d"), quarter, 3000);
    makeFile(root + QStringLiteral("/Waveforms/.hidden"), quarter, 10);
    makeFile(root + QStringLiteral("/.hiddenFolder/e"), quarter, 10);
    EXPECT_EQ(Store::directorySize(root), Store::kPruneLimitBytes);

    Store::prune(package.path(), Store::kPruneLimitBytes);
    EXPECT_EQ(filesBelow(root).size(), 6);

    makeFile(root + QStringLiteral("/Waveforms/new"), 1, 5000);
    Store::prune(package.path(), Store::kPruneLimitBytes);
    EXPECT_EQ(filesBelow(root),
        (QStringList { QStringLiteral(".hiddenFolder/e"), QStringLiteral("Filmstrips/a"),
            QStringLiteral("Waveforms/.hidden"), QStringLiteral("Waveforms/b"), QStringLiteral("Waveforms/d"),
            QStringLiteral("Waveforms/new") }));

    // Three quarters and a byte over a limit of one quarter: a, d and b go, folders stay.
    Store::prune(package.path(), quarter);
    EXPECT_EQ(filesBelow(root),
        (QStringList {
            QStringLiteral(".hiddenFolder/e"), QStringLiteral("Waveforms/.hidden"), QStringLiteral("Waveforms/new") }));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Filmstrips")).isDir());
    EXPECT_EQ(Store::directorySize(QStringLiteral("/nonexistent/folder")), 0);
}

TEST(ProjectTimelineCacheStore, ALoadedEntryBecomesTheNewest)
{
    QTemporaryDir package;
    Store::saveFilmstrip(QByteArray(1000, 'x'), package.path(), QStringLiteral("used"));
    Store::saveFilmstrip(QByteArray(1000, 'y'), package.path(), QStringLiteral("unused"));
    const QString used
        = Store::artifactPath(package.path(), Store::kFilmstripsFolder, QStringLiteral("used"), QStringLiteral("jpg"));
    const QString unused = Store::artifactPath(
        package.path(), Store::kFilmstripsFolder, QStringLiteral("unused"), QStringLiteral("jpg"));
    makeFile(used, 1000, 1000);
    makeFile(unused, 1000, 2000);
    ASSERT_TRUE(Store::loadFilmstrip(package.path(), QStringLiteral("used")));
    Store::prune(package.path(), 1500);
    EXPECT_TRUE(QFileInfo::exists(used));
    EXPECT_FALSE(QFileInfo::exists(unused));
}

TEST(ProjectTimelineCacheStore, AFileThatCannotBeRemovedStaysCountedAndPruneGoesOn)
{
    QTemporaryDir package;
    const QString root = package.path() + QStringLiteral("/Cache/Timeline");
    makeFile(root + QStringLiteral("/Filmstrips/stuck"), 100, 1000);
    makeFile(root + QStringLiteral("/Filmstrips/second"), 100, 2000);
    makeFile(root + QStringLiteral("/Filmstrips/third"), 100, 3000);
    ImmutableGuard guard(root + QStringLiteral("/Filmstrips/stuck"));
    if (!guard.active())
        VELOTRINE_SKIP_WITHOUT("the file system has no immutable flag");
    // Without "stuck" being removed, both others must go to reach 150.
    Store::prune(package.path(), 150);
    EXPECT_EQ(filesBelow(root), QStringList { QStringLiteral("Filmstrips/stuck") });
}

TEST(ProjectTimelineCacheStore, ClearRemovesOnlyTheRebuildableFolders)
{
    QTemporaryDir package;
    Store::clearReproducibleCache(package.path());
    EXPECT_TRUE(filesBelow(package.path()).isEmpty());

    makeFile(package.path() + QStringLiteral("/Cache/Timeline/Filmstrips/a"), 10, 1000);
    makeFile(package.path() + QStringLiteral("/Cache/Timeline/.hidden"), 10, 1000);
    makeFile(package.path() + QStringLiteral("/Cache/Other/keep"), 10, 1000);
    makeFile(package.path() + QStringLiteral("/Proxies/p.mov"), 10, 1000);
    makeFile(package.path() + QStringLiteral("/project.json"), 10, 1000);
    {
        ImmutableGuard guard(package.path() + QStringLiteral("/Cache/Timeline/Filmstrips/a"));
        if (guard.active()) {
            try {
                Store::clearReproducibleCache(package.path());
                ADD_FAILURE() << "no failure reported";
            } catch (const SystemError& error) {
                EXPECT_EQ(error.domain(), QString::fromLatin1(SystemError::posixDomain));
                EXPECT_EQ(error.code(), EPERM);
            }
            EXPECT_TRUE(QFileInfo::exists(package.path() + QStringLiteral("/Proxies/p.mov")));
        }
    }
    Store::clearReproducibleCache(package.path());
    EXPECT_EQ(filesBelow(package.path()),
        (QStringList { QStringLiteral("Cache/Other/keep"), QStringLiteral("project.json") }));
}

TEST(ProjectTimelineCacheStore, ClearAllFindsPackagesAtAnyDepthButNeverLooksInsideOne)
{
    QTemporaryDir projects;
    const QString root = projects.path();
    const QStringList cleared
        = { QStringLiteral("x/y/z/A.ZEPHYRCUT"), QStringLiteral("x/y/z/b.velotrine"), QStringLiteral("top.velotrine") };
    const QStringList kept = { QStringLiteral("top.velotrine/inner.velotrine"), QStringLiteral(".hidden/c.velotrine"),
        QStringLiteral("x/not-a-package") };
    for (const QString& name : cleared + kept) {
        makeFile(root + u'/' + name + QStringLiteral("/Cache/Timeline/Waveforms/w"), 10, 1000);
        makeFile(root + u'/' + name + QStringLiteral("/Proxies/p"), 10, 1000);
    }
    Store::clearAllReproducibleCaches(root);
    for (const QString& name : cleared) {
        EXPECT_FALSE(QFileInfo::exists(root + u'/' + name + QStringLiteral("/Cache/Timeline"))) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(root + u'/' + name + QStringLiteral("/Proxies"))) << name.toStdString();
    }
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(root + u'/' + name + QStringLiteral("/Cache/Timeline/Waveforms/w")))
            << name.toStdString();
}

// Received packages may carry links to the user's other files: nothing is deleted, counted
// or written through them.
TEST(ProjectTimelineCacheStore, NeverDeletesOrWritesThroughLinks)
{
    struct Case {
        const char* name;
        const char* link; // package-relative, pointing at the outside folder
    };
    const Case cases[] = {
        { "timeline folder", "Cache/Timeline" },
        { "cache folder", "Cache" },
        { "filmstrips folder", "Cache/Timeline/Filmstrips" },
        { "folder inside", "Cache/Timeline/Elsewhere" },
        { "proxies folder", "Proxies" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        QTemporaryDir projects;
        const QString outside = home.path() + QStringLiteral("/Documents");
        makeFile(outside + QStringLiteral("/precious"), 1000, 1000);
        makeFile(outside + QStringLiteral("/Timeline/Filmstrips/precious"), 1000, 1000);
        const QString package = projects.path() + QStringLiteral("/p.velotrine");
        const QString link = package + u'/' + QString::fromLatin1(c.link);
        QDir().mkpath(QFileInfo(link).path());
        ASSERT_TRUE(QFile::link(outside, link));
        makeFile(package + QStringLiteral("/Cache/Timeline/Waveforms/mine"), 10, 1000);
        const QString fileLink = package + QStringLiteral("/Cache/Timeline/Waveforms/file-link");
        if (QFileInfo(fileLink).dir().exists() && !QFileInfo(fileLink).dir().canonicalPath().startsWith(home.path()))
            QFile::link(outside + QStringLiteral("/precious"), fileLink);
        const QStringList before = filesBelow(outside);

        Store::saveFilmstrip("x", package, QStringLiteral("k"));
        Store::prune(package, 0);
        EXPECT_EQ(filesBelow(outside), before);
        Store::clearAllReproducibleCaches(projects.path());
        EXPECT_EQ(filesBelow(outside), before);
        EXPECT_NO_THROW(Store::clearReproducibleCache(package));
        EXPECT_EQ(filesBelow(outside), before);
        EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/precious")));
    }
}

TEST(ProjectTimelineCacheStore, DirectorySizeCountsRegularFilesOnly)
{
    QTemporaryDir folder;
    QTemporaryDir other;
    makeFile(folder.path() + QStringLiteral("/a"), 300, 1000);
    makeFile(folder.path() + QStringLiteral("/sub/b"), 20, 1000);
    makeFile(folder.path() + QStringLiteral("/.c"), 5000, 1000);
    makeFile(other.path() + QStringLiteral("/big"), 100000, 1000);
    ASSERT_TRUE(QFile::link(other.path(), folder.path() + QStringLiteral("/linked-folder")));
    ASSERT_TRUE(QFile::link(other.path() + QStringLiteral("/big"), folder.path() + QStringLiteral("/linked-file")));
    EXPECT_EQ(Store::directorySize(folder.path()), 320);
    EXPECT_EQ(Store::directorySize(folder.path() + QStringLiteral("/linked-folder")), 0);
}
