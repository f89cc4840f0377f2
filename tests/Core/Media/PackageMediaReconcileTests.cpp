#include "Core/Media/PackageMediaReconcile.h"

#include "Core/Media/PackageMediaJanitor.h"
#include "Core/Utilities/Uuid.h"
#include "Support/FakeMediaProbe.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace PackageMediaJanitor;

MediaReference reconcileEntry(const char* path, bool external = false)
{
    MediaReference media;
    media.id = makeUuid();
    media.relativePath = QString::fromUtf8(path);
    media.isExternal = external;
    return media;
}

TimelineClip clipOf(const MediaReference& media)
{
    TimelineClip clip;
    clip.id = makeUuid();
    clip.mediaID = media.id;
    clip.duration = MediaTime(2);
    return clip;
}

QStringList paths(const QList<MediaReference>& media)
{
    QStringList result;
    for (const MediaReference& m : media)
        result.append(m.relativePath);
    return result;
}

class ReconcileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_package.isValid()); }
    QString at(const QString& relative) const { return QDir(m_package.path()).filePath(relative); }
    void file(const char* relative, qsizetype bytes = 100)
    {
        test::writeFileBytes(at(QString::fromUtf8(relative)), QByteArray(bytes, 'x'));
    }
    ReconcileResult run(const VelotrineProject& project) { return reconcile(project, m_package.path(), m_probe); }

    QTemporaryDir m_package;
    test::FakeMediaProbe m_probe;
};

TEST_F(ReconcileTest, aMatchingCatalogueChangesNothingAndProbesNothing)
{
    file("Media/screen.mov");
    file("Media/Imported/b.mov");
    file("Media/Imported/a.mov");
    file("Media/Freeze/F.png");
    VelotrineProject project;
    const MediaReference background = reconcileEntry("Media/Freeze/F.png");
    project.media = { reconcileEntry("Media/Imported/b.mov"), reconcileEntry("Media/screen.mov"),
        reconcileEntry("Media/Imported/a.mov"), background };
    project.canvas.backgroundMediaID = background.id;
    const ReconcileResult result = run(project);
    EXPECT_FALSE(result.didChange);
    EXPECT_EQ(result.project, project) << "unsorted, untouched";
    EXPECT_TRUE(result.freezeFiles.isEmpty()) << "a freeze frame used as the background stays";
    EXPECT_EQ(m_probe.probeCount(at(QStringLiteral("Media/Imported/a.mov"))), 0);
}

