#include "Features/Recording/RecordBar/RecordBarCropSizeCard.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Recording/RecordBar/RecordBarCardFrame.h"
#include "Features/Recording/RecordBar/RecordBarCropAspectPreview.h"
#include "Features/Recording/RecordBar/RecordBarCropSize.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"
#include "Features/Recording/RecordBar/RecordBarTextButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velotrine {

RecordBarCropSizeCard::RecordBarCropSizeCard(RecordBarModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QVBoxLayout* rows = RecordBarCardFrame::outlinedRows(this, 8, QStringLiteral("CUSTOM SIZE"), 10, QFont::Bold);
    QWidget* card = rows->parentWidget();
    m_preview = new RecordBarCropAspectPreview(card);
    rows->addWidget(m_preview);
    m_width = field(QStringLiteral("Width (px)"), card, rows);
    m_height = field(QStringLiteral("Height (px)"), card, rows);
    connect(m_width, &QLineEdit::textEdited, &m_model, &RecordBarModel::setCustomCropWidth);
    connect(m_height, &QLineEdit::textEdited, &m_model, &RecordBarModel::setCustomCropHeight);
    m_sizeLine = RecordBarPainting::tintedLabel(QString(), 10, QFont::Medium, palette.secondaryLabel, card);
    m_sizeLine->setFont(VelotrineTheme::systemFont(10, QFont::Medium, true));
    rows->addWidget(m_sizeLine);
    m_place = new RecordBarTextButton(
        QStringLiteral("Place crop"), RecordBarTextButton::Style::prominent, 11, QFont::DemiBold, card);
    m_place->setMinimumHeight(28);
    connect(m_place, &QAbstractButton::clicked, &m_model, [this] { m_model.placeCustomSizedCrop(false); });
    rows->addWidget(m_place);
    refresh();
}

QLineEdit* RecordBarCropSizeCard::field(const QString& title, QWidget* parent, QVBoxLayout* rows)
{
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(RecordBarPainting::tintedLabel(
        title, 10, QFont::DemiBold, VelotrineChromeContext::palette().tertiaryLabel, parent));
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(title);
    edit->setFont(VelotrineTheme::systemFont(12, QFont::Normal));
    box->addWidget(edit);
    rows->addLayout(box);
    return edit;
}

void RecordBarCropSizeCard::refresh()
{
    // Only text that differs is set, so typing keeps its cursor.
    if (m_width->text() != m_model.customCropWidth())
        m_width->setText(m_model.customCropWidth());
    if (m_height->text() != m_model.customCropHeight())
        m_height->setText(m_model.customCropHeight());
    const std::int64_t width = RecordBarCropSize::parse(m_model.customCropWidth());
    const std::int64_t height = RecordBarCropSize::parse(m_model.customCropHeight());
    const std::optional<CaptureDisplayInfo> display = m_model.cropCardDisplay();
    m_preview->setSizes(
        width, height, display ? std::max(1, display->width) : 1920, display ? std::max(1, display->height) : 1080);
    m_sizeLine->setText(RecordBarCropSize::sizeLine(width, height));
    m_place->setEnabled(RecordBarCropSize::isPlaceable(width, height));
}

} // namespace velotrine

#include "moc_RecordBarCropSizeCard.cpp"
