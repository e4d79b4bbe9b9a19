/*
 * Both rules hand the text to the shared isStoredText check and differ only in its flag, true for
 * notes.
 */
#include "TextRules.h"

#include "base/StoredText.h"

namespace devbackend::TextRules {

bool isLine(const QString& text, qsizetype limit) {
    return isStoredText(text, false, limit);
}

bool isNote(const QString& text, qsizetype limit) {
    return isStoredText(text, true, limit);
}

} // namespace devbackend::TextRules
