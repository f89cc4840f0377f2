#include "App/DesignSystem/EditorTypingSession.h"
#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorChoiceBar.h"
#include "App/DesignSystem/Inspector/InspectorClickToFocusTextField.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/Inspector/InspectorSliderValueField.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "Core/Text/TextFonts.h"
#include "Features/Editor/Inspector/EditorInspectorColumn.h"
#include "Features/Editor/Inspector/InspectorFactory.h"
#include "Features/Editor/Inspector/Text/TextClipInspector.h"
#include "Features/Editor/Inspector/Text/TextContentSection.h"
#include "Features/Editor/Inspector/Text/TextFillSections.h"
#include "Features/Editor/Inspector/Text/TextLayoutSection.h"
#include "Features/Editor/Inspector/Text/TextMotionSection.h"
#include "Features/Editor/Inspector/Text/TextPathSection.h"
#include "Features/Editor/Inspector/Text/TextShadowEffectsSections.h"
#include "Features/Editor/Inspector/Text/TextTypographySection.h"
#include "Features/Editor/Inspector/Text/TextWeightMenuFace.h"
#include "Features/Editor/Inspector/Text/TextWordsSection.h"
#include "Features/Editor/Inspector/TextInspectorRig.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Support/EventLoopWait.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::TextInspectorRig;
using test::textRigCaption;
using test::textRigTitle;
using Section = TextInspectorSection;

// A rig whose model lives in a shown inspector, with every section but those listed closed.
struct TextInspectorWindow {
    explicit TextInspectorWindow(const TimelineClip& clip)
        : rig(clip)
    {
        inspector = std::make_unique<TextClipInspector>(
            rig.host.textInputs(clip.id), nullptr, std::make_unique<test::ManualCommitTimer>(rig.clock));
        typing.attach(inspector.get());
        rig.host.echo = [this] { inspector->setInputs(rig.host.textInputs(rig.id)); };
        inspector->resize(360, 900);
        inspector->show();
        QApplication::processEvents();
    }
    ~TextInspectorWindow() { rig.host.echo = nullptr; }

    void open(Section section) { inspector->accordion(section)->setExpanded(true); }
    TextClipInspectorModel& model() { return inspector->model(); }

    TextInspectorRig rig;
    EditorTypingSession typing;
    std::unique_ptr<TextClipInspector> inspector;
};

// The segments drawn as selected, by label.
QStringList textInspectorSelectedLabels(const InspectorChoiceBar* bar)
{
    QStringList labels;
    for (int i = 0; i < int(bar->track()->labels().size()); ++i)
        if (bar->track()->isSelected(i))
            labels.append(bar->track()->labels()[std::size_t(i)]);
    return labels;
}

QStringList textInspectorActionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QAction* textInspectorAction(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
}

TEST(TextClipInspector, appearsWithEverySectionClosedAndTheKindsTitle)
{
    for (const TimelineClip& clip : { textRigTitle(), textRigCaption() }) {
        TextInspectorWindow window(clip);
        TextClipInspector& inspector = *window.inspector;
        const QList<InspectorAccordion*> sections = inspector.accordions();
        ASSERT_EQ(sections.size(), 11);
        for (InspectorAccordion* accordion : sections)
            accordion->setExpanded(true);
        inspector.hide();
        inspector.show();
        QApplication::processEvents();
        for (InspectorAccordion* accordion : sections)
            EXPECT_FALSE(accordion->isExpanded()) << accordion->title().toStdString();
        const bool caption = clip.kind == ClipKind::caption;
        EXPECT_EQ(inspector.accordion(Section::content)->title(),
            caption ? QStringLiteral("Words on timeline") : QStringLiteral("Content"));
        QStringList titles;
        for (InspectorAccordion* accordion : sections)
            titles.append(accordion->title());
        EXPECT_EQ(titles.mid(1),
            QStringList({ "Layout", "Typography", "Fill", "Background", "Stroke", "Shadow", "Effects", "Path",
                "Word animation", "Motion" }));
    }
}

