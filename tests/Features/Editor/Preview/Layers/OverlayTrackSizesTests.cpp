#include "PreviewStackTestSupport.h"

namespace velotrine::test {
namespace {

class OverlayTrackSizesTest : public PreviewStackTest { };

// Each request hands the player the size the playing overlay's track needs at the request's
// device size: a canvas drawn at half its pixels asks for half, at twice its pixels for twice,
// and a track that would need the media's own size (or a media of unknown size) is not listed.
TEST_F(OverlayTrackSizesTest, eachRequestAsksTheTrackForItsBoxAtTheDeviceSize)
{
    givePlayer();
    addScreen(0, 10);
    const MediaReference movie = addMedia(QStringLiteral("Media/clip.mov"), QSize(1920, 1080), 10);
    const MediaReference unsized = addMedia(QStringLiteral("Media/unsized.mov"), QSize(), 10);
    TimelineClip broll = exportClip(ClipKind::broll, TrackKind::overlays, 0, 10, movie.id);
    broll.transform.width = 0.3;
    broll.transform.height = 0.3;
    addClip(broll);
    TimelineClip other = exportClip(ClipKind::broll, TrackKind::overlays, 0, 10, unsized.id, 1);
    addClip(other);
    TimelineClip reversed = exportClip(ClipKind::broll, TrackKind::overlays, 0, 10, movie.id, 2);
    reversed.isReversed = true; // stills: no track of its own
    addClip(reversed);
    PreviewPlayerItem item = *player->currentItem();
    item.overlayTrackIds.insert(broll.id, 7);
    item.overlayTrackIds.insert(other.id, 8);
    player->replaceCurrentItem(item);
    QList<QHash<int, QSize>> asked;
    visual.setOverlayTrackSizing([&](const QHash<int, QSize>& sizes) { asked.append(sizes); });

    const struct {
        QSize device;
        QHash<int, QSize> expected;
    } cases[] = {
        { QSize(960, 540), { { 7, QSize(320, 320) } } },
        { QSize(1920, 1080), { { 7, QSize(576, 576) } } },
        { QSize(3840, 2160), { { 7, QSize(1152, 1152) } } },
        { QSize(7680, 4320), {} },
    };
    state.sampleTime = 2;
    refresh();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.width());
        asked.clear();
        ASSERT_TRUE(visual.frameRequest(frame(), parameters(QSizeF(c.device) / 2), c.device).has_value());
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.front(), c.expected);
    }
}

} // namespace
} // namespace velotrine::test
