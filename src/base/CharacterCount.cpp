#include "base/CharacterCount.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace {

// A text of ASCII alone needs no break iterator (making one costs far more than counting):
// each of its characters is a cluster of its own, but a carriage return and the line feed
// after it, which are one.
bool isAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Where the first `limit` clusters of an ASCII text end, or its length.
qsizetype asciiClustersEnd(const QString& text, qsizetype limit, qsizetype* counted) {
    qsizetype at = 0, count = 0;
    while (at < text.size() && count < limit) {
        at += text.at(at) == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n' ? 2 : 1;
        ++count;
    }
    if (counted)
        *counted = count;
    return at;
}

qsizetype countUpTo(const QString& text, qsizetype stopAfter) {
    if (isAscii(text)) {
        qsizetype count = 0;
        asciiClustersEnd(text, stopAfter + 1, &count);
        return count;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator)
        return text.size();
    const icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    iterator->setText(unicode);
    qsizetype count = 0;
    iterator->first();
    while (iterator->next() != icu::BreakIterator::DONE) {
        if (++count > stopAfter)
            break;
    }
    return count;
}

} // namespace

QString leftGraphemes(const QString& text, qsizetype limit) {
    if (text.size() <= limit)
        return text;
    if (limit <= 0)
        return QString();
    if (isAscii(text))
        return text.left(asciiClustersEnd(text, limit, nullptr));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator)
        return text.left(limit);
    const icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    iterator->setText(unicode);
    iterator->first();
    int32_t end = 0;
    for (qsizetype kept = 0; kept < limit; ++kept) {
        const int32_t next = iterator->next();
        if (next == icu::BreakIterator::DONE)
            return text;
        end = next;
    }
    return text.left(end);
}

qsizetype graphemeCount(const QString& text) {
    return countUpTo(text, text.size());
}

bool fitsGraphemeLimit(const QString& text, qsizetype limit) {
    // Never more clusters than UTF-16 units.
    if (text.size() <= limit)
        return true;
    return countUpTo(text, limit) <= limit;
}
