#include "Features/Export/Sheet/ExportCodecSection.h"

#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Export/Sheet/ExportSheetModel.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"
#include "Features/Export/Sheet/ExportSheetTexts.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace velotrine {

namespace {

using Codec = ExportSettings::Codec;
using Container = ExportSettings::Container;

constexpr std::array kCodecs { Codec::h264, Codec::hevc, Codec::proRes422, Codec::proRes4444 };
constexpr std::array kContainers { Container::mp4, Container::mov };
constexpr int kLowestBitrate = 4;
constexpr int kHighestBitrate = 64;

bool isProRes(Codec codec) { return codec == Codec::proRes422 || codec == Codec::proRes4444; }

QWidget* captioned(const QString& caption, QWidget* control)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        ExportSheetStyle::textLabel(caption, 11, VelotrineChromeContext::palette().secondaryLabel, QFont::Medium));
    column->addWidget(control);
    return block;
}

} // namespace

ExportCodecSection::ExportCodecSection(ExportSheetModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(10);
    column->addWidget(
        ExportSheetStyle::textLabel(QStringLiteral("Codec & container"), 12, palette.secondaryLabel, QFont::DemiBold));

    m_codec = new InspectorSegmentTrack(0.8, 4);
    std::vector<QString> codecLabels;
    for (Codec codec : kCodecs)
        codecLabels.push_back(ExportSheetTexts::codecTitle(codec));
    m_codec->setLabels(codecLabels);
    m_codec->setAccessibleName(QStringLiteral("Codec"));
    connect(m_codec, &InspectorSegmentTrack::segmentPressed, this,
        [this](int index) { m_model.chooseCodec(kCodecs[static_cast<std::size_t>(index)]); });
    column->addWidget(captioned(QStringLiteral("Codec"), m_codec));

    m_container = new InspectorSegmentTrack(0.8, 4);
    m_container->setLabels({ QStringLiteral("MP4"), QStringLiteral("MOV") });
    m_container->setAccessibleName(QStringLiteral("Container"));
    m_containerDimming = new QGraphicsOpacityEffect(m_container);
    m_container->setGraphicsEffect(m_containerDimming);
    connect(m_container, &InspectorSegmentTrack::segmentPressed, this,
        [this](int index) { m_model.chooseContainer(kContainers[static_cast<std::size_t>(index)]); });
    column->addWidget(captioned(QStringLiteral("Container"), m_container));

    m_note = ExportSheetStyle::textLabel(
        QStringLiteral("ProRes makes very large files. Maximum H.264 is usually enough for screen demos."), 11,
        QColor(255, 149, 0));
    m_note->setWordWrap(true);
    column->addWidget(m_note);

    m_bitrateBlock = new QWidget;
    auto* bitrate = new QVBoxLayout(m_bitrateBlock);
    bitrate->setContentsMargins(0, 0, 0, 0);
    bitrate->setSpacing(6);
    auto* heading = new QHBoxLayout;
    heading->addWidget(
        ExportSheetStyle::textLabel(QStringLiteral("Target bitrate"), 11, palette.secondaryLabel, QFont::Medium));
    heading->addStretch(1);
    m_bitrateLabel = ExportSheetStyle::textLabel(QString(), 11, palette.secondaryLabel, QFont::DemiBold);
    heading->addWidget(m_bitrateLabel);
    bitrate->addLayout(heading);
    m_bitrate = new QSlider(Qt::Horizontal);
    m_bitrate->setRange(kLowestBitrate, kHighestBitrate);
    m_bitrate->setSingleStep(1);
    m_bitrate->setPageStep(1);
    m_bitrate->setStyleSheet(QStringLiteral("QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }")
                                 .arg(palette.controlAccent.name(QColor::HexArgb)));
    // Only a move by the user writes: the slider clamps a stored 100 to 64.
    connect(m_bitrate, &QSlider::valueChanged, this, [this](int value) { m_model.setBitrateMbps(value); });
    bitrate->addWidget(m_bitrate);
    column->addWidget(m_bitrateBlock);

    connect(&model, &ExportSheetModel::settingsChanged, this, &ExportCodecSection::refresh);
    refresh();
}

void ExportCodecSection::refresh()
{
    const ExportSettings& settings = m_model.settings();
    std::vector<bool> codecs;
    for (Codec codec : kCodecs)
        codecs.push_back(codec == settings.codec);
    m_codec->setSelected(codecs);
    std::vector<bool> containers;
    for (Container container : kContainers)
        containers.push_back(container == settings.container);
    m_container->setSelected(containers);
    const bool proRes = isProRes(settings.codec);
    m_container->setEnabled(!proRes);
    // The track draws no disabled look of its own.
    m_containerDimming->setOpacity(proRes ? 0.45 : 1.0);
    m_note->setVisible(proRes);
    m_bitrateBlock->setVisible(settings.codec == Codec::h264 || settings.codec == Codec::hevc);
    m_bitrateLabel->setText(ExportSheetTexts::bitrateLabel(settings.bitrateMbps));
    const QSignalBlocker blocker(m_bitrate);
    m_bitrate->setValue(
        std::isfinite(settings.bitrateMbps) ? static_cast<int>(std::lround(settings.bitrateMbps)) : kLowestBitrate);
}

} // namespace velotrine

#include "moc_ExportCodecSection.cpp"