TEST(TextClipInspector, listsTheSectionsTheStyleUses)
{
    struct Case {
        const char* name;
        bool caption;
        std::function<void(TextClipStyle& style)> style;
        bool paths;
        QList<Section> listed; // of the five optional ones
    };
    const auto none = [](TextClipStyle&) {};
    const std::vector<Case> cases = {
        { "a plain title", false, none, false, {} },
        { "a plate", false, [](TextClipStyle& s) { s.backgroundHex = QStringLiteral("#000000"); }, false,
            { Section::background } },
        { "a stroke of exactly 0.2", false, [](TextClipStyle& s) { s.strokeWidth = 0.2; }, false, {} },
        { "a stroke just above", false, [](TextClipStyle& s) { s.strokeWidth = 0.21; }, false, { Section::stroke } },
        { "a shadow", false, [](TextClipStyle& s) { s.shadow = true; }, false, { Section::shadow } },
        { "paths offered", false, none, true, { Section::path } },
        { "a title with karaoke", false,
            [](TextClipStyle& s) { s.wordEmphasis = TextClipStyle::WordEmphasis::karaoke; }, false,
            { Section::words } },
        { "a caption", true, none, false, { Section::words } },
    };
    const QList<Section> optional
        = { Section::background, Section::stroke, Section::shadow, Section::path, Section::words };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip clip = c.caption ? textRigCaption() : textRigTitle();
        clip.textStyle->shadow = false;
        clip.textStyle->backgroundHex.reset();
        clip.textStyle->wordEmphasis = TextClipStyle::WordEmphasis::none;
        c.style(*clip.textStyle);
        TextInspectorRig rig(clip);
        if (c.paths)
            rig.host.pathClips = { { QUuid::createUuid(), QStringLiteral("Pen path") } };
        TextClipInspector inspector(rig.host.textInputs(clip.id));
        for (Section section : optional)
            EXPECT_EQ(!inspector.accordion(section)->isHidden(), c.listed.contains(section))
                << textInspectorSectionTitle(section, c.caption).toStdString();
        for (Section section : { Section::content, Section::layout, Section::typography, Section::fill,
                 Section::effects, Section::motion })
            EXPECT_FALSE(inspector.accordion(section)->isHidden());
    }
}

TEST(TextClipInspector, theFontAndWeightMenusStoreWhatTheySay)
{
    TextInspectorWindow window(textRigCaption());
    window.open(Section::typography);
    TextTypographySection& typography = window.inspector->typographySection();
    const QStringList items = textInspectorActionTexts(typography.fontMenu());
    ASSERT_EQ(items.size(), 1 + 1 + 11 + 1 + 1);
    EXPECT_EQ(items.first(), QStringLiteral("System"));
    EXPECT_FALSE(items.contains(QString()));
    EXPECT_EQ(items.last(), QStringLiteral("All System Fonts"));
    EXPECT_TRUE(typography.allFontsMenu()->actions().isEmpty()) << "filled only when shown";
    EXPECT_EQ(typography.fontField()->value(), QStringLiteral("System"));

    textInspectorAction(typography.fontMenu(), QStringLiteral("Menlo"))->trigger();
    EXPECT_EQ(window.model().style().fontName, QStringLiteral("Menlo"));
    EXPECT_EQ(typography.fontField()->value(), QStringLiteral("Menlo"));
    textInspectorAction(typography.fontMenu(), QStringLiteral("System"))->trigger();
    EXPECT_EQ(window.model().style().fontName, QString());

    emit typography.allFontsMenu()->aboutToShow();
    EXPECT_EQ(typography.allFontsMenu()->actions().size(), TextFonts::installedFamilies().size());
    EXPECT_EQ(TextTypographySection::familyActionText(QStringLiteral("Q&A Sans")), QStringLiteral("Q&&A Sans"));

    using W = TextClipStyle::Weight;
    for (const auto& [title, weight, bold] : { std::tuple { "Regular", W::regular, false },
             std::tuple { "Medium", W::medium, false }, std::tuple { "Semibold", W::semibold, false },
             std::tuple { "Bold", W::bold, true }, std::tuple { "Heavy", W::heavy, true } }) {
        textInspectorAction(typography.weightMenu(), QString::fromLatin1(title))->trigger();
        EXPECT_EQ(window.model().style().weight, weight) << title;
        EXPECT_EQ(window.model().style().bold, bold) << title;
        EXPECT_EQ(typography.weightFace()->text(), QString::fromLatin1(title));
        EXPECT_FALSE(textInspectorAction(typography.weightMenu(), QString::fromLatin1(title))->isChecked());
    }
    typography.italicBox()->click();
    EXPECT_TRUE(window.model().style().italic);
    EXPECT_EQ(window.model().style().weight, W::heavy) << "italic leaves the weight alone";
    EXPECT_TRUE(window.model().style().bold);
}

