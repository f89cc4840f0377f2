#include "Features/Editor/MediaBin/NewMediaFolderDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velotrine {

QString NewMediaFolderDialog::message(const std::optional<QString>& folder)
{
    if (folder)
        return QStringLiteral("Creates a subfolder inside ") + *folder + u'.';
    return QStringLiteral("Creates a folder under Imported.");
}

NewMediaFolderDialog::NewMediaFolderDialog(const std::optional<QString>& folder, const QString& name,
    std::function<void(const QString&)> onNameEdited, std::function<void(const QString&)> onCreate, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New Folder"));
    setObjectName(QStringLiteral("newMediaFolderDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("New Folder"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* text = new QLabel(this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setText(message(folder));
    text->setObjectName(QStringLiteral("newMediaFolderMessage"));
    column->addWidget(text);
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("Folder name"));
    m_field->setText(name);
    m_field->setMinimumWidth(260);
    connect(m_field, &QLineEdit::textEdited, this, [onNameEdited = std::move(onNameEdited)](const QString& typed) {
        if (onNameEdited)
            onNameEdited(typed);
    });
    column->addWidget(m_field);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* create = buttons->addButton(QStringLiteral("Create"), QDialogButtonBox::AcceptRole);
    cancel->setAutoDefault(false);
    create->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this, onCreate = std::move(onCreate)] {
        const QString typed = m_field->text();
        accept();
        if (onCreate)
            onCreate(typed);
    });
    column->addWidget(buttons);
    m_field->setFocus();
}

} // namespace velotrine

#include "moc_NewMediaFolderDialog.cpp"
