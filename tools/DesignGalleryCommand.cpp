#include "tools/DesignGalleryCommand.h"

#include "App/DesignSystem/EditorChromeSplit.h"
#include "App/DesignSystem/EmptyStateView.h"
#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorAspectLockButton.h"
#include "App/DesignSystem/Inspector/InspectorChoiceBar.h"
#include "App/DesignSystem/Inspector/InspectorClickToFocusTextField.h"
#include "App/DesignSystem/Inspector/InspectorColumnHost.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorGroupDivider.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorNumberField.h"
#include "App/DesignSystem/Inspector/InspectorOpenCard.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/Inspector/InspectorSizeControl.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorSliderValueField.h"
#include "App/DesignSystem/Inspector/InspectorStepper.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/Inspector/InspectorValuePill.h"
#include "App/DesignSystem/InspectorChipGrid.h"
#include "App/DesignSystem/InspectorChipRow.h"
#include "App/DesignSystem/InstantTooltipPanel.h"
#include "App/DesignSystem/LibraryCenteredGrid.h"
#include "App/DesignSystem/LibraryPageHeader.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/LucideLabel.h"
#include "App/DesignSystem/ProcessingBanner.h"
#include "App/DesignSystem/SystemSymbol.h"
#include "App/DesignSystem/ThinScrollbars.h"
#include "App/DesignSystem/TransientNoticeBanner.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineFormField.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "App/DesignSystem/VelotrineSettingsMenuPicker.h"
#include "Core/UI/VelotrineTheme.h"
#include "tools/RecordBarGallery.h"
#include "tools/StyleEditorsGallery.h"
#include "tools/WidgetPng.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace velotrine::tool {

namespace {

// A plain filled panel with a centred caption.
class FilledPanel : public QWidget {
public:
    FilledPanel(QString caption, std::function<QColor()> fill)
        : m_caption(std::move(caption))
        , m_fill(std::move(fill))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_fill());
        painter.setPen(VelotrineChromeContext::palette().secondaryLabel);
        painter.setFont(VelotrineTheme::headlineFont());
        painter.drawText(rect(), Qt::AlignCenter, m_caption + QStringLiteral("\n%1 × %2").arg(width()).arg(height()));
    }

private:
    QString m_caption;
    std::function<QColor()> m_fill;
};

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(VelotrineTheme::systemFont(11, QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, VelotrineChromeContext::palette().tertiaryLabel);
    label->setPalette(palette);
    return label;
}

QWidget* row(std::initializer_list<QWidget*> widgets)
{
    auto* host = new QWidget;
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return host;
}

class SymbolStrip : public QWidget {
public:
    SymbolStrip() { setFixedSize(8 * 28, 24); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int i = 0; i < 8; ++i)
            SystemSymbol::paint(painter, SystemSymbol::Name(i), QRectF(i * 28, 0, 24, 24), 16,
                SystemSymbol::Weight::semibold, VelotrineChromeContext::primaryLabel());
    }
};

