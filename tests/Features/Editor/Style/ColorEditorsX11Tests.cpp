// Focus and the custom colour sheet on a real X server, driven with xdotool: where typed text
// lands and what a focus loss writes depends on the platform's focus order.

#include "Features/Editor/Style/CanvasGradientEditor.h"
#include "Features/Editor/Style/CustomColorSheet.h"
#include "Features/Editor/Style/GradientStopBar.h"
#include "Features/Editor/Style/GradientStopPanel.h"
#include "Features/Editor/Style/InAppColorSelector.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velotrine {

namespace {

using test::waitUntil;
using namespace std::chrono_literals;

void runColorXdotool(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
}

void clickAt(QWidget* widget, QPoint local)
{
    const QPoint global = widget->mapToGlobal(local);
    runColorXdotool({ QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
        QStringLiteral("click"), QStringLiteral("1") });
}

// A window of `content` at (40, 40), shown, active and laid out.
void showActive(QWidget& window)
{
    window.move(40, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }, 30s));
    window.layout()->activate();
    QApplication::processEvents();
}

void anOutsideChangeWhileTheFieldHasFocus_survivesTheFocusLoss()
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    InAppColorSelector::Options options;
    options.bindsOpacity = true;
    auto* selector = new InAppColorSelector(options, &window);
    auto* elsewhere = new QLineEdit(&window);
    column->addWidget(selector);
    column->addWidget(elsewhere);
    window.resize(360, 140);
    selector->setHex(QStringLiteral("#FF8800"));
    selector->setOpacity(0.01);
    QList<ColorEdit> edits;
    QObject::connect(selector, &InAppColorSelector::colorEdited, [&](const ColorEdit& edit) { edits << edit; });
    showActive(window);

    QLineEdit* field = selector->hexField();
    clickAt(field, field->rect().center());
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }, 30s));
    selector->setHex(QStringLiteral("#0044CC")); // an undo from the menu bar
    clickAt(elsewhere, elsewhere->rect().center());
    ASSERT_TRUE(waitUntil([&] { return elsewhere->hasFocus(); }, 30s));
    EXPECT_TRUE(edits.isEmpty());
    EXPECT_EQ(field->text(), QStringLiteral("0044CC"));

    // Typed text is committed on the next focus loss, opacity rule included.
    clickAt(field, field->rect().center());
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }, 30s));
    runColorXdotool({ QStringLiteral("key"), QStringLiteral("ctrl+a") });
    runColorXdotool({ QStringLiteral("type"), QStringLiteral("00ff00") });
    ASSERT_TRUE(waitUntil([&] { return field->text() == QLatin1String("00ff00"); }, 30s));
    clickAt(elsewhere, elsewhere->rect().center());
    ASSERT_TRUE(waitUntil([&] { return !edits.isEmpty(); }, 30s));
    EXPECT_EQ(edits.front(), (ColorEdit { "#00FF00", 1.0 }));
}

void returnInTheSheet_pressesUseColor()
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* selector = new InAppColorSelector({}, &window);
    column->addWidget(selector);
    window.resize(360, 80);
    selector->setHex(QStringLiteral("#336699"));
    QList<ColorEdit> edits;
    QObject::connect(selector, &InAppColorSelector::colorEdited, [&](const ColorEdit& edit) { edits << edit; });
    showActive(window);

    clickAt(selector->panelButton(), selector->panelButton()->rect().center());
    ASSERT_TRUE(waitUntil([&] { return selector->sheet() && selector->sheet()->isVisible(); }, 30s));
    CustomColorSheet* sheet = selector->sheet();
    sheet->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return sheet->isActiveWindow(); }, 30s));
    runColorXdotool({ QStringLiteral("key"), QStringLiteral("Return") });
    ASSERT_TRUE(waitUntil([&] { return !edits.isEmpty(); }, 30s));
    EXPECT_EQ(edits.front(), (ColorEdit { "#336699", std::nullopt }));
    EXPECT_TRUE(waitUntil([&] { return !sheet->isVisible(); }, 30s));
}

void aDraftTypedForOneStop_landsOnItBeforeAnotherStopIsSelected()
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* editor = new CanvasGradientEditor(&window);
    column->addWidget(editor);
    CanvasGradientSpec spec;
    spec.kind = CanvasGradientSpec::Kind::linear;
    spec.stops = { CanvasGradientStop(QStringLiteral("#000000"), 0), CanvasGradientStop(QStringLiteral("#FFFFFF"), 1) };
    editor->setSpec(spec);
    QObject::connect(editor, &CanvasGradientEditor::specEdited, editor, [&](const CanvasGradientSpec& edited) {
        spec = edited;
        editor->setSpec(edited);
    });
    window.resize(360, 700);
    showActive(window);
    ASSERT_EQ(editor->selection().stopID, spec.stops[0].id);
    const QUuid first = spec.stops[0].id;

    QLineEdit* field = editor->stopPanel()->colorSelector()->hexField();
    clickAt(field, field->rect().center());
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }, 30s));
    runColorXdotool({ QStringLiteral("key"), QStringLiteral("ctrl+a") });
    runColorXdotool({ QStringLiteral("type"), QStringLiteral("ff8800") });
    ASSERT_TRUE(waitUntil([&] { return field->text() == QLatin1String("ff8800"); }, 30s));
    GradientStopBar* bar = editor->stopBar();
    clickAt(bar, CanvasGradientEditorModel::stopHandleCentre(1, bar->width()).toPoint());
    ASSERT_TRUE(waitUntil([&] { return editor->selection().stopID == spec.stops[1].id; }, 30s));
    ASSERT_EQ(spec.stops.size(), 2);
    EXPECT_EQ(spec.stops[0].id, first);
    EXPECT_EQ(spec.stops[0].colorHex, QStringLiteral("#FF8800"));
    EXPECT_EQ(spec.stops[1].colorHex, QStringLiteral("#FFFFFF"));
}

[[maybe_unused]] const bool kColorEditorsRegistered = test::isPickerChild()
    && test::registerPickerChild(
        "ColorEditorsUnderX", "outsideChange", anOutsideChangeWhileTheFieldHasFocus_survivesTheFocusLoss)
    && test::registerPickerChild("ColorEditorsUnderX", "sheetReturn", returnInTheSheet_pressesUseColor)
    && test::registerPickerChild(
        "ColorEditorsUnderX", "draftBeforeStop", aDraftTypedForOneStop_landsOnItBeforeAnotherStopIsSelected);

} // namespace

TEST(ColorEditorsX11, focusAndTheSheetOnARealServer)
{
    test::XvfbServer server(QSize(1280, 900));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    server.fillRoot(0x406080);
    test::runPickerChildren(server.displayName(), QStringLiteral("ColorEditorsUnderX.*"), 3);
}

} // namespace velotrine
