#include "Render/Layers/KeptPictures.h"

#include <gtest/gtest.h>

#include <thread>

namespace velotrine::test {
namespace {

// A key counts as drawn before from its second drawing, or from its first while a
// KeptFromFirstDrawing lives on the thread (the inner of two ending leaves the outer's); other
// threads keep the usual rule.
TEST(KeptPictures, aPictureIsKeptFromItsSecondDrawingOrItsFirstInsideTheScope)
{
    KeptPictures pictures(16, std::size_t(1) << 20);
    EXPECT_FALSE(pictures.seenBefore("plain"));
    EXPECT_TRUE(pictures.seenBefore("plain"));
    {
        const KeptPictures::KeptFromFirstDrawing outer;
        EXPECT_TRUE(pictures.seenBefore("first"));
        {
            const KeptPictures::KeptFromFirstDrawing inner;
            EXPECT_TRUE(pictures.seenBefore("inner"));
        }
        EXPECT_TRUE(pictures.seenBefore("after the inner"));
        bool elsewhere = true;
        std::thread([&] { elsewhere = pictures.seenBefore("on another thread"); }).join();
        EXPECT_FALSE(elsewhere);
    }
    EXPECT_FALSE(pictures.seenBefore("after the scope"));
}

} // namespace
} // namespace velotrine::test
