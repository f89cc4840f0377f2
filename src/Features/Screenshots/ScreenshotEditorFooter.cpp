#include "Features/Screenshots/ScreenshotEditorFooter.h"

#include "App/DesignSystem/IconTitleButtons.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Screenshots/ScreenshotElidedLine.h"
#include "Features/Screenshots/ScreenshotFormatChips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace velotrine {

ScreenshotEditorFooter::ScreenshotEditorFooter(Shown shown, QWidget* parent)
    : QWidget(parent)
{
    const PaletteRole secondary = &VelotrinePalette::secondaryLabel;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(10);

    if (shown.copy) {
        m_copy = IconTitleButtons::secondary(QStringLiteral("Copy"), Lucide::Icon::copy, this);
        connect(m_copy, &QAbstractButton::clicked, this, &ScreenshotEditorFooter::copyClicked);
        row->addWidget(m_copy);
    }
    if (shown.save) {
        m_chips = new ScreenshotFormatChips(this);
        connect(m_chips, &ScreenshotFormatChips::picked, this, &ScreenshotEditorFooter::formatPicked);
        row->addWidget(m_chips);

        m_qualityRow = new QWidget(this);
        auto* quality = new QHBoxLayout(m_qualityRow);
        quality->setContentsMargins(0, 0, 0, 0);
        quality->setSpacing(6);
        quality->addWidget(plainLabel(
            QStringLiteral("Quality"), VelotrineTheme::systemFont(12, QFont::Normal), secondary, m_qualityRow));
        m_slider = new QSlider(Qt::Horizontal, m_qualityRow);
        m_slider->setRange(10, 100);
        m_slider->setFixedWidth(90);
        m_slider->setAccessibleName(QStringLiteral("Quality"));
        connect(m_slider, &QSlider::valueChanged, this, [this](int value) { emit qualityPicked(value / 100.0); });
        quality->addWidget(m_slider);
        m_qualityValue
            = plainLabel(QString(), VelotrineTheme::systemFont(11, QFont::Medium, true), secondary, m_qualityRow);
        m_qualityValue->setFixedWidth(24);
        m_qualityValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        quality->addWidget(m_qualityValue);
        row->addWidget(m_qualityRow);

        m_lossless
            = plainLabel(QStringLiteral("Lossless"), VelotrineTheme::systemFont(12, QFont::Normal), secondary, this);
        row->addWidget(m_lossless);

        m_save = IconTitleButtons::prominent(
            QStringLiteral("Save…"), Lucide::Icon::file, &VelotrinePalette::controlAccent, this);
        connect(m_save, &QAbstractButton::clicked, this, &ScreenshotEditorFooter::saveClicked);
        row->addWidget(m_save);
    }
    row->addSpacing(8);
    m_status = new ScreenshotElidedLine(VelotrineTheme::systemFont(12, QFont::Normal), secondary, Qt::AlignRight, this);
    m_status->setVisible(false);
    row->addWidget(m_status, 1);
    row->addStretch(0);
    if (shown.newCapture) {
        m_newCapture = IconTitleButtons::secondary(QStringLiteral("New capture"), std::nullopt, this);
        connect(m_newCapture, &QAbstractButton::clicked, this, &ScreenshotEditorFooter::newCaptureClicked);
        row->addWidget(m_newCapture);
    }
    setFormatRaw(QStringLiteral("png"));
}

QString ScreenshotEditorFooter::qualityLabel(double quality)
{
    if (!std::isfinite(quality))
        return QString();
    return QString::number(std::lround(quality * 100));
}

void ScreenshotEditorFooter::setFormatRaw(const QString& raw)
{
    if (!m_chips)
        return;
    const ScreenshotExportFormat format
        = ScreenshotExportFormats::fromRawValue(raw).value_or(ScreenshotExportFormat::png);
    m_chips->setCurrent(format);
    const bool lossless = format == ScreenshotExportFormat::png;
    m_qualityRow->setVisible(!lossless);
    m_lossless->setVisible(lossless);
}

void ScreenshotEditorFooter::setQuality(double quality)
{
    if (!m_slider)
        return;
    const QSignalBlocker quiet(m_slider);
    if (std::isfinite(quality))
        m_slider->setValue(int(std::lround(quality * 100)));
    m_qualityValue->setText(qualityLabel(quality));
}

void ScreenshotEditorFooter::setStatusMessage(const std::optional<QString>& message)
{
    const bool shown = message && !message->isEmpty();
    m_status->setText(shown ? *message : QString());
    m_status->setVisible(shown);
}

} // namespace velotrine

#include "moc_ScreenshotEditorFooter.cpp"
