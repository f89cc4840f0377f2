#include "App/DesignSystem/PlainLabel.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace velotrine {
namespace {

TEST(PlainLabel, showsMarkupAsTyped_inTheGivenFontAndColour)
{
    QWidget parent;
    QFont font;
    font.setPixelSize(17);
    QLabel* label = plainLabel(QStringLiteral("<b>Clip</b> & <i>notes</i>"), font, QColor(10, 200, 30), &parent);
    EXPECT_EQ(label->parent(), &parent);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QStringLiteral("<b>Clip</b> & <i>notes</i>"));
    EXPECT_EQ(label->font().pixelSize(), 17);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(10, 200, 30));

    // Drawn as text: the tags take room of their own.
    const std::unique_ptr<QLabel> bare(plainLabel(QStringLiteral("Clip & notes"), font, Qt::black));
    EXPECT_GT(label->sizeHint().width(), bare->sizeHint().width() + 40);

    setLabelColor(label, QColor(200, 0, 0));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(200, 0, 0));
}

TEST(PlainLabel, withoutFontOrColour_inheritsTheParents)
{
    QWidget parent;
    QFont font;
    font.setPixelSize(23);
    parent.setFont(font);
    QPalette colors = parent.palette();
    colors.setColor(QPalette::WindowText, QColor(1, 2, 3));
    parent.setPalette(colors);
    QLabel* label = plainLabel(QStringLiteral("<a href='x'>link</a>"), &parent);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->font().pixelSize(), 23);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(1, 2, 3));
}

} // namespace
} // namespace velotrine
