#include "Features/Editor/Inspector/Text/TextTypographySection.h"

#include "App/DesignSystem/Inspector/InspectorChoiceBar.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "Core/Text/TextFonts.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Inspector/Text/TextClipInspectorModel.h"
#include "Features/Editor/Inspector/Text/TextInspectorRows.h"
#include "Features/Editor/Inspector/Text/TextInspectorShown.h"
#include "Features/Editor/Inspector/Text/TextWeightMenuFace.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace velotrine {

namespace {

constexpr double kTextFontPreviewPixels = 13;

QString textWeightTitle(TextClipStyle::Weight weight)
{
    switch (weight) {
    case TextClipStyle::Weight::regular:
        return QStringLiteral("Regular");
    case TextClipStyle::Weight::medium:
        return QStringLiteral("Medium");
    case TextClipStyle::Weight::semibold:
        return QStringLiteral("Semibold");
    case TextClipStyle::Weight::bold:
        return QStringLiteral("Bold");
    case TextClipStyle::Weight::heavy:
        return QStringLiteral("Heavy");
    }
    return {};
}

// "A" at 11 px and "G" at 8 px, semibold, on one baseline, centred together.
void paintSmallCapsLabel(QPainter& painter, const QRectF& rect, const QColor& color)
{
    const QFont large = VelotrineTheme::systemFont(11, QFont::DemiBold);
    const QFont small = VelotrineTheme::systemFont(8, QFont::DemiBold);
    const QFontMetricsF largeMetrics(large);
    const QFontMetricsF smallMetrics(small);
    const qreal width
        = largeMetrics.horizontalAdvance(QStringLiteral("A")) + smallMetrics.horizontalAdvance(QStringLiteral("G"));
    const qreal left = rect.center().x() - width / 2;
    const qreal baseline = rect.center().y() + (largeMetrics.ascent() - largeMetrics.descent()) / 2;
    painter.setPen(color);
    painter.setFont(large);
    painter.drawText(QPointF(left, baseline), QStringLiteral("A"));
    painter.setFont(small);
    painter.drawText(
        QPointF(left + largeMetrics.horizontalAdvance(QStringLiteral("A")), baseline), QStringLiteral("G"));
}

QFont textFontPreview(const TextClipStyle& style)
{
    QFont font = TextFonts::styleFont(style, kTextFontPreviewPixels);
    font.setPixelSize(int(kTextFontPreviewPixels));
    return font;
}

QString textFontValue(const TextClipStyle& style)
{
    return style.fontName.isEmpty() ? QStringLiteral("System") : style.fontName;
}

InspectorSegmentedPicker* textEnumPicker(const QString& title, const std::vector<std::pair<int, QString>>& options)
{
    std::vector<InspectorChoiceBar::Choice> choices;
    for (const auto& [value, label] : options)
        choices.push_back({ QVariant(value), label });
    return new InspectorSegmentedPicker(title, std::move(choices));
}

} // namespace

TextTypographySection::TextTypographySection(TextClipInspectorModel& model)
    : m_model(model)
{
}

