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

// The stills of an overlay the composition does not play (here a reversed clip) are asked at
// the same bound, never above the record's own edge; a blurring look keeps the record's edge,
// and so does a keyframe ghost's still.
TEST_F(OverlayTrackSizesTest, aStillIsAskedNoLargerThanItsOverlayIsShown)
{
    givePlayer();
    addScreen(0, 10);
    const MediaReference movie = addMedia(QStringLiteral("Media/clip.mov"), QSize(1920, 1080), 10);
    TimelineClip reversed = exportClip(ClipKind::broll, TrackKind::overlays, 0, 10, movie.id);
    reversed.transform.width = 0.3;
    reversed.transform.height = 0.3;
    reversed.isReversed = true;
    addClip(reversed);
    TimelineClip blurred = exportClip(ClipKind::broll, TrackKind::overlays, 0, 10, movie.id, 1);
    blurred.isReversed = true;
    blurred.transform.width = 0.3;
    blurred.transform.height = 0.3;
    blurred.look.blur = 0.5;
    addClip(blurred);
    state.sampleTime = 2;
    refresh();
    const auto stillEdges = [&](QSize device) {
        const std::optional<FrameRequest> request
            = visual.frameRequest(frame(), parameters(QSizeF(device) / 2), device);
        std::pair<double, double> edges { -1, -1 };
        if (!request || !request->layers)
            return edges;
        for (const FrameLayer& layer : *request->layers) {
            if (layer.kind == FrameLayerKind::video && layer.clipID == reversed.id)
                edges.first = layer.stillMaxEdge;
            if (layer.kind == FrameLayerKind::video && layer.clipID == blurred.id)
                edges.second = layer.stillMaxEdge;
        }
        return edges;
    };
    const double own = stillEdges(QSize(7680, 4320)).first; // shown larger than the media
    ASSERT_GT(own, 320);
    const struct {
        QSize device;
        double expected;
    } cases[] = {
        { QSize(960, 540), 320 },
        { QSize(1920, 1080), std::min(own, 576.0) },
        { QSize(3840, 2160), std::min(own, 1152.0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.width());
        const std::pair<double, double> edges = stillEdges(c.device);
        EXPECT_EQ(edges.first, c.expected);
        EXPECT_EQ(edges.second, own);
    }
}

} // namespace
} // namespace velotrine::test
