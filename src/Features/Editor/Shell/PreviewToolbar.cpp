#include "Features/Editor/Shell/PreviewToolbar.h"

#include "App/AppState.h"
#include "App/DesignSystem/CanvasToolbarIcons.h"
#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/LucideImage.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Commands/AddShapeClipCommand.h"
#include "Core/Commands/ApplyCompositionLayoutCommand.h"
#include "Core/Commands/SetCanvasCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Models/FrameSizePreset.h"
#include "Core/Timeline/CompositionLayoutOffer.h"
#include "Core/Timeline/CompositionLayoutPreset.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Actions/CropRouteActions.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Actions/PreviewToolActions.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/FrameAspectThumb.h"
#include "Features/Editor/Shell/LayoutPresetThumb.h"
#include "Features/Editor/Shell/PreviewMenuButton.h"
#include "Features/Editor/Shell/ThumbIconEngine.h"
#include "Features/Editor/Shell/ToolbarLabelButton.h"
#include "Features/Editor/Sidebar/ProjectPanel.h"
#include "Features/Editor/Style/CombineOpControl.h"
#include "Features/Editor/Style/CombineOpIcon.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/EditorWindowActions.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace velotrine {

namespace {

Lucide::Icon shapeKindIcon(ShapeClipStyle::Kind kind)
{
    switch (kind) {
    case ShapeClipStyle::Kind::ellipse:
        return Lucide::Icon::ellipse;
    case ShapeClipStyle::Kind::circle:
        return Lucide::Icon::circle;
    case ShapeClipStyle::Kind::line:
        return Lucide::Icon::minus;
    case ShapeClipStyle::Kind::arrow:
        return Lucide::Icon::arrowUpRight;
    case ShapeClipStyle::Kind::polygon:
        return Lucide::Icon::triangle;
    case ShapeClipStyle::Kind::star:
        return Lucide::Icon::star;
    default:
        return Lucide::Icon::rectangleHorizontal;
    }
}

// The shape adder's group: its items on one rounded tile of the primary colour at 4 %.
class PreviewShapeGroup : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(tile, withOpacity(VelotrineChromeContext::primaryLabel(), 0.04));
    }
};

// One half of the proxy/original switch: the checked half is filled with the segmented
// tint, its title in the colour that reads on it.
class PreviewQualitySegment : public QAbstractButton {
public:
    PreviewQualitySegment(const QString& title, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
        setFont(VelotrineTheme::systemFont(11, QFont::Medium));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return { fontMetrics().horizontalAdvance(text()) + 16, 22 }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor textColor = palette.secondaryLabel;
        if (isChecked()) {
            QPainterPath tile;
            tile.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
            const QColor tint = palette.controlChrome;
            painter.fillPath(tile, tint);
            textColor = tint.lightnessF() > 0.6 ? QColor(0, 0, 0, 217) : QColor(Qt::white);
        }
        painter.setPen(textColor);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The switch's track behind its two halves.
class PreviewQualityTrack : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
        painter.fillPath(track, VelotrineChromeContext::palette().controlFill);
    }
};

QToolButton* previewMenuButton(const QString& help, QWidget* parent)
{
    auto* button = new PreviewMenuButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(14, 14));
    button->setToolTip(help);
    auto* menu = new QMenu(button);
    button->setMenu(menu);
    return button;
}

QToolButton* previewIconButton(Lucide::Icon icon, const QString& help, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(LucideImage::make(icon, 14, 2));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(22, 22);
    button->setToolTip(help);
    return button;
}

QFrame* previewDivider(QWidget* parent)
{
    QFrame* line = hairlineRule(parent);
    line->setFixedSize(1, 16);
    return line;
}

// The chips' help texts, also their items' titles in the More menu.
const QString kTitleChipHelp = QStringLiteral("Title");
const QString kBlurChipHelp = QStringLiteral("Privacy blur shape (passwords / sensitive UI)");

QString shapeAdderHelp(ShapeClipStyle::Kind kind)
{
    return QStringLiteral("Add ") + AddShapeClipCommand::defaultLabel(ShapeClipStyle::solid(kind));
}

constexpr int kToolbarItemSpacing = 8;
constexpr int kToolbarTightSpacing = 4;

// A menu button's title folds away, leaving its icon; the tooltip stays.
void showToolbarTitle(QToolButton* button, bool shown)
{
    const Qt::ToolButtonStyle style = shown ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    if (button->toolButtonStyle() != style)
        button->setToolButtonStyle(style);
}

