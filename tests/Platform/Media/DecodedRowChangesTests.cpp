#include "Platform/Media/DecodedRowChanges.h"

#include "Platform/Media/FFmpeg.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace velotrine {
namespace {

// A grey 4:2:0 picture of 8×8 pixels (four pairs of rows), or as wide as asked.
ffmpeg::Frame greyPicture(AVPixelFormat format = AV_PIX_FMT_YUV420P, int height = 8, int width = 8)
{
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    for (int plane = 0; plane < 3; ++plane)
        for (int row = 0; row < (plane == 0 ? height : height / 2); ++row)
            std::fill_n(
                frame->data[plane] + row * frame->linesize[plane], plane == 0 ? width : width / 2, uint8_t(128));
    return frame;
}

ffmpeg::Frame changed(const AVFrame* frame, int plane, int row, std::initializer_list<int> columns = { 1 })
{
    ffmpeg::Frame copy(av_frame_clone(frame));
    EXPECT_GE(av_frame_make_writable(copy.get()), 0);
    for (const int column : columns)
        copy->data[plane][row * copy->linesize[plane] + column] ^= 1;
    return copy;
}

using Pairs = std::vector<std::uint8_t>;

// Of pairs flagged as changed, columns reaching across any picture.
RowSpans acrossTheWhole(const Pairs& pairs)
{
    RowSpans columns(pairs.size(), { 0, 0 });
    for (std::size_t pair = 0; pair < pairs.size(); ++pair)
        if (pairs[pair])
            columns[pair] = { 0, std::numeric_limits<int>::max() };
    return columns;
}

// A change in a luma row marks its pair, a change in a chroma row the pair it serves; the pairs
// between two pictures are those of every step between them, either way round; a picture of
// another layout differs everywhere; and the steps older than those kept are not known.
TEST(DecodedRowChanges, marksThePairsThatDifferBetweenAnyTwoPicturesOfTheRun)
{
    DecodedRowChanges changes;
    EXPECT_NE(changes.id(), 0u);
    EXPECT_NE(DecodedRowChanges().id(), changes.id());

    const ffmpeg::Frame first = greyPicture();
    const ffmpeg::Frame lumaRow5 = changed(first.get(), 0, 5); // pair 2
    const ffmpeg::Frame alsoChromaRow0 = changed(lumaRow5.get(), 2, 0); // pair 0
    const ffmpeg::Frame fullRange = [&] {
        ffmpeg::Frame frame(av_frame_clone(alsoChromaRow0.get()));
        frame->color_range = AVCOL_RANGE_JPEG;
        return frame;
    }();
    EXPECT_EQ(changes.note(nullptr, first.get()), 0);
    EXPECT_EQ(changes.note(first.get(), lumaRow5.get()), 1);
    EXPECT_EQ(changes.note(lumaRow5.get(), alsoChromaRow0.get()), 2);
    EXPECT_EQ(changes.note(alsoChromaRow0.get(), alsoChromaRow0.get()), 3); // the same again
    EXPECT_EQ(changes.note(alsoChromaRow0.get(), fullRange.get()), 4);

    struct Case {
        std::int64_t from;
        std::int64_t to;
        Pairs pairs;
    };
    const Case cases[] = {
        { 0, 1, { 0, 0, 1, 0 } },
        { 1, 0, { 0, 0, 1, 0 } },
        { 0, 2, { 1, 0, 1, 0 } },
        { 2, 3, { 0, 0, 0, 0 } },
        { 3, 3, { 0, 0, 0, 0 } },
        { 1, 3, { 1, 0, 0, 0 } },
        { 3, 4, { 1, 1, 1, 1 } },
    };
    for (const Case& c : cases) {
        const std::optional<Pairs> pairs = changes.differingPairs(c.from, c.to);
        ASSERT_TRUE(pairs) << c.from << " to " << c.to;
        EXPECT_EQ(*pairs, c.pairs) << c.from << " to " << c.to;
    }
    EXPECT_FALSE(changes.differingPairs(0, 5)) << "not noted yet";
    EXPECT_FALSE(changes.differingPairs(-1, 2));

    for (int more = 0; more < 100; ++more)
        changes.note(fullRange.get(), fullRange.get());
    EXPECT_FALSE(changes.differingPairs(0, 104)) << "the first steps are no longer kept";
    EXPECT_EQ(changes.differingPairs(90, 104), Pairs(4, 0));
}

// The columns of a pair that differ: those of its luma rows, and the pixels a changed chroma
// sample serves with eight more on each side; a pair's second row widens what its first gives
// on either side, or not at all within it; and the columns between two pictures are those of
// every step between them, with those of pairs noted as changed across the whole picture.
TEST(DecodedRowChanges, givesTheColumnsOfEachPairThatDiffer)
{
    DecodedRowChanges changes;
    const ffmpeg::Frame first = greyPicture(AV_PIX_FMT_YUV420P, 8, 320);
    const ffmpeg::Frame lumaRow5 = changed(first.get(), 0, 5, { 40, 200 }); // pair 2
    const ffmpeg::Frame chromaAt20 = changed(lumaRow5.get(), 1, 0, { 20 }); // pair 0
    const ffmpeg::Frame bothRows = changed(changed(first.get(), 0, 2, { 30, 33 }).get(), 0, 3, { 10, 290 }); // pair 1
    const ffmpeg::Frame inside = changed(changed(first.get(), 0, 6, { 20, 60 }).get(), 0, 7, { 21, 59 }); // pair 3
    const ffmpeg::Frame chromaInside = changed(inside.get(), 2, 3, { 20 }); // pair 3, within 20...61
    changes.note(nullptr, first.get());
    changes.note(first.get(), lumaRow5.get());
    changes.note(lumaRow5.get(), chromaAt20.get());
    changes.note(first.get(), bothRows.get());
    changes.note(first.get(), inside.get());
    changes.note(inside.get(), chromaInside.get());
    changes.noteColumns(acrossTheWhole({ 0, 1, 0, 0 }));
    // Chroma within the luma's columns, and beyond them.
    const ffmpeg::Frame lumaAndChroma
        = changed(changed(changed(first.get(), 0, 6, { 20, 60 }).get(), 1, 3, { 14 }).get(), 2, 3, { 27 });
    changes.note(first.get(), lumaAndChroma.get());

    using Spans = std::vector<std::pair<int, int>>;
    const std::pair<int, int> none { 0, 0 };
    EXPECT_EQ(changes.differingColumns(0, 1), Spans({ none, none, { 40, 201 }, none }));
    EXPECT_EQ(changes.differingColumns(1, 2), Spans({ { 32, 50 }, none, none, none }));
    EXPECT_EQ(changes.differingColumns(0, 2), Spans({ { 32, 50 }, none, { 40, 201 }, none }));
    EXPECT_EQ(changes.differingColumns(2, 3), Spans({ none, { 10, 291 }, none, none }));
    EXPECT_EQ(changes.differingColumns(3, 4), Spans({ none, none, none, { 20, 61 } }));
    EXPECT_EQ(changes.differingColumns(4, 5), Spans({ none, none, none, { 32, 50 } }));
    EXPECT_EQ(changes.differingColumns(5, 6)->at(1).first, 0);
    EXPECT_GE(changes.differingColumns(5, 6)->at(1).second, 320);
    EXPECT_EQ(changes.differingPairs(5, 6), Pairs({ 0, 1, 0, 0 }));
    EXPECT_EQ(changes.differingColumns(6, 7), Spans({ none, none, none, { 20, 64 } }));
}

// Pictures named by their stamps find their run's changes while the run lives, and none across
// runs, for an unknown stamp or once the run is gone; a picture's known changes are noted as
// compared ones are.
TEST(DecodedRowChanges, stampsOfOneLivingRunGiveItsChanges)
{
    DecodedRowChanges other;
    other.noteColumns(acrossTheWhole({ 1, 1 }));
    PictureStamp first;
    PictureStamp second;
    {
        DecodedRowChanges changes;
        first = { changes.id(), changes.noteColumns(acrossTheWhole({ 1, 1, 1, 1 })) };
        second = { changes.id(), changes.noteColumns(acrossTheWhole({ 0, 1, 0, 0 })) };
        using Spans = std::vector<std::pair<int, int>>;
        const std::pair<int, int> none { 0, 0 };
        const std::pair<int, int> whole { 0, std::numeric_limits<int>::max() };
        EXPECT_EQ(DecodedRowChanges::differingColumns(first, second), Spans({ none, whole, none, none }));
        EXPECT_EQ(DecodedRowChanges::differingColumns(second, second), Spans(4, none));
        EXPECT_FALSE(DecodedRowChanges::differingColumns(first, PictureStamp { other.id(), 0 }));
        EXPECT_FALSE(DecodedRowChanges::differingColumns(PictureStamp {}, PictureStamp {}));
    }
    EXPECT_FALSE(DecodedRowChanges::differingColumns(first, second)) << "the run is gone";
}

TEST(DecodedRowChanges, comparesOnly8Bit420PicturesOfEvenSides)
{
    EXPECT_TRUE(DecodedRowChanges::comparable(greyPicture().get()));
    EXPECT_TRUE(DecodedRowChanges::comparable(greyPicture(AV_PIX_FMT_YUVJ420P).get()));
    EXPECT_FALSE(DecodedRowChanges::comparable(greyPicture(AV_PIX_FMT_YUV422P).get()));
    EXPECT_FALSE(DecodedRowChanges::comparable(greyPicture(AV_PIX_FMT_YUV420P, 7).get()));
    EXPECT_FALSE(DecodedRowChanges::comparable(nullptr));
}

} // namespace
} // namespace velotrine