TEST(TextClipInspector, theFlowGroupFollowsTheKind)
{
    TimelineClip caption = textRigCaption();
    caption.textStyle->maxWords = 5;
    TextInspectorWindow captionWindow(caption);
    captionWindow.open(Section::typography);
    TextTypographySection& captionRows = captionWindow.inspector->typographySection();
    EXPECT_FALSE(captionRows.captionFlowGroup()->isHidden());
    EXPECT_TRUE(captionRows.titleFlowGroup()->isHidden());
    EXPECT_DOUBLE_EQ(captionRows.maxWordsSlider()->value(), 5);
    EXPECT_EQ(textInspectorSelectedLabels(captionRows.linePackingPicker()), QStringList { "Auto" });
    emit captionRows.linePackingPicker()->picked(QVariant(0));
    EXPECT_EQ(captionWindow.rig.commits(), 1) << "a packing change commits at once";
    EXPECT_EQ(captionWindow.rig.stored().textStyle->maxWords, 0);
    EXPECT_EQ(captionRows.maxWordsSlider()->valueField()->text(), QStringLiteral("∞"));

    TimelineClip title = textRigTitle();
    title.textStyle->truncate = TextClipStyle::Truncate::ellipsis;
    title.textStyle->maxLines = 0;
    TextInspectorWindow titleWindow(title);
    titleWindow.open(Section::typography);
    TextTypographySection& titleRows = titleWindow.inspector->typographySection();
    EXPECT_TRUE(titleRows.captionFlowGroup()->isHidden());
    EXPECT_FALSE(titleRows.titleMaxLinesSlider()->isHidden());
    EXPECT_DOUBLE_EQ(titleRows.titleMaxLinesSlider()->value(), 1);
    emit titleRows.truncateBar()->picked(QVariant(int(TextClipStyle::Truncate::none)));
    EXPECT_TRUE(titleRows.titleMaxLinesSlider()->isHidden());

    // A typed 2.5 stores 3 words.
    captionRows.maxWordsSlider()->valueField()->setText(QStringLiteral("2.5"));
    captionRows.maxWordsSlider()->valueField()->commitDraft();
    EXPECT_EQ(captionWindow.rig.stored().textStyle->maxWords, 3);
}

TEST(TextClipInspector, badTypedSizesPutTheValueBackAndSendNothing)
{
    TextInspectorWindow window(textRigTitle());
    window.open(Section::typography);
    InspectorSliderValueField* field = window.inspector->typographySection().sizeSlider()->valueField();
    const QString shown = field->text();
    for (const char* typed : { "abc", "1e999" }) {
        field->setText(QString::fromLatin1(typed));
        field->commitDraft();
        EXPECT_EQ(field->text(), shown) << typed;
    }
    EXPECT_EQ(window.rig.lives(), 0);
    field->setText(QStringLiteral("90"));
    field->commitDraft();
    EXPECT_EQ(window.rig.lives(), 1);
    EXPECT_DOUBLE_EQ(window.model().style().fontSize, 90);
}

TEST(TextClipInspector, layoutRowsFollowThePathAndTheKind)
{
    TimelineClip onPath = textRigCaption();
    onPath.textStyle->pathClipID = QUuid::createUuid();
    TextInspectorWindow window(onPath);
    window.open(Section::layout);
    TextLayoutSection& layout = window.inspector->layoutSection();
    for (InspectorSlider* hidden : { layout.xSlider(), layout.ySlider(), layout.widthSlider(), layout.heightSlider() })
        EXPECT_TRUE(hidden->isHidden());
    EXPECT_FALSE(layout.anchorPad()->isHidden());
    EXPECT_FALSE(layout.paddingSlider()->isHidden());
    EXPECT_FALSE(layout.paddingHint()->isHidden()) << "captions get the padding hint";
    EXPECT_TRUE(layout.keyframeHint()->isHidden()) << "no keyframes, no hint";

    TextInspectorWindow title(textRigTitle());
    title.open(Section::layout);
    TextLayoutSection& titleLayout = title.inspector->layoutSection();
    EXPECT_TRUE(titleLayout.paddingHint()->isHidden());
    EXPECT_FALSE(titleLayout.widthSlider()->isHidden());
    titleLayout.widthSlider()->valueField()->setText(QStringLiteral("200"));
    titleLayout.widthSlider()->valueField()->commitDraft();
    EXPECT_DOUBLE_EQ(title.model().editTransform().width, 1.5);
    EXPECT_EQ(titleLayout.boxHint()->text(), QStringLiteral("Width stays put; height grows with the lines."));
    titleLayout.anchorPad()->cell(TextClipStyle::CanvasAnchor::topLeft)->click();
    EXPECT_TRUE(titleLayout.anchorPad()->isLit(TextClipStyle::CanvasAnchor::topLeft));
    EXPECT_FALSE(titleLayout.anchorPad()->isLit(TextClipStyle::CanvasAnchor::center));
}

