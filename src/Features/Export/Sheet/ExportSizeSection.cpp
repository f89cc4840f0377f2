#include "Features/Export/Sheet/ExportSizeSection.h"

#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/InspectorChipGrid.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Export/Sheet/ExportAspectLockButton.h"
#include "Features/Export/Sheet/ExportSheetModel.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"
#include "Features/Export/Sheet/ExportSheetTexts.h"
#include "Features/Export/Sheet/ExportSizeChip.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>

namespace velotrine {

namespace {

constexpr std::array kGroups { ExportSizeGroup::match, ExportSizeGroup::landscape, ExportSizeGroup::portrait,
    ExportSizeGroup::square, ExportSizeGroup::social };
constexpr int kChipMinimumWidth = 108;
constexpr int kChipSpacing = 8;

QString sideText(std::int64_t value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<qlonglong>(value));
}

QString pair(QSize size) { return QString::number(size.width()) + QChar(0x00D7) + QString::number(size.height()); }

} // namespace

ExportSizeSection::ExportSizeSection(ExportSheetModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(ExportSheetStyle::textLabel(QStringLiteral("Frame size"), 15, palette.primaryLabel, QFont::Bold));
    titles->addWidget(ExportSheetStyle::textLabel(
        QStringLiteral("Choose the dimensions for your export."), 12, palette.secondaryLabel));
    header->addLayout(titles);
    header->addStretch(1);
    m_summary = ExportSheetStyle::textLabel(QString(), 12, palette.secondaryLabel, QFont::DemiBold);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    mono.setWeight(QFont::DemiBold);
    m_summary->setFont(mono);
    header->addWidget(m_summary, 0, Qt::AlignTop);
    column->addLayout(header);

    m_tabs = new InspectorSegmentTrack(0.8, 4);
    m_tabs->setLabels({ QStringLiteral("Source"), QStringLiteral("Landscape"), QStringLiteral("Portrait"),
        QStringLiteral("Square"), QStringLiteral("Social") });
    m_tabs->setAccessibleName(QStringLiteral("Size group"));
    connect(m_tabs, &InspectorSegmentTrack::segmentPressed, this,
        [this](int index) { m_model.chooseSizeTab(kGroups[static_cast<std::size_t>(index)]); });
    column->addWidget(m_tabs);

    m_presetArea = new QVBoxLayout;
    m_presetArea->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_presetArea);
    column->addWidget(buildCustomRow());

    for (auto signal : { &ExportSheetModel::settingsChanged, &ExportSheetModel::sizePresetChanged,
             &ExportSheetModel::sizeTabChanged, &ExportSheetModel::aspectLockedChanged })
        connect(&model, signal, this, &ExportSizeSection::refresh);
    refresh();
}

QWidget* ExportSizeSection::buildCustomRow()
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("customSizeRow"));
    row->setStyleSheet(QStringLiteral("QFrame#customSizeRow { border: 1px solid %1; border-radius: 10px; }")
                           .arg(palette.hairline.name(QColor::HexArgb)));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 8, 10, 8);
    line->setSpacing(10);
    QLabel* caption
        = ExportSheetStyle::textLabel(QStringLiteral("Custom size"), 12, palette.secondaryLabel, QFont::DemiBold);
    caption->setMinimumWidth(78);
    line->addWidget(caption);

    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(13);
    digits.setWeight(QFont::Medium);
    const auto field = [&](const QString& letter, QLineEdit*& edit, bool width) {
        auto* box = new QFrame;
        box->setObjectName(QStringLiteral("dimension"));
        box->setFixedWidth(84);
        box->setStyleSheet(
            QStringLiteral("QFrame#dimension { background: %1; border: 1px solid %2; border-radius: 8px; }")
                .arg(palette.controlFill.name(QColor::HexArgb), palette.hairline.name(QColor::HexArgb)));
        auto* inner = new QHBoxLayout(box);
        inner->setContentsMargins(8, 6, 8, 6);
        inner->setSpacing(5);
        inner->addWidget(ExportSheetStyle::textLabel(letter, 11, palette.secondaryLabel, QFont::Bold));
        edit = new QLineEdit;
        edit->setAccessibleName(letter);
        edit->setFrame(false);
        edit->setFont(digits);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFixedWidth(52);
        edit->setMaxLength(9);
        edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                                .arg(palette.primaryLabel.name(QColor::HexArgb)));
        QLineEdit* target = edit;
        connect(edit, &QLineEdit::editingFinished, this, [this, target, width] { commitSide(target, width); });
        inner->addWidget(edit);
        line->addWidget(box);
    };
    field(QStringLiteral("W"), m_width, true);
    m_lock = new ExportAspectLockButton;
    connect(m_lock, &QAbstractButton::clicked, this, [this] { m_model.setAspectLocked(!m_model.aspectLocked()); });
    line->addWidget(m_lock);
    field(QStringLiteral("H"), m_height, false);

    QLabel* unit = ExportSheetStyle::textLabel(QStringLiteral("px"), 11, palette.secondaryLabel, QFont::DemiBold);
    unit->setAlignment(Qt::AlignCenter);
    unit->setFixedSize(28, 28);
    unit->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px;")
                            .arg(palette.elevated.name(QColor::HexArgb), palette.hairline.name(QColor::HexArgb)));
    line->addWidget(unit);
    line->addStretch(1);
    m_customMarker = ExportSheetStyle::textLabel(QStringLiteral("Custom"), 11, palette.controlAccent, QFont::DemiBold);
    m_customMarker->setFixedWidth(52);
    m_customMarker->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QSizePolicy keepsPlace = m_customMarker->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_customMarker->setSizePolicy(keepsPlace);
    line->addWidget(m_customMarker);
    return row;
}

