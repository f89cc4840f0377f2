#include "App/DesignSystem/EditorTypingSession.h"
#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorChoiceBar.h"
#include "App/DesignSystem/Inspector/InspectorColumnHost.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorOpenCard.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "Core/UI/VelotrineTheme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QValidator>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

struct Column {
    EditorTypingSession typing;
    InspectorColumnHost host;
    std::vector<InspectorAccordion*> sections;
    int built = 0;

    Column()
    {
        typing.attach(&host);
        for (const char* title : { "Position", "Look", "Motion" }) {
            auto* section = new InspectorAccordion(QString::fromLatin1(title),
                title[0] == 'L' ? std::optional<QString>(QStringLiteral("look-id")) : std::nullopt,
                [this](InspectorFormCard& card) {
                    ++built;
                    card.addRow(new QLabel(QStringLiteral("row")));
                });
            host.addAccordion(section);
            sections.push_back(section);
        }
        host.resize(300, 200);
        host.show();
    }
};

TEST(InspectorAccordion, bulkRequestsOpenEverySectionOncePerToken)
{
    Column column;
    QSignalSpy scrolls(&column.host, &InspectorColumnHost::scrollRequested);
    EXPECT_EQ(column.sections[0]->resolvedScrollID(), QStringLiteral("Position"));
    EXPECT_EQ(column.sections[1]->resolvedScrollID(), QStringLiteral("look-id"));

    column.host.requestExpandAll();
    for (InspectorAccordion* section : column.sections) {
        EXPECT_TRUE(section->isExpanded());
        ASSERT_NE(section->card(), nullptr);
    }
    ASSERT_EQ(scrolls.count(), 3);
    EXPECT_EQ(scrolls[1][0].toString(), QStringLiteral("look-id"));

    column.sections[2]->pressHeader(); // closed by hand
    EXPECT_EQ(column.sections[2]->card(), nullptr);
    column.host.requestExpandAll();
    EXPECT_TRUE(column.sections[2]->isExpanded());
    EXPECT_EQ(scrolls.count(), 6); // one per section, open ones included

    const InspectorBulkExpandToken token { QUuid::createUuid(), InspectorBulkExpandToken::Action::collapseAll };
    emit column.host.bulkExpandRequested(token);
    for (InspectorAccordion* section : column.sections)
        EXPECT_FALSE(section->isExpanded());
    EXPECT_EQ(scrolls.count(), 6); // collapsing asks for no scrolling
    column.sections[0]->pressHeader();
    emit column.host.bulkExpandRequested(token); // the same token again changes nothing
    EXPECT_TRUE(column.sections[0]->isExpanded());

    // A section added later never sees the earlier request.
    auto* late = new InspectorAccordion(QStringLiteral("Late"), std::nullopt, {});
    column.host.addAccordion(late);
    EXPECT_FALSE(late->isExpanded());
}

TEST(InspectorAccordion, aHeaderPressEndsTypingFirstThenToggles)
{
    Column column;
    InspectorAccordion* section = column.sections[0];
    QSignalSpy endings(&column.typing, &EditorTypingSession::endTextEditingRequested);
    QSignalSpy scrolls(&column.host, &InspectorColumnHost::scrollRequested);
    bool endedBeforeToggle = false;
    QObject::connect(section, &InspectorAccordion::expandedChanged, [&] { endedBeforeToggle = endings.count() == 1; });

    column.typing.setTyping(true);
    QTest::mouseClick(section->header(), Qt::LeftButton);
    EXPECT_TRUE(section->isExpanded());
    EXPECT_TRUE(endedBeforeToggle);
    EXPECT_EQ(section->chevronRotation(), 90);
    EXPECT_EQ(section->header()->accessibleDescription(), QStringLiteral("Collapse"));
    EXPECT_EQ(section->header()->accessibleName(), QStringLiteral("Position"));
    column.typing.setTyping(false);

    QTest::mouseClick(section->header(), Qt::LeftButton);
    EXPECT_FALSE(section->isExpanded());
    EXPECT_EQ(endings.count(), 1); // nothing was being typed
    EXPECT_EQ(section->chevronRotation(), 0);
    EXPECT_EQ(section->header()->accessibleDescription(), QStringLiteral("Expand"));
    EXPECT_EQ(scrolls.count(), 0);
    EXPECT_EQ(column.built, 1); // the card is built on opening only
    EXPECT_EQ(section->header()->height(), InspectorAccordion::kHeaderHeight);
}

