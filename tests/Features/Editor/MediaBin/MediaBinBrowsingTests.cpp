#include "Features/Editor/MediaBin/MediaBinBrowsing.h"

#include "Features/Editor/Sidebar/SidebarMediaRemoval.h"

#include <gtest/gtest.h>

// A named namespace keeps these names out of the other files of the batch.
namespace velotrine::media_bin_browsing_tests {

using MediaBinBrowsing::actionSet;
using MediaBinBrowsing::breadcrumb;
using MediaBinBrowsing::Browse;
using MediaBinBrowsing::browse;
using MediaBinBrowsing::click;
using MediaBinBrowsing::count;
using MediaBinBrowsing::countText;
using MediaBinBrowsing::Filter;
using MediaBinBrowsing::Focus;
using MediaBinBrowsing::focus;
using MediaBinBrowsing::folderCounts;
using MediaBinBrowsing::folderIcon;
using MediaBinBrowsing::foldersFromMedia;
using MediaBinBrowsing::isMovable;
using MediaBinBrowsing::moveDestinations;
using MediaBinBrowsing::newFolderDiskPath;
using MediaBinBrowsing::newFolderPath;
using MediaBinBrowsing::parentFolder;
using MediaBinBrowsing::Selection;
using MediaBinBrowsing::State;
using MediaBinBrowsing::syncFocus;
using MediaBinBrowsing::visibleMedia;

MediaReference binItem(const QString& path)
{
    MediaReference made;
    made.id = QUuid::createUuid();
    made.relativePath = path;
    return made;
}

// A dozen paths of every kind of bin folder, the hidden ones and a crafted one.
QList<MediaReference> browsingFixture()
{
    QList<MediaReference> media;
    for (const char* path : {
             "Media/screen.mov",
             "Audio/microphone.m4a",
             "Media/Freeze/x.png",
             "Audio/Generated/voiceover-1.m4a",
             "Audio/clicks.caf",
             "Media/Imported/Clips/2024/a.mov",
             "Media/Imported/Clips/clip-b.mp4",
             "Media/Imported/take 10/t.mov",
             "Media/Imported/Take 9/t9.mov",
             "Audio/Imported/b/song.m4a",
             "Media/Imported/notes.txt",
             "Media/Cursors/clip-arrow.png",
             "Media/.trash/clip-old.mov",
             "Proxies/clip_proxy.mov",
             "Thumbnails/clip.jpg",
             "Media/Imported/../../../../home/u/x/clipped.mov",
         })
        media.append(binItem(QString::fromLatin1(path)));
    return media;
}

QStringList names(const QList<MediaReference>& media)
{
    QStringList out;
    for (const MediaReference& item : media)
        out.append(item.relativePath.section(u'/', -1));
    return out;
}

TEST(MediaBinBrowsing, browse_listsFoldersAndFilesOfEachPlace)
{
    const QList<MediaReference> fixture = browsingFixture();
    QList<MediaReference> recordingsOnly { binItem(QStringLiteral("Media/screen.mov")),
        binItem(QStringLiteral("Audio/microphone.m4a")) };
    struct Case {
        const char* name;
        const QList<MediaReference>* media;
        State state;
        QStringList folders;
        QStringList files;
    };
    const std::optional<QString> root;
    const QSet<QString> emptyFolder { QStringLiteral("Imported/Empty") };
    const Case cases[] = {
        { "recordings alone", &recordingsOnly, {}, { "Recording" }, {} },
        { "recording folder", &recordingsOnly, { {}, Filter::all, QStringLiteral("Recording"), {} }, {},
            { "screen.mov", "microphone.m4a" } },
        // The crafted path lists at the root, not under Imported.
        { "root", &fixture, {}, { "Generated", "Imported", "Recording" }, { "clipped.mov" } },
        { "generated is flat", &fixture, { {}, Filter::all, QStringLiteral("Generated"), {} }, {},
            { "x.png", "voiceover-1.m4a", "clicks.caf" } },
        { "imported sorts naturally", &fixture, { {}, Filter::all, QStringLiteral("Imported"), {} },
            { "b", "Clips", "Take 9", "take 10" }, { "notes.txt" } },
        { "nested", &fixture, { {}, Filter::all, QStringLiteral("Imported/Clips"), {} }, { "2024" }, { "clip-b.mp4" } },
        { "deepest", &fixture, { {}, Filter::all, QStringLiteral("Imported/Clips/2024"), {} }, {}, { "a.mov" } },
        { "search is flat and never shows hidden items", &fixture, { QStringLiteral(" CLIP "), Filter::all, root, {} },
            {}, { "a.mov", "clip-b.mp4", "clipped.mov" } },
        { "search of spaces is no search", &fixture, { QStringLiteral("   "), Filter::all, root, {} },
            { "Generated", "Imported", "Recording" }, { "clipped.mov" } },
        { "empty user folder with all", &fixture, { {}, Filter::all, QStringLiteral("Imported"), emptyFolder },
            { "b", "Clips", "Empty", "Take 9", "take 10" }, { "notes.txt" } },
        { "video hides empty and audio-only folders and unsupported files", &fixture,
            { {}, Filter::video, QStringLiteral("Imported"), emptyFolder }, { "Clips", "Take 9", "take 10" }, {} },
        { "audio keeps the audio folder", &fixture, { {}, Filter::audio, QStringLiteral("Imported"), emptyFolder },
            { "b" }, {} },
    };
    for (const Case& c : cases) {
        const Browse result = browse(visibleMedia(*c.media, c.state), c.state);
        EXPECT_EQ(result.folders, c.folders) << c.name;
        EXPECT_EQ(names(result.files), c.files) << c.name;
    }
}

TEST(MediaBinBrowsing, counts_includeSubfoldersAndFollowTheNarrowing)
{
    const QList<MediaReference> fixture = browsingFixture();
    const QList<MediaReference> all = visibleMedia(fixture, {});
    EXPECT_EQ(count(all, QStringLiteral("Imported")), 6);
    EXPECT_EQ(count(all, QStringLiteral("Imported/Clips")), 2);
    EXPECT_EQ(count(all, QStringLiteral("Generated")), 3);
    EXPECT_EQ(count(all, QStringLiteral("Imported/Empty")), 0);
    // A prefix of a name is not a parent folder.
    EXPECT_EQ(count(all, QStringLiteral("Imported/Clip")), 0);
    const QList<MediaReference> videos = visibleMedia(fixture, { {}, Filter::video, {}, {} });
    EXPECT_EQ(count(videos, QStringLiteral("Imported")), 4);

    // The one-pass table agrees with the per-folder count everywhere.
    for (const QList<MediaReference>* list : { &all, &videos }) {
        const QHash<QString, int> table = folderCounts(*list);
        for (const QString& folder : foldersFromMedia(fixture))
            EXPECT_EQ(table.value(folder, 0), count(*list, folder)) << folder.toStdString();
    }
    EXPECT_EQ(countText(1), QStringLiteral("1 item"));
    EXPECT_EQ(countText(0), QStringLiteral("0 items"));
    EXPECT_EQ(countText(12), QStringLiteral("12 items"));
}

TEST(MediaBinBrowsing, folders_createGoUpAndShowTheirIcons)
{
    const std::optional<QString> root;
    EXPECT_EQ(newFolderPath(root, QStringLiteral(" a/b ")), QStringLiteral("Imported/a-b"));
    EXPECT_EQ(newFolderDiskPath(QStringLiteral("Imported/a-b")), QStringLiteral("Media/Imported/a-b"));
    EXPECT_EQ(
        newFolderPath(QStringLiteral("Imported/Clips"), QStringLiteral("Raw")), QStringLiteral("Imported/Clips/Raw"));
    EXPECT_EQ(newFolderDiskPath(QStringLiteral("Imported/Clips/Raw")), QStringLiteral("Media/Imported/Clips/Raw"));
    for (const char* refused : { "   ", "", ".", "..", " .. " })
        EXPECT_EQ(newFolderPath(root, QString::fromLatin1(refused)), std::nullopt) << refused;
    EXPECT_EQ(newFolderPath(QStringLiteral("Recording"), QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(newFolderPath(QStringLiteral("Generated"), QStringLiteral("x")), std::nullopt);
    // "/.." becomes "-..", a plain name.
    EXPECT_EQ(newFolderPath(root, QStringLiteral("/..")), QStringLiteral("Imported/-.."));

    EXPECT_EQ(parentFolder(QStringLiteral("Imported/a")), QStringLiteral("Imported"));
    EXPECT_EQ(parentFolder(QStringLiteral("Imported")), std::nullopt);
    EXPECT_EQ(parentFolder(std::nullopt), std::nullopt);
    EXPECT_EQ(breadcrumb(QStringLiteral("Imported/Clips")), (QStringList { "Imported", "Clips" }));
    EXPECT_TRUE(breadcrumb(std::nullopt).isEmpty());

    EXPECT_EQ(folderIcon(QStringLiteral("Recording")), Lucide::Icon::video);
    EXPECT_EQ(folderIcon(QStringLiteral("Generated")), Lucide::Icon::snowflake);
    EXPECT_EQ(folderIcon(QStringLiteral("Generated/Freeze")), Lucide::Icon::snowflake);
    EXPECT_EQ(folderIcon(QStringLiteral("Imported/Recording")), Lucide::Icon::folder);
}

TEST(MediaBinBrowsing, clickSelection_followsCtrlShiftAndTheAnchor)
{
    QList<MediaReference> listed;
    for (const char* name : { "A.mov", "B.mov", "C.mov", "D.mov", "E.mov" })
        listed.append(binItem(QStringLiteral("Media/Imported/") + QString::fromLatin1(name)));
    auto ids = [&](std::initializer_list<int> indexes) {
        QSet<QUuid> out;
        for (int i : indexes)
            out.insert(listed[i].id);
        return out;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    Selection s = click({}, listed[0].id, listed, none);
    s = click(s, listed[3].id, listed, Qt::ShiftModifier);
    EXPECT_EQ(s.selected, ids({ 0, 1, 2, 3 }));
    s = click(s, listed[1].id, listed, Qt::ShiftModifier);
    EXPECT_EQ(s.selected, ids({ 0, 1 }));
    EXPECT_EQ(s.anchor, listed[0].id);

    // Ctrl (with Shift too) toggles and moves the anchor; the next range starts there.
    s = click(s, listed[1].id, listed, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(s.selected, ids({ 0 }));
    EXPECT_EQ(s.anchor, listed[1].id);
    s = click(s, listed[3].id, listed, Qt::ShiftModifier);
    EXPECT_EQ(s.selected, ids({ 1, 2, 3 }));

    // An anchor that is no longer listed (another folder opened) makes Shift a plain click.
    s = click({ ids({ 0 }), QUuid::createUuid() }, listed[2].id, listed, Qt::ShiftModifier);
    EXPECT_EQ(s.selected, ids({ 2 }));
    EXPECT_EQ(s.anchor, listed[2].id);
    s = click({}, listed[4].id, listed, Qt::ShiftModifier);
    EXPECT_EQ(s.selected, ids({ 4 }));
}

TEST(MediaBinBrowsing, actionSet_isTheListedSelectionOnlyForASelectedItemAmongOthers)
{
    QList<MediaReference> listed;
    for (const char* name : { "A.mov", "B.mov", "C.mov", "D.mov" })
        listed.append(binItem(QStringLiteral("Media/Imported/") + QString::fromLatin1(name)));
    const QSet<QUuid> abc { listed[2].id, listed[0].id, listed[1].id };
    EXPECT_EQ(actionSet(listed[1].id, abc, listed), (QList<QUuid> { listed[0].id, listed[1].id, listed[2].id }));
    EXPECT_EQ(actionSet(listed[3].id, abc, listed), QList<QUuid> { listed[3].id });
    EXPECT_EQ(actionSet(listed[1].id, { listed[1].id }, listed), QList<QUuid> { listed[1].id });
    EXPECT_EQ(actionSet(listed[1].id, abc, {}), QList<QUuid> { listed[1].id });
    // The removal confirmation takes the same set.
    EXPECT_EQ(SidebarMediaRemoval::targets(listed[1], abc, listed), actionSet(listed[1].id, abc, listed));
}

TEST(MediaBinBrowsing, syncFocus_keepsAListedFocusElseTheFirstFileAtZero)
{
    const MediaReference a = binItem(QStringLiteral("Media/Imported/a.mov"));
    const MediaReference b = binItem(QStringLiteral("Media/Imported/b.mov"));
    const QUuid gone = QUuid::createUuid();
    struct Case {
        const char* name;
        QList<MediaReference> listed;
        Focus before;
        Focus after;
    };
    const Case cases[] = {
        { "kept with its time", { a, b }, { b.id, 3.5 }, { b.id, 3.5 } },
        { "moves to the first", { a, b }, { gone, 3.5 }, { a.id, 0 } },
        { "from none", { a, b }, {}, { a.id, 0 } },
        { "nothing listed", {}, { a.id, 2 }, {} },
    };
    for (const Case& c : cases) {
        QSet<QUuid> selected { a.id, gone };
        Focus focused = c.before;
        syncFocus(c.listed, selected, focused);
        EXPECT_EQ(focused, c.after) << c.name;
        EXPECT_EQ(selected.contains(gone), false) << c.name;
        EXPECT_EQ(selected.contains(a.id), c.listed.contains(a)) << c.name;
    }
    EXPECT_EQ(focus({ a.id, 4 }, a.id), (Focus { a.id, 4 }));
    EXPECT_EQ(focus({ a.id, 4 }, b.id), (Focus { b.id, 0 }));
}

TEST(MediaBinBrowsing, moveDestinations_areTheKnownImportedFoldersSorted)
{
    const QList<MediaReference> fixture = browsingFixture();
    const QSet<QString> extra { QStringLiteral("Imported"), QStringLiteral("Imported/Empty"),
        QStringLiteral("Generated") };
    EXPECT_EQ(moveDestinations(fixture, extra, QStringLiteral("Imported/Clips")),
        (QStringList { "Imported/b", "Imported/Clips/2024", "Imported/Empty", "Imported/Take 9", "Imported/take 10" }));
    EXPECT_TRUE(isMovable(binItem(QStringLiteral("Audio/Imported/b/song.m4a"))));
    for (const char* fixed : { "Media/screen.mov", "Media/Freeze/x.png", "Audio/Generated/voiceover-1.m4a" })
        EXPECT_FALSE(isMovable(binItem(QString::fromLatin1(fixed)))) << fixed;
}

} // namespace velotrine::media_bin_browsing_tests
