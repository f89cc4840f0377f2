#include "Features/Editor/Shell/EditorSheetPlaceholder.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velotrine {

EditorSheetPlaceholder::EditorSheetPlaceholder(const QString& title, QWidget* parent)
    : QDialog(parent)
    , m_lines(new QVBoxLayout)
    , m_buttons(new QHBoxLayout)
{
    setWindowTitle(title);
    setMinimumWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    auto* heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(VelotrineTheme::headlineFont());
    column->addWidget(heading);
    m_lines->setSpacing(6);
    column->addLayout(m_lines);
    m_buttons->addStretch(1);
    m_buttons->setSpacing(8);
    column->addLayout(m_buttons);
}

void EditorSheetPlaceholder::addLine(const QString& text, bool secondary)
{
    auto* line = new QLabel(text, this);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setFont(VelotrineTheme::bodyFont());
    if (secondary) {
        QPalette colors = line->palette();
        colors.setColor(QPalette::WindowText, VelotrineChromeContext::palette().secondaryLabel);
        line->setPalette(colors);
    }
    m_lines->addWidget(line);
}

QLineEdit* EditorSheetPlaceholder::addField(
    const QString& label, const QString& text, std::function<void(const QString&)> edited)
{
    addLine(label, false);
    auto* field = new QLineEdit(text, this);
    field->setObjectName(QStringLiteral("sheetField"));
    connect(field, &QLineEdit::textEdited, this, [edited](const QString& now) {
        if (edited)
            edited(now);
    });
    m_lines->addWidget(field);
    return field;
}

void EditorSheetPlaceholder::addButton(const QString& title, std::function<void()> call)
{
    auto* button = new QPushButton(title, this);
    connect(button, &QPushButton::clicked, this, [call] {
        if (call)
            call();
    });
    for (QPushButton* other : findChildren<QPushButton*>())
        other->setDefault(other == button);
    m_buttons->addWidget(button);
}

} // namespace velotrine

#include "moc_EditorSheetPlaceholder.cpp"
