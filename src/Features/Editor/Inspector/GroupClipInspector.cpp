#include "Features/Editor/Inspector/GroupClipInspector.h"

#include "App/DesignSystem/Inspector/InspectorCaption.h"
#include "App/DesignSystem/Inspector/InspectorClickToFocusTextField.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorGroupDivider.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorOpenCard.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineFormField.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Inspector/ClipInspector.h"
#include "Features/Editor/Inspector/ClipInspectorValues.h"
#include "Features/Editor/Inspector/InspectorCallback.h"

#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine {

namespace {

constexpr int kChildEditorMinLines = 2;
constexpr int kChildEditorMaxLines = 4;

// The rounded controlFill box a child's text editor sits in, 6 px in from its edges.
class GroupChildEditorBox final : public QWidget {
public:
    explicit GroupChildEditorBox(QWidget* editor)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->addWidget(editor);
        connect(
            &VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(VelotrineChromeContext::palette().controlFill);
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
    }
};

void applyGroupNamePalette(QLineEdit* field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, VelotrineChromeContext::primaryLabel());
    palette.setColor(QPalette::PlaceholderText, VelotrineChromeContext::palette().tertiaryLabel);
    field->setPalette(palette);
}

} // namespace

GroupClipInspector::GroupClipInspector(const GroupInspectorInputs& inputs, QWidget* parent)
    : InspectorViewOf<GroupInspectorInputs>(parent)
    , m_inputs(inputs)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* section = new InspectorOpenCard(this);
    column->addWidget(section);
    InspectorFormCard& card = *section->card();

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("compoundName"));
    m_name->setPlaceholderText(QStringLiteral("Name"));
    m_name->setFrame(false);
    m_name->setFont(VelotrineTheme::systemFont(12, QFont::Normal));
    applyGroupNamePalette(m_name);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, m_name,
        [field = m_name] { applyGroupNamePalette(field); });
    connect(m_name, &QLineEdit::textEdited, this, &GroupClipInspector::editName);
    connect(m_name, &QLineEdit::editingFinished, this, &GroupClipInspector::commitName);
    card.addRow(new VelotrineFormField(m_name));

    m_clipToFrame = new InspectorToggleRow(QStringLiteral("Clip to frame"), InspectorToggleRow::LabelWidth::natural);
    connect(m_clipToFrame, &InspectorToggleRow::toggled, this, [this](bool on) {
        commitTyping();
        TimelineClip edited = m_inputs.clip;
        edited.clipsToBounds = on;
        change(edited);
    });
    card.addRow(m_clipToFrame);

    m_shapeMask = new InspectorToggleRow(QStringLiteral("Shape mask"), InspectorToggleRow::LabelWidth::natural);
    m_shapeMask->setToolTip(QStringLiteral("Topmost shape child clips siblings · non-destructive"));
    connect(m_shapeMask, &InspectorToggleRow::toggled, this, [this](bool on) {
        commitTyping();
        change(ClipInspectorValues::withShapeMask(m_inputs.clip, on));
    });
    card.addRow(m_shapeMask);

    m_maskHint = new InspectorHint(QString());
    card.addRow(m_maskHint);

    m_textBlock = new QWidget;
    auto* block = new QVBoxLayout(m_textBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(8);
    block->addWidget(new InspectorGroupDivider);
    m_textHeading = new InspectorCaption(QString(), VelotrineTheme::systemFont(11, QFont::DemiBold));
    block->addWidget(m_textHeading);
    auto* rows = new QWidget;
    m_childLayout = new QVBoxLayout(rows);
    m_childLayout->setContentsMargins(0, 0, 0, 0);
    m_childLayout->setSpacing(10);
    block->addWidget(rows);
    block->addWidget(
        new InspectorHint(QStringLiteral("Edit compound titles here without opening the nested timeline.")));
    card.addRow(m_textBlock);

    m_open = new InspectorSmallButton(QStringLiteral("Open Compound"));
    connect(m_open, &QAbstractButton::clicked, this, [this] {
        commitTyping();
        callInspector(m_inputs.onOpen);
    });
    card.addRow(inspectorLeadingRow(m_open));

    m_releaseMask = new InspectorSmallButton(QStringLiteral("Release Mask"));
    m_releaseMask->setToolTip(QStringLiteral("Keep the compound · stop clipping to the top shape"));
    connect(m_releaseMask, &QAbstractButton::clicked, this, [this] {
        commitTyping();
        TimelineClip edited = m_inputs.clip;
        edited.isMaskGroup = false;
        change(edited);
    });
    card.addRow(inspectorLeadingRow(m_releaseMask));

    m_uncompound = new InspectorSmallButton(QStringLiteral("Uncompound"));
    connect(m_uncompound, &QAbstractButton::clicked, this, [this] {
        commitTyping();
        callInspector(m_inputs.onUngroup);
    });
    card.addRow(inspectorLeadingRow(m_uncompound));
    refresh();
}

void GroupClipInspector::setInputs(const GroupInspectorInputs& inputs)
{
    // Another compound: what was typed belongs to the one before.
    if (inputs.clip.id != m_inputs.clip.id)
        commitTyping();
    m_inputs = inputs;
    refresh();
}

void GroupClipInspector::prepareForRemoval() { commitTyping(); }

