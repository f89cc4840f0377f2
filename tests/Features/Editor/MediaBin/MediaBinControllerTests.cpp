#include "Features/Editor/MediaBin/MediaBinFixture.h"

#include "Core/Utilities/Uuid.h"

#include "Features/Editor/MediaBin/MediaBinFolders.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace velotrine {
namespace {

using test::MediaBinFixture;

QStringList binFixturePaths()
{
    return { QStringLiteral("Media/screen.mov"), QStringLiteral("Media/Freeze/x.png"),
        QStringLiteral("Audio/Generated/voiceover-1.m4a"), QStringLiteral("Media/Imported/Clips/a.mov"),
        QStringLiteral("Media/Imported/Clips/b.mov"), QStringLiteral("Media/Imported/c.mov"),
        QStringLiteral("Media/Imported/Raw/a.mov"), QString::fromLatin1(MediaBinFixture::kCrafted) };
}

// Every entry below `root`, as relative paths: what a fault would have made appear.
QStringList entriesBelow(const QString& root)
{
    QStringList found;
    QDirIterator walk(
        root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext())
        found.append(QDir(root).relativeFilePath(walk.next()));
    found.sort();
    return found;
}

TEST(MediaBinController, createFolder_makesItUnderImportedAndNeverOutsideThePackage)
{
    MediaBinFixture fixture(binFixturePaths());
    const QString around = QFileInfo(fixture.package()).absolutePath();
    const QStringList before = entriesBelow(around);

    fixture.bin().createFolder(QStringLiteral("a/b"));
    EXPECT_TRUE(QFileInfo(fixture.package() + QStringLiteral("/Media/Imported/a-b")).isDir());
    EXPECT_TRUE(fixture.state().mediaBinExtraFolders.contains(QStringLiteral("Imported/a-b")));
    EXPECT_EQ(fixture.state().mediaBinFolderPath, std::nullopt);
    fixture.bin().openFolder(QStringLiteral("Imported"));
    EXPECT_EQ(fixture.bin().browse().folders, (QStringList { "a-b", "Clips", "Raw" }));
    fixture.bin().openFolder(std::nullopt);

    // Names that clean to nothing, "." or ".." do nothing, at the root and in a folder.
    const QStringList after = entriesBelow(around);
    for (const char* name : { "..", ".", "   ", "/" }) {
        fixture.bin().createFolder(QString::fromLatin1(name));
        fixture.bin().openFolder(QStringLiteral("Imported"));
        fixture.bin().createFolder(QString::fromLatin1(name));
        fixture.bin().openFolder(std::nullopt);
    }
    EXPECT_EQ(entriesBelow(around).size(), after.size() + 1); // only "Imported/-" from "/"
    EXPECT_TRUE(QFileInfo(fixture.package() + QStringLiteral("/Media/Imported/-")).isDir());

    // The crafted entry's item opens no folder: it lists at the root.
    const MediaReference crafted = *fixture.media(QString::fromLatin1(MediaBinFixture::kCrafted));
    EXPECT_TRUE(fixture.listedNames().contains(QStringLiteral("a.mov")));
    fixture.bin().openFolderOf(crafted);
    EXPECT_EQ(fixture.state().mediaBinFolderPath, std::nullopt);
    fixture.bin().createFolder(QStringLiteral("evil"));
    EXPECT_FALSE(QFileInfo::exists(around + QStringLiteral("/home")));
    for (const QString& entry : entriesBelow(around))
        EXPECT_TRUE(entry.startsWith(QStringLiteral("Bin.zephyrcut")) || before.contains(entry)) << entry.toStdString();

    // Nothing is made inside Recording or Generated.
    fixture.bin().openFolder(QStringLiteral("Recording"));
    fixture.bin().createFolder(QStringLiteral("x"));
    EXPECT_FALSE(QFileInfo::exists(fixture.package() + QStringLiteral("/Media/Imported/x")));
}

TEST(MediaBinController, createFolder_refusesALinkedImportedFolder)
{
    MediaBinFixture fixture({ QStringLiteral("Media/screen.mov") });
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::link(outside.path(), fixture.package() + QStringLiteral("/Media/Imported")));
    fixture.bin().createFolder(QStringLiteral("clips"));
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("clips"))));
    EXPECT_FALSE(fixture.state().mediaBinExtraFolders.contains(QStringLiteral("Imported/clips")));
}

