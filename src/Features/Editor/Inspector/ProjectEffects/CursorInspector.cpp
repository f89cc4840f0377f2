#include "Features/Editor/Inspector/ProjectEffects/CursorInspector.h"

#include "App/DesignSystem/Inspector/InspectorCaption.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/InspectorChipGrid.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Media/MediaImport.h"
#include "Core/Models/ColorHex.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/EditorLogging.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"
#include "Features/Editor/Inspector/ProjectEffects/CursorInspectorEdits.h"
#include "Features/Editor/Inspector/ProjectEffects/ProjectEffectMenus.h"
#include "Platform/Desktop/DesktopActions.h"
#include "Services/DropAssetLibrary.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <exception>

namespace velotrine {

namespace CursorEdits = CursorInspectorEdits;

namespace {

constexpr int kLookChipMinWidth = 56;
constexpr int kLookChipMaxWidth = 72;
constexpr int kLookChipSpacing = 8;
constexpr int kSwatchSize = 18;

// A highlight colour: a circle of its colour (blue when the string does not read) with a
// border inside it, primary 2 px when selected, else primary at 20 % 1 px.
class CursorHighlightSwatch final : public QAbstractButton {
public:
    explicit CursorHighlightSwatch(const QString& hex)
        : m_fill(ColorHex::color(hex).value_or(QColor(0x0A, 0x84, 0xFF)))
    {
        setFixedSize(kSwatchSize, kSwatchSize);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setToolTip(hex);
        setAccessibleName(hex);
        setText(hex);
    }

    void setSelected(bool selected)
    {
        if (m_selected == selected)
            return;
        m_selected = selected;
        update();
    }
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor primary = VelotrineChromeContext::palette().primaryLabel;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.4);
        else if (isDown())
            painter.setOpacity(0.72);
        const QRectF circle(0, 0, kSwatchSize, kSwatchSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawEllipse(circle);
        const qreal width = m_selected ? 2 : 1;
        const QColor border = m_selected ? primary : withOpacity(primary, primary.alphaF() * 0.2);
        painter.setPen(QPen(border, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(width / 2, width / 2, -width / 2, -width / 2));
    }

private:
    QColor m_fill;
    bool m_selected = false;
};

QString cursorChipPictureKey(CursorLook look, const CursorEnhancement& cursor, qreal devicePixelRatio)
{
    // Only the custom chip's picture depends on the settings, and only while it is chosen.
    QString custom;
    if (look == CursorLook::custom && cursor.look == CursorLook::custom)
        custom = cursor.customCursorPath.value_or(QString());
    return enumName(look) + u'|' + custom + u'|' + QString::number(devicePixelRatio);
}

QWidget* cursorRow(const QList<QWidget*>& items, int spacing, bool trailingStretch)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        layout->setSpacing(spacing);
    for (QWidget* item : items)
        layout->addWidget(item, trailingStretch ? 0 : 1);
    if (trailingStretch)
        layout->addStretch(1);
    return row;
}

} // namespace

CursorInspector::CursorInspector(const CursorInspectorInputs& inputs, QWidget* parent)
    : ProjectEffectInspector(inputs, parent)
    , m_libraryMenu(new QMenu(this))
{
    connect(m_libraryMenu, &QMenu::aboutToShow, this, &CursorInspector::fillLibraryMenu);
    addSection(QStringLiteral("Cursor"), [this](InspectorFormCard& card) { build(card); });
}

CursorInspector::~CursorInspector() = default;

void CursorInspector::build(InspectorFormCard& card)
{
    m_pointerInPictureNote = new InspectorHint(
        QStringLiteral("The desktop drew the pointer into this recording, so it cannot be hidden or restyled here."));
    card.addRow(m_pointerInPictureNote);
    m_visible = makeToggle(
        QStringLiteral("Show cursor"), [this](bool on) { return CursorEdits::withVisible(inputs().cursor, on); });
    card.addRow(m_visible);
    card.addRow(buildLook());
    card.addRow(buildClickFeedback());
    card.addRow(buildAutoHide());
}

