#include "App/ApplicationActionCatalog.h"

#include <QCoreApplication>

namespace velotrine::ApplicationActionCatalog {

namespace {

QString catalogTitle(const char* text) { return QCoreApplication::translate("ApplicationActionCatalog", text); }

QList<ApplicationActionEntry> buildEntries()
{
    using ID = ApplicationActionID;
    return {
        { ID::newProject, catalogTitle("New Project…"), QKeySequence(Qt::CTRL | Qt::Key_N) },
        { ID::settings, catalogTitle("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma) },
        { ID::quit, catalogTitle("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q) },
        { ID::undo, catalogTitle("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z) },
        { ID::redo, catalogTitle("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) },
        { ID::record, catalogTitle("Record"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R) },
        { ID::stopRecording, catalogTitle("Stop Recording"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) },
        { ID::keyboardShortcuts, catalogTitle("Keyboard Shortcuts…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P) },
    };
}

} // namespace

const QList<ApplicationActionEntry>& entries()
{
    static const QList<ApplicationActionEntry> all = [] {
        QList<ApplicationActionEntry> built = buildEntries();
        for (qsizetype index = 0; index < built.size(); ++index)
            Q_ASSERT(int(built.at(index).id) == index);
        return built;
    }();
    return all;
}

const ApplicationActionEntry& entry(ApplicationActionID id) { return entries().at(int(id)); }

} // namespace velotrine::ApplicationActionCatalog