TEST_F(ReconcileTest, reconcileTable)
{
    file("Media/screen.mov");
    file("Media/Freeze/unused.png");
    file("Media/Freeze/X.PNG");
    file("Media/Freeze/still.jpg");
    file("Media/Freeze/.hidden.png");
    file("Media/Imported/used-gone-soon.mov");
    file("Media/Imported/empty.mov", 0);
    file("Media/Imported/tiny.png", 10);
    file("Media/Imported/notes.txt");
    file("Media/Imported/Bin/clip 10.mov");
    file("Media/Imported/Bin/clip 2.mov");
    file("Media/Imported/photo.png");
    file("Audio/Generated/Voiceover-a.m4a");
    file("Audio/Generated/TTS-b.m4a");
    file("Audio/Imported/song.m4a");

    VelotrineProject project;
    const MediaReference unused = reconcileEntry("Media/Freeze/unused.png");
    const MediaReference used = reconcileEntry("Media/Imported/used.mov");
    project.media = { reconcileEntry("Media/screen.mov"), unused, reconcileEntry("Media/Imported/vanished.mov"), used,
        reconcileEntry("Media/Imported/external.mov", true), reconcileEntry("Media/camera.mov"),
        reconcileEntry("Media/Imported/empty.mov") };
    project.timeline.clips = { clipOf(used) };

    const ReconcileResult result = run(project);
    EXPECT_TRUE(result.didChange);
    EXPECT_EQ(paths(result.project.media),
        (QStringList { QStringLiteral("Audio/Imported/song.m4a"), QStringLiteral("Media/camera.mov"),
            QStringLiteral("Media/Imported/Bin/clip 2.mov"), QStringLiteral("Media/Imported/Bin/clip 10.mov"),
            QStringLiteral("Media/Imported/empty.mov"), QStringLiteral("Media/Imported/external.mov"),
            QStringLiteral("Media/Imported/photo.png"), QStringLiteral("Media/Imported/used-gone-soon.mov"),
            QStringLiteral("Media/Imported/used.mov"), QStringLiteral("Media/screen.mov") }));
    const auto photo = std::find_if(result.project.media.cbegin(), result.project.media.cend(),
        [](const MediaReference& m) { return m.relativePath.endsWith(QStringLiteral("photo.png")); });
    ASSERT_NE(photo, result.project.media.cend());
    EXPECT_EQ(photo->duration, MediaTime(3.0));
    EXPECT_EQ(result.freezeFiles,
        (QList<FreezeFile> { { QStringLiteral("Media/Freeze/unused.png"), unused.id },
            { QStringLiteral("Media/Freeze/X.PNG"), std::nullopt } }));

    // Applying it trashes the files instead of deleting them.
    VelotrineProject live = project;
    EXPECT_TRUE(applyReconcile(result, live, m_package.path()));
    EXPECT_EQ(paths(live.media), paths(result.project.media));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("Media/Freeze/unused.png"))));
    EXPECT_TRUE(
        QFileInfo::exists(at(QStringLiteral("Media/.trash/") + uuidString(unused.id) + QStringLiteral("_unused.png"))));
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("Media/.trash/X.PNG"))));
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("Media/Freeze/still.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("Media/Freeze/.hidden.png"))));
}

TEST_F(ReconcileTest, orphansAloneChangeNoCatalogue)
{
    file("Media/Freeze/orphan.png");
    VelotrineProject project;
    const ReconcileResult result = run(project);
    EXPECT_FALSE(result.didChange);
    EXPECT_EQ(result.freezeFiles.size(), 1);
}

TEST_F(ReconcileTest, mergeAddsOnlyNewPathsAndSortsOnlyThen)
{
    VelotrineProject target;
    target.media = { reconcileEntry("b.mov"), reconcileEntry("a.mov") };
    VelotrineProject source = target;
    EXPECT_EQ(mergeCatalog(source, target), target);
    source.media.append(reconcileEntry("c 10.mov"));
    source.media.append(reconcileEntry("c 2.mov"));
    EXPECT_EQ(paths(mergeCatalog(source, target).media),
        (QStringList {
            QStringLiteral("a.mov"), QStringLiteral("b.mov"), QStringLiteral("c 2.mov"), QStringLiteral("c 10.mov") }));
}

TEST_F(ReconcileTest, anEditMadeDuringTheProbeSurvivesTheApply)
{
    file("Media/Imported/new.mov");
    file("Media/screen.mov");
    VelotrineProject project;
    const MediaReference screen = reconcileEntry("Media/screen.mov");
    project.media = { screen };
    project.timeline.clips = { clipOf(screen) };
    const ReconcileResult result = run(project);
    ASSERT_TRUE(result.didChange);

    VelotrineProject live = project;
    live.timeline.clips[0].duration = MediaTime(1.25); // a trim while the reconcile ran
    EXPECT_TRUE(applyReconcile(result, live, m_package.path()));
    EXPECT_EQ(live.timeline.clips[0].duration, MediaTime(1.25));
    EXPECT_EQ(live.media.size(), 2);
}