QString TextTypographySection::familyActionText(const QString& family)
{
    QString text = family;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void TextTypographySection::fillAllFonts()
{
    TextClipInspectorModel* model = &m_model;
    m_allFonts->clear();
    for (const QString& family : TextFonts::installedFamilies())
        QObject::connect(m_allFonts->addAction(familyActionText(family)), &QAction::triggered, m_allFonts,
            [model, family] { model->updateStyle([family](TextClipStyle& style) { style.fontName = family; }); });
}

InspectorChoiceBar* TextTypographySection::makeCaseBar()
{
    using C = TextClipStyle::TextCase;
    std::vector<InspectorChoiceBar::Choice> cases = { { QVariant(int(C::none)), QStringLiteral("—") },
        { QVariant(int(C::uppercase)), QStringLiteral("AG") }, { QVariant(int(C::lowercase)), QStringLiteral("ag") },
        { QVariant(int(C::capitalize)), QStringLiteral("Ag") },
        { QVariant(int(C::smallCaps)), QStringLiteral("Small caps"), paintSmallCapsLabel } };
    auto* bar = new InspectorChoiceBar(
        QStringLiteral("Case"), std::move(cases), QStringLiteral("Change Case — stored words stay the same"));
    TextClipInspectorModel* model = &m_model;
    QObject::connect(bar, &InspectorChoiceBar::picked, bar, [model](const QVariant& value) {
        model->updateStyle([textCase = C(value.toInt())](TextClipStyle& style) { style.textCase = textCase; });
    });
    return bar;
}

void TextTypographySection::build(InspectorFormCard& card)
{
    TextClipInspectorModel* model = &m_model;
    const TextClipStyle style = model->style();
    const auto edit = [model](auto change) {
        return [model, change](double value) {
            model->updateStyle([change, value](TextClipStyle& edited) { change(edited, value); });
        };
    };

    auto* font = new InspectorSettingGroup(QStringLiteral("Font"));
    m_fontMenu = new QMenu;
    const auto chooseFamily = [model](const QString& family) {
        model->updateStyle([family](TextClipStyle& edited) { edited.fontName = family; });
    };
    QObject::connect(m_fontMenu->addAction(QStringLiteral("System")), &QAction::triggered, m_fontMenu,
        [chooseFamily] { chooseFamily(QString()); });
    m_fontMenu->addSeparator();
    for (const QString& family : TextFonts::recommendedFamilies())
        if (!family.isEmpty())
            QObject::connect(m_fontMenu->addAction(familyActionText(family)), &QAction::triggered, m_fontMenu,
                [chooseFamily, family] { chooseFamily(family); });
    m_fontMenu->addSeparator();
    m_allFonts = m_fontMenu->addMenu(QStringLiteral("All System Fonts"));
    QObject::connect(m_allFonts, &QMenu::aboutToShow, m_allFonts, [this] { fillAllFonts(); });
    m_font = new InspectorMenuField(QStringLiteral("Font"), textFontValue(style), m_fontMenu, textFontPreview(style));
    font->addRow(m_font);

    auto* weightRow = new QWidget;
    auto* weightLayout = new QHBoxLayout(weightRow);
    weightLayout->setContentsMargins(0, 0, 0, 0);
    weightLayout->setSpacing(10);
    weightLayout->addWidget(new InspectorRowLabel(QStringLiteral("Weight"), VelotrineTheme::kInspectorLabelWidth));
    weightLayout->addStretch(1);
    m_weightMenu = new QMenu;
    for (int i = 0; i <= int(TextClipStyle::Weight::heavy); ++i) {
        const auto weight = TextClipStyle::Weight(i);
        QObject::connect(
            m_weightMenu->addAction(textWeightTitle(weight)), &QAction::triggered, m_weightMenu, [model, weight] {
                model->updateStyle([weight](TextClipStyle& edited) {
                    edited.weight = weight;
                    edited.bold = TextClipStyle::isBoldish(weight);
                });
            });
    }
    m_weight = new TextWeightMenuFace(m_weightMenu);
    weightLayout->addWidget(m_weight);
    m_italic = new QCheckBox(QStringLiteral("Italic"));
    m_italic->setFocusPolicy(Qt::NoFocus);
    QObject::connect(m_italic, &QCheckBox::clicked, m_italic,
        [model](bool on) { model->updateStyle([on](TextClipStyle& edited) { edited.italic = on; }); });
    weightLayout->addWidget(m_italic);
    font->addRow(weightRow);
    card.addRow(font);

    auto* spacing = new InspectorSettingGroup(QStringLiteral("Size & spacing"));
    m_size = textInspectorSlider({ QStringLiteral("Size"), 12, 160, 1.0, 0 },
        edit([](TextClipStyle& edited, double value) { edited.fontSize = value; }));
    spacing->addRow(m_size);
    m_lineHeight = textInspectorSlider({ QStringLiteral("Line height"), 0.8, 2.0, 0.05, 2 },
        edit([](TextClipStyle& edited, double value) { edited.lineHeight = value; }));
    spacing->addRow(m_lineHeight);
    m_letterSpacing = textInspectorSlider({ QStringLiteral("Letter spacing"), -10, 40, 0.5, 0, QStringLiteral("%") },
        edit([](TextClipStyle& edited, double value) { edited.letterSpacing = value; }));
    fitTextRowLabel(m_letterSpacing);
    spacing->addRow(m_letterSpacing);
    m_paragraphSpacing = textInspectorSlider({ QStringLiteral("Paragraph spacing"), 0, 80, 1.0, 0 },
        edit([](TextClipStyle& edited, double value) { edited.paragraphSpacing = value; }));
    fitTextRowLabel(m_paragraphSpacing);
    spacing->addRow(m_paragraphSpacing);
    card.addRow(spacing);

    auto* alignment = new InspectorSettingGroup(QStringLiteral("Alignment"));
    using A = TextClipStyle::Alignment;
    using V = TextClipStyle::VerticalAnchor;
    m_align = textEnumPicker(QStringLiteral("Align"),
        { { int(A::left), QStringLiteral("Left") }, { int(A::center), QStringLiteral("Center") },
            { int(A::right), QStringLiteral("Right") } });
    QObject::connect(m_align, &InspectorChoiceBar::picked, m_align, [model](const QVariant& value) {
        model->updateStyle([align = A(value.toInt())](TextClipStyle& edited) { edited.alignment = align; });
    });
    alignment->addRow(m_align);
    m_vertical = textEnumPicker(QStringLiteral("Vertical"),
        { { int(V::top), QStringLiteral("Top") }, { int(V::middle), QStringLiteral("Middle") },
            { int(V::bottom), QStringLiteral("Bottom") } });
    QObject::connect(m_vertical, &InspectorChoiceBar::picked, m_vertical, [model](const QVariant& value) {
        model->updateStyle([anchor = V(value.toInt())](TextClipStyle& edited) { edited.verticalAlign = anchor; });
    });
    alignment->addRow(m_vertical);
    card.addRow(alignment);

    m_captionFlow = new InspectorSettingGroup(QStringLiteral("Caption flow"));
    m_captionCase = makeCaseBar();
    m_captionFlow->addRow(m_captionCase);
    m_captionMaxLines
        = textInspectorSlider({ QStringLiteral("Max lines"), 0, 12, 1.0, 0, {}, {}, 1, QStringLiteral("∞") },
            edit([](TextClipStyle& edited, double value) { edited.maxLines = textInspectorWholeNumber(value); }));
    m_captionFlow->addRow(m_captionMaxLines);
    m_captionFlow->addRow(
        new InspectorHint(QStringLiteral("∞ is unlimited. Extra lines are clipped, never ellipsized.")));
    m_packing = textEnumPicker(QStringLiteral("Line packing"),
        { { 0, QStringLiteral("Auto") }, { 1, QStringLiteral("1 word") }, { 2, QStringLiteral("2 words") },
            { 3, QStringLiteral("3 words") } });
    QObject::connect(m_packing, &InspectorChoiceBar::picked, m_packing, [model](const QVariant& value) {
        model->updateStyle([words = value.toLongLong()](TextClipStyle& edited) { edited.maxWords = words; });
    });
    m_captionFlow->addRow(m_packing);
    m_maxWords = textInspectorSlider({ QStringLiteral("Max words"), 0, 12, 1.0, 0, {}, {}, 1, QStringLiteral("∞") },
        edit([](TextClipStyle& edited, double value) { edited.maxWords = textInspectorWholeNumber(value); }));
    m_captionFlow->addRow(m_maxWords);
    m_captionFlow->addRow(
        new InspectorHint(QStringLiteral("Splits caption layers to this many words (1 / 3 word templates above).")));
    card.addRow(m_captionFlow);

    m_titleFlow = new InspectorSettingGroup(QStringLiteral("Text flow"));
    m_titleCase = makeCaseBar();
    m_titleFlow->addRow(m_titleCase);
    using T = TextClipStyle::Truncate;
    m_truncate = new InspectorChoiceBar(QStringLiteral("Truncate"),
        { { QVariant(int(T::none)), QStringLiteral("—") }, { QVariant(int(T::ellipsis)), QStringLiteral("A…") } });
    QObject::connect(m_truncate, &InspectorChoiceBar::picked, m_truncate, [model](const QVariant& value) {
        model->updateStyle([truncate = T(value.toInt())](TextClipStyle& edited) { edited.truncate = truncate; });
    });
    m_titleFlow->addRow(m_truncate);
    m_titleMaxLines = textInspectorSlider(
        { QStringLiteral("Max lines"), 1, 12, 1.0, 0 }, edit([](TextClipStyle& edited, double value) {
            edited.maxLines = std::max<qint64>(1, textInspectorWholeNumber(value));
        }));
    m_titleFlow->addRow(m_titleMaxLines);
    card.addRow(m_titleFlow);
}

void TextTypographySection::refresh(const TextInspectorShown& shown)
{
    if (!m_font)
        return;
    const TextClipStyle& style = shown.style;
    m_font->setValue(textFontValue(style));
    m_font->setValueFont(textFontPreview(style));
    if (m_weight->text() != textWeightTitle(style.weight)) {
        m_weight->setText(textWeightTitle(style.weight));
        m_weight->updateGeometry();
    }
    m_italic->setChecked(style.italic);
    showTextSliderValue(m_size, style.fontSize);
    showTextSliderValue(m_lineHeight, style.lineHeight);
    showTextSliderValue(m_letterSpacing, style.letterSpacing);
    showTextSliderValue(m_paragraphSpacing, style.paragraphSpacing);
    m_align->setSelection(int(style.alignment));
    m_vertical->setSelection(int(style.verticalAlign));

    m_captionFlow->setVisible(shown.isCaption);
    m_titleFlow->setVisible(!shown.isCaption);
    m_captionCase->setSelection(int(style.textCase));
    m_titleCase->setSelection(int(style.textCase));
    showTextSliderValue(m_captionMaxLines, double(style.maxLines));
    m_packing->setSelection(style.maxWords >= 1 && style.maxWords <= 3 ? int(style.maxWords) : 0);
    showTextSliderValue(m_maxWords, double(style.maxWords));
    m_truncate->setSelection(int(style.truncate));
    m_titleMaxLines->setVisible(style.truncate == TextClipStyle::Truncate::ellipsis);
    showTextSliderValue(m_titleMaxLines, double(std::max<qint64>(1, style.maxLines)));
}

} // namespace velotrine