void setToolbarSpacing(QHBoxLayout* row, int spacing)
{
    if (row->spacing() == spacing)
        return;
    row->setSpacing(spacing);
    if (QWidget* owner = row->parentWidget())
        owner->updateGeometry();
}

QString qualityHelp(bool original)
{
    return original
        ? QStringLiteral("Playing the original capture (export quality). Uses more memory on large recordings.")
        : QStringLiteral("Playing the edit proxy to keep memory down. Switch to Original to check export sharpness.");
}

} // namespace

PreviewToolbar::PreviewToolbar(EditorController& controller, QWidget* parent)
    : PreviewToolbar(controller, Options(), parent)
{
}

PreviewToolbar::PreviewToolbar(EditorController& controller, Options options, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_buildNumberText(options.useBuildDefault ? ProjectPanel::defaultBuildNumber() : options.buildNumber)
    , m_crop(std::make_unique<CropRouteActions>(controller))
    , m_tools(std::make_unique<PreviewToolActions>(controller))
{
    setObjectName(QStringLiteral("previewToolbar"));
    build();
    syncState();
    refreshPlayheadValues();

    m_playingRefresh.setSingleShot(true);
    connect(&m_playingRefresh, &QTimer::timeout, this, &PreviewToolbar::refreshPlayheadValues);
    connect(&controller, &EditorController::stateChanged, this, [this] {
        syncState();
        refreshPlayheadValues();
    });
    connect(&controller, &EditorController::timelineInputsChanged, this, &PreviewToolbar::refreshPlayheadValues);
    connect(&controller, &EditorController::playheadChanged, this, &PreviewToolbar::onPlayheadMoved);
    connect(&controller.app(), &AppState::currentProjectChanged, this, [this] {
        syncState();
        refreshPlayheadValues();
    });
    connect(&controller.app().editorSettings(), &EditorSettingsStore::previewUsesOriginalChanged, this,
        &PreviewToolbar::syncState);
}

PreviewToolbar::~PreviewToolbar() = default;

QAbstractButton* PreviewToolbar::cropButton() const { return m_cropButton; }
QAbstractButton* PreviewToolbar::resetCropButton() const { return m_resetCrop; }
QAbstractButton* PreviewToolbar::shapeButton() const { return m_shapeButton; }
QAbstractButton* PreviewToolbar::titleChip() const { return m_titleChip; }
QAbstractButton* PreviewToolbar::proxyButton() const { return m_qualityGroup->button(0); }
QAbstractButton* PreviewToolbar::originalButton() const { return m_qualityGroup->button(1); }

void PreviewToolbar::build()
{
    auto* row = new QHBoxLayout(this);
    m_row = row;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kToolbarItemSpacing);

    m_frameButton = previewMenuButton(QStringLiteral("Canvas / export frame size"), this);
    m_frameButton->setObjectName(QStringLiteral("frameSizeMenu"));
    m_frameButton->setIcon(LucideImage::make(Lucide::Icon::scan, 14));
    m_frameMenu = m_frameButton->menu();
    ThumbIconEngine::showIconsAtSize(*m_frameMenu, 26);
    connect(m_frameMenu, &QMenu::aboutToShow, this, &PreviewToolbar::rebuildFrameMenu);
    row->addWidget(m_frameButton);

    m_layoutButton = previewMenuButton(QString(), this);
    m_layoutButton->setObjectName(QStringLiteral("layoutMenu"));
    m_layoutButton->setText(QStringLiteral("Layout"));
    m_layoutMenu = m_layoutButton->menu();
    ThumbIconEngine::showIconsAtSize(*m_layoutMenu, 28);
    connect(m_layoutMenu, &QMenu::aboutToShow, this, &PreviewToolbar::rebuildLayoutMenu);
    row->addWidget(m_layoutButton);

    m_cropButton
        = new ToolbarLabelButton(QStringLiteral("Crop"), Lucide::Icon::crop, ToolbarLabelButton::Style::plain, this);
    m_cropButton->setObjectName(QStringLiteral("cropButton"));
    connect(m_cropButton, &QAbstractButton::clicked, this, [this] {
        m_controller.mutate([](EditorState& s) { s.isPlaying = false; });
        m_controller.sheets().openCropEditor();
    });
    row->addWidget(m_cropButton);

    m_resetCrop = new QToolButton(this);
    m_resetCrop->setObjectName(QStringLiteral("resetCropButton"));
    m_resetCrop->setAutoRaise(true);
    m_resetCrop->setText(QStringLiteral("Reset"));
    m_resetCrop->setIcon(LucideImage::make(Lucide::Icon::rotateCcw, 14));
    m_resetCrop->setIconSize(QSize(14, 14));
    m_resetCrop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_resetCrop->setToolTip(QStringLiteral("Clear crop"));
    connect(m_resetCrop, &QAbstractButton::clicked, this, [this] { m_crop->resetActiveCrop(); });
    row->addWidget(m_resetCrop);

    row->addWidget(previewDivider(this));

    // The canvas tool chips: select, rotate, pen, and the one-shot privacy blur.
    m_toolChipSlot = new QWidget(this);
    m_toolChipSlot->setObjectName(QStringLiteral("toolChipSlot"));
    auto* chips = new QHBoxLayout(m_toolChipSlot);
    m_chipRow = chips;
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(kToolbarItemSpacing);
    // The select and rotate chips are faces of the window's tool actions.
    EditorWindowActions& actions = m_controller.session().actions();
    const auto key = [](EditorActionID id) {
        return EditorActionCatalog::entry(id).shortcuts.value(0).toString(QKeySequence::NativeText);
    };
    const QString selectKey = key(EditorActionID::selectSelectTool);
    m_selectChip
        = CanvasToolbarIcons::selectChip(true, QStringLiteral("Select (%1)").arg(selectKey), {}, m_toolChipSlot);
    actions.drive(*m_selectChip, EditorActionID::selectSelectTool);
    m_rotateChip = CanvasToolbarIcons::chip(Lucide::Icon::rotateCw, false,
        QStringLiteral("Rotate \u2014 drag on canvas to spin \u00B7 %1 \u00B7 Esc or %2 to exit")
            .arg(key(EditorActionID::selectRotateTool), selectKey),
        {}, m_toolChipSlot);
    actions.drive(*m_rotateChip, EditorActionID::selectRotateTool);
    m_penChip = CanvasToolbarIcons::chip(
        Lucide::Icon::penTool, false,
        QStringLiteral("Pen \u2014 click for corners, drag for curves; click start or Close to fill; Return to finish"),
        [this] { m_tools->choosePenTool(); }, m_toolChipSlot);
    m_blurChip = CanvasToolbarIcons::chip(
        Lucide::Icon::eyeOff, false, kBlurChipHelp, [this] { m_tools->addPrivacyBlur(); }, m_toolChipSlot);
    m_selectChip->setObjectName(QStringLiteral("selectToolChip"));
    m_rotateChip->setObjectName(QStringLiteral("rotateToolChip"));
    m_penChip->setObjectName(QStringLiteral("penToolChip"));
    m_blurChip->setObjectName(QStringLiteral("privacyBlurChip"));
    for (CanvasToolChip* chip : { m_selectChip, m_rotateChip, m_penChip, m_blurChip })
        chips->addWidget(chip);
    row->addWidget(m_toolChipSlot);

    m_shapeGroup = new PreviewShapeGroup(this);
    m_shapeGroup->setObjectName(QStringLiteral("shapeAdder"));
    m_shapeLayout = new QHBoxLayout(m_shapeGroup);
    m_shapeLayout->setContentsMargins(0, 0, 0, 0);
    m_shapeLayout->setSpacing(0);
    m_shapeKindButton = new PreviewMenuButton(m_shapeGroup);
    m_shapeKindButton->setObjectName(QStringLiteral("shapeKindMenu"));
    m_shapeKindButton->setFixedSize(16, 26);
    m_shapeKindButton->setIcon(LucideImage::make(Lucide::Icon::chevronDown, 9, 2.6));
    m_shapeKindButton->setIconSize(QSize(9, 9));
    m_shapeKindButton->setToolTip(QStringLiteral("Choose shape"));
    m_shapeKindMenu = new QMenu(m_shapeKindButton);
    for (ShapeClipStyle::Kind kind : ShapeClipStyle::creationCases()) {
        QAction* item = m_shapeKindMenu->addAction(
            LucideImage::make(shapeKindIcon(kind), 14), AddShapeClipCommand::defaultLabel(ShapeClipStyle::solid(kind)));
        connect(item, &QAction::triggered, this, [this, kind] { m_tools->addShapeOfKind(kind); });
    }
    m_shapeKindButton->setMenu(m_shapeKindMenu);
    m_shapeLayout->addWidget(m_shapeKindButton);
    syncShapeButton();
    row->addWidget(m_shapeGroup);

    m_combine = new CombineOpControl(CombineOpControl::Style::toolbarChip, this);
    m_combine->setObjectName(QStringLiteral("combineControl"));
    connect(m_combine, &CombineOpControl::selectedOpEdited, this,
        [this](ShapeBooleanOp op) { m_controller.mutate([op](EditorState& s) { s.toolbarCombineOp = op; }); });
    connect(m_combine, &CombineOpControl::applyRequested, this,
        [this](ShapeBooleanOp op) { m_controller.verbs().pen().applyShapeBoolean(op); });
    row->addWidget(m_combine);

    m_titleChip = CanvasToolbarIcons::chip(
        Lucide::Icon::type, false, kTitleChipHelp,
        [this] { m_controller.verbs().timeline().addTitleAtPlayhead(AddTextClipCommand::Role::title); }, this);
    m_titleChip->setObjectName(QStringLiteral("titleChip"));
    row->addWidget(m_titleChip);

    row->addStretch(1);
    row->addSpacing(8);

    m_zoomGroup = new QWidget(this);
    m_zoomGroup->setObjectName(QStringLiteral("previewZoom"));
    auto* zoom = new QHBoxLayout(m_zoomGroup);
    zoom->setContentsMargins(0, 0, 0, 0);
    zoom->setSpacing(4);
    m_zoomOut = previewIconButton(Lucide::Icon::zoomOut, QStringLiteral("Zoom out preview"), m_zoomGroup);
    connect(m_zoomOut, &QAbstractButton::clicked, this, [this] { m_tools->zoomPreviewOut(); });
    m_zoomReadout = new QLabel(m_zoomGroup);
    m_zoomReadout->setObjectName(QStringLiteral("zoomReadout"));
    m_zoomReadout->setTextFormat(Qt::PlainText);
    m_zoomReadout->setFont(VelotrineTheme::systemFont(11, QFont::Medium, true));
    m_zoomReadout->setMinimumWidth(36);
    m_zoomReadout->setAlignment(Qt::AlignCenter);
    m_zoomReadout->setToolTip(QStringLiteral("Preview zoom (max 400%)"));
    m_zoomIn = previewIconButton(Lucide::Icon::zoomIn, QStringLiteral("Zoom in preview"), m_zoomGroup);
    connect(m_zoomIn, &QAbstractButton::clicked, this, [this] { m_tools->zoomPreviewIn(); });
    m_fit = previewIconButton(Lucide::Icon::scan, QStringLiteral("Fit preview at 100%"), m_zoomGroup);
    connect(m_fit, &QAbstractButton::clicked, this, [this] { m_tools->fitPreview(); });
    for (QWidget* item : std::initializer_list<QWidget*> { m_zoomOut, m_zoomReadout, m_zoomIn, m_fit })
        zoom->addWidget(item);
    row->addWidget(m_zoomGroup);

    m_quality = new PreviewQualityTrack(this);
    m_quality->setObjectName(QStringLiteral("previewQuality"));
    m_quality->setAccessibleName(QStringLiteral("Preview quality"));
    m_quality->setFixedWidth(148);
    auto* segments = new QHBoxLayout(m_quality);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_qualityGroup = new QButtonGroup(m_quality);
    m_qualityGroup->setExclusive(true);
    m_quality->setFixedHeight(22);
    int index = 0;
    for (const QString& title : { QStringLiteral("Proxy"), QStringLiteral("Original") }) {
        auto* segment = new PreviewQualitySegment(title, m_quality);
        m_qualityGroup->addButton(segment, index++);
        segments->addWidget(segment);
    }
    connect(m_qualityGroup, &QButtonGroup::idClicked, this,
        [this](int id) { m_controller.app().editorSettings().setPreviewUsesOriginal(id == 1); });
    row->addWidget(m_quality);

    m_buildNumber = new QLabel(this);
    m_buildNumber->setObjectName(QStringLiteral("buildNumber"));
    m_buildNumber->setTextFormat(Qt::PlainText);
    m_buildNumber->setFont(VelotrineTheme::systemFont(10, QFont::Medium, true));
    m_buildNumber->setToolTip(QStringLiteral("App build number"));
    followLabelColor(m_buildNumber, [] { return withOpacity(VelotrineChromeContext::primaryLabel(), 0.26); });
    m_buildNumber->setVisible(m_buildNumberText.has_value());
    if (m_buildNumberText)
        m_buildNumber->setText(QStringLiteral("b") + *m_buildNumberText);
    row->addWidget(m_buildNumber);

    // What gave way to a narrow row, as menu items.
    m_more = previewMenuButton(QStringLiteral("More"), this);
    m_more->setObjectName(QStringLiteral("previewMoreMenu"));
    m_more->setIcon(LucideImage::make(Lucide::Icon::ellipsis, 14, 2));
    m_more->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_more->setAccessibleName(QStringLiteral("More"));
    m_moreMenu = m_more->menu();
    connect(m_moreMenu, &QMenu::aboutToShow, this, &PreviewToolbar::rebuildMoreMenu);
    m_more->setVisible(false);
    row->addWidget(m_more);

    // The full-screen button goes here.
    m_fullscreenSlot = new QWidget(this);
    m_fullscreenSlot->setObjectName(QStringLiteral("fullscreenSlot"));
    auto* fullscreen = new QHBoxLayout(m_fullscreenSlot);
    fullscreen->setContentsMargins(0, 0, 0, 0);
    fullscreen->setSpacing(0);
    QToolButton* fullscreenButton
        = previewIconButton(Lucide::Icon::expand, QStringLiteral("Preview full screen"), m_fullscreenSlot);
    fullscreenButton->setObjectName(QStringLiteral("fullscreenButton"));
    // An editor without the full-screen window (tests, a stand-in hook) offers no button.
    fullscreenButton->setVisible(m_controller.playbackHooks().canPresentFullscreenPreview());
    connect(fullscreenButton, &QAbstractButton::clicked, this,
        [this] { m_controller.sheets().presentFullscreenPreview(); });
    fullscreen->addWidget(fullscreenButton);
    row->addWidget(m_fullscreenSlot);
}