QWidget* buildControls(TransientNoticeBanner*& banner)
{
    auto* sheet = new QWidget;
    sheet->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);

    column->addWidget(caption(QStringLiteral("Buttons")));
    auto* disabledSecondary = new VelotrineSecondaryButton(QStringLiteral("Disabled"));
    disabledSecondary->setEnabled(false);
    auto* pressedSecondary = new VelotrineSecondaryButton(QStringLiteral("Pressed"));
    pressedSecondary->setDown(true);
    auto* disabledProminent = new VelotrineProminentButton(QStringLiteral("Export"));
    disabledProminent->setEnabled(false);
    auto* pressedProminent = new VelotrineProminentButton(QStringLiteral("Pressed"));
    pressedProminent->setDown(true);
    column->addWidget(
        row({ new VelotrineSecondaryButton(QStringLiteral("Choose Folder…")), pressedSecondary, disabledSecondary,
            new VelotrineProminentButton(QStringLiteral("New Project")), pressedProminent, disabledProminent }));

    column->addWidget(caption(QStringLiteral("Menu pickers")));
    auto* picker = new VelotrineMenuPicker;
    picker->setOptions({ { 0, QStringLiteral("Balanced") }, { 1, QStringLiteral("Subtle") } });
    picker->setSelection(0);
    auto* field = new VelotrineFormField(picker);
    field->setFixedWidth(200);
    auto* longPicker = new VelotrineMenuPicker;
    longPicker->setOptions({ { 0, QStringLiteral("A rather long option title that will not fit") } });
    longPicker->setSelection(0);
    auto* longField = new VelotrineFormField(longPicker);
    longField->setFixedWidth(200);
    auto* settings = new VelotrineSettingsMenuPicker(
        QStringLiteral("Appearance"), { { 0, QStringLiteral("System") }, { 1, QStringLiteral("Dark") } });
    settings->picker()->setSelection(1);
    settings->setFixedWidth(220);
    column->addWidget(row({ field, longField, settings }));

    column->addWidget(caption(QStringLiteral("Chips")));
    auto* chips = new InspectorChipRow(6);
    for (const char* title : { "Fade", "Slide", "Zoom" })
        chips->addChip(new VelotrineSecondaryButton(QString::fromLatin1(title)));
    auto* grid = new InspectorChipGrid(90, 6);
    for (const char* title : { "None", "Subtle", "Balanced", "Strong", "Custom" })
        grid->addChip(new VelotrineSecondaryButton(QString::fromLatin1(title)));
    grid->setFixedWidth(300);
    column->addWidget(row({ chips, grid }));

    column->addWidget(caption(QStringLiteral("Icons and symbols")));
    column->addWidget(row({ new LucideLabel(QStringLiteral("Record"), Lucide::Icon::video, 14),
        new LucideIcon(Lucide::Icon::scissors, 16), new LucideIcon(Lucide::Icon::sparkles, 24),
        new LucideIcon(Lucide::Icon::penTool, 24), new SymbolStrip }));

    column->addWidget(caption(QStringLiteral("Banners")));
    column->addWidget(new ProcessingBanner(QStringLiteral("Building edit proxy…")));
    auto* notice = new QWidget;
    notice->setFixedHeight(70);
    banner = new TransientNoticeBanner(notice);
    column->addWidget(notice);

    column->addWidget(caption(QStringLiteral("Page header, empty state")));
    auto* header = new LibraryPageHeader(
        QStringLiteral("Screenshots"), QStringLiteral("Capture a display, a window or a region."));
    header->addAction(new VelotrineSecondaryButton(QStringLiteral("Open Folder")));
    header->addAction(new VelotrineProminentButton(QStringLiteral("Capture")));
    column->addWidget(header);
    auto* empty = new EmptyStateView(QStringLiteral("No projects yet"),
        QStringLiteral("Record your screen to make your first project. It will show up here."),
        QStringLiteral("Start Recording"), [] {});
    empty->setFixedHeight(200);
    column->addWidget(empty);

    column->addWidget(caption(QStringLiteral("Centred grid (3 and 6 cards), scroll bars")));
    auto* cards = new QWidget;
    auto* cardsRow = new QHBoxLayout(cards);
    cardsRow->setContentsMargins(0, 0, 0, 0);
    for (int count : { 3, 6 }) {
        auto* libraryGrid = new LibraryCenteredGrid(160, 12, 90);
        libraryGrid->setFixedSize(count == 3 ? 1100 : 560, 190);
        libraryGrid->setItems(count, [](int index) -> QWidget* {
            return new FilledPanel(
                QStringLiteral("Card %1").arg(index + 1), [] { return VelotrineChromeContext::palette().elevated; });
        });
        cardsRow->addWidget(libraryGrid);
    }
    auto* text = new QPlainTextEdit(QStringLiteral("A scroll area with a thin overlay bar.\n").repeated(30));
    text->setFixedSize(220, 190);
    cardsRow->addWidget(text);
    cardsRow->addStretch(1);
    column->addWidget(cards);
    column->addStretch(1);
    sheet->resize(1240, sheet->sizeHint().height());
    return sheet;
}

