#include "Features/Recording/Pickers/WindowPickerRules.h"

#include <gtest/gtest.h>

namespace velotrine {

namespace W = WindowPickerRules;

namespace {

ShareableWindow window(std::uint32_t id, QRectF frame, std::optional<QString> title = {},
    std::optional<QString> application = QStringLiteral("Editor"))
{
    ShareableWindow result;
    result.windowID = id;
    result.frame = frame;
    result.outerFrame = frame;
    result.title = std::move(title);
    if (application)
        result.owningApplication = ShareableApplication { 1, *application, application->toLower() };
    return result;
}

QList<std::uint32_t> ids(const QList<ShareableWindow>& windows)
{
    QList<std::uint32_t> result;
    for (const ShareableWindow& w : windows)
        result.append(w.windowID);
    return result;
}

} // namespace

TEST(WindowPickerRules, onlyWindowsOverFiftyEachWayArePickable)
{
    const QList<ShareableWindow> all = {
        window(1, { 0, 0, 50, 200 }),
        window(2, { 0, 0, 200, 50 }),
        window(3, { 0, 0, 51, 51 }),
        window(4, { 0, 0, 50.5, 400 }),
    };
    EXPECT_EQ(ids(W::pickable(all)), (QList<std::uint32_t> { 3, 4 }));
}

TEST(WindowPickerRules, aWindowNearOrAcrossAScreenIsACandidateThere)
{
    const QRectF left(0, 0, 1920, 1080);
    const QRectF right(1920, 0, 1920, 1080);
    const QList<ShareableWindow> all = {
        window(1, { 100, 100, 400, 300 }), // left only
        window(2, { 1800, 100, 400, 300 }), // spans both
        window(3, { 1940, 1085, 400, 300 }), // 5 below the right screen
        window(4, { 1940, 1089, 400, 300 }), // 9 below: on neither
        window(5, { -300, 500, 293, 200 }), // ends 7 left of the left screen
    };
    EXPECT_EQ(ids(W::candidatesOn(all, left)), (QList<std::uint32_t> { 1, 2, 5 }));
    EXPECT_EQ(ids(W::candidatesOn(all, right)), (QList<std::uint32_t> { 2, 3 }));
}

TEST(WindowPickerRules, theSmallestWindowUnderThePointerWinsAndEqualAreasKeepTheirOrder)
{
    const QList<ShareableWindow> candidates = {
        window(1, { 0, 0, 1000, 800 }),
        window(2, { 100, 100, 300, 200 }),
        window(3, { 150, 150, 200, 300 }), // same area as 2
        window(4, { 600, 100, 100, 100 }),
    };
    struct Case {
        QPointF point;
        std::optional<qsizetype> index;
        const char* what;
    };
    const Case cases[] = {
        { { 50, 50 }, 0, "only the large one" },
        { { 200, 200 }, 1, "two of equal area: the first listed" },
        { { 650, 150 }, 3, "a small one over a large one" },
        { { 100, 100 }, 1, "the top-left edge is inside" },
        { { 400, 250 }, 0, "the right edge of 2 is outside it" },
        { { 1000, 10 }, std::nullopt, "right of everything" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(W::windowAt(candidates, c.point), c.index) << c.what;
}

TEST(WindowPickerRules, theLabelNamesTheApplicationTitleAndRecordedSize)
{
    EXPECT_EQ(W::label(window(1, { 0, 0, 640.4, 479.5 }, QStringLiteral("Report"))),
        QStringLiteral("Editor — Report  ·  640 × 480"));
    EXPECT_EQ(W::label(window(1, { 0, 0, 640, 480 }, QString())), QStringLiteral("Editor  ·  640 × 480"));
    EXPECT_EQ(W::label(window(1, { 0, 0, 640, 480 }, std::nullopt, std::nullopt)), QStringLiteral("App  ·  640 × 480"));
    // The recorded content, not the decorations, gives the size.
    ShareableWindow decorated = window(1, { 10, 30, 800, 600 }, QStringLiteral("Notes"));
    decorated.outerFrame = QRectF(5, 0, 810, 635);
    EXPECT_EQ(W::label(decorated), QStringLiteral("Editor — Notes  ·  800 × 600"));
}

TEST(WindowPickerRules, theLabelSitsAboveTheWindowAndStaysOnTheScreen)
{
    const QSizeF label(200, 18);
    const QSizeF view(1280, 720);
    struct Case {
        QRectF rect;
        QPointF expected;
        const char* what;
    };
    const Case cases[] = {
        { { 100, 300, 400, 200 }, { 100, 276 }, "6 above the top" },
        { { 100, 0, 400, 200 }, { 100, 8 }, "at the screen's top: inside, 8 below it" },
        { { -50, 300, 400, 200 }, { 8, 276 }, "8 from the left edge" },
        { { 100, 740, 400, 200 }, { 100, 694 }, "8 above the screen's bottom" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(W::labelTopLeft(c.rect, label, view), c.expected) << c.what;
}

} // namespace velotrine
