#include "api/contracts/NonBlank.h"

// The plain-text form is defined once for the program, by the client library
// (api/AccountRecords.cpp); QString::trimmed() strips exactly what QChar::isSpace
// covers (the Unicode white-space and line-break classes, incl. U+2028, U+0085).

std::optional<QString> nonBlank(const std::optional<QString>& text) {
    return text ? nonBlank(*text) : std::nullopt;
}