TEST(MediaBinController, reveal_showsOnlyPathsInsideThePackage)
{
    MediaBinFixture fixture(binFixturePaths());
    const QString package = QFileInfo(fixture.package()).canonicalFilePath();
    const MediaReference freeze = *fixture.media(QStringLiteral("Media/Freeze/x.png"));
    const MediaReference crafted = *fixture.media(QString::fromLatin1(MediaBinFixture::kCrafted));
    const MediaReference clip = *fixture.media(QStringLiteral("Media/Imported/Clips/a.mov"));

    fixture.bin().revealFolderOf(freeze);
    fixture.bin().revealFolderOf(crafted);
    fixture.bin().revealFile(crafted);
    fixture.bin().revealFile(clip);
    fixture.bin().revealFolder(QStringLiteral("Imported/Nowhere")); // only in the bin
    fixture.bin().revealFolder(QStringLiteral("Recording"));
    EXPECT_EQ(fixture.desktop->revealedItems,
        (QStringList { package + QStringLiteral("/Media/Freeze"),
            package + QStringLiteral("/Media/Imported/Clips/a.mov"), package + QStringLiteral("/Media") }));
    EXPECT_TRUE(fixture.desktop->revealed.isEmpty());

    // A file missing inside the package is still shown (the file manager opens its folder).
    QFile::remove(fixture.package() + QStringLiteral("/Media/Imported/c.mov"));
    fixture.bin().revealFile(*fixture.media(QStringLiteral("Media/Imported/c.mov")));
    EXPECT_EQ(fixture.desktop->revealedItems.last(), package + QStringLiteral("/Media/Imported/c.mov"));
}

TEST(MediaBinController, folderChangesClearTheSelectionAndMoveTheFocus)
{
    MediaBinFixture fixture(binFixturePaths());
    MediaBinController& bin = fixture.bin();
    bin.openFolder(QStringLiteral("Imported/Clips"));
    EXPECT_EQ(fixture.listedNames(), (QStringList { "a.mov", "b.mov" }));
    const QUuid a = fixture.media(QStringLiteral("Media/Imported/Clips/a.mov"))->id;
    const QUuid b = fixture.media(QStringLiteral("Media/Imported/Clips/b.mov"))->id;
    EXPECT_EQ(fixture.state().mediaPreviewFocusID, a);

    bin.clickItem(a, Qt::NoModifier);
    bin.clickItem(b, Qt::ShiftModifier);
    EXPECT_EQ(fixture.state().selectedMediaIDs, (QSet<QUuid> { a, b }));
    fixture.controller->mutate([](EditorState& s) { s.mediaPreviewScrubTime = 1.5; });

    // A search that hides a keeps b selected and focused with its time.
    bin.setSearch(QStringLiteral("b.mov"));
    EXPECT_EQ(fixture.state().selectedMediaIDs, QSet<QUuid> { b });
    EXPECT_EQ(fixture.state().mediaPreviewFocusID, b);
    EXPECT_EQ(fixture.state().mediaPreviewScrubTime, 1.5);
    bin.setSearch(QString());

    // The breadcrumb's first segment, then Shift right after: a plain click.
    bin.openFolder(QStringLiteral("Imported"));
    EXPECT_TRUE(fixture.state().selectedMediaIDs.isEmpty());
    EXPECT_EQ(fixture.state().mediaSelectionAnchorID, std::nullopt);
    const QUuid c = fixture.media(QStringLiteral("Media/Imported/c.mov"))->id;
    EXPECT_EQ(fixture.state().mediaPreviewFocusID, c);
    EXPECT_EQ(fixture.state().mediaPreviewScrubTime, 0);
    bin.clickItem(c, Qt::ShiftModifier);
    EXPECT_EQ(fixture.state().selectedMediaIDs, QSet<QUuid> { c });

    // An empty folder: no focus.
    bin.createFolder(QStringLiteral("Empty"));
    bin.openFolder(QStringLiteral("Imported/Empty"));
    EXPECT_EQ(fixture.state().mediaPreviewFocusID, std::nullopt);
    bin.navigateUp();
    EXPECT_EQ(fixture.state().mediaBinFolderPath, QStringLiteral("Imported"));
    bin.navigateUp();
    EXPECT_EQ(fixture.state().mediaBinFolderPath, std::nullopt);
}

TEST(MediaBinController, moveOntoATakenNameNumbersItAndUndoPutsItBack)
{
    MediaBinFixture fixture(binFixturePaths());
    const MediaReference raw = *fixture.media(QStringLiteral("Media/Imported/Raw/a.mov"));
    fixture.bin().openFolder(QStringLiteral("Imported/Raw"));
    fixture.bin().moveMedia(raw, QStringLiteral("Imported/Clips"));
    EXPECT_TRUE(fixture.media(QStringLiteral("Media/Imported/Clips/a-2.mov")).has_value());
    EXPECT_TRUE(QFileInfo::exists(fixture.package() + QStringLiteral("/Media/Imported/Clips/a-2.mov")));
    // The emptied folder stays listed while it is open, and the destination is known.
    EXPECT_TRUE(fixture.state().mediaBinExtraFolders.contains(QStringLiteral("Imported/Raw")));
    EXPECT_TRUE(fixture.listedNames().isEmpty());
    fixture.bin().openFolder(QStringLiteral("Imported/Clips"));
    EXPECT_EQ(fixture.listedNames(), (QStringList { "a-2.mov", "a.mov", "b.mov" }));

    fixture.app().undo();
    EXPECT_TRUE(fixture.media(QStringLiteral("Media/Imported/Raw/a.mov")).has_value());
    EXPECT_TRUE(QFileInfo::exists(fixture.package() + QStringLiteral("/Media/Imported/Raw/a.mov")));
    EXPECT_FALSE(QFileInfo::exists(fixture.package() + QStringLiteral("/Media/Imported/Clips/a-2.mov")));
    EXPECT_EQ(fixture.listedNames(), (QStringList { "a.mov", "b.mov" }));
}

