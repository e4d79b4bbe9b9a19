#pragma once
// Substring search as people expect it in a search field: letter case and diacritics do
// not count ("ANNA" finds "Änna", "e" finds "é"). The query is folded once.
#include <QString>

class TextSearch {
public:
    explicit TextSearch(const QString& query);
    // True for an empty query; otherwise whether the folded text contains the folded query.
    bool matches(const QString& text) const;
    bool isEmpty() const { return m_folded.isEmpty(); }

    // The text without case and diacritics: decomposed, combining marks dropped, case-folded.
    static QString folded(const QString& text);

private:
    QString m_folded;
};