QSize PreviewToolbar::minimumSizeHint() const
{
    // The row folds to whatever width it is given.
    return { 0, QWidget::minimumSizeHint().height() };
}

void PreviewToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitToWidth();
}

void PreviewToolbar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitToWidth();
}

void PreviewToolbar::fitToWidth()
{
    // Before it is shown the row has no width of its own yet.
    if (!isVisible()) {
        applyFold(0);
        return;
    }
    int step = 0;
    for (; step < kLastFoldStep; ++step) {
        applyFold(step);
        m_row->invalidate();
        if (m_row->sizeHint().width() <= width())
            break;
    }
    if (step == kLastFoldStep)
        applyFold(step);
    m_foldStep = step;
}

bool PreviewToolbar::overflows(Overflow item) const { return m_foldStep >= kFirstOverflowStep + int(item); }

void PreviewToolbar::applyFold(int step)
{
    m_foldStep = step;
    setToolbarSpacing(m_row, step >= 1 ? kToolbarTightSpacing : kToolbarItemSpacing);
    setToolbarSpacing(m_chipRow, step >= 1 ? kToolbarTightSpacing : kToolbarItemSpacing);
    showToolbarTitle(m_layoutButton, step < 2);
    m_cropButton->setTitleShown(step < 3);
    const Qt::ToolButtonStyle reset = step < 3 ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly;
    if (m_resetCrop->toolButtonStyle() != reset)
        m_resetCrop->setToolButtonStyle(reset);
    m_buildNumber->setVisible(m_buildNumberText.has_value() && step < 4);
    showToolbarTitle(m_frameButton, step < 5);
    m_quality->setVisible(m_showsQuality && !overflows(Overflow::quality));
    m_zoomGroup->setVisible(!overflows(Overflow::zoom));
    m_titleChip->setVisible(!overflows(Overflow::title));
    m_shapeGroup->setVisible(!overflows(Overflow::shapes));
    m_combine->setVisible(m_showsCombine && !overflows(Overflow::shapes));
    m_blurChip->setVisible(!overflows(Overflow::blur));
    const bool anyOverflow = (m_showsQuality && overflows(Overflow::quality)) || overflows(Overflow::zoom);
    m_more->setVisible(anyOverflow);
}