// The open card sits 4 below its header and 14 above the hairline, with the column showing in
// both bands, and its rows 12 inside its top and bottom.
TEST(InspectorAccordion, anOpenCardLeavesTheColumnAroundIt_andHoldsItsRowsTwelveInside)
{
    const QColor columnColour(180, 40, 150);
    QWidget column;
    column.setAutoFillBackground(true);
    QPalette palette = column.palette();
    palette.setColor(QPalette::Window, columnColour);
    column.setPalette(palette);
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    QList<QWidget*> rows;
    auto* section = new InspectorAccordion(QStringLiteral("Position"), std::nullopt, [&rows](InspectorFormCard& card) {
        for (int row = 0; row < 2; ++row) {
            auto* label = new QLabel(QStringLiteral("row"));
            label->setFixedHeight(20);
            card.addRow(label);
            rows.append(label);
        }
    });
    layout->addWidget(section);
    layout->addStretch(1);
    column.resize(300, 200);
    column.show();
    section->setExpanded(true);
    QApplication::processEvents();
    layout->activate();
    const QImage image = column.grab().toImage();

    const InspectorFormCard* card = section->card();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(rows.size(), 2);
    const QRect cardRect(card->mapTo(&column, QPoint()), card->size());
    const int headerBottom = section->header()->mapTo(&column, QPoint(0, section->header()->height())).y();
    const int hairline = section->mapTo(&column, QPoint(0, section->height() - 1)).y();
    EXPECT_EQ(cardRect.top() - headerBottom, 4);
    EXPECT_EQ(hairline - (cardRect.bottom() + 1), 14);
    const int x = cardRect.center().x();
    for (int y = headerBottom; y < cardRect.top(); ++y)
        EXPECT_EQ(image.pixelColor(x, y), columnColour) << "above the card at " << y;
    for (int y = cardRect.bottom() + 1; y < hairline; ++y)
        EXPECT_EQ(image.pixelColor(x, y), columnColour) << "below the card at " << y;
    for (const int y : { cardRect.top(), cardRect.center().y(), cardRect.bottom() })
        EXPECT_NE(image.pixelColor(x, y), columnColour) << "the card's fill at " << y;

    EXPECT_EQ(rows.first()->mapTo(card, QPoint()).y(), 12);
    EXPECT_EQ(card->height() - rows.last()->mapTo(card, QPoint(0, rows.last()->height())).y(), 12);
}

TEST(EditorTypingSession, freeFormTextIsPlainEditableText)
{
    QLineEdit plain;
    QLineEdit numbers;
    numbers.setValidator(new QIntValidator(&numbers));
    QLineEdit locked;
    locked.setReadOnly(true);
    EXPECT_TRUE(EditorTypingSession::isFreeformTextEditing(&plain));
    EXPECT_FALSE(EditorTypingSession::isFreeformTextEditing(&numbers));
    EXPECT_FALSE(EditorTypingSession::isFreeformTextEditing(&locked));
    EXPECT_FALSE(EditorTypingSession::isFreeformTextEditing(nullptr));
    EditorTypingSession typing;
    QSignalSpy changes(&typing, &EditorTypingSession::typingChanged);
    typing.setTyping(true);
    typing.setTyping(true);
    typing.setTyping(false);
    EXPECT_EQ(changes.count(), 2);
}

