#include "Platform/Speech/SystemSpeechScript.h"

namespace velotrine::SystemSpeechScript {

bool isRunPunctuation(QChar mark)
{
    switch (mark.unicode()) {
    case u'.':
    case u'!':
    case u'?':
    case u',':
    case u';':
    case u':':
    case u')':
    case u']':
    case u'}':
    case u'(':
    case u'[':
    case u'{':
    case u'"':
    case u'\'':
    case u'`':
        return true;
    default:
        return false;
    }
}

QString prepared(const QString& script)
{
    const QString trimmed = script.trimmed();
    QString text;
    text.reserve(trimmed.size());
    for (qsizetype index = 0; index < trimmed.size();) {
        qsizetype end = index;
        while (end < trimmed.size() && isRunPunctuation(trimmed.at(end)))
            ++end;
        if (end == index) {
            text.append(trimmed.at(index++));
            continue;
        }
        text.append(end - index > kLongestPunctuationRun ? trimmed.mid(index, 1) : trimmed.mid(index, end - index));
        index = end;
    }
    return text;
}

} // namespace velotrine::SystemSpeechScript
