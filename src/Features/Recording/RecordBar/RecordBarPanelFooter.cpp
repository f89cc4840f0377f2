#include "Features/Recording/RecordBar/RecordBarPanelFooter.h"

#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"
#include "Features/Recording/RecordBar/RecordBarPlanButton.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velotrine {

namespace {

QLabel* tinted(const QString& text, qreal size, QFont::Weight weight, const QColor& color, QWidget* parent)
{
    QLabel* label = RecordBarPainting::label(text, size, weight, parent);
    QPalette ink = label->palette();
    ink.setColor(QPalette::WindowText, color);
    label->setPalette(ink);
    return label;
}

QString qualityHelpText(CaptureQuality quality)
{
    switch (quality) {
    case CaptureQuality::compact:
        return RecordBarStrings::compactHelp();
    case CaptureQuality::balanced:
        return RecordBarStrings::balancedHelp();
    case CaptureQuality::max:
        return RecordBarStrings::maxHelp();
    }
    return {};
}

} // namespace

RecordBarPanelFooter::RecordBarPanelFooter(
    RecordBarModel& model, SourcePanel panel, int startSlotWidth, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_panel(panel)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 12, 0, 12);
    rows->setSpacing(12);

    auto* qualityRow = new QHBoxLayout;
    qualityRow->setSpacing(0);
    auto* qualityBlock = new QVBoxLayout;
    qualityBlock->setContentsMargins(14, 0, 0, 0);
    qualityBlock->setSpacing(6);
    qualityBlock->addWidget(tinted(QStringLiteral("Quality"), 10, QFont::DemiBold, palette.secondaryLabel, this));
    m_quality = new InspectorSegmentTrack(0.85, 6, this);
    m_quality->setLabels({ QStringLiteral("Compact"), QStringLiteral("Balanced"), QStringLiteral("Max") });
    m_quality->setFixedHeight(26);
    connect(m_quality, &InspectorSegmentTrack::segmentPressed, this,
        [this](int index) { m_model.setCaptureQuality(CaptureQuality(index)); });
    qualityBlock->addWidget(m_quality);
    m_qualityHelp = tinted(QString(), 10, QFont::Normal, palette.tertiaryLabel, this);
    m_qualityHelp->setWordWrap(true);
    qualityBlock->addWidget(m_qualityHelp);
    qualityRow->addLayout(qualityBlock, 1);
    m_startSlot = new QWidget(this);
    m_startSlot->setFixedWidth(startSlotWidth);
    auto* startLayout = new QVBoxLayout(m_startSlot);
    startLayout->setContentsMargins(10, 0, 10, 0);
    m_planButton = new RecordBarPlanButton(m_startSlot);
    startLayout->addWidget(m_planButton);
    connect(m_planButton, &RecordBarPlanButton::startClicked, &m_model, &RecordBarModel::startRecording);
    connect(m_planButton, &RecordBarPlanButton::stopClicked, &m_model, &RecordBarModel::stopRecording);
    qualityRow->addWidget(m_startSlot, 0, Qt::AlignVCenter);
    rows->addLayout(qualityRow);

    auto* include = new QVBoxLayout;
    include->setContentsMargins(14, 0, 14, 0);
    include->setSpacing(6);
    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(8);
    m_include = new InspectorToggleSwitch(this);
    connect(m_include, &QAbstractButton::toggled, this, [this](bool on) { m_model.setIncludeAppInCapture(on); });
    switchRow->addWidget(m_include);
    switchRow->addWidget(tinted(RecordBarStrings::includeApp(), 12, QFont::Medium, palette.primaryLabel, this));
    switchRow->addStretch(1);
    include->addLayout(switchRow);
    QLabel* includeHelp = tinted(RecordBarStrings::includeAppHelp(), 10, QFont::Normal, palette.secondaryLabel, this);
    includeHelp->setWordWrap(true);
    include->addWidget(includeHelp);
    rows->addLayout(include);

    m_camera = new QWidget(this);
    auto* camera = new QVBoxLayout(m_camera);
    camera->setContentsMargins(14, 0, 14, 0);
    camera->setSpacing(6);
    camera->addWidget(tinted(QStringLiteral("Camera"), 10, QFont::DemiBold, palette.secondaryLabel, m_camera));
    m_cameraPicker = new VelotrineMenuPicker(m_camera);
    connect(m_cameraPicker, &VelotrineMenuPicker::picked, this,
        [this](const QVariant& value) { m_model.chooseCamera(value.toString()); });
    camera->addWidget(m_cameraPicker);
    m_cameraHelp = tinted(QString(), 10, QFont::Normal, palette.tertiaryLabel, m_camera);
    m_cameraHelp->setWordWrap(true);
    camera->addWidget(m_cameraHelp);
    rows->addWidget(m_camera);
    refresh();
}

void RecordBarPanelFooter::refresh()
{
    const RecordingConfiguration& plan = m_model.plan();
    std::vector<bool> selected(3, false);
    selected[std::size_t(plan.captureQuality)] = true;
    m_quality->setSelected(selected);
    m_qualityHelp->setText(qualityHelpText(plan.captureQuality));

    using B = RecordBarModel::PlanButton;
    const B state = m_model.planButton();
    const bool busyOrRecording = state != B::start;
    m_planButton->setVisible(busyOrRecording || m_model.planHasFilledPreview(m_panel));
    m_planButton->setState(state, m_model.canStart());

    const QSignalBlocker quiet(m_include);
    m_include->setChecked(plan.includeAppInCapture);

    m_camera->setVisible(plan.captureWebcam);
    const QList<CameraInfo>& cameras = m_model.cameraList();
    m_cameraPicker->setVisible(!cameras.isEmpty());
    if (!cameras.isEmpty()) {
        std::vector<VelotrineMenuPicker::Option> options;
        for (const CameraInfo& camera : cameras)
            options.push_back({ camera.uniqueID, camera.name + QStringLiteral(" \u00b7 ") + camera.kindLabel });
        m_cameraPicker->setOptions(std::move(options));
        m_cameraPicker->setSelection(m_model.shownCamera().value_or(QString()));
    }
    m_cameraHelp->setText(cameras.isEmpty() ? RecordBarStrings::noCameras() : RecordBarStrings::camerasHelp());
}

} // namespace velotrine

#include "moc_RecordBarPanelFooter.cpp"