QWidget* buildSplit()
{
    const auto& palette = VelotrineChromeContext::palette;
    auto* split = new EditorChromeSplit(new FilledPanel(QStringLiteral("Sidebar"), [&] { return palette().surface; }),
        new FilledPanel(QStringLiteral("Preview"), [&] { return palette().previewPlate; }),
        new FilledPanel(QStringLiteral("Inspector"), [&] { return palette().surface; }),
        new FilledPanel(QStringLiteral("Timeline"), [&] { return palette().elevated; }));
    split->resize(1480, 920);
    return split;
}

QWidget* buildInspector()
{
    auto* host = new InspectorColumnHost;
    host->setAutoFillBackground(true);
    auto* open = new InspectorOpenCard;
    auto* text = new InspectorClickToFocusTextField(2, 4);
    text->setExternalText(QStringLiteral("Welcome to the demo"));
    open->card()->addRow(text);
    open->card()->addRow(new InspectorHint(
        QStringLiteral("Text follows the clip's style. Press Escape to stop typing and use the editor's keys again.")));
    host->addSection(open);

    auto* position = new InspectorAccordion(QStringLiteral("Position"), std::nullopt, [](InspectorFormCard& card) {
        auto* scale = new InspectorSlider(
            { QStringLiteral("Scale"), 0, 2, std::nullopt, 0, QStringLiteral("%"), QString(), 100 });
        scale->setValue(1.25);
        card.addRow(scale);
        auto* rotation = new InspectorSlider(
            { QStringLiteral("Rotation"), -180, 180, 1, 0, QStringLiteral("°"), QString(), 1, std::nullopt, true });
        rotation->setValue(-12);
        card.addRow(rotation);
        card.addRow(new InspectorSlider(
            { QStringLiteral("Repeats"), 0, 10, 1, 0, QString(), QString(), 1, QStringLiteral("∞") }));
        auto* size = new InspectorSizeControl({ QStringLiteral("Width"), { 0.05, 1 }, { 16, 3840 } }, {}, {});
        size->setNormalized(0.4);
        size->setPixels(768);
        card.addRow(size);
        auto* lockRow = new QWidget;
        auto* lockLayout = new QHBoxLayout(lockRow);
        lockLayout->setContentsMargins(0, 0, 0, 0);
        auto* x = new InspectorNumberField({ QStringLiteral("X"), QStringLiteral("px"), 0, std::nullopt }, {});
        x->setValue(120);
        auto* y = new InspectorNumberField({ QStringLiteral("Y"), QStringLiteral("px"), 0, std::nullopt }, {});
        y->setValue(64);
        auto* lock = new InspectorAspectLockButton;
        lock->setLocked(true);
        lockLayout->addWidget(x);
        lockLayout->addWidget(lock, 0, Qt::AlignBottom);
        lockLayout->addWidget(y);
        card.addRow(lockRow);
    });
    position->setExpanded(true);
    host->addAccordion(position);

    auto* look = new InspectorAccordion(QStringLiteral("Look"), std::nullopt, [](InspectorFormCard& card) {
        auto* toggle = new InspectorToggleRow(QStringLiteral("Shadow"));
        toggle->setOn(true);
        card.addRow(toggle);
        auto* easing = new InspectorChoiceBar(QStringLiteral("Easing"),
            { { 0, QStringLiteral("Linear") }, { 1, QStringLiteral("Ease") }, { 2, QStringLiteral("Spring") } });
        easing->setSelection(1);
        card.addRow(easing);
        auto* align = new InspectorSegmentedPicker(QStringLiteral("Align"),
            { { 0, QStringLiteral("Left") }, { 1, QStringLiteral("Centre") }, { 2, QStringLiteral("Right") } });
        align->setSelection(0);
        card.addRow(align);
        auto* menu = new QMenu;
        menu->addAction(QStringLiteral("Normal"));
        card.addRow(new InspectorMenuField(QStringLiteral("Blend"), QStringLiteral("Normal"), menu));
        auto* group = new InspectorSettingGroup(QStringLiteral("Border"));
        auto* width = new InspectorSlider({ QStringLiteral("Width"), 0, 20, 0.5, 1, QStringLiteral(" px") });
        width->setValue(2);
        group->addRow(width);
        group->addRow(new InspectorSlider({ QStringLiteral("Radius"), 0, 1, std::nullopt, 0, QString(), QString(), 1,
            std::nullopt, false, QStringLiteral("Auto") }));
        card.addRow(new InspectorGroupDivider);
        card.addRow(group);
    });
    look->setExpanded(true);
    host->addAccordion(look);
    host->addAccordion(new InspectorAccordion(QStringLiteral("Motion"), std::nullopt, {}));
    host->resize(360, 920);
    return host;
}

