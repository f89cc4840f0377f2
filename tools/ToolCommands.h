#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

namespace velotrine::tool {

struct Command {
    QString name;
    QString usage;
    std::function<int(const QStringList& arguments, QTextStream& out, QTextStream& err)> run;
};

// Every command of the tool; each command lives in its own file and registers here.
const std::vector<Command>& commands();

// "usage: velotrine-tool <the command's usage>\n": what `COMMAND --help` prints and what the
// command says when it is used wrongly.
QString usageLine(const QString& name);

} // namespace velotrine::tool