void PreviewToolbar::rebuildMoreMenu()
{
    m_moreMenu->clear();
    if (m_showsQuality && overflows(Overflow::quality)) {
        m_moreMenu->addSection(QStringLiteral("Preview quality"));
        const bool original = m_controller.app().editorSettings().previewUsesOriginal();
        for (const bool choice : { false, true }) {
            QAction* item = m_moreMenu->addAction(choice ? QStringLiteral("Original") : QStringLiteral("Proxy"));
            item->setCheckable(true);
            item->setChecked(choice == original);
            item->setToolTip(qualityHelp(choice));
            connect(item, &QAction::triggered, this,
                [this, choice] { m_controller.app().editorSettings().setPreviewUsesOriginal(choice); });
        }
    }
    if (overflows(Overflow::zoom)) {
        m_moreMenu->addSection(m_zoomReadout->toolTip());
        for (QToolButton* button : { m_zoomOut, m_zoomIn, m_fit }) {
            QAction* item = m_moreMenu->addAction(button->icon(), button->toolTip());
            item->setEnabled(button->isEnabled());
            connect(item, &QAction::triggered, button, &QAbstractButton::click);
        }
    }
    if (overflows(Overflow::title) || overflows(Overflow::shapes) || overflows(Overflow::blur))
        m_moreMenu->addSeparator();
    if (overflows(Overflow::title)) {
        QAction* item = m_moreMenu->addAction(LucideImage::make(Lucide::Icon::type, 14), kTitleChipHelp);
        connect(item, &QAction::triggered, m_titleChip, &QAbstractButton::click);
    }
    if (overflows(Overflow::shapes)) {
        QAction* add = m_moreMenu->addAction(
            LucideImage::make(shapeKindIcon(m_shownShapeKind), 14), shapeAdderHelp(m_shownShapeKind));
        connect(add, &QAction::triggered, m_shapeButton, &QAbstractButton::click);
        m_shapeKindMenu->setTitle(m_shapeKindButton->toolTip());
        m_moreMenu->addMenu(m_shapeKindMenu);
        if (m_showsCombine) {
            QAction* combine = m_moreMenu->addAction(CombineOpIcon::title(m_controller.state().toolbarCombineOp));
            connect(combine, &QAction::triggered, this,
                [this] { m_controller.verbs().pen().applyShapeBoolean(m_controller.state().toolbarCombineOp); });
        }
    }
    if (overflows(Overflow::blur)) {
        QAction* item = m_moreMenu->addAction(LucideImage::make(Lucide::Icon::eyeOff, 14), kBlurChipHelp);
        connect(item, &QAction::triggered, m_blurChip, &QAbstractButton::click);
    }
}

