#include "api/contracts/NonBlank.h"

std::optional<QString> nonBlank(const QString& text) {
    // QChar::isSpace covers the Unicode white-space and line-break classes (incl. U+2028, U+0085).
    for (const QChar c : text) {
        if (!c.isSpace())
            return text;
    }
    return std::nullopt;
}

std::optional<QString> nonBlank(const std::optional<QString>& text) {
    return text ? nonBlank(*text) : std::nullopt;
}
