#include "Core/UI/VelotrineTheme.h"
#include "Features/Timeline/Panel/TimelineBreadcrumbBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

struct BreadcrumbHost {
    explicit BreadcrumbHost(QList<TimelineCompoundPathEntry> path)
        : path(path)
    {
        bar.setPath(path);
        bar.setOnSelect(
            [this](const std::optional<QUuid>& id) { chosen << (id ? id->toString() : QStringLiteral("main")); });
        bar.resize(900, TimelineBreadcrumbBar::kHeight);
        bar.show();
    }
    QPoint centreOf(int button) const { return bar.buttonRects().at(button).center().toPoint(); }

    QList<TimelineCompoundPathEntry> path;
    TimelineBreadcrumbBar bar;
    QStringList chosen;
};

TimelineCompoundPathEntry entry(const QString& name) { return { QUuid::createUuid(), name }; }

TEST(TimelineBreadcrumbBar, onlyAPressAndReleaseOnOneEntryChooseIt_andTwoEqualNamesReportTheirOwnIDs)
{
    BreadcrumbHost host(
        { entry(QStringLiteral("Intro")), entry(QStringLiteral("Intro")), entry(QStringLiteral("A&B")) });
    struct Case {
        const char* name;
        int press; // -1: outside every entry
        int release;
        QStringList chosen;
    };
    const Case cases[] = {
        { "the main timeline", 0, 0, { QStringLiteral("main") } },
        { "the first of two equal names", 1, 1, { host.path[0].id.toString() } },
        { "the second of two equal names", 2, 2, { host.path[1].id.toString() } },
        { "the open compound", 3, 3, { host.path[2].id.toString() } },
        { "a press on one entry released on another", 1, 3, {} },
        { "a press outside released on an entry", -1, 2, {} },
        { "a press on an entry released outside", 2, -1, {} },
    };
    const QPoint outside(890, TimelineBreadcrumbBar::kHeight / 2);
    for (const Case& c : cases) {
        host.chosen.clear();
        QTest::mousePress(&host.bar, Qt::LeftButton, {}, c.press < 0 ? outside : host.centreOf(c.press));
        QTest::mouseRelease(&host.bar, Qt::LeftButton, {}, c.release < 0 ? outside : host.centreOf(c.release));
        EXPECT_EQ(host.chosen, c.chosen) << c.name;
    }
}

TEST(TimelineBreadcrumbBar, aHeldPressDrawsItsEntryPressedWhileThePointerStaysOnIt)
{
    BreadcrumbHost host({ entry(QStringLiteral("Intro")), entry(QStringLiteral("Scene")) });
    const QImage rest = host.bar.grab().toImage();
    QTest::mousePress(&host.bar, Qt::LeftButton, {}, host.centreOf(1));
    const QImage held = host.bar.grab().toImage();
    EXPECT_NE(held, rest);
    QMouseEvent away(QEvent::MouseMove, QPointF(host.centreOf(2)), host.bar.mapToGlobal(QPointF(host.centreOf(2))),
        Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&host.bar, &away);
    EXPECT_EQ(host.bar.grab().toImage(), rest);
    QMouseEvent back(QEvent::MouseMove, QPointF(host.centreOf(1)), host.bar.mapToGlobal(QPointF(host.centreOf(1))),
        Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&host.bar, &back);
    EXPECT_EQ(host.bar.grab().toImage(), held);
    QTest::mouseRelease(&host.bar, Qt::LeftButton, {}, host.centreOf(1));
    EXPECT_EQ(host.bar.grab().toImage(), rest);
    EXPECT_EQ(host.chosen, QStringList { host.path[0].id.toString() });
}

TEST(TimelineBreadcrumbBar, theMainButtonSpacesItsIconAsALucideLabel)
{
    BreadcrumbHost host({ entry(QStringLiteral("Intro")) });
    const QFontMetricsF metrics(VelotrineTheme::systemFont(12, QFont::Normal));
    EXPECT_DOUBLE_EQ(
        host.bar.buttonRects().at(0).width(), 12 + 6 + metrics.horizontalAdvance(QStringLiteral("Main timeline")));
}

} // namespace
} // namespace velotrine