QWidget* CursorInspector::buildLook()
{
    auto* group = new InspectorSettingGroup(QStringLiteral("Look"));
    m_grid = new InspectorChipGrid(kLookChipMinWidth, kLookChipSpacing);
    m_grid->setMaximumChipWidth(kLookChipMaxWidth);
    m_chips.clear();
    for (const CursorLook look : selectableCursorLooks()) {
        auto* chip = new CursorLookChip(look);
        chip->setToolTip(CursorEdits::chipToolTip(look));
        connect(chip, &QAbstractButton::clicked, this, [this, look] { chipClicked(look); });
        m_grid->addChip(chip);
        m_chips.append(chip);
    }
    group->addRow(m_grid);

    m_customName = new InspectorCaption(QString(), VelotrineTheme::systemFont(12, QFont::Normal));
    m_libraryButton = ProjectEffectMenus::menuButton(QStringLiteral("Library"), m_libraryMenu);
    m_upload = new InspectorSmallButton(QStringLiteral("Upload\u2026"));
    connect(m_upload, &QAbstractButton::clicked, this, &CursorInspector::pickCustomCursor);
    auto* custom = new QWidget;
    auto* customLayout = new QHBoxLayout(custom);
    customLayout->setContentsMargins(0, 0, 0, 0);
    customLayout->addWidget(m_customName, 1);
    customLayout->addWidget(m_libraryButton);
    customLayout->addWidget(m_upload);
    m_customRow = custom;
    group->addRow(custom);

    m_size = new InspectorSlider(
        { QStringLiteral("Size"), 0.6, 2.5, std::nullopt, 0, QStringLiteral("%"), QString(), 100 });
    m_sizeGesture = bindSlider(m_size, [this](double scale) { return CursorEdits::withScale(inputs().cursor, scale); });
    group->addRow(m_size);
    group->addRow(new InspectorHint(QStringLiteral(
        "System is the cursor your computer showed, including custom website pointers. Other looks replace it.")));
    return group;
}

QWidget* CursorInspector::buildClickFeedback()
{
    auto* group = new InspectorSettingGroup(QStringLiteral("Click feedback"));
    m_highlight = makeToggle(QStringLiteral("Click highlight"),
        [this](bool on) { return CursorEdits::withClickHighlight(inputs().cursor, on); });
    m_ring = makeToggle(
        QStringLiteral("Click ring"), [this](bool on) { return CursorEdits::withClickRing(inputs().cursor, on); });
    group->addRow(cursorRow({ m_highlight, m_ring }, 16, false));

    auto* colors = new QWidget;
    auto* stack = new QVBoxLayout(colors);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    stack->addWidget(new InspectorCaption(QStringLiteral("Highlight color"), InspectorRowLabel::captionFont()));
    m_swatches.clear();
    QList<QWidget*> swatches;
    for (const QString& hex : CursorEdits::highlightSwatches()) {
        auto* swatch = new CursorHighlightSwatch(hex);
        connect(swatch, &QAbstractButton::clicked, this,
            [this, hex] { change(CursorEdits::withHighlightColor(inputs().cursor, hex)); });
        m_swatches.append(swatch);
        swatches.append(swatch);
    }
    stack->addWidget(cursorRow(swatches, 8, true));
    m_colorRow = colors;
    group->addRow(colors);
    return group;
}