// A row label of a fixed width too narrow for its words at 0.8 of its size breaks them over two
// lines, whole; only a single word that still does not fit is elided, and then it is the
// label's tooltip.
TEST(InspectorRows, aNarrowRowLabelWrapsItsWordsBeforeItElides)
{
    const QFontMetricsF metrics(InspectorRowLabel::captionFont());
    const QString words = QStringLiteral("Stroke align");
    InspectorRowLabel wide(words, int(std::ceil(metrics.horizontalAdvance(words))) + 2);
    EXPECT_EQ(wide.shownText(), words);
    EXPECT_TRUE(wide.toolTip().isEmpty());

    InspectorRowLabel narrow(words, int(metrics.horizontalAdvance(words) * 0.7));
    EXPECT_EQ(narrow.shownText(), QStringLiteral("Stroke\nalign"));
    EXPECT_TRUE(narrow.toolTip().isEmpty()) << "all of it shows";
    EXPECT_GE(narrow.sizeHint().height(), int(metrics.height() + metrics.lineSpacing()));
    EXPECT_GT(narrow.sizeHint().height(), wide.sizeHint().height());

    const QString word = QStringLiteral("Feathering");
    InspectorRowLabel cut(word, int(metrics.horizontalAdvance(word) * 0.5));
    EXPECT_TRUE(cut.shownText().endsWith(QChar(0x2026))) << cut.shownText().toStdString();
    EXPECT_EQ(cut.toolTip(), word);
}