// The kit's drag controls caught mid-drag: a slider held by its handle, a value box and a
// number field being scrubbed, the size row's slider held and a stepper held on its upper
// half. The presses are sent once the window is shown, so each control is in its pair.
QWidget* buildDragging(std::vector<std::function<void()>>& presses)
{
    auto* host = new InspectorColumnHost;
    host->setAutoFillBackground(true);
    const auto pressAt = [](QWidget* target, QPoint at, QPoint moveBy) {
        const auto send = [target](QEvent::Type type, QPoint position, Qt::MouseButton button) {
            QMouseEvent event(type, QPointF(position), QPointF(target->mapToGlobal(position)), button, Qt::LeftButton,
                Qt::NoModifier);
            QCoreApplication::sendEvent(target, &event);
        };
        send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        if (!moveBy.isNull()) {
            send(QEvent::MouseMove, at + QPoint(moveBy.x() / 2, moveBy.y() / 2), Qt::NoButton);
            send(QEvent::MouseMove, at + moveBy, Qt::NoButton);
        }
    };
    auto* section = new InspectorAccordion(
        QStringLiteral("Dragging"), std::nullopt, [&presses, pressAt](InspectorFormCard& card) {
            auto* padding
                = new InspectorSlider({ QStringLiteral("Padding"), 0, 200, std::nullopt, 0, QStringLiteral(" px") });
            padding->setValue(48);
            QObject::connect(padding, &InspectorSlider::valueEdited, padding, &InspectorSlider::setValue);
            card.addRow(padding);
            auto* opacity = new InspectorSlider(
                { QStringLiteral("Opacity"), 0, 1, std::nullopt, 0, QStringLiteral("%"), QString(), 100 });
            opacity->setValue(0.35);
            QObject::connect(opacity, &InspectorSlider::valueEdited, opacity, &InspectorSlider::setValue);
            card.addRow(opacity);
            auto* size = new InspectorSizeControl({ QStringLiteral("Width"), { 0.05, 1 }, { 16, 3840 } }, {}, {});
            size->setNormalized(0.4);
            size->setPixels(768);
            card.addRow(size);
            auto* fieldRow = new QWidget;
            auto* fields = new QHBoxLayout(fieldRow);
            fields->setContentsMargins(0, 0, 0, 0);
            auto* x = new InspectorNumberField({ QStringLiteral("X"), QStringLiteral("px"), 0, std::nullopt }, {});
            x->setValue(120);
            QObject::connect(x, &InspectorNumberField::dragStarted, x, [x] { x->setValue(164); });
            auto* count = new InspectorStepper(1, 6, 1);
            count->setValue(4);
            fields->addWidget(x, 1);
            fields->addWidget(new InspectorRowLabel(QStringLiteral("Max chips"), VelotrineTheme::kInspectorLabelWidth));
            fields->addWidget(count, 0, Qt::AlignVCenter);
            auto* pill = new InspectorValuePill(QStringLiteral("5"), 36);
            QObject::connect(count, &InspectorStepper::valueEdited, pill,
                [pill](double value) { pill->setText(QString::number(value, 'f', 0)); });
            fields->addWidget(pill, 0, Qt::AlignVCenter);
            card.addRow(fieldRow);
            presses.push_back([padding, pressAt] {
                InspectorSliderTrack* track = padding->track();
                const int handle = QStyle::sliderPositionFromValue(
                    track->minimum(), track->maximum(), track->value(), track->width() - 16);
                pressAt(track, QPoint(handle + 8, track->height() / 2), QPoint(60, 0));
            });
            presses.push_back([opacity, pressAt] {
                QWidget* box = opacity->valueField();
                pressAt(box, QPoint(box->width() / 2, box->height() / 2), QPoint(30, 0));
            });
            presses.push_back([size, pressAt] {
                InspectorSliderTrack* track = size->track();
                const int handle = QStyle::sliderPositionFromValue(
                    track->minimum(), track->maximum(), track->value(), track->width() - 16);
                pressAt(track, QPoint(handle + 8, track->height() / 2), QPoint(0, 0));
            });
            presses.push_back([x, pressAt] {
                QWidget* editor = x->editor();
                pressAt(editor, QPoint(editor->width() / 2, editor->height() / 2), QPoint(44, 0));
            });
            presses.push_back([count, pressAt] { pressAt(count, QPoint(7, 4), QPoint(0, 0)); });
        });
    section->setExpanded(true);
    host->addAccordion(section);
    host->resize(360, 330);
    return host;
}