QWidget* CursorInspector::buildAutoHide()
{
    auto* group = new InspectorSettingGroup(QStringLiteral("Auto-hide"));
    m_autoHide = makeToggle(
        QStringLiteral("Auto-hide cursor"), [this](bool on) { return CursorEdits::withAutoHide(inputs().cursor, on); });
    group->addRow(m_autoHide);
    m_hideAfter = new InspectorSlider(
        { QStringLiteral("Hide after"), 0.4, 4.0, std::nullopt, 1, QStringLiteral("s"), QString(), 1 });
    m_hideAfterGesture = bindSlider(
        m_hideAfter, [this](double seconds) { return CursorEdits::withHideAfter(inputs().cursor, seconds); });
    group->addRow(m_hideAfter);
    group->addRow(new InspectorHint(
        QStringLiteral("Hides while idle or scrolling. Clicks and typing do not pop the pointer back on.")));
    return group;
}

InspectorToggleRow* CursorInspector::makeToggle(const QString& title, std::function<CursorEnhancement(bool on)> edit)
{
    auto* row = new InspectorToggleRow(title, InspectorToggleRow::LabelWidth::natural);
    connect(row, &InspectorToggleRow::toggled, this, [this, edit = std::move(edit)](bool on) { change(edit(on)); });
    return row;
}

InspectorSliderGesture* CursorInspector::bindSlider(
    InspectorSlider* slider, std::function<CursorEnhancement(double)> edit)
{
    return new InspectorSliderGesture(slider,
        { [this] {
             if (!isRefreshing())
                 m_drag.begin(inputs().cursor);
         },
            [this, edit](double value) { reportStep(m_drag, edit(value), inputs().live, inputs().onChange); },
            [this](double) {
                if (m_drag.isActive())
                    reportRelease(m_drag, inputs().live);
            },
            [this, edit](double value) { change(edit(value)); } });
}

void CursorInspector::chipClicked(CursorLook look)
{
    switch (CursorEdits::chipClick(inputs().cursor, look, inputs().packageURL.has_value())) {
    case CursorEdits::ChipClick::report:
        change(CursorEdits::withLook(inputs().cursor, look));
        break;
    case CursorEdits::ChipClick::chooseImage:
        pickCustomCursor();
        break;
    case CursorEdits::ChipClick::nothing:
        break;
    }
}

void CursorInspector::fillLibraryMenu()
{
    ProjectEffectMenus::fillDropLibraryMenu(
        m_libraryMenu, DropAssetLibrary::shared().items(DropAssetLibrary::Kind::cursors),
        QStringLiteral("Open Cursors folder\u2026"),
        [this](const DropAssetLibrary::Item& item) { applyLibraryCursor(item.path); },
        [] { DropAssetLibrary::shared().revealInFinder(DropAssetLibrary::Kind::cursors); });
}

void CursorInspector::pickCustomCursor()
{
    if (!inputs().packageURL || isRefreshing())
        return;
    DesktopActions::FileRequest request;
    request.title = CursorEdits::chooserTitle();
    request.prompt = CursorEdits::chooserPrompt();
    request.suffixes = CursorEdits::chooserSuffixes();
    try {
        request.startDirectory = DropAssetLibrary::shared().directory(DropAssetLibrary::Kind::cursors);
    } catch (const std::exception&) {
        // The chooser's own default folder.
    }
    const std::optional<QString> file = DesktopActions::instance().chooseFile(request);
    if (file)
        applyLibraryCursor(*file);
}

void CursorInspector::applyLibraryCursor(const QString& file)
{
    const std::optional<QString> package = inputs().packageURL;
    if (!package || isRefreshing())
        return;
    QString relativePath;
    try {
        relativePath = MediaImportService::importCursorImage(file, *package);
    } catch (const std::exception& error) {
        qCWarning(lcEditor) << "The cursor image" << file << "could not be copied into the project:" << error.what();
        return;
    }
    change(CursorEdits::withCustomImage(inputs().cursor, relativePath));
}

void CursorInspector::change(const CursorEnhancement& edited) { report(inputs().onChange, edited); }

void CursorInspector::prepareForRemoval()
{
    for (InspectorSlider* slider : { m_size.data(), m_hideAfter.data() })
        if (slider)
            slider->finishDrag();
}