// Renames media paths in the document only, as an edit of project.json would.
class RenameMediaPathsForBinTest final : public EditorCommand {
public:
    RenameMediaPathsForBinTest(QString prefix, QString renamed)
        : m_prefix(std::move(prefix))
        , m_renamed(std::move(renamed))
    {
    }
    QString name() const override { return QStringLiteral("Rename"); }
    EditorCommandKind kind() const override { return EditorCommandKind::setLaneHidden; }
    void validate(const VelotrineProject&) const override { }
    void execute(VelotrineProject& project) override
    {
        m_before = project.media;
        for (MediaReference& item : project.media) {
            if (item.relativePath.startsWith(m_prefix))
                item.relativePath = m_renamed;
        }
    }
    void undo(VelotrineProject& project) override { project.media = m_before; }

private:
    QString m_prefix;
    QString m_renamed;
    QList<MediaReference> m_before;
};

// The media's folders are kept between refreshes: a changed media list, even of the same
// length and naming folders that are not on disk, must still show in the next refresh.
TEST(MediaBinController, refreshFollowsAChangedMediaListOfTheSameLength)
{
    MediaBinFixture fixture(binFixturePaths());
    fixture.bin().refreshExtraFolders();
    EXPECT_TRUE(fixture.state().mediaBinExtraFolders.contains(QStringLiteral("Imported/Raw")));
    const std::tuple<const char*, const char*, const char*> renames[] = {
        { "Media/Imported/Raw/", "Media/Imported/Elsewhere/Deep/a.mov", "Imported/Elsewhere/Deep" },
        { "Media/Imported/Elsewhere/", "Media/Imported/Other/a.mov", "Imported/Other" },
    };
    for (const auto& [prefix, path, folder] : renames) {
        ASSERT_TRUE(fixture.app().perform(
            std::make_shared<RenameMediaPathsForBinTest>(QString::fromLatin1(prefix), QString::fromLatin1(path))));
        fixture.bin().refreshExtraFolders();
        EXPECT_TRUE(fixture.state().mediaBinExtraFolders.contains(QString::fromLatin1(folder))) << folder;
    }
    // Raw is still on disk; the folder only the earlier list named is gone.
    EXPECT_TRUE(fixture.state().mediaBinExtraFolders.contains(QStringLiteral("Imported/Raw")));
    EXPECT_FALSE(fixture.state().mediaBinExtraFolders.contains(QStringLiteral("Imported/Elsewhere/Deep")));
}

TEST(MediaBinController, addAtPlayheadTakesTheActionSet)
{
    MediaBinFixture fixture(binFixturePaths());
    fixture.bin().openFolder(QStringLiteral("Imported/Clips"));
    const QUuid a = fixture.media(QStringLiteral("Media/Imported/Clips/a.mov"))->id;
    const QUuid b = fixture.media(QStringLiteral("Media/Imported/Clips/b.mov"))->id;
    fixture.controller->setPlayhead(4);
    fixture.bin().clickItem(b, Qt::NoModifier);
    fixture.bin().clickItem(a, Qt::ControlModifier);
    fixture.bin().addAtPlayhead(b);
    // Both, in listed order, the first at the playhead.
    ASSERT_TRUE(test::waitUntil([&] { return fixture.placedMedia().size() == 2; }));
    EXPECT_EQ(fixture.placedMedia(), (QList<QUuid> { a, b }));
    EXPECT_NEAR(fixture.app().currentProject()->timeline.clips.first().start.seconds, 4, 1e-6);
}

TEST(MediaBinController, packageChangeReturnsToTheRootAndDropsPreviews)
{
    MediaBinFixture fixture(binFixturePaths());
    fixture.bin().openFolder(QStringLiteral("Imported/Clips"));
    const int generation = fixture.bin().cache().generation();
    VelotrineProject other = test::titledProject(QStringLiteral("Other"));
    fixture.harness.openWith(QStringLiteral("Other.zephyrcut"), other);
    EXPECT_EQ(fixture.state().mediaBinFolderPath, std::nullopt);
    EXPECT_GT(fixture.bin().cache().generation(), generation);
    EXPECT_TRUE(fixture.state().mediaBinExtraFolders.isEmpty());
}

TEST(MediaBinFolders, collectImported_skipsHiddenEntriesAndLinks)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    QDir(root.path()).mkpath(QStringLiteral("Clips/2024"));
    QDir(root.path()).mkpath(QStringLiteral(".hidden/inner"));
    QDir(root.path()).mkpath(QStringLiteral("Clips/.cache"));
    QDir(outside.path()).mkpath(QStringLiteral("secret"));
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath(QStringLiteral("Linked"))));
    QStringList found = MediaBinFolders::collectImported(root.path());
    found.sort();
    EXPECT_EQ(found, (QStringList { "Clips", "Clips/2024" }));
    EXPECT_TRUE(MediaBinFolders::collectImported(root.filePath(QStringLiteral("missing"))).isEmpty());
}

} // namespace
} // namespace velotrine