TEST(InspectorRows, choiceBarsAndPickersShareTheTrack)
{
    InspectorChoiceBar plain(QStringLiteral("Easing"), { { 1, QStringLiteral("In") }, { 2, QStringLiteral("Out") } });
    EXPECT_EQ(plain.toolTip(), QStringLiteral("Easing"));
    InspectorChoiceBar helped(
        QStringLiteral("Easing"), { { 1, QStringLiteral("In") } }, QStringLiteral("How it starts"));
    EXPECT_EQ(helped.toolTip(), QStringLiteral("How it starts"));
    InspectorChoiceBar empty(QStringLiteral("Empty"), {});
    empty.resize(300, 40);
    EXPECT_EQ(empty.track()->sizeHint().height(), 4);
    empty.show();
    QApplication::processEvents();
    EXPECT_EQ(empty.track()->width(), 300 - 64 - 10);

    InspectorSegmentedPicker picker(QStringLiteral("Align"),
        { { 0, QStringLiteral("Left") }, { 1, QStringLiteral("An extremely long option label") } });
    EXPECT_TRUE(picker.toolTip().isEmpty());
    picker.resize(240, 30);
    picker.show();
    QApplication::processEvents();
    EXPECT_TRUE(picker.isStacked()) << "the title goes above rather than shrink the labels beside it";
    EXPECT_EQ(picker.track()->width(), 240);
    picker.resize(120, 60);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(picker.track()->labelScale(1), 0.75);
    EXPECT_TRUE(picker.track()->shownLabel(1).endsWith(QChar(0x2026)));
    EXPECT_EQ(picker.track()->shownLabel(0), QStringLiteral("Left"));
    QVariant picked;
    QObject::connect(&picker, &InspectorChoiceBar::picked, [&](const QVariant& value) { picked = value; });
    QTest::mouseClick(picker.track(), Qt::LeftButton, {}, picker.track()->segmentRect(1).center().toPoint());
    EXPECT_EQ(picked, QVariant(1));

    InspectorHint hint(QStringLiteral("Zoom blocks follow the clicks of the recording. ").repeated(6));
    const InspectorHint::Shown shown = hint.shown(200);
    EXPECT_DOUBLE_EQ(shown.scale, 0.8);
    EXPECT_EQ(shown.text.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(shown.text.endsWith(QChar(0x2026)));

    InspectorSettingGroup untitled;
    EXPECT_FALSE(untitled.hasTitle());
    EXPECT_EQ(untitled.findChildren<QLabel*>().size(), 0);
}

// A group built in one appearance and switched to the other draws its title as one built
// in the other: the title is read on the light inspector after a switch from dark.
TEST(InspectorSections, aGroupTitleFollowsALiveAppearanceSwitch)
{
    const auto group = [] {
        auto made = std::make_unique<InspectorSettingGroup>(QStringLiteral("Polished frame"));
        made->addRow(new InspectorRowLabel(QStringLiteral("Padding"), 64));
        made->resize(240, 80);
        made->show();
        QApplication::processEvents();
        return made;
    };
    for (const auto& [built, switched] :
        { std::pair { ColorScheme::dark, ColorScheme::light }, std::pair { ColorScheme::light, ColorScheme::dark } }) {
        VelotrineAppearance::syncPalette(VelotrinePalette::forScheme(switched), switched);
        const QImage expected = group()->grab().toImage();
        VelotrineAppearance::syncPalette(VelotrinePalette::forScheme(built), built);
        const auto live = group();
        VelotrineAppearance::syncPalette(VelotrinePalette::forScheme(switched), switched);
        QApplication::processEvents();
        ASSERT_TRUE(live->titleLabel());
        EXPECT_EQ(live->titleLabel()->palette().color(QPalette::WindowText),
            VelotrinePalette::forScheme(switched).secondaryLabel);
        EXPECT_EQ(live->grab().toImage(), expected);
    }
    VelotrineAppearance::syncPalette(VelotrinePalette::dark(), ColorScheme::dark);
}

TEST(InspectorRows, segmentsLendRoomToLongerLabelsOnlyWhenEqualSharesWouldCutOne)
{
    const QFont font = VelotrineTheme::systemFont(11, QFont::DemiBold);
    const auto needAt = [&](const QStringList& labels, int pixelSize) {
        QFont sized = font;
        sized.setPixelSize(pixelSize);
        qreal total = 0;
        for (const QString& label : labels)
            total += std::ceil(QFontMetricsF(sized).horizontalAdvance(label)) + 12;
        return total;
    };
    const QStringList packing { QStringLiteral("Auto"), QStringLiteral("1 word"), QStringLiteral("2 words"),
        QStringLiteral("3 words") };
    const QStringList even { QStringLiteral("Top"), QStringLiteral("Mid"), QStringLiteral("End") };
    struct Case {
        const char* name;
        QStringList labels;
        qreal trackWidth; // inside the track's 2-px inset
        bool equalWidths;
    };
    const Case cases[] = {
        { "roomy: equal shares", packing, needAt(packing, 11) * 1.6, true },
        { "short labels: equal shares", even, needAt(even, 11) + 3, true },
        { "tight at full size", packing, needAt(packing, 11), false },
        { "fits only at the smallest size", packing, needAt(packing, 8) + 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<InspectorChoiceBar::Choice> options;
        for (int i = 0; i < c.labels.size(); ++i)
            options.push_back({ i, c.labels[i] });
        InspectorSegmentedPicker picker(QStringLiteral("Line packing"), std::move(options));
        InspectorSegmentTrack* track = picker.track();
        picker.resize(64 + 10 + int(std::ceil(c.trackWidth)) + 4, 30);
        picker.show();
        QApplication::processEvents();
        ASSERT_GE(track->width() - 4, c.trackWidth - 1);
        qreal right = 2;
        for (int i = 0; i < c.labels.size(); ++i) {
            const QRectF segment = track->segmentRect(i);
            EXPECT_DOUBLE_EQ(segment.left(), right) << i;
            right = segment.right();
            EXPECT_EQ(track->shownLabel(i), c.labels[i]) << i;
            if (c.equalWidths) {
                EXPECT_NEAR(segment.width(), track->segmentRect(0).width(), 0.01) << i;
            }
        }
        EXPECT_NEAR(right, track->width() - 2, 0.01);
        QVariant picked;
        QObject::connect(&picker, &InspectorChoiceBar::picked, [&](const QVariant& value) { picked = value; });
        QTest::mouseClick(track, Qt::LeftButton, {}, track->segmentRect(2).center().toPoint());
        EXPECT_EQ(picked, QVariant(2));
    }
}

} // namespace
} // namespace velotrine