TEST(TextClipInspector, motionShowsTheDefaultsOfEachKind)
{
    using End = TextMotionSection::End;
    for (const TimelineClip& clip : { textRigTitle(), textRigCaption() }) {
        TextInspectorWindow window(clip);
        window.open(Section::motion);
        TextMotionSection& motion = window.inspector->motionSection();
        const bool caption = clip.kind == ClipKind::caption;
        for (End end : { End::entrance, End::exit }) {
            EXPECT_EQ(motion.styleField(end)->value(), caption ? QStringLiteral("None") : QStringLiteral("Fade"));
            EXPECT_EQ(motion.durationSlider(end)->isHidden(), caption);
            EXPECT_EQ(motion.styleMenu(end)->actions().size(), 11);
        }
        if (!caption) {
            EXPECT_EQ(motion.durationSlider(End::exit)->valueField()->text(), QStringLiteral("0.40s"));
        }
        if (caption) {
            textInspectorAction(motion.styleMenu(End::entrance), QStringLiteral("Pop"))->trigger();
            EXPECT_FALSE(motion.durationSlider(End::entrance)->isHidden());
            EXPECT_TRUE(motion.durationSlider(End::exit)->isHidden());
        }
    }
}

TEST(TextClipInspector, theContentFieldAndTheEndOfTyping)
{
    TimelineClip caption = textRigCaption();
    TextInspectorWindow window(caption);
    window.rig.host.captionStyleAppliesToAll = true;
    window.inspector->setInputs(window.rig.host.textInputs(caption.id));
    window.open(Section::content);
    TextContentSection& content = window.inspector->contentSection();
    ASSERT_NE(content.field(), nullptr);
    EXPECT_EQ(content.field()->toPlainText(), QStringLiteral("one two three"));
    EXPECT_FALSE(content.applyPicker()->isHidden());
    EXPECT_EQ(content.applyHint()->text(),
        QStringLiteral("Style changes apply to every caption. Edit words in the field below."));
    emit content.applyPicker()->picked(QVariant(false));
    EXPECT_FALSE(window.rig.host.captionStyleAppliesToAll);
    EXPECT_EQ(content.applyHint()->text(), QStringLiteral("Style changes apply only to this caption."));
    EXPECT_TRUE(content.keyframeHint()->isHidden());

    // The notification ends the typing now, and the typing flag is recomputed next turn.
    window.rig.host.contentFocused = true;
    window.typing.setTyping(true);
    emit window.typing.endTextEditingRequested();
    EXPECT_FALSE(window.rig.host.contentFocused);
    EXPECT_TRUE(window.typing.isTyping()) << "not before the next turn";
    ASSERT_TRUE(test::waitUntil([&] { return !window.typing.isTyping(); }, 10000));
}

TEST(TextClipInspector, anotherClipOrHidingCommitsTheBurstAndEndsTheTyping)
{
    const TimelineClip first = textRigTitle(QStringLiteral("First"));
    const TimelineClip second = textRigTitle(QStringLiteral("Second"));
    TextInspectorRig rig(first, { second });
    TextClipInspector inspector(
        rig.host.textInputs(first.id), nullptr, std::make_unique<test::ManualCommitTimer>(rig.clock));
    inspector.show();
    inspector.model().updateStyle([](TextClipStyle& style) { style.fontSize = 99; });
    rig.host.contentFocused = true;
    inspector.setInputs(rig.host.textInputs(second.id));
    ASSERT_EQ(rig.commits(), 1);
    EXPECT_EQ(rig.host.commits.last().second.id, first.id);
    EXPECT_FALSE(rig.host.contentFocused);

    rig.id = second.id;
    inspector.model().updateStyle([](TextClipStyle& style) { style.fontSize = 98; });
    inspector.hide();
    ASSERT_EQ(rig.commits(), 2);
    EXPECT_DOUBLE_EQ(rig.host.clip(second.id).textStyle->fontSize, 98);
}

