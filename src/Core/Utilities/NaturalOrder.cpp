#include "Core/Utilities/NaturalOrder.h"

namespace velotrine {

namespace {

// The digit run starting at `i`, without its leading zeros: [begin, end).
struct DigitRun {
    qsizetype begin;
    qsizetype end;
};

DigitRun digitRun(QStringView text, qsizetype& i)
{
    while (i < text.size() && text[i].digitValue() == 0)
        ++i;
    const qsizetype begin = i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    return { begin, i };
}

int sign(int value) { return (value > 0) - (value < 0); }

} // namespace

int naturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const DigitRun left = digitRun(a, i);
            const DigitRun right = digitRun(b, j);
            const qsizetype leftLength = left.end - left.begin;
            const qsizetype rightLength = right.end - right.begin;
            // Without leading zeros, a longer run is a larger number.
            if (leftLength != rightLength)
                return leftLength < rightLength ? -1 : 1;
            for (qsizetype k = 0; k < leftLength; ++k) {
                const int difference = a[left.begin + k].digitValue() - b[right.begin + k].digitValue();
                if (difference != 0)
                    return sign(difference);
            }
            continue;
        }
        const char32_t left = QChar::toCaseFolded(a[i].unicode());
        const char32_t right = QChar::toCaseFolded(b[j].unicode());
        if (left != right)
            return left < right ? -1 : 1;
        ++i;
        ++j;
    }
    const bool leftDone = i >= a.size();
    const bool rightDone = j >= b.size();
    if (leftDone && rightDone)
        return 0;
    return leftDone ? -1 : 1;
}

} // namespace velotrine
