#include "Core/Media/SpeechLocale.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace velotrine {

QString SpeechLocale::displayName() const
{
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    const QStringList parts = identifier.split(separators);
    const QLocale::Language language = QLocale::codeToLanguage(parts.value(0));
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return identifier;
    QString name = QLocale::languageToString(language);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // A territory is two letters or three digits; a script (four letters) is not shown.
        if (parts[i].size() != 2 && parts[i].size() != 3)
            continue;
        const QLocale::Territory territory = QLocale::codeToTerritory(parts[i]);
        if (territory != QLocale::AnyTerritory)
            return name + QStringLiteral(" (") + QLocale::territoryToString(territory) + u')';
    }
    return name;
}

SpeechLocale SpeechLocale::current()
{
    const QLocale system = QLocale::system();
    const QString name = system.name();
    if (system.language() == QLocale::C || name == u"C" || name == u"POSIX")
        return { QStringLiteral("en_US") };
    return { name };
}

} // namespace velotrine