void ExportSizeSection::commitSide(QLineEdit* field, bool width)
{
    bool ok = false;
    const qlonglong value = QLocale().toLongLong(field->text().trimmed(), &ok);
    const std::int64_t stored = width ? m_model.settings().width : m_model.settings().height;
    if (ok && value != stored) {
        if (width)
            m_model.typeWidth(value);
        else
            m_model.typeHeight(value);
    }
    field->setModified(false);
    refresh(); // text that is no integer shows the stored value again
}

void ExportSizeSection::rebuildPresets()
{
    const ExportSizeGroup tab = m_model.sizeTab();
    if (m_builtTab == static_cast<int>(tab))
        return;
    m_builtTab = static_cast<int>(tab);
    if (m_presets) {
        m_presetArea->removeWidget(m_presets);
        m_presets->hide();
        m_presets->deleteLater();
    }
    m_chips.clear();
    const VelotrineProject& project = m_model.project();
    const auto subtitle = [&](ExportSizePreset preset) {
        if (preset == ExportSizePreset::matchCanvas)
            return QString::number(project.canvas.width) + QChar(0x00D7) + QString::number(project.canvas.height);
        if (preset == ExportSizePreset::matchCapture)
            return pair(ExportSizeRules::captureMatchedCanvasSize(project));
        return ExportSizeRules::detail(preset);
    };
    const auto chip = [&](ExportSizePreset preset) {
        auto* button = new ExportSizeChip(
            preset, subtitle(preset), tab == ExportSizeGroup::match || tab == ExportSizeGroup::social);
        connect(button, &QAbstractButton::clicked, this, [this, preset] { m_model.applySizePreset(preset); });
        m_chips.append(button);
        return button;
    };
    const QList<ExportSizePreset> presets = ExportSizeRules::presets(tab);
    if (tab == ExportSizeGroup::match || tab == ExportSizeGroup::social) {
        m_presets = new QWidget;
        auto* area = new QVBoxLayout(m_presets);
        area->setContentsMargins(0, 0, 0, 0);
        area->setSpacing(8);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        for (ExportSizePreset preset : presets)
            row->addWidget(chip(preset));
        area->addLayout(row);
        if (tab == ExportSizeGroup::social) {
            QLabel* note = ExportSheetStyle::textLabel(
                QStringLiteral(
                    "Social presets use High quality (1080p \u00B7 30fps \u00B7 H.264 \u00B7 upload-ready)."),
                11, VelotrineChromeContext::palette().secondaryLabel);
            note->setWordWrap(true);
            area->addWidget(note);
        }
    } else {
        auto* grid = new InspectorChipGrid(kChipMinimumWidth, kChipSpacing);
        for (ExportSizePreset preset : presets)
            grid->addChip(chip(preset));
        m_presets = grid;
    }
    m_presetArea->addWidget(m_presets);
}

void ExportSizeSection::refresh()
{
    const QSize pixels = m_model.outputPixelSize();
    m_summary->setText(
        ExportSheetTexts::sizeChip(pixels) + QStringLiteral(" \u00B7 ") + ExportSizeRules::aspectLabel(pixels));
    std::vector<bool> tabs;
    for (ExportSizeGroup group : kGroups)
        tabs.push_back(group == m_model.sizeTab());
    m_tabs->setSelected(tabs);
    rebuildPresets();
    for (ExportSizeChip* chip : m_chips)
        chip->setSelected(chip->preset() == m_model.sizePreset());
    const ExportSettings& settings = m_model.settings();
    for (auto [field, value] : { std::pair { m_width, settings.width }, std::pair { m_height, settings.height } }) {
        if (field->hasFocus() && field->isModified())
            continue; // never overwrite what the user is typing
        const QSignalBlocker blocker(field);
        field->setText(sideText(value));
    }
    m_lock->setLocked(m_model.aspectLocked());
    m_customMarker->setVisible(m_model.sizePreset() == ExportSizePreset::custom);
}

} // namespace velotrine

#include "moc_ExportSizeSection.cpp"