TEST(TextClipInspector, theFillButtonsAddAFeatureAndOpenItsSection)
{
    struct Case {
        const char* name;
        std::function<void(TextClipStyle& style)> before;
        std::function<InspectorSmallButton*(TextFillSections& fill)> button;
        Section opened;
        std::function<void(const TextClipStyle& style)> check;
    };
    const std::vector<Case> cases = {
        { "a plate at 0.3", [](TextClipStyle& s) { s.backgroundOpacity = 0.3; },
            [](TextFillSections& fill) { return fill.addBackgroundButton(); }, Section::background,
            [](const TextClipStyle& s) {
                EXPECT_EQ(s.backgroundHex, QStringLiteral("#000000"));
                EXPECT_DOUBLE_EQ(s.backgroundOpacity, 0.85);
            } },
        { "a plate at 0.9", [](TextClipStyle& s) { s.backgroundOpacity = 0.9; },
            [](TextFillSections& fill) { return fill.addBackgroundButton(); }, Section::background,
            [](const TextClipStyle& s) { EXPECT_DOUBLE_EQ(s.backgroundOpacity, 0.9); } },
        { "an outline at 0.5", [](TextClipStyle& s) { s.strokeOpacity = 0.5; },
            [](TextFillSections& fill) { return fill.addOutlineButton(); }, Section::stroke,
            [](const TextClipStyle& s) {
                EXPECT_DOUBLE_EQ(s.strokeWidth, 2);
                EXPECT_DOUBLE_EQ(s.strokeOpacity, 0.5);
            } },
        { "an outline of exactly 0.2 at 0.01",
            [](TextClipStyle& s) {
                s.strokeWidth = 0.2;
                s.strokeOpacity = 0.01;
            },
            [](TextFillSections& fill) { return fill.addOutlineButton(); }, Section::stroke,
            [](const TextClipStyle& s) {
                EXPECT_DOUBLE_EQ(s.strokeWidth, 2);
                EXPECT_DOUBLE_EQ(s.strokeOpacity, 1);
            } },
        { "a shadow", [](TextClipStyle& s) { s.shadowOffsetX = 7; },
            [](TextFillSections& fill) { return fill.addShadowButton(); }, Section::shadow,
            [](const TextClipStyle& s) {
                EXPECT_TRUE(s.shadow);
                EXPECT_DOUBLE_EQ(s.shadowOffsetX, 7);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip clip = textRigTitle();
        clip.textStyle->shadow = false;
        c.before(*clip.textStyle);
        TextInspectorWindow window(clip);
        window.open(Section::fill);
        TextFillSections& fill = window.inspector->fillSections();
        EXPECT_TRUE(fill.fillHint()->isHidden()) << "a title has no fill hint";
        InspectorSmallButton* button = c.button(fill);
        EXPECT_FALSE(button->isHidden());
        EXPECT_TRUE(window.inspector->accordion(c.opened)->isHidden());
        button->click();
        EXPECT_FALSE(window.inspector->accordion(c.opened)->isHidden());
        EXPECT_TRUE(window.inspector->accordion(c.opened)->isExpanded());
        EXPECT_TRUE(button->isHidden()) << "the feature is on now";
        c.check(window.model().style());
    }
}

TEST(TextClipInspector, aSectionsOwnToggleSwitchesItOff)
{
    TimelineClip clip = textRigCaption();
    clip.textStyle->strokeWidth = 3;
    clip.textStyle->strokeHex = QStringLiteral("#FF0000");
    clip.textStyle->backgroundHex = QStringLiteral("#112233");
    clip.textStyle->backgroundLayout = TextClipStyle::BackgroundLayout::lines;
    clip.textStyle->cornerRadius = 20;
    clip.textStyle->shadow = true;
    clip.textStyle->shadowBlur = 9;
    TextInspectorWindow window(clip);
    for (Section section : { Section::fill, Section::stroke, Section::background, Section::shadow })
        window.open(section);
    TextFillSections& fill = window.inspector->fillSections();
    EXPECT_FALSE(fill.fillHint()->isHidden()) << "a caption's fill hint";
    EXPECT_EQ(fill.backgroundShapeHint()->text(), QStringLiteral("Each line gets its own plate that hugs the words."));

    fill.outlineWidth()->valueField()->setText(QStringLiteral("0"));
    fill.outlineWidth()->valueField()->commitDraft();
    EXPECT_DOUBLE_EQ(window.model().style().strokeWidth, 0.5) << "the lowest width keeps the outline";
    fill.outlineToggle()->toggle()->click();
    EXPECT_DOUBLE_EQ(window.model().style().strokeWidth, 0);
    EXPECT_EQ(window.model().style().strokeHex, QStringLiteral("#FF0000"));
    EXPECT_TRUE(window.inspector->accordion(Section::stroke)->isHidden());

    fill.backgroundToggle()->toggle()->click();
    EXPECT_FALSE(window.model().style().backgroundHex.has_value());
    EXPECT_TRUE(window.inspector->accordion(Section::background)->isHidden());
    fill.addBackgroundButton()->click();
    EXPECT_EQ(window.model().style().backgroundHex, QStringLiteral("#000000"));
    EXPECT_EQ(window.model().style().backgroundLayout, TextClipStyle::BackgroundLayout::lines);
    EXPECT_DOUBLE_EQ(window.model().style().cornerRadius, 20);
    EXPECT_GE(window.model().style().backgroundOpacity, 0.85);

    TextShadowEffectsSections& shadow = window.inspector->shadowEffectsSections();
    shadow.shadowToggle()->toggle()->click();
    EXPECT_FALSE(window.model().style().shadow);
    EXPECT_TRUE(window.inspector->accordion(Section::shadow)->isHidden());
    fill.addShadowButton()->click();
    EXPECT_TRUE(window.inspector->accordion(Section::shadow)->isExpanded());
    EXPECT_DOUBLE_EQ(window.model().style().shadowBlur, 9);

    // A typed colour that does not parse changes nothing.
    const int lives = window.rig.lives();
    fill.fillColor()->hexField()->setText(QStringLiteral("not a colour"));
    emit fill.fillColor()->hexField()->returnPressed();
    EXPECT_EQ(window.rig.lives(), lives);
    EXPECT_EQ(window.model().style().colorHex, QStringLiteral("#FFFFFF"));
}

TEST(TextClipInspector, theShadowAndEffectRanges)
{
    TextInspectorWindow window(textRigTitle());
    window.open(Section::shadow);
    window.open(Section::effects);
    TextShadowEffectsSections& rows = window.inspector->shadowEffectsSections();
    struct Range {
        InspectorSlider* slider;
        const char* low;
        const char* high;
        double lower;
        double upper;
    };
    for (const Range& range : { Range { rows.shadowX(), "-99", "99", -20, 20 },
             Range { rows.shadowY(), "-99", "99", -20, 20 }, Range { rows.shadowBlur(), "-5", "99", 0, 24 },
             Range { rows.glyphBlur(), "-5", "99", 0, 36 }, Range { rows.warp(), "-5", "150", 0, 1 } }) {
        for (const auto& [typed, expected] :
            { std::pair { range.low, range.lower }, std::pair { range.high, range.upper } }) {
            range.slider->valueField()->setText(QString::fromLatin1(typed));
            range.slider->valueField()->commitDraft();
            EXPECT_DOUBLE_EQ(range.slider->value(), expected) << typed;
        }
    }
    EXPECT_EQ(rows.warp()->valueField()->text(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(window.model().style().warpAmount, 1);
}

TEST(TextClipInspector, thePathMenuAttachesDetachesAndSurvivesAMissingPath)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    TimelineClip title = textRigTitle();
    const LayerTransform box = title.transform;
    TextInspectorWindow window(title);
    window.rig.host.pathClips = { { first, QStringLiteral("Q&A") }, { second, QStringLiteral("Pen path") } };
    window.inspector->setInputs(window.rig.host.textInputs(title.id));
    window.open(Section::path);
    TextPathSection& path = window.inspector->pathSection();
    EXPECT_EQ(textInspectorActionTexts(path.followMenu()), QStringList({ "None", "-", "Q&&A", "Pen path" }));
    EXPECT_EQ(path.followField()->value(), QStringLiteral("None"));
    EXPECT_TRUE(path.offsetSlider()->isHidden());

    textInspectorAction(path.followMenu(), QStringLiteral("Q&&A"))->trigger();
    EXPECT_EQ(window.model().style().pathClipID, first);
    EXPECT_EQ(window.model().style().alignment, TextClipStyle::Alignment::left) << "a centred text starts at the left";
    EXPECT_EQ(path.followField()->value(), QStringLiteral("Q&A"));
    EXPECT_EQ(window.model().editTransform(), box) << "attaching leaves the pose alone";
    path.offsetSlider()->valueField()->setText(QStringLiteral("40"));
    path.offsetSlider()->valueField()->commitDraft();
    textInspectorAction(path.followMenu(), QStringLiteral("Pen path"))->trigger();
    EXPECT_DOUBLE_EQ(window.model().style().pathOffset, 0.4) << "the offset survives a switch of path";
    EXPECT_TRUE(window.inspector->layoutSection().xSlider() == nullptr
        || window.inspector->layoutSection().xSlider()->isHidden());

    // The path clip goes away while others stay: "None" shows and "Offset" stays.
    window.rig.host.pathClips = { { first, QStringLiteral("Q&A") } };
    window.inspector->setInputs(window.rig.host.textInputs(title.id));
    EXPECT_EQ(path.followField()->value(), QStringLiteral("None"));
    EXPECT_FALSE(path.offsetSlider()->isHidden());

    // No path offered at all: the section stays so the text can be detached.
    window.rig.host.pathClips = {};
    window.inspector->setInputs(window.rig.host.textInputs(title.id));
    EXPECT_FALSE(window.inspector->accordion(Section::path)->isHidden());
    EXPECT_EQ(textInspectorActionTexts(path.followMenu()), QStringList({ "None" }));
    EXPECT_FALSE(path.missingHint()->isHidden());
    EXPECT_EQ(path.missingHint()->text(), QStringLiteral("The attached pen path is missing — draw a new Pen path."));
    textInspectorAction(path.followMenu(), QStringLiteral("None"))->trigger();
    EXPECT_FALSE(window.model().style().pathClipID.has_value());
    EXPECT_DOUBLE_EQ(window.model().style().pathOffset, 0);
    EXPECT_TRUE(window.inspector->accordion(Section::path)->isHidden());
    EXPECT_NE(window.model().editTransform().width, box.width) << "detached, the box hugs its words again";

    TimelineClip right = textRigTitle();
    right.textStyle->alignment = TextClipStyle::Alignment::right;
    TextInspectorWindow rightWindow(right);
    rightWindow.rig.host.pathClips = { { first, QString("Pen path") } };
    rightWindow.inspector->setInputs(rightWindow.rig.host.textInputs(right.id));
    rightWindow.open(Section::path);
    textInspectorAction(rightWindow.inspector->pathSection().followMenu(), QStringLiteral("Pen path"))->trigger();
    EXPECT_EQ(rightWindow.model().style().alignment, TextClipStyle::Alignment::right);
}

TEST(TextClipInspector, wordAnimationShowsTheRolesOfTheMode)
{
    using E = TextClipStyle::WordEmphasis;
    TimelineClip caption = textRigCaption();
    caption.textStyle->wordEmphasis = E::none;
    TextInspectorWindow captionWindow(caption);
    captionWindow.open(Section::words);
    TextWordsSection& captionWords = captionWindow.inspector->wordsSection();
    EXPECT_TRUE(captionWords.emphasisRows()->isHidden()) << "no mode, only the menu and the saved styles";
    EXPECT_FALSE(captionWords.savedStyles()->isHidden());
    EXPECT_FALSE(captionWords.saveButton()->isEnabled());
    for (const auto& [typed, enabled] : { std::pair { "   ", false }, std::pair { "  Big  ", true } }) {
        captionWords.styleNameField()->clear();
        QTest::keyClicks(captionWords.styleNameField(), QString::fromLatin1(typed));
        EXPECT_EQ(captionWords.saveButton()->isEnabled(), enabled) << typed;
    }
    captionWords.saveButton()->click();
    EXPECT_EQ(captionWindow.rig.host.callsStartingWith(QStringLiteral("save style")), QStringList { "save style Big" });
    EXPECT_TRUE(captionWords.styleNameField()->text().isEmpty());

    TimelineClip title = textRigTitle();
    title.textStyle->wordEmphasis = E::highlight;
    title.textStyle->highlightHex = QStringLiteral("#00FF00");
    TextInspectorWindow window(title);
    window.open(Section::words);
    TextWordsSection& words = window.inspector->wordsSection();
    EXPECT_TRUE(words.savedStyles()->isHidden());
    EXPECT_FALSE(words.highlightGroup()->isHidden());
    EXPECT_TRUE(words.accentGroup()->isHidden());
    EXPECT_EQ(
        words.activeEditor()->colorKey(), TextWordRoleEditor::keyOf(QStringLiteral("Text"), QStringLiteral("#FFFFFF")));
    EXPECT_EQ(words.spokenEditor()->colorSelector()->hex(), QStringLiteral("#FFFFFF"))
        << "a role without a colour shows the fill";

    textInspectorAction(words.styleMenu(), QStringLiteral("Karaoke"))->trigger();
    EXPECT_FALSE(words.accentGroup()->isHidden());
    EXPECT_EQ(words.accentColor()->hex(), QStringLiteral("#00FF00")) << "the box colour is the accent";
    EXPECT_EQ(words.activeEditor()->colorKey(),
        TextWordRoleEditor::keyOf(QStringLiteral("Color"), QStringLiteral("#FFFFFF")));
    EXPECT_EQ(words.timingHint()->text(), QStringLiteral("Words advance evenly across this clip’s duration."));

    // A new fill colour makes the role selectors afresh, once.
    InAppColorSelector* spoken = words.spokenEditor()->colorSelector();
    window.model().updateStyle([](TextClipStyle& style) { style.colorHex = QStringLiteral("#FF0000"); });
    EXPECT_NE(words.spokenEditor()->colorSelector(), spoken);
    EXPECT_EQ(words.spokenEditor()->colorSelector()->hex(), QStringLiteral("#FF0000"));
    spoken = words.spokenEditor()->colorSelector();
    window.model().updateStyle([](TextClipStyle& style) { style.fontSize = 80; });
    EXPECT_EQ(words.spokenEditor()->colorSelector(), spoken) << "the same key keeps the selector";

    InspectorSlider* upcoming = words.upcomingEditor()->opacitySlider();
    for (const auto& [typed, stored] :
        { std::pair { "150", 1.0 }, std::pair { "-5", 0.0 }, std::pair { "100", 1.0 } }) {
        upcoming->valueField()->setText(QString::fromLatin1(typed));
        upcoming->valueField()->commitDraft();
        EXPECT_DOUBLE_EQ(window.model().style().upcomingWord.opacity, stored) << typed;
    }

    textInspectorAction(words.styleMenu(), QStringLiteral("None"))->trigger();
    EXPECT_TRUE(window.inspector->accordion(Section::words)->isHidden()) << "a title without a mode lists no section";

    // Caption layers of one word hide the spoken and upcoming words.
    TimelineClip single = textRigCaption();
    single.textStyle->maxWords = 1;
    single.textStyle->wordEmphasis = E::karaoke;
    TextInspectorWindow singleWindow(single);
    singleWindow.open(Section::words);
    EXPECT_DOUBLE_EQ(singleWindow.inspector->wordsSection().spokenEditor()->opacitySlider()->value(), 0);
    EXPECT_DOUBLE_EQ(singleWindow.inspector->wordsSection().upcomingEditor()->opacitySlider()->value(), 0);
}

TEST(TextClipInspector, theStandardFactoryMakesIt)
{
    TextInspectorRig rig(textRigTitle());
    const InspectorFactory factory = InspectorFactory::standard();
    ASSERT_TRUE(factory.text);
    std::unique_ptr<InspectorViewOf<TextInspectorInputs>> view(factory.text(rig.host.textInputs(rig.id), nullptr));
    EXPECT_NE(dynamic_cast<TextClipInspector*>(view.get()), nullptr);
    EXPECT_EQ(view->accordions().size(), 11);
}

// The editor's own column makes the text inspector for a selected title, closes its
// sections over the column's reset, and a drag there is one undo step of the project.
TEST(TextClipInspector, theEditorsColumnShowsItAndItsEditsAreOneUndoStep)
{
    VelotrineProject project = test::titledProject(QStringLiteral("Column"));
    const TimelineClip title = textRigTitle();
    project.timeline.clips.append(title);
    test::EditorFixture fixture(project);
    fixture.makeRight = [](EditorController& controller, QWidget* pane) -> QWidget* {
        return new EditorInspectorColumn(controller, InspectorFactory::standard(), pane);
    };
    fixture.makeView();
    fixture.controller().setPlayhead(title.start.seconds + 1);
    fixture.controller().mutate([&](EditorState& state) { state.selection.selectClips({ title.id }, title.id); });
    QApplication::processEvents();
    const auto found = [&] { return fixture.view->findChild<TextClipInspector*>(); };
    ASSERT_TRUE(test::waitUntil([&] { return found() != nullptr; }, 10000));
    TextClipInspector* inspector = found();
    for (InspectorAccordion* accordion : inspector->accordions())
        EXPECT_FALSE(accordion->isExpanded()) << accordion->title().toStdString();
    const qsizetype steps = fixture.app().commandStack().undoStack().size();
    inspector->accordion(Section::typography)->setExpanded(true);
    InspectorSlider* size = inspector->typographySection().sizeSlider();
    for (double value : { 80.0, 90.0, 100.0 })
        emit size->valueEdited(value);
    const auto stored = [&] {
        for (const TimelineClip& clip : fixture.app().currentProject()->timeline.clips)
            if (clip.id == title.id)
                return *clip.textStyle;
        return TextClipStyle();
    };
    EXPECT_DOUBLE_EQ(stored().fontSize, 100) << "live at once";
    test::waitUntil([&] { return fixture.app().commandStack().undoStack().size() == steps + 1; }, 10000);
    ASSERT_EQ(fixture.app().commandStack().undoStack().size(), steps + 1);
    fixture.app().undo();
    EXPECT_DOUBLE_EQ(stored().fontSize, 72);
    EXPECT_EQ(fixture.app().commandStack().undoStack().size(), steps);
}

} // namespace
} // namespace velotrine
