#include "Services/DropAssetLibrary.h"

#include "Services/FakeDesktopActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using DropKind = DropAssetLibrary::Kind;

class DropAssetLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("share")).toUtf8());
        m_desktop = &test::FakeDesktopActions::install();
    }
    void TearDown() override { DesktopActions::install(nullptr); }

    QString root() const { return m_home.filePath(QStringLiteral("share/Velotrine/Library")); }
    static void touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QStringList names(const QList<DropAssetLibrary::Item>& items)
    {
        QStringList result;
        for (const auto& item : items)
            result.append(QFileInfo(item.path).fileName());
        return result;
    }

    QTemporaryDir m_home;
    test::FakeDesktopActions::State* m_desktop = nullptr;
};

TEST_F(DropAssetLibraryTest, startUp_makesTheThreeFoldersWithTheirHints_andKeepsEditedHints)
{
    DropAssetLibrary library;
    EXPECT_EQ(library.displayPath(), root());
    EXPECT_EQ(contents(root() + QStringLiteral("/Backgrounds/Drop files here.txt")),
        QByteArray("Drop background images or videos here.\n"
                   "They appear under Canvas \xE2\x86\x92 Background \xE2\x86\x92 Library in Zephyrcut."));
    EXPECT_EQ(contents(root() + QStringLiteral("/Cursors/Drop files here.txt")),
        QByteArray("Drop PNG / JPEG cursor images here.\n"
                   "They appear under Cursor \xE2\x86\x92 Custom \xE2\x86\x92 Library in Zephyrcut."));
    EXPECT_EQ(contents(root() + QStringLiteral("/Sounds/Drop files here.txt")),
        QByteArray("Drop click / UI sound files here (WAV, AIFF, CAF, MP3, M4A).\nReserved for future sound picks."));

    const QString soundsHint = root() + QStringLiteral("/Sounds/Drop files here.txt");
    const QString cursorsHint = root() + QStringLiteral("/Cursors/Drop files here.txt");
    ASSERT_TRUE(QFile::remove(soundsHint));
    {
        QFile edited(cursorsHint);
        ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
        edited.write("mine");
    }
    library.items(DropKind::sounds);
    EXPECT_TRUE(QFileInfo::exists(soundsHint));
    EXPECT_EQ(contents(cursorsHint), QByteArray("mine"));
}

TEST_F(DropAssetLibraryTest, listing_keepsAcceptedRegularFilesSortedByName)
{
    DropAssetLibrary library;
    const QString backgrounds = root() + QStringLiteral("/Backgrounds/");
    for (const char* name : { "b.MOV", "A.png", "readme.txt", "notes.pdf", ".DS_Store", "intro.svg", "a2.mkv" })
        touch(backgrounds + QString::fromLatin1(name));
    ASSERT_TRUE(QDir().mkpath(backgrounds + QStringLiteral("more.png")));
    ASSERT_TRUE(QFile::link(backgrounds + QStringLiteral("A.png"), backgrounds + QStringLiteral("link.png")));
    EXPECT_EQ(names(library.items(DropKind::backgrounds)),
        (QStringList {
            QStringLiteral("A.png"), QStringLiteral("a2.mkv"), QStringLiteral("b.MOV"), QStringLiteral("intro.svg") }));

    const QString cursors = root() + QStringLiteral("/Cursors/");
    for (const char* name : { "arrow.png", "loop.mp4", "vector.svg" })
        touch(cursors + QString::fromLatin1(name));
    EXPECT_EQ(names(library.items(DropKind::cursors)), QStringList { QStringLiteral("arrow.png") });
    touch(root() + QStringLiteral("/Sounds/click.AIF"));
    EXPECT_EQ(names(library.items(DropKind::sounds)), QStringList { QStringLiteral("click.AIF") });

    EXPECT_TRUE(DropAssetLibrary::Item { QStringLiteral("/x/wall.HEIC") }.isImage());
    EXPECT_FALSE(DropAssetLibrary::Item { QStringLiteral("/x/loop.mp4") }.isImage());
}

