/*
 * Reads numbers from typed text and writes numbers back as text. The readers trim first, check the
 * characters themselves and only then convert, so a wrong character gives no result rather than a
 * partly read number. The time reader splits at the first colon and hands the two sides to the
 * whole-number and decimal readers. The writers use fixed notation with a point, whatever the
 * locale.
 */
#include "base/TypedNumber.h"

#include <QLocale>
#include <charconv>

namespace {

constexpr qsizetype kTypedNumberDigits = 15;

bool typedNumberSpace(QChar c) {
    return c.isSpace(); // space separators, tabs, line and paragraph breaks
}

bool typedNumberDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

namespace TypedNumber {

QStringView trimmed(QStringView text) {
    while (!text.isEmpty() && typedNumberSpace(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && typedNumberSpace(text.back()))
        text.chop(1);
    return text;
}

QString normalized(QStringView typed) {
    QString text = trimmed(typed).toString();
    text.replace(u',', u'.');
    return text;
}

std::optional<double> decimal(QStringView typed) {
    const QString normal = normalized(typed);
    const QStringView text = normal;
    qsizetype digits = 0;
    qsizetype points = 0;
    for (QChar c : text) {
        if (typedNumberDigit(c))
            ++digits;
        else if (c == u'.')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    // Leading zeros carry nothing; the digits that count are capped.
    qsizetype significant = digits;
    // Zeros are skipped across the point up to the first other digit: "0.05" has three digits, of
    // which one counts. Trailing zeros do count, so "1.50" has three.
    for (QChar c : text) {
        if (c == u'0')
            --significant;
        else if (c != u'.')
            break;
    }
    if (significant > kTypedNumberDigits)
        return std::nullopt;
    const QByteArray bytes = text.toLatin1();
    double value = 0;
    const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value,
                                        std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != bytes.constData() + bytes.size())
        return std::nullopt;
    return value + 0.0; // never -0
}

std::optional<qint64> whole(QStringView typed) {
    const QStringView text = trimmed(typed);
    if (text.isEmpty())
        return std::nullopt;
    for (QChar c : text)
        if (!typedNumberDigit(c))
            return std::nullopt;
    QStringView digits = text;
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    if (digits.size() > kTypedNumberDigits)
        return std::nullopt;
    // At most 15 digits reach this loop, so the sum stays far below the qint64 limit.
    qint64 value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

std::optional<double> seconds(QStringView typed) {
    const QStringView text = trimmed(typed);
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return decimal(text);
    const QStringView minutesText = text.left(colon);
    // A second colon stays in this part and makes the decimal reader refuse it, so "1:2:3" gives
    // nothing.
    const QStringView secondsText = text.mid(colon + 1);
    // No space inside ("1 :30" is no time a person meant).
    if (minutesText.isEmpty() || trimmed(minutesText) != minutesText || trimmed(secondsText) != secondsText)
        return std::nullopt;
    const auto minutes = whole(minutesText);
    const auto rest = decimal(secondsText);
    if (!minutes || !rest || *rest >= 60)
        return std::nullopt;
    return double(*minutes) * 60 + *rest;
}

QString text(double value) {
    // Adding 0.0 turns -0 into 0, so no minus sign is shown for it.
    return QString::number(value + 0.0, 'f', QLocale::FloatingPointShortest);
}

QString kept(double value, int places) {
    QString shown = QString::number(value + 0.0, 'f', places);
    // Without a point the zeros belong to the whole number: stripping them would turn "100" into
    // "1".
    if (!shown.contains(u'.'))
        return shown;
    // With three places, 12.5 goes from "12.500" to "12.5", and 1 stops at "1.0".
    while (shown.endsWith(u'0') && !shown.endsWith(QStringLiteral(".0")))
        shown.chop(1);
    return shown;
}

} // namespace TypedNumber
