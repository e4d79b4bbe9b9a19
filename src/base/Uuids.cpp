/*
 * Writes UUIDs as upper-case text and reads them back from strictly checked text.
 */
#include "base/Uuids.h"

QString uuidText(const QUuid& uuid) {
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuidStrict(QStringView text) {
    if (text.size() != 36)
        return std::nullopt;
    // The form is checked here because QUuid::fromString also takes braces and reports failure
    // only as a null UUID, which would look like a value.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return std::nullopt;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return std::nullopt;
        }
    }
    return QUuid::fromString(text);
}
