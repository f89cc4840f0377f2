#include "Core/UI/LucideLoader.h"
#include "Core/UI/LucideShape.h"
#include "Core/UI/SvgPathParser.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace LucideElement;
using Lucide::Icon;

TEST(LucideLoader, aMissingFileGivesTheSubstituteAndIsNotLookedForAgain)
{
    QTemporaryDir dir;
    LucideLoader loader(dir.path());
    struct Case {
        Icon icon;
        LucideElements substitute;
    };
    const Case cases[] = {
        { Icon::circle, { Ellipse { 12, 12, 10, 10 } } },
        { Icon::ellipse, { Ellipse { 12, 12, 10, 6 } } },
        { Icon::play, { Rect { 4, 4, 16, 16, 2 } } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loader.elements(c.icon), c.substitute) << Lucide::fileName(c.icon);
        test::writeFileBytes(dir.filePath(Lucide::fileQName(c.icon) + QStringLiteral(".svg")),
            R"(<svg><line x1="1" y1="2" x2="3" y2="4"/></svg>)");
        EXPECT_EQ(loader.elements(c.icon), c.substitute) << Lucide::fileName(c.icon);
    }
    // A fresh loader does read the file now there.
    LucideLoader fresh(dir.path());
    EXPECT_EQ(fresh.elements(Icon::play), (LucideElements { Line { 1, 2, 3, 4 } }));
}

TEST(LucideLoader, unusableFilesGiveTheSubstitute)
{
    QTemporaryDir dir;
    test::writeFileBytes(
        dir.filePath(QStringLiteral("play.svg")), R"(<svg><polyline points="1 2 3 4"/><polygon points="1 1"/></svg>)");
    test::writeFileBytes(
        dir.filePath(QStringLiteral("pause.svg")), QByteArray("<svg><path d=\"M1 1\xff\xfe\"/></svg>"));
    LucideLoader loader(dir.path());
    EXPECT_EQ(loader.elements(Icon::play), LucideLoader::fallbackElements(Icon::play));
    EXPECT_EQ(loader.elements(Icon::pause), LucideLoader::fallbackElements(Icon::pause));
}

TEST(LucideLoader, readsOnlyTheElementsAndAttributesItKnows)
{
    struct Case {
        const char* svg;
        LucideElements elements;
    };
    const Case cases[] = {
        { R"(<rect width="18" height="18" rx="2"/>)", {} },
        { R"(<rect x="3" y="3" width="18" height="18" rx="2"/>)", { Rect { 3, 3, 18, 18, 2 } } },
        { R"(<rect x="3" y="3" width="18" height="18" ry="2"/>)", { Rect { 3, 3, 18, 18, 0 } } },
        { R"(<ellipse cx="12" cy="12" rx="4"/>)", { Ellipse { 12, 12, 4, 4 } } },
        { R"(<ellipse cx="12" cy="12" r="5"/>)", { Ellipse { 12, 12, 5, 5 } } },
        { R"(<ellipse cx="12" cy="12" rx="0" ry="3"/>)", {} },
        { R"(<circle cx="12" cy="12" r="0"/>)", { Ellipse { 12, 12, 0, 0 } } },
        { R"(<circle cx="12" cy="12" r="-1"/>)", { Ellipse { 12, 12, -1, -1 } } },
        { R"(<circle cx="12" cy="12"/>)", {} },
        { R"(<PATH D="M0 0L1 1"/>)", { PathD { "M0 0L1 1" } } },
        { R"(<path d='M0 0L1 1'/>)", {} },
        { R"(<circle cx=" 3" cy="12" r="2"/>)", {} },
        { R"(<circle cx="3px" cy="12" r="2"/>)", {} },
        { R"(<circle cx="inf" cy="12" r="2"/>)", {} },
        { R"(<line x1="1" y1="2" x2="3" y2="4.5e0"/>)", { Line { 1, 2, 3, 4.5 } } },
        { R"(<linearGradient x1="1"/><lines x1="1" y1="2" x2="3" y2="4"/>)", {} },
        { R"(<!-- <line x1="1" y1="2" x2="3" y2="4"/> -->)", { Line { 1, 2, 3, 4 } } },
        { R"(<path d="M1 1"><path d="M2 2"/>)", { PathD { "M1 1" }, PathD { "M2 2" } } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LucideLoader::parseSvg(QString::fromUtf8(c.svg)), c.elements) << c.svg;
}

// Every arc group of the shipped icons has its seven operands, so no outline loses an
// arc to flags written without separators.
TEST(LucideLoader, everyInstalledIconLoadsRealElementsWithWholeArcGroups)
{
    ASSERT_EQ(Lucide::allIcons().size(), 119u);
    for (const Icon icon : Lucide::allIcons()) {
        const QString name = Lucide::fileQName(icon);
        QFile file(QStringLiteral(":/Lucide/") + name + QStringLiteral(".svg"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const LucideElements elements = LucideLoader::parseSvg(QString::fromUtf8(file.readAll()));
        EXPECT_FALSE(elements.empty()) << name.toStdString();
        for (const LucideElementVariant& element : elements) {
            const auto* path = std::get_if<PathD>(&element);
            if (!path)
                continue;
            const QStringList tokens = SvgPathParser::tokenize(path->data);
            for (qsizetype i = 0; i < tokens.size(); ++i) {
                if (tokens[i] != QLatin1String("a") && tokens[i] != QLatin1String("A"))
                    continue;
                qsizetype operands = 0;
                while (i + 1 + operands < tokens.size() && !tokens[i + 1 + operands].front().isLetter())
                    ++operands;
                EXPECT_TRUE(operands > 0 && operands % 7 == 0) << name.toStdString() << " " << path->data.toStdString();
            }
        }
        EXPECT_EQ(LucideLoader::shared().elements(icon), elements) << name.toStdString();
    }
}

TEST(LucideShape, scalesByTheShorterSideAndCentres)
{
    QTemporaryDir dir;
    test::writeFileBytes(dir.filePath(QStringLiteral("play.svg")), R"(<line x1="0" y1="0" x2="24" y2="24"/>)");
    LucideLoader loader(dir.path());
    struct Case {
        QRectF rect;
        QPointF from, to;
    };
    const Case cases[] = {
        { QRectF(0, 0, 48, 24), QPointF(12, 0), QPointF(36, 24) },
        { QRectF(0, 0, 96, 48), QPointF(24, 0), QPointF(72, 48) },
        { QRectF(10, 20, 24, 48), QPointF(10, 32), QPointF(34, 56) },
    };
    for (const Case& c : cases) {
        const QPainterPath path = LucideShape::path(Icon::play, c.rect, loader);
        ASSERT_EQ(path.elementCount(), 2);
        EXPECT_EQ(QPointF(path.elementAt(0)), c.from);
        EXPECT_EQ(QPointF(path.elementAt(1)), c.to);
    }
}

} // namespace
} // namespace velotrine
