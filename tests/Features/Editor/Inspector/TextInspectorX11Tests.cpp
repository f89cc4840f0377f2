// The text inspector's content field on a real X server, driven with xdotool: typing marks
// the editor as typing, Escape ends it, and a press on the "Word animation" header while
// typing ends the editing before the section opens.

#include "App/DesignSystem/EditorTypingSession.h"
#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorClickToFocusTextField.h"
#include "Features/Editor/Inspector/Text/TextClipInspector.h"
#include "Features/Editor/Inspector/Text/TextContentSection.h"
#include "Features/Editor/Inspector/TextInspectorRig.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QProcess>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velotrine {

namespace {

using namespace std::chrono_literals;

void runTextInspectorXdotool(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
}

void clickTextInspectorWidget(QWidget* widget)
{
    const QPoint global = widget->mapToGlobal(widget->rect().center());
    runTextInspectorXdotool({ QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()) });
    ASSERT_TRUE(test::waitUntil([&] { return QCursor::pos() == global; }, 30s));
    runTextInspectorXdotool({ QStringLiteral("click"), QStringLiteral("1") });
}

void typeTextInspectorKeys(const QString& text)
{
    runTextInspectorXdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text });
}

void typingEndsOnEscapeAndOnTheWordAnimationHeader()
{
    const TimelineClip caption = test::textRigCaption(QStringLiteral("one"));
    test::TextInspectorRig rig(caption);
    QWidget window;
    EditorTypingSession typing;
    typing.attach(&window);
    auto* column = new QVBoxLayout(&window);
    auto* inspector = new TextClipInspector(rig.host.textInputs(caption.id), &window);
    column->addWidget(inspector);
    column->addStretch(1);
    window.resize(360, 700);
    rig.host.echo = [&] { inspector->setInputs(rig.host.textInputs(caption.id)); };
    window.move(40, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return window.isActiveWindow(); }, 30s));
    inspector->accordion(TextInspectorSection::content)->setExpanded(true);
    window.layout()->activate();
    QApplication::processEvents();
    InspectorClickToFocusTextField* field = inspector->contentSection().field();
    ASSERT_NE(field, nullptr);

    // Click, type, Escape.
    clickTextInspectorWidget(field);
    ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }, 30s));
    typeTextInspectorKeys(QStringLiteral(" two"));
    ASSERT_TRUE(test::waitUntil([&] { return field->toPlainText() == QStringLiteral("one two"); }, 30s));
    EXPECT_TRUE(typing.isTyping());
    EXPECT_TRUE(rig.host.contentFocused);
    EXPECT_EQ(rig.stored().textStyle->text, QStringLiteral("one two")) << "each key shows at once";
    runTextInspectorXdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    ASSERT_TRUE(test::waitUntil([&] { return !field->hasFocus(); }, 30s));
    ASSERT_TRUE(test::waitUntil([&] { return !typing.isTyping(); }, 30s));
    EXPECT_FALSE(rig.host.contentFocused);

    // Type again, then press the "Word animation" header: the editing ends first.
    clickTextInspectorWidget(field);
    ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }, 30s));
    runTextInspectorXdotool({ QStringLiteral("key"), QStringLiteral("ctrl+End") });
    typeTextInspectorKeys(QStringLiteral(" three"));
    ASSERT_TRUE(test::waitUntil([&] { return field->toPlainText().size() == 13; }, 30s));
    ASSERT_EQ(field->toPlainText(), QStringLiteral("one two three"));
    EXPECT_TRUE(typing.isTyping());
    InspectorAccordion* words = inspector->accordion(TextInspectorSection::words);
    clickTextInspectorWidget(words->header());
    ASSERT_TRUE(test::waitUntil([&] { return words->isExpanded(); }, 30s));
    ASSERT_TRUE(test::waitUntil([&] { return !typing.isTyping() && !field->hasFocus(); }, 30s));
    EXPECT_FALSE(rig.host.contentFocused);
    EXPECT_EQ(rig.stored().textStyle->text, QStringLiteral("one two three"));
    const QList<CaptionWordTiming> timings = rig.stored().textStyle->wordTimings;
    EXPECT_EQ(timings.size(), 3) << "three words, three timings";
    // The typing is one undo step once its delay has passed.
    ASSERT_TRUE(test::waitUntil([&] { return !inspector->model().hasPendingCommit(); }, 30s));
}

[[maybe_unused]] const bool textInspectorX11Registered
    = test::registerPickerChild("TextInspectorUnderX", "typing", typingEndsOnEscapeAndOnTheWordAnimationHeader);

} // namespace

TEST(TextInspectorX11, typingEndsOnEscapeAndOnASectionHeader)
{
    test::XvfbServer server(QSize(1280, 900));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    server.fillRoot(0x406080);
    test::runPickerChildren(server.displayName(), QStringLiteral("TextInspectorUnderX.*"), 1);
}

} // namespace velotrine
