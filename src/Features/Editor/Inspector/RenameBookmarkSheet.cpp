#include "Features/Editor/Inspector/RenameBookmarkSheet.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Inspector/SheetText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

RenameBookmarkSheet::RenameBookmarkSheet(const QString& draft, std::function<void(const QString&)> setDraft,
    std::function<void()> onCancel, std::function<void()> onSave, QWidget* parent)
    : QDialog(parent)
    , m_field(new QLineEdit(draft, this))
    , m_save(new VelotrineProminentButton(QStringLiteral("Save"), this))
    , m_onCancel(std::move(onCancel))
    , m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("renameBookmarkSheet"));
    setWindowTitle(QStringLiteral("Rename Bookmark"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(sheetLabel(QStringLiteral("Rename Bookmark"), SheetTextStyle::headline, this));
    column->addWidget(sheetLabel(QStringLiteral("Name this chapter or note."), SheetTextStyle::subheadline, this));
    m_field->setObjectName(QStringLiteral("sheetField"));
    m_field->setPlaceholderText(QStringLiteral("Label"));
    m_field->setMinimumHeight(26);
    connect(m_field, &QLineEdit::textEdited, this, [setDraft = std::move(setDraft)](const QString& text) {
        if (setDraft)
            setDraft(text);
    });
    column->addWidget(m_field);

    auto* row = new QHBoxLayout;
    auto* cancel = new VelotrineSecondaryButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        if (m_onSave)
            m_onSave();
    });
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(m_save);
    column->addLayout(row);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void RenameBookmarkSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_field->setFocus(Qt::OtherFocusReason);
}

void RenameBookmarkSheet::keyPressEvent(QKeyEvent* event)
{
    // The editor closes the sheet: Escape cancels, Return (also from the field) saves.
    const bool cancel = event->key() == Qt::Key_Escape;
    const bool save = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!cancel && !save) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    if (const std::function<void()>& call = cancel ? m_onCancel : m_onSave)
        call();
}

void RenameBookmarkSheet::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), VelotrineChromeContext::palette().surface);
}

} // namespace velotrine

#include "moc_RenameBookmarkSheet.cpp"
