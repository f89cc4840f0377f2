#include "Features/Editor/Inspector/Text/TextMotionSection.h"

#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "Features/Editor/Inspector/Text/TextClipInspectorModel.h"
#include "Features/Editor/Inspector/Text/TextInspectorRows.h"
#include "Features/Editor/Inspector/Text/TextInspectorShown.h"

#include <QMenu>

namespace velotrine {

namespace {

TextClipStyle::Motion& textMotionField(TextClipStyle& style, TextMotionSection::End end)
{
    return end == TextMotionSection::End::entrance ? style.entrance : style.exit;
}

double& textMotionDuration(TextClipStyle& style, TextMotionSection::End end)
{
    return end == TextMotionSection::End::entrance ? style.entranceDuration : style.exitDuration;
}

} // namespace

TextMotionSection::TextMotionSection(TextClipInspectorModel& model)
    : m_model(model)
{
}

void TextMotionSection::build(InspectorFormCard& card)
{
    TextClipInspectorModel* model = &m_model;
    TextClipStyle style = model->style();
    for (const End end : { End::entrance, End::exit }) {
        auto* group
            = new InspectorSettingGroup(end == End::entrance ? QStringLiteral("Entrance") : QStringLiteral("Exit"));
        Rows& rows = m_rows[int(end)];
        rows.menu = new QMenu;
        for (int i = 0; i <= int(TextClipStyle::Motion::bounce); ++i) {
            const auto motion = TextClipStyle::Motion(i);
            QObject::connect(rows.menu->addAction(TextClipStyle::motionTitle(motion)), &QAction::triggered, rows.menu,
                [model, end, motion] {
                    model->updateStyle([end, motion](TextClipStyle& edited) { textMotionField(edited, end) = motion; });
                });
        }
        rows.style = new InspectorMenuField(
            QStringLiteral("Style"), TextClipStyle::motionTitle(textMotionField(style, end)), rows.menu);
        group->addRow(rows.style);
        rows.duration = textInspectorSlider(
            { QStringLiteral("Duration"), kDurationLower, kDurationUpper, kDurationStep, 2, QStringLiteral("s") },
            [model, end](double value) {
                model->updateStyle([end, value](TextClipStyle& edited) { textMotionDuration(edited, end) = value; });
            });
        group->addRow(rows.duration);
        card.addRow(group);
    }
}

void TextMotionSection::refresh(const TextInspectorShown& shown)
{
    TextClipStyle style = shown.style;
    for (const End end : { End::entrance, End::exit }) {
        const Rows& rows = m_rows[int(end)];
        if (!rows.style)
            continue;
        const TextClipStyle::Motion motion = textMotionField(style, end);
        rows.style->setValue(TextClipStyle::motionTitle(motion));
        rows.duration->setVisible(motion != TextClipStyle::Motion::none);
        showTextSliderValue(rows.duration, textMotionDuration(style, end));
    }
}

} // namespace velotrine