// The pickers list the folder by name as the folder's language orders it, ignoring case;
// digits are letters like any other, so "Clip 10" comes before "Clip 2".
TEST_F(DropAssetLibraryTest, listing_ordersNamesIgnoringCase_andDigitsAsText)
{
    const struct {
        QStringList files;
        QStringList listed;
    } cases[] = {
        { { "Clip 2.png", "Clip 10.png", "clip 1.png" }, { "clip 1.png", "Clip 10.png", "Clip 2.png" } },
        { { "b.png", "c.png", "A.png", "B2.png" }, { "A.png", "b.png", "B2.png", "c.png" } },
    };
    DropAssetLibrary library;
    const QString backgrounds = root() + QStringLiteral("/Backgrounds/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.join(u',').toStdString());
        for (const QFileInfo& entry :
            QDir(backgrounds)
                .entryInfoList(
                    { QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.gif") }, QDir::Files))
            ASSERT_TRUE(QFile::remove(entry.filePath()));
        for (const QString& name : c.files)
            touch(backgrounds + name);
        EXPECT_EQ(names(library.items(DropKind::backgrounds)), c.listed);
    }
}

TEST_F(DropAssetLibraryTest, rootThatCannotBeCreated_readsUnavailableAndListsNothing)
{
    ASSERT_TRUE(QDir().mkpath(m_home.filePath(QStringLiteral("share"))));
    touch(m_home.filePath(QStringLiteral("share/Velotrine")));
    DropAssetLibrary library;
    EXPECT_EQ(library.displayPath(), QStringLiteral("(unavailable)"));
    for (DropKind kind : { DropKind::backgrounds, DropKind::cursors, DropKind::sounds })
        EXPECT_TRUE(library.items(kind).isEmpty());
    library.revealInFinder(DropKind::cursors);
    EXPECT_TRUE(m_desktop->revealed.isEmpty());
}

TEST_F(DropAssetLibraryTest, laterFailure_keepsTheDisplayPath_andRevealOpensTheFolder)
{
    DropAssetLibrary library;
    library.revealInFinder(DropKind::cursors);
    library.revealInFinder();
    EXPECT_EQ(m_desktop->revealed, (QStringList { root() + QStringLiteral("/Cursors"), root() }));
    ASSERT_TRUE(QDir(root() + QStringLiteral("/Sounds")).removeRecursively());
    touch(root() + QStringLiteral("/Sounds"));
    EXPECT_FALSE(library.ensureDirectories().has_value());
    EXPECT_EQ(library.displayPath(), root());
}

TEST(DropAssetLibraryImport, emptyImport_failsWithTheLibraryMessage_andImporterErrorsPassThrough)
{
    QStringList handed;
    const auto none = [&](const QStringList& files, const QString&) {
        handed = files;
        return QList<int> {};
    };
    try {
        DropAssetLibrary::importBackground(QStringLiteral("/lib/wall.png"), QStringLiteral("/p.zephyrcut"), none);
        FAIL() << "expected a failure";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Export failed: Could not import library background."));
    }
    EXPECT_EQ(handed, QStringList { QStringLiteral("/lib/wall.png") });
    const auto two = [](const QStringList&, const QString&) { return QList<int> { 7, 8 }; };
    EXPECT_EQ(DropAssetLibrary::importBackground(QStringLiteral("/lib/a.png"), QStringLiteral("/p"), two), 7);
    const auto refusing = [](const QStringList&, const QString&) -> QList<int> {
        throw VelotrineError::commandValidation(QStringLiteral("No supported media files found"));
    };
    EXPECT_THROW(DropAssetLibrary::importBackground(QStringLiteral("/lib/a.pdf"), QStringLiteral("/p"), refusing),
        VelotrineError);
}

} // namespace
} // namespace velotrine
