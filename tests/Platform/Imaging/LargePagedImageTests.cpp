#include "Platform/Imaging/LargePagedImage.h"

#include "Core/Utilities/LargePages.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace velotrine {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

// The kernel's flags of the mapping holding `address` ("hg": advised huge pages); empty when
// it is not found.
std::string mappingFlags(const void* address)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    const std::uintptr_t at = std::uintptr_t(address);
    bool inside = false;
    // Read whole: the kernel's files have no size to tell their end by.
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && line.indexOf(':') > space) {
            const std::uintptr_t from = line.left(dash).toULongLong(nullptr, 16);
            const std::uintptr_t to = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
            inside = from <= at && at < to;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8).trimmed().toStdString() + ' ';
        }
    }
    return {};
}

// Whether this kernel notes the huge-page advice on a mapping of the test's own (a kernel
// without huge pages, or a sandbox's, may refuse or forget it).
bool kernelKeepsTheAdvice()
{
    const std::size_t bytes = std::size_t(4) << 20;
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return false;
    const bool kept
        = ::madvise(mapped, bytes, MADV_HUGEPAGE) == 0 && mappingFlags(mapped).find("hg ") != std::string::npos;
    ::munmap(mapped, bytes);
    return kept;
}

TEST(LargePagedImage, aFrameSizedImageIsWrittenInPlaceAndACopyDetachesFromIt)
{
    QImage frame = largePagedImage(QSize(2000, 1400), QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(2000, 1400));
    EXPECT_EQ(frame.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(frame.bytesPerLine(), 8000);
    const uchar* pixels = frame.constBits();
    EXPECT_EQ(std::uintptr_t(pixels) % kHugePage, 0u);
    EXPECT_TRUE(frame.isDetached());
    frame.fill(qRgba(10, 20, 30, 255));
    EXPECT_EQ(frame.bits(), pixels); // written where it lies, never copied first

    QImage shared = frame;
    shared.setPixel(0, 0, qRgba(1, 2, 3, 255));
    EXPECT_NE(shared.constBits(), pixels);
    EXPECT_EQ(frame.pixel(0, 0), qRgba(10, 20, 30, 255));
    EXPECT_EQ(shared.pixel(1, 0), qRgba(10, 20, 30, 255));
}

TEST(LargePagedImage, aCopyHoldsTheSamePixelsAndOnlyThirtyTwoBitImagesAreLargePaged)
{
    QImage source(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); x += 7)
            source.setPixel(x, y, qRgba(x % 256, y % 256, (x + y) % 256, 255));
    source.setDevicePixelRatio(2);
    const QImage copy = largePagedCopy(source);
    EXPECT_EQ(copy, source);
    EXPECT_EQ(copy.devicePixelRatio(), 2.0);
    EXPECT_EQ(std::uintptr_t(copy.constBits()) % kHugePage, 0u);

    EXPECT_TRUE(largePagedImage(QSize(64, 64), QImage::Format_Grayscale8).isNull());
    EXPECT_TRUE(largePagedImage(QSize(), QImage::Format_ARGB32_Premultiplied).isNull());
    QImage grey(64, 64, QImage::Format_Grayscale8);
    grey.fill(7);
    EXPECT_EQ(largePagedCopy(grey), grey);
}

TEST(LargePagedImage, largeBuffersAreAdvisedHugePagesAndSmallOnesAreLeftAlone)
{
    void* large = allocateLargePaged(std::size_t(8) << 20);
    void* small = allocateLargePaged(64 * 1024);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(std::uintptr_t(large) % kHugePage, 0u);
    EXPECT_EQ(std::uintptr_t(small) % 64, 0u);
    if (kernelKeepsTheAdvice()) {
        EXPECT_NE(mappingFlags(large).find("hg "), std::string::npos) << mappingFlags(large);
        EXPECT_EQ(mappingFlags(small).find("hg "), std::string::npos) << mappingFlags(small);
    }
    std::free(large);
    std::free(small);
}

} // namespace
} // namespace velotrine
