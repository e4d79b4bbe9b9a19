/*
 * Converts money between whole cents and text without floating point. Typed text is read by one
 * strict parser, and the refusal message asks that same parser, so both agree on what is
 * acceptable. In the other direction, a shared helper writes cents as a plain decimal, which feeds
 * the edit text, the ICU currency format and its fallback.
 */
#include "club/FineMoney.h"

#include "base/TypedNumber.h"

#include <memory>
#include <unicode/currunit.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

namespace {

QString fineMoneyDecimal(qint64 cents) {
    const bool negative = cents < 0;
    // Negating in unsigned arithmetic keeps the smallest qint64 from overflowing. The sign is held
    // apart because the whole part can be zero: -5 cents gives "-0.05".
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    QString fraction = QString::number(magnitude % 100);
    if (fraction.size() < 2)
        fraction.prepend(u'0');
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + u'.' + fraction;
}

} // namespace

std::optional<qint64> amountCents(const QString& text) {
    // The one rule for typed numbers: digits with at most one point, "." or ",".
    const QString typed = TypedNumber::normalized(text);
    if (typed.isEmpty())
        return std::nullopt;
    qsizetype points = 0;
    for (QChar c : typed) {
        if (c == u'.')
            ++points;
        else if (c < u'0' || c > u'9')
            return std::nullopt; // the whole text must read, so "12½" or "1 000" is no price
    }
    if (points > 1)
        return std::nullopt;
    const qsizetype point = typed.indexOf(u'.');
    QStringView whole = point < 0 ? QStringView(typed) : QStringView(typed).left(point);
    QStringView fraction = point < 0 ? QStringView() : QStringView(typed).mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // Surplus zeros carry no value, so "2.500" reads as 250 cents while "2.505" is refused.
    while (fraction.size() > 2 && fraction.back() == u'0')
        fraction.chop(1);
    if (fraction.size() > 2)
        return std::nullopt; // more than two decimals that are not zero
    // Leading zeros go before the length check, so "000012" still reads as 12. The five-digit cap
    // also keeps the multiplication below far from overflow.
    while (!whole.isEmpty() && whole.front() == u'0')
        whole = whole.mid(1);
    if (whole.size() > 5)
        return std::nullopt; // beyond 10,000 in any case
    qint64 cents = 0;
    for (QChar c : whole)
        cents = cents * 10 + (c.unicode() - u'0');
    cents *= 100;
    // A lone decimal digit counts tens of cents: "2.5" gives 200 + 50 = 250.
    if (!fraction.isEmpty())
        cents += (fraction[0].unicode() - u'0') * 10 + (fraction.size() > 1 ? fraction[1].unicode() - u'0' : 0);
    // Zero is refused here, as are five-digit amounts above the limit, such as 10000.01.
    if (cents < 1 || cents > 1'000'000)
        return std::nullopt;
    return cents;
}

std::optional<QString> amountRefusal(const QString& text) {
    // Blank input must be tested first, since the parser refuses it too and it would get the range
    // message.
    if (TypedNumber::trimmed(text).isEmpty())
        return QStringLiteral("Enter an amount.");
    if (!amountCents(text))
        return QStringLiteral("Enter an amount from 0.01 to 10000, e.g. 2.50.");
    return std::nullopt;
}

QString amountText(qint64 cents) {
    // Whole amounts drop their decimals: 1200 gives "12", 1250 gives "12.50".
    if (cents % 100 == 0)
        return QString::number(cents / 100);
    return fineMoneyDecimal(cents);
}

QString currencyText(qint64 cents, const QString& currency, const QLocale& locale) {
    const QString decimal = fineMoneyDecimal(cents);
    const QByteArray code = currency.toLatin1();
    // ICU is handed exactly three characters below, so the length must hold before the buffer is
    // read.
    bool plainCode = code.size() == 3;
    for (char c : code)
        plainCode = plainCode && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    if (plainCode) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::CurrencyUnit unit(icu::UnicodeString(code.constData(), 3, US_INV).getTerminatedBuffer(), status);
        if (U_SUCCESS(status)) {
            const icu::Locale icuLocale(locale.name().toLatin1().constData());
            const auto formatted = icu::number::NumberFormatter::withLocale(icuLocale)
                                       .unit(unit)
                                       .formatDecimal(decimal.toLatin1().constData(), status);
            if (U_SUCCESS(status)) {
                const icu::UnicodeString out = formatted.toString(status);
                if (U_SUCCESS(status))
                    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
            }
        }
    }
    // A code ICU cannot use is shown next to the plain amount.
    return decimal + (currency.isEmpty() ? QString() : QStringLiteral(" ") + currency);
}

// Gives text such as "3 × €2.50 / lap", with the price per unit, not the total; a fine without a
// unit label has none.
std::optional<QString> unitBreakdown(const FineBoard::Fine& fine, const QLocale& locale) {
    if (!fine.unitLabel)
        return std::nullopt;
    return QString::number(fine.quantity) + QString::fromUtf8(" × ") + currencyText(fine.unitAmountCents, fine.currency, locale) +
           QStringLiteral(" / ") + *fine.unitLabel;
}