QList<CursorLookChip*> CursorInspector::chips() const
{
    QList<CursorLookChip*> chips;
    for (const QPointer<CursorLookChip>& chip : m_chips)
        if (chip)
            chips.append(chip);
    return chips;
}

CursorLookChip* CursorInspector::chip(CursorLook look) const
{
    for (CursorLookChip* chip : chips())
        if (chip->look() == look)
            return chip;
    return nullptr;
}

QString CursorInspector::customImageName() const { return m_customName ? m_customName->text() : QString(); }

QList<QAbstractButton*> CursorInspector::swatches() const
{
    QList<QAbstractButton*> swatches;
    for (const QPointer<QAbstractButton>& swatch : m_swatches)
        if (swatch)
            swatches.append(swatch);
    return swatches;
}

std::optional<int> CursorInspector::selectedSwatch() const
{
    const QList<QAbstractButton*> all = swatches();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (static_cast<CursorHighlightSwatch*>(all[i])->isSelected())
            return int(i);
    return std::nullopt;
}

void CursorInspector::refreshChips()
{
    const CursorEnhancement& cursor = inputs().cursor;
    for (CursorLookChip* chip : chips()) {
        chip->setSelected(CursorEdits::isChipSelected(chip->look(), cursor.look));
        const qreal ratio = chip->devicePixelRatioF();
        const QString key = cursorChipPictureKey(chip->look(), cursor, ratio);
        auto cached = m_pictures.constFind(key);
        if (cached == m_pictures.cend()) {
            cached
                = m_pictures.insert(key, CursorLookChip::pictureFor(chip->look(), cursor, inputs().packageURL, ratio));
            ++m_drawnPictures;
        }
        chip->setPicture(*cached);
    }
}

void CursorInspector::refresh()
{
    const CursorInspectorInputs& in = inputs();
    const CursorEnhancement& cursor = in.cursor;
    if (m_pointerInPictureNote)
        m_pointerInPictureNote->setVisible(in.cursorInPicture);
    const QList<QWidget*> controls { m_visible.data(), m_grid.data(), m_customRow.data(), m_size.data(),
        m_highlight.data(), m_ring.data(), m_colorRow.data(), m_autoHide.data(), m_hideAfter.data() };
    for (QWidget* control : controls)
        if (control)
            control->setEnabled(!in.cursorInPicture);
    if (m_visible)
        m_visible->setOn(cursor.visible);
    refreshChips();
    if (m_customRow)
        m_customRow->setVisible(CursorEdits::showsCustomImageRow(cursor));
    if (m_customName)
        m_customName->setText(CursorEdits::customImageName(cursor));
    for (InspectorSmallButton* button : { m_libraryButton.data(), m_upload.data() })
        if (button)
            button->setEnabled(in.packageURL.has_value());
    if (m_sizeGesture)
        m_sizeGesture->show(cursor.scale);
    if (m_highlight)
        m_highlight->setOn(cursor.clickHighlightEnabled);
    if (m_ring)
        m_ring->setOn(cursor.clickRingEnabled);
    if (m_colorRow)
        m_colorRow->setVisible(CursorEdits::showsHighlightColor(cursor));
    const QStringList& hexes = CursorEdits::highlightSwatches();
    const QList<QAbstractButton*> shown = swatches();
    for (qsizetype i = 0; i < shown.size() && i < hexes.size(); ++i)
        static_cast<CursorHighlightSwatch*>(shown[i])->setSelected(
            CursorEdits::isSwatchSelected(hexes[i], cursor.clickHighlightColorHex));
    if (m_autoHide)
        m_autoHide->setOn(CursorEdits::autoHideShownOn(cursor));
    if (m_hideAfter)
        m_hideAfter->setVisible(CursorEdits::autoHideShownOn(cursor));
    if (m_hideAfterGesture)
        m_hideAfterGesture->show(cursor.idleHideAfter);
}

} // namespace velotrine

#include "moc_CursorInspector.cpp"