void PreviewToolbar::syncShapeButton()
{
    const ShapeClipStyle::Kind kind = PreviewToolActions::preferredShapeKind(m_controller.state().lastShapeKindRaw);
    if (m_shapeButton && kind == m_shownShapeKind)
        return;
    m_shownShapeKind = kind;
    delete m_shapeButton;
    m_shapeButton = new CanvasToolChip(shapeKindIcon(kind), 12, false, shapeAdderHelp(kind), m_shapeGroup);
    m_shapeButton->setObjectName(QStringLiteral("shapeButton"));
    connect(m_shapeButton, &QAbstractButton::clicked, this,
        [this] { m_tools->addShapeAtPlayhead(ShapeClipStyle::solid(m_shownShapeKind)); });
    m_shapeLayout->insertWidget(0, m_shapeButton);
}

void PreviewToolbar::syncState()
{
    const EditorState& state = m_controller.state();
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    const VelotrineProject* open = project ? &*project : nullptr;

    m_frameButton->setText(FrameSizePresets::currentFrameLabel(open));
    const bool framing = open && open->containsFramableMedia();
    m_layoutButton->setVisible(framing);
    m_cropButton->setVisible(framing);
    m_layoutButton->setIcon(LucideImage::make(
        CompositionLayoutOffer::canvasAspect(open) < 0.92 ? Lucide::Icon::columns2 : Lucide::Icon::rectangleHorizontal,
        14));

    m_selectChip->setSelectedLook(state.canvasTool == CanvasEditTool::select);
    m_rotateChip->setSelectedLook(state.canvasTool == CanvasEditTool::rotate);
    m_penChip->setSelectedLook(state.canvasTool == CanvasEditTool::pen);

    syncShapeButton();
    m_showsCombine = m_controller.verbs().pen().canBooleanSelectedShapes();
    m_combine->setSelectedOp(state.toolbarCombineOp);

    m_zoomReadout->setText(PreviewToolActions::zoomReadout(state.previewViewScale));
    m_zoomIn->setEnabled(PreviewToolActions::canZoomIn(state.previewViewScale));

    const bool original = app.editorSettings().previewUsesOriginal();
    m_showsQuality = open && open->containsVideoMedia();
    m_qualityGroup->button(original ? 1 : 0)->setChecked(true);
    m_quality->setToolTip(qualityHelp(original));
    for (QAbstractButton* segment : m_qualityGroup->buttons())
        segment->setToolTip(qualityHelp(original));
    fitToWidth();
}

