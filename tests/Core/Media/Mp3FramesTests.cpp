#include "Core/Media/Mp3Frames.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(Mp3Frames, aStreamEndsOnAWholeFrameOnlyWhereAFrameEnds)
{
    const QByteArray tone = test::makeMp3Tone(0.5);
    ASSERT_TRUE(tone.startsWith("ID3")) << "the encoder writes a tag first";
    // 128 kb/s at 44.1 kHz: frames of 417 or 418 bytes, so no cut of 1 to 416 bytes ends on one.
    const QByteArray noise(2000, '\x5a');
    const struct {
        const char* name;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        { "whole", tone, true },
        { "with an ID3v1 tag", tone + "TAG" + QByteArray(125, ' '), true },
        { "one byte short", tone.chopped(1), false },
        { "half a frame short", tone.chopped(200), false },
        { "the header of one more frame", tone + QByteArray("\xFF\xFB\x90\x64", 4), false },
        { "not audio", noise, false },
        { "a tag alone", tone.left(10), false },
        { "empty", QByteArray(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mp3Frames::endsOnWholeFrame(c.bytes), c.whole) << c.name;
}

} // namespace
} // namespace velotrine
