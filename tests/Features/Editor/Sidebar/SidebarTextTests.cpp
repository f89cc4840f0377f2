#include "Features/Editor/Sidebar/ProjectPanelText.h"
#include "Features/Editor/Sidebar/SidebarMediaRemoval.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace velotrine {
namespace {

TimelineClip clip(ClipKind kind, TrackKind track, bool withMedia)
{
    TimelineClip made;
    made.id = QUuid::createUuid();
    made.kind = kind;
    made.track = track;
    if (withMedia)
        made.mediaID = QUuid::createUuid();
    return made;
}

TEST(ProjectPanelText, clipSummary_countsEachCategoryOnItsOwn)
{
    const TimelineClip media = clip(ClipKind::broll, TrackKind::broll, true);
    const TimelineClip caption = clip(ClipKind::caption, TrackKind::captions, false);
    const TimelineClip title = clip(ClipKind::title, TrackKind::captions, false);
    const struct {
        const char* name;
        QList<TimelineClip> clips;
        QString summary;
    } cases[] = {
        { "mixed", { media, media, media, caption, caption, title },
            QStringLiteral("3 media · 2 captions · 1 overlays") },
        { "nothing", {}, QStringLiteral("0") },
        { "one overlay", { title }, QStringLiteral("1 overlays") },
        { "caption with media counts twice", { clip(ClipKind::caption, TrackKind::captions, true) },
            QStringLiteral("1 media · 1 captions") },
        { "shape on effects is an overlay", { clip(ClipKind::shape, TrackKind::effects, false) },
            QStringLiteral("1 overlays") },
        { "image with media is media only", { clip(ClipKind::image, TrackKind::images, true) },
            QStringLiteral("1 media") },
        { "music without media is nothing", { clip(ClipKind::music, TrackKind::music, false) }, QStringLiteral("0") },
    };
    for (const auto& test : cases)
        EXPECT_EQ(ProjectPanelText::clipSummary(test.clips), test.summary) << test.name;
}

TEST(ProjectPanelText, numbersIgnoreTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(ProjectPanelText::durationText(83.04), "83.0s");
    EXPECT_EQ(ProjectPanelText::durationText(0.96), "1.0s");
    EXPECT_EQ(ProjectPanelText::sizeText(2880, 1800), QStringLiteral("2880×1800"));
    EXPECT_EQ(ProjectPanelText::sizeText(12345, 1080), QStringLiteral("12345×1080"));
    if (cLocale)
        std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(previous);
}

TEST(SidebarMediaRemoval, theCountedTargetsAreTheRemovedOnes)
{
    const auto media = [](const char* path) {
        MediaReference made;
        made.id = QUuid::createUuid();
        made.relativePath = QString::fromLatin1(path);
        return made;
    };
    const MediaReference clipMov = media("Media/Imported/clip.mov");
    const MediaReference b = media("Media/Imported/b.mov");
    const MediaReference c = media("Media/Imported/c.png");
    const MediaReference elsewhere = media("Media/Other/d.mov");
    const QList<MediaReference> listed { c, clipMov, b };
    const struct {
        const char* name;
        QSet<QUuid> selected;
        QList<QUuid> targets;
    } cases[] = {
        { "nothing selected", {}, { clipMov.id } },
        { "selected alone", { clipMov.id }, { clipMov.id } },
        { "not part of the selection", { b.id, c.id }, { clipMov.id } },
        { "three listed, in listed order", { clipMov.id, b.id, c.id }, { c.id, clipMov.id, b.id } },
        { "a selected item the folder does not list stays", { clipMov.id, b.id, elsewhere.id }, { clipMov.id, b.id } },
    };
    for (const auto& test : cases) {
        const QList<QUuid> targets = SidebarMediaRemoval::targets(clipMov, test.selected, listed);
        EXPECT_EQ(targets, test.targets) << test.name;
    }
    EXPECT_EQ(SidebarMediaRemoval::message(clipMov, 1),
        QStringLiteral("“clip.mov” will be removed from this project. Timeline clips using it are deleted too."));
    EXPECT_EQ(SidebarMediaRemoval::message(clipMov, 3),
        QStringLiteral("3 files will be removed from this project. Timeline clips using them are deleted too."));
}

} // namespace
} // namespace velotrine