void PreviewToolbar::refreshPlayheadValues()
{
    ++m_playheadRefreshCount;
    m_sinceRefresh.start();
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    const VelotrineProject* open = project ? &*project : nullptr;
    const CropRouteActions::ButtonState crop = CropRouteActions::buttonState(open, m_crop->layerCropTargetClip());
    const bool showsReset = open && open->containsFramableMedia() && crop.showsReset;
    const bool refit = m_cropButton->text() != crop.title || m_resetCrop->isVisibleTo(this) != showsReset;
    m_cropButton->setText(crop.title);
    m_cropButton->setToolTip(crop.help);
    m_cropButton->updateGeometry();
    m_resetCrop->setVisible(showsReset);
    if (refit)
        fitToWidth();
    const int pictures = CompositionLayoutOffer::pictureCountAtPlayhead(open, m_controller.state().playhead);
    m_layoutButton->setToolTip(CompositionLayoutOffer::menuHelp(pictures, CompositionLayoutOffer::canvasAspect(open)));
}

void PreviewToolbar::onPlayheadMoved()
{
    if (!m_controller.state().isPlaying) {
        m_playingRefresh.stop();
        refreshPlayheadValues();
        return;
    }
    if (m_playingRefresh.isActive())
        return;
    const qint64 since = m_sinceRefresh.isValid() ? m_sinceRefresh.elapsed() : kPlayingRefreshMs;
    m_playingRefresh.start(int(std::max<qint64>(kPlayingRefreshMs - since, 0)));
}

