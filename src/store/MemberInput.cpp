#include "store/MemberInput.h"

#include "api/APIError.h"
#include "base/JerseyNumber.h"
#include "base/TypedNumber.h"

#include <QChar>
#include <QStringList>

bool isValidEmail(const QString& text) {
    for (const char32_t c : text.toUcs4())
        if (QChar::isSpace(c))
            return false;
    const QStringList pieces = text.split(u'@', Qt::KeepEmptyParts);
    if (pieces.size() != 2 || pieces.at(0).isEmpty())
        return false;
    const QString& domain = pieces.at(1);
    return domain.size() > 2 && domain.mid(1, domain.size() - 2).contains(u'.');
}

QString deletionCodeDigits(const QString& typed) {
    QString digits;
    for (const char32_t c : typed.toUcs4()) {
        if (QChar::category(c) != QChar::Number_DecimalDigit)
            continue;
        const int value = QChar::digitValue(c);
        if (value >= 0 && value <= 9)
            digits.append(QChar(u'0' + value));
    }
    return digits;
}

std::optional<QString> codeDigitsAmongText(const QString& typed) {
    // The digits stand together, grouped by spaces or dashes at most; words and punctuation
    // only before and after them ("Code: 123 456."). A fraction or a point among the digits
    // ("12.3456") is no code pasted but a text to mend.
    const QList<uint> text = typed.toUcs4();
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (QChar::category(text[i]) == QChar::Number_DecimalDigit) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return std::nullopt;
    for (qsizetype i = first; i <= last; ++i)
        if (QChar::category(text[i]) != QChar::Number_DecimalDigit && !QChar::isSpace(text[i]) && text[i] != uint(u'-'))
            return std::nullopt;
    const QString digits = deletionCodeDigits(typed);
    if (digits.size() != 6 || digits == typed)
        return std::nullopt;
    return digits;
}

std::optional<QString> checkedJerseyNumber(const QString& typed) {
    if (TypedNumber::trimmed(typed).isEmpty())
        return std::nullopt;
    // The one rule for typed numbers, whole: digits only.
    if (!JerseyNumber::typed(typed))
        throw APIError::server(400, JerseyNumber::refusal());
    return TypedNumber::trimmed(typed).toString();
}
