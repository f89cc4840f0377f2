#include "App/DesignSystem/Inspector/InspectorChoiceBar.h"

#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "Core/UI/VelotrineTheme.h"

#include <QBoxLayout>

namespace velotrine {

InspectorChoiceBar::InspectorChoiceBar(
    const QString& title, std::vector<Choice> values, std::optional<QString> help, QWidget* parent)
    : InspectorChoiceBar(title, std::move(values), std::move(help).value_or(title), 0.5, 4, parent)
{
}

InspectorChoiceBar::InspectorChoiceBar(const QString& title, std::vector<Choice> values, std::optional<QString> help,
    qreal minScale, int labelInset, QWidget* parent)
    : QWidget(parent)
    , m_values(std::move(values))
    , m_track(new InspectorSegmentTrack(minScale, labelInset))
    , m_row(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(VelotrineTheme::kInspectorRowSpacing);
    if (!title.isEmpty()) {
        m_label = new InspectorRowLabel(title, VelotrineTheme::kInspectorLabelWidth);
        m_row->addWidget(m_label);
    }
    m_row->addWidget(m_track, 1);
    if (help)
        setToolTip(*help);
    std::vector<QString> labels;
    std::vector<InspectorSegmentTrack::LabelPainter> painters;
    for (const Choice& choice : m_values) {
        labels.push_back(choice.label);
        painters.push_back(choice.paintLabel);
    }
    m_track->setLabels(std::move(labels));
    m_track->setLabelPainters(std::move(painters));
    connect(m_track, &InspectorSegmentTrack::segmentPressed, this,
        [this](int index) { emit picked(m_values[std::size_t(index)].value); });
}

bool InspectorChoiceBar::isStacked() const { return m_row->direction() == QBoxLayout::TopToBottom; }

void InspectorChoiceBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_label)
        return;
    const int besideTitle = width() - VelotrineTheme::kInspectorLabelWidth - VelotrineTheme::kInspectorRowSpacing;
    const bool stacked = m_track->naturalWidth() > besideTitle;
    if (stacked == isStacked())
        return;
    m_row->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_row->setSpacing(stacked ? VelotrineTheme::kInspectorRowSpacing / 2 : VelotrineTheme::kInspectorRowSpacing);
}

void InspectorChoiceBar::setSelection(const QVariant& selection)
{
    std::vector<bool> selected;
    for (const Choice& choice : m_values)
        selected.push_back(choice.value == selection);
    m_track->setSelected(std::move(selected));
}

} // namespace velotrine

#include "moc_InspectorChoiceBar.cpp"
