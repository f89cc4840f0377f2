#include "Features/Editor/Inspector/Text/TextPathSection.h"

#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "Features/Editor/Inspector/Text/TextClipInspectorModel.h"
#include "Features/Editor/Inspector/Text/TextInspectorRows.h"
#include "Features/Editor/Inspector/Text/TextInspectorShown.h"
#include "Features/Editor/Inspector/Text/TextTypographySection.h"

namespace velotrine {

TextPathSection::TextPathSection(TextClipInspectorModel& model)
    : m_model(model)
{
}

QString TextPathSection::followedLabel(const TextClipStyle& style, const QList<std::pair<QUuid, QString>>& pathClips)
{
    if (style.pathClipID)
        for (const auto& [id, label] : pathClips)
            if (id == *style.pathClipID)
                return label;
    return QStringLiteral("None");
}

void TextPathSection::fillMenu(const QList<std::pair<QUuid, QString>>& pathClips)
{
    TextClipInspectorModel* model = &m_model;
    m_listed = pathClips;
    m_menu->clear();
    QObject::connect(m_menu->addAction(QStringLiteral("None")), &QAction::triggered, m_menu, [model] {
        model->updateStyle([](TextClipStyle& style) {
            style.pathClipID.reset();
            style.pathOffset = 0;
        });
    });
    if (pathClips.isEmpty())
        return;
    m_menu->addSeparator();
    for (const auto& [id, label] : pathClips)
        QObject::connect(m_menu->addAction(TextTypographySection::familyActionText(label)), &QAction::triggered, m_menu,
            [model, id = id] {
                model->updateStyle([id](TextClipStyle& style) {
                    style.pathClipID = id;
                    if (style.alignment == TextClipStyle::Alignment::center)
                        style.alignment = TextClipStyle::Alignment::left;
                });
            });
}

void TextPathSection::build(InspectorFormCard& card)
{
    TextClipInspectorModel* model = &m_model;
    m_menu = new QMenu;
    m_follow = new InspectorMenuField(QStringLiteral("Follow"), QStringLiteral("None"), m_menu);
    fillMenu(model->inputs().pathClips);
    card.addRow(m_follow);
    m_attachHint = new InspectorHint(QString());
    card.addRow(m_attachHint);
    m_offset = textInspectorSlider({ QStringLiteral("Offset"), 0, 1, std::nullopt, 0, QStringLiteral("%"), {}, 100 },
        [model](double value) { model->updateStyle([value](TextClipStyle& style) { style.pathOffset = value; }); });
    m_offset->setToolTip(QStringLiteral("Slide text along the path"));
    card.addRow(m_offset);
    m_missingHint = new InspectorHint(QStringLiteral("The attached pen path is missing — draw a new Pen path."));
    card.addRow(m_missingHint);
}

void TextPathSection::refresh(const TextInspectorShown& shown)
{
    if (!m_follow)
        return;
    const QList<std::pair<QUuid, QString>>& offered = m_model.inputs().pathClips;
    // Rebuilt only when the host's list changes, never while one of its items runs.
    if (offered != m_listed && !m_menu->isVisible())
        fillMenu(offered);
    const TextClipStyle& style = shown.style;
    const bool attached = style.followsPath();
    m_follow->setValue(followedLabel(style, offered));
    m_attachHint->setVisible(!attached);
    m_attachHint->setText(offered.isEmpty() ? QStringLiteral("Draw a Pen path on the canvas, then attach it here.")
                                            : QStringLiteral("Attach a Pen path so this text follows the curve."));
    m_offset->setVisible(attached);
    showTextSliderValue(m_offset, style.pathOffset);
    m_missingHint->setVisible(attached && offered.isEmpty());
}

} // namespace velotrine
