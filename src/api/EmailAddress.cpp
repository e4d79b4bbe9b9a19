#include "api/EmailAddress.h"

#include <QChar>

namespace {

QString emailAddressSimpleLower(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const char32_t point : text.toUcs4()) {
        const char32_t lower = QChar::toLower(point);
        result.append(QString::fromUcs4(&lower, 1));
    }
    return result;
}

QString emailAddressSimpleFold(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const char32_t point : text.toUcs4()) {
        const char32_t folded = QChar::toCaseFolded(point);
        result.append(QString::fromUcs4(&folded, 1));
    }
    return result;
}

// A capital letter left after lower-casing (Qt keeps "İ", whose lower case is two characters).
bool emailAddressHasCapital(const QString& text) {
    for (const char32_t point : text.toUcs4())
        if (QChar::category(point) == QChar::Letter_Uppercase || QChar::category(point) == QChar::Letter_Titlecase)
            return true;
    return false;
}

bool emailAddressHasHiddenCharacter(const QString& text) {
    for (const char32_t point : text.toUcs4()) {
        switch (QChar::category(point)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_NotAssigned:
        case QChar::Other_PrivateUse:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

namespace EmailAddress {

std::optional<QString> normalised(const QString& address) {
    const QString trimmed = address.trimmed();
    if (!trimmed.contains(u'@') || emailAddressHasHiddenCharacter(trimmed))
        return std::nullopt;
    const QString form = emailAddressSimpleLower(trimmed.normalized(QString::NormalizationForm_C));
    const QString folded =
        emailAddressSimpleFold(trimmed.normalized(QString::NormalizationForm_KC)).normalized(QString::NormalizationForm_C);
    if (folded != form || emailAddressHasCapital(form))
        return std::nullopt;
    return form;
}

QString forSending(const QString& address) {
    return normalised(address).value_or(address.trimmed());
}

} // namespace EmailAddress