bool saveGallery(
    QWidget* widget, TransientNoticeBanner* banner, const QString& path, QTextStream& out, QTextStream& err)
{
    widget->show();
    if (banner)
        banner->present(QStringLiteral("Zoom blocks were added from 14 clicks. Undo removes them all at once."));
    // Let the banner's slide and fade settle before the picture.
    return saveWidgetPng(*widget, path, out, err, 300);
}

} // namespace

int runDesignGallery(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const PictureFolder folder = openPictureFolder(arguments, "design-gallery", err);
    if (folder.exitCode != 0)
        return folder.exitCode;
    const QDir& dir = folder.dir;
    ThinScrollbars::install();
    for (const auto& [mode, name] :
        { std::pair { AppearanceMode::light, "light" }, std::pair { AppearanceMode::dark, "dark" } }) {
        VelotrineAppearance::applyMode(mode);
        TransientNoticeBanner* banner = nullptr;
        std::unique_ptr<QWidget> controls(buildControls(banner));
        if (!saveGallery(controls.get(), banner,
                dir.filePath(QStringLiteral("controls-%1.png").arg(QLatin1String(name))), out, err))
            return 1;
        std::unique_ptr<QWidget> inspector(buildInspector());
        if (!saveGallery(inspector.get(), nullptr,
                dir.filePath(QStringLiteral("inspector-%1.png").arg(QLatin1String(name))), out, err))
            return 1;
        if (!saveRecordBarGallery(dir, QLatin1String(name), out, err))
            return 1;
        if (!saveStyleEditorsGallery(dir, QLatin1String(name), out, err))
            return 1;
        std::vector<std::function<void()>> presses;
        std::unique_ptr<QWidget> dragging(buildDragging(presses));
        dragging->show();
        QCoreApplication::processEvents();
        for (const auto& press : presses)
            press();
        if (!saveGallery(dragging.get(), nullptr,
                dir.filePath(QStringLiteral("dragging-%1.png").arg(QLatin1String(name))), out, err))
            return 1;
        std::unique_ptr<QWidget> split(buildSplit());
        if (!saveGallery(
                split.get(), nullptr, dir.filePath(QStringLiteral("split-%1.png").arg(QLatin1String(name))), out, err))
            return 1;
    }
    return 0;
}

} // namespace velotrine::tool