void GroupClipInspector::change(const TimelineClip& edited) { callInspector(m_inputs.onChange, edited); }

const TimelineClip* GroupClipInspector::child(const QUuid& id) const
{
    for (const TimelineClip& clip : m_inputs.children)
        if (clip.id == id)
            return &clip;
    return nullptr;
}

void GroupClipInspector::editName(const QString& text)
{
    if (!m_nameBaseline)
        m_nameBaseline = m_inputs.clip;
    m_nameTyped = *m_nameBaseline;
    m_nameTyped.label = text;
    if (m_inputs.onChangeLive)
        callInspector(m_inputs.onChangeLive, m_nameTyped);
    else
        change(m_nameTyped);
}

void GroupClipInspector::commitName()
{
    const std::optional<TimelineClip> before = std::exchange(m_nameBaseline, std::nullopt);
    if (before && m_inputs.onChangeLive)
        callInspector(m_inputs.onCommit, *before, m_nameTyped);
}

void GroupClipInspector::commitChild(const QUuid& id)
{
    std::optional<TimelineClip> before;
    QString typed;
    for (ChildRow& row : m_children)
        if (row.id == id) {
            before = std::exchange(row.baseline, std::nullopt);
            typed = row.typed;
        }
    if (before && m_inputs.onChildTextLive)
        callInspector(m_inputs.onChildTextCommit, *before, typed);
}

void GroupClipInspector::commitTyping()
{
    commitName();
    QList<QUuid> ids;
    for (const ChildRow& row : std::as_const(m_children))
        ids.append(row.id);
    for (const QUuid& id : ids)
        commitChild(id);
}

void GroupClipInspector::rebuildChildRows(const QList<TimelineClip>& texts)
{
    commitTyping();
    for (ChildRow& row : m_children)
        delete row.editor->parentWidget()->parentWidget();
    m_children.clear();
    for (const TimelineClip& text : texts) {
        auto* row = new QWidget;
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(5);
        auto* name = new InspectorCaption(QString(), InspectorRowLabel::caption2Font());
        layout->addWidget(name);
        auto* editor = new InspectorClickToFocusTextField(2, 4);
        editor->setFont(VelotrineTheme::systemFont(13, QFont::Normal));
        // Two to four lines of the body font: 54 to 96 px.
        editor->setLineLimits(kChildEditorMinLines, kChildEditorMaxLines);
        editor->viewport()->setAutoFillBackground(false);
        layout->addWidget(new GroupChildEditorBox(editor));
        m_childLayout->addWidget(row);
        const QUuid id = text.id;
        connect(editor, &InspectorClickToFocusTextField::textEdited, this, [this, id](const QString& typed) {
            std::optional<TimelineClip> baseline;
            for (ChildRow& row : m_children) {
                if (row.id != id)
                    continue;
                const TimelineClip* current = child(id);
                if (!row.baseline && current)
                    row.baseline = *current;
                row.typed = typed;
                baseline = row.baseline;
            }
            // The echo of the call may come back into refresh: the rows are not touched after.
            if (!baseline)
                return;
            if (m_inputs.onChildTextLive)
                callInspector(m_inputs.onChildTextLive, *baseline, typed);
            else
                callInspector(m_inputs.onChangeChildText, *baseline, typed);
        });
        connect(editor, &InspectorClickToFocusTextField::focusedChanged, this, [this, id](bool focused) {
            if (!focused)
                commitChild(id);
        });
        m_children.append({ id, name, editor, std::nullopt, QString() });
    }
}

void GroupClipInspector::refresh()
{
    const TimelineClip& clip = m_inputs.clip;
    if (!m_name->hasFocus() && !m_nameBaseline) {
        const QSignalBlocker blocker(m_name);
        m_name->setText(ClipInspectorValues::compoundName(clip));
    }
    {
        const QSignalBlocker blocker(m_clipToFrame);
        m_clipToFrame->setOn(clip.clipsToBounds);
    }
    {
        const QSignalBlocker blocker(m_shapeMask);
        m_shapeMask->setOn(clip.isMaskGroup);
    }
    m_maskHint->setText(clip.isMaskGroup
            ? QStringLiteral("Top shape is the mask. Move it to reshape the clip; move content inside the mask.")
            : QStringLiteral("Layers inside this compound are masked to its frame."));
    m_releaseMask->parentWidget()->setVisible(clip.isMaskGroup);

    const QList<TimelineClip> texts = ClipInspectorValues::textChildren(m_inputs.children);
    bool sameRows = texts.size() == m_children.size();
    for (qsizetype i = 0; sameRows && i < texts.size(); ++i)
        sameRows = texts[i].id == m_children[i].id;
    if (!sameRows)
        rebuildChildRows(texts);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        ChildRow& row = m_children[i];
        row.name->setText(ClipInspectorValues::childName(texts[i]));
        // While the child is typed in, its field keeps the user's text and caret.
        if (!row.baseline && !row.editor->hasFocus())
            row.editor->setExternalText(ClipInspectorValues::childText(texts[i]));
    }
    m_textHeading->setText(ClipInspectorValues::textInsideHeading(int(texts.size())));
    m_textBlock->setVisible(!texts.isEmpty());
}

} // namespace velotrine

#include "moc_GroupClipInspector.cpp"
