/*
 * Keeps a note as a string plus a list of attributes with one entry per UTF-16 unit. Edits go to
 * both at the same positions, because the queries use an index of one to read the other. Runs are
 * not stored: they are found on request by comparing neighbouring entries.
 */
#include "notes/NoteText.h"

#include <algorithm>

NoteText::NoteText(const QString& plain, const NoteAttributes& attributes)
    : m_text(plain), m_attributes(plain.size(), attributes) {}

QList<NoteRun> NoteText::runs() const {
    QList<NoteRun> result;
    qsizetype start = 0;
    // Goes one step past the last character so that the final run is closed too; the size check
    // comes first because no attributes exist at that index. Three characters with the first two
    // bold give runs of length 2 and 1, and an empty text gives none.
    for (qsizetype i = 1; i <= m_text.size(); ++i) {
        if (i == m_text.size() || !(m_attributes.at(i) == m_attributes.at(start))) {
            result.append(NoteRun{m_text.mid(start, i - start), m_attributes.at(start)});
            start = i;
        }
    }
    return result;
}

NoteAttributes NoteText::attributesAt(qsizetype index) const {
    if (index < 0 || index >= m_attributes.size())
        return {};
    return m_attributes.at(index);
}

std::pair<qsizetype, qsizetype> NoteText::runRange(qsizetype index) const {
    if (index < 0 || index >= m_attributes.size())
        return {index, 0};
    qsizetype start = index;
    qsizetype end = index + 1;
    while (start > 0 && m_attributes.at(start - 1) == m_attributes.at(index))
        --start;
    while (end < m_attributes.size() && m_attributes.at(end) == m_attributes.at(index))
        ++end;
    return {start, end - start};
}

bool NoteText::hasAttributes() const {
    return std::any_of(m_attributes.cbegin(), m_attributes.cend(), [](const NoteAttributes& a) { return !a.isEmpty(); });
}

void NoteText::append(const QString& text, const NoteAttributes& attributes) {
    m_text += text;
    m_attributes.insert(m_attributes.size(), text.size(), attributes);
}

void NoteText::append(const NoteText& other) {
    m_text += other.m_text;
    m_attributes += other.m_attributes;
}

void NoteText::replace(qsizetype start, qsizetype length, const QString& text, const NoteAttributes& attributes) {
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    // Depends on the clamped start: in a text of 5, start 3 and length 9 become 3 and 2.
    length = std::clamp<qsizetype>(length, 0, m_text.size() - start);
    m_text.replace(start, length, text);
    m_attributes.remove(start, length);
    m_attributes.insert(start, text.size(), attributes);
}

NoteText NoteText::mid(qsizetype start, qsizetype length) const {
    NoteText part;
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    // A negative length, the default, means up to the end.
    if (length < 0 || start + length > m_text.size())
        length = m_text.size() - start;
    part.m_text = m_text.mid(start, length);
    part.m_attributes = m_attributes.mid(start, length);
    return part;
}