TEST_F(ReconcileTest, aFreezeFrameUndoneReconciledAndRedoneFindsItsPng)
{
    file("Media/screen.mov");
    VelotrineProject withFreeze;
    const MediaReference screen = reconcileEntry("Media/screen.mov");
    const MediaReference still = reconcileEntry("Media/Freeze/S.png");
    file("Media/Freeze/S.png");
    withFreeze.media = { still, screen };
    withFreeze.timeline.clips = { clipOf(screen), clipOf(still) };

    // Undo took the clip and its entry away; a reconcile runs and takes the file out.
    VelotrineProject undone = withFreeze;
    undone.media = { screen };
    undone.timeline.clips = { clipOf(screen) };
    const ReconcileResult afterUndo = run(undone);
    VelotrineProject live = undone;
    applyReconcile(afterUndo, live, m_package.path());
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("Media/Freeze/S.png"))));

    // Redo lists it again; the next reconcile brings the file back.
    const ReconcileResult afterRedo = run(withFreeze);
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("Media/Freeze/S.png"))));
    EXPECT_FALSE(afterRedo.didChange);

    // A reconcile whose snapshot predates an undo never trashes what the live project lists.
    VelotrineProject snapshot = withFreeze;
    snapshot.timeline.clips = { clipOf(screen) };
    const ReconcileResult stale = run(snapshot);
    ASSERT_EQ(stale.freezeFiles.size(), 1);
    VelotrineProject liveAgain = withFreeze;
    applyReconcile(stale, liveAgain, m_package.path());
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("Media/Freeze/S.png"))));
    EXPECT_EQ(liveAgain.media.size(), 2) << "still used in the live project";
}

TEST_F(ReconcileTest, anEscapingFreezeEntryLeavesTheOutsideFileAlone)
{
    const QString victim = QDir(m_package.path()).filePath(QStringLiteral("../outside.png"));
    test::writeFileBytes(victim, "keep me");
    VelotrineProject project;
    project.media = { reconcileEntry("Media/Freeze/../../outside.png") };
    const ReconcileResult result = run(project);
    VelotrineProject live = project;
    applyReconcile(result, live, m_package.path());
    EXPECT_EQ(test::readFileBytes(victim), "keep me");
    QFile::remove(victim);
}

// A killed import of an earlier version left a hidden partial copy beside its media: the
// janitor removes such copies and nothing else that is hidden, linked or the user's.
TEST_F(ReconcileTest, partialCopiesOfKilledImportsAreRemoved)
{
    file("Media/Imported/.clip.mov.Ab12Cd");
    file("Media/Imported/Bin/.voice.m4a.x9Y8z7");
    file("Audio/Imported/.song.mp3.QWErty");
    file("Media/Imported/clip.mov");
    file("Media/Imported/.clip.mov.0a1b2c3d.tmp"); // the atomic writer's own temporary
    file("Media/Imported/.notes.txt.Ab12Cd"); // not a media file's copy
    file("Media/Imported/.clip.mov.Ab12"); // not six characters
    file("Media/.clip.mov.Ab12Cd"); // outside the import folders
    const QString outside = QDir(m_package.path()).filePath(QStringLiteral("../.kept.mov.Ab12Cd"));
    test::writeFileBytes(outside, "keep me");
    ASSERT_TRUE(QFile::link(outside, at(QStringLiteral("Media/Imported/.linked.mov.Ab12Cd"))));

    VelotrineProject project;
    const ReconcileResult result = run(project);
    QStringList found = result.interruptedCopies;
    found.sort();
    EXPECT_EQ(found,
        (QStringList { QStringLiteral("Audio/Imported/.song.mp3.QWErty"),
            QStringLiteral("Media/Imported/.clip.mov.Ab12Cd"),
            QStringLiteral("Media/Imported/Bin/.voice.m4a.x9Y8z7") }));
    VelotrineProject live = project;
    applyReconcile(result, live, m_package.path());
    for (const QString& gone : found)
        EXPECT_FALSE(QFileInfo::exists(at(gone))) << gone.toStdString();
    for (const char* kept : { "Media/Imported/clip.mov", "Media/Imported/.clip.mov.0a1b2c3d.tmp",
             "Media/Imported/.notes.txt.Ab12Cd", "Media/Imported/.clip.mov.Ab12", "Media/.clip.mov.Ab12Cd" })
        EXPECT_TRUE(QFileInfo::exists(at(QString::fromUtf8(kept)))) << kept;
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("Media/Imported/.linked.mov.Ab12Cd"))).isSymLink());
    EXPECT_EQ(test::readFileBytes(outside), "keep me");
    QFile::remove(outside);
}

} // namespace
} // namespace velotrine