void PreviewToolbar::rebuildFrameMenu()
{
    refreshPlayheadValues();
    m_frameMenu->clear();
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    const VelotrineProject* open = project ? &*project : nullptr;
    for (const auto& entry : enumCases<FrameSizePreset>()) {
        const FrameSizePreset preset = entry.value;
        QString title = FrameSizePresets::menuTitle(preset, open);
        QAction* item = m_frameMenu->addAction(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setData(enumName(preset));
        const QSize frame = FrameSizePresets::size(preset, open);
        item->setIcon(FrameAspectThumb::icon(frame.width(), frame.height(), false, 26,
            VelotrineChromeContext::palette().controlAccent, VelotrineChromeContext::primaryLabel()));
        connect(item, &QAction::triggered, this, [this, preset] {
            AppState& app = m_controller.app();
            if (!app.currentProject())
                return;
            CanvasSettings canvas = app.currentProject()->canvas;
            const QSize size = FrameSizePresets::size(preset, &*app.currentProject());
            canvas.width = size.width();
            canvas.height = size.height();
            app.perform(std::make_shared<SetCanvasCommand>(canvas));
        });
    }
}

void PreviewToolbar::rebuildLayoutMenu()
{
    refreshPlayheadValues();
    m_layoutMenu->clear();
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    const VelotrineProject* open = project ? &*project : nullptr;
    const double aspect = CompositionLayoutOffer::canvasAspect(open);
    const int pictures = CompositionLayoutOffer::pictureCountAtPlayhead(open, m_controller.state().playhead);
    for (CompositionLayoutPreset preset : CompositionLayout::available(aspect, pictures)) {
        QAction* item = m_layoutMenu->addAction(CompositionLayout::title(preset));
        item->setData(enumName(preset));
        item->setIcon(LayoutPresetThumb::icon(preset, QSizeF(28, 20), VelotrineChromeContext::palette().controlAccent,
            VelotrineChromeContext::primaryLabel()));
        connect(item, &QAction::triggered, this, [this, preset] {
            m_controller.app().perform(
                std::make_shared<ApplyCompositionLayoutCommand>(preset, m_controller.state().playhead));
        });
    }
}

} // namespace velotrine

#include "moc_PreviewToolbar.cpp"
