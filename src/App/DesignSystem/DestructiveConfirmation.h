#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace velotrine {

// Opens a window-modal question over `window` with the destructive button first and Cancel as
// its default and Escape button; `confirmed` runs on the destructive button only. The box
// deletes itself when it closes and is returned open, named `objectName`.
QMessageBox* confirmDestructive(QWidget* window, const QString& objectName, const QString& title,
    const QString& message, const QString& action, std::function<void()> confirmed);

} // namespace velotrine
