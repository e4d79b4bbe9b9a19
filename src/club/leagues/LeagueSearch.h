#pragma once
// The search of the link sheet: each space-separated term must occur in a league's name,
// short name or association, ignoring case and accents in the user's language.
#include "club/leagues/LeagueLinking.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace LeagueLinking {

// The terms of a query: trimmed of spaces and tabs at both ends, split at plain spaces.
QStringList searchTerms(const QString& query);
// The name, short name and association that are present, joined by single spaces.
QString searchText(const League& league);
// The leagues whose search text holds every term, in the catalogue's order; all of them
// when the query has no terms.
QList<League> filteredLeagues(const QList<League>& leagues, const QString& query, const QLocale& locale = QLocale());
// Every term occurs in `text` (the first missing term ends the check).
bool matchesTerms(const QStringList& terms, const QString& text, const QLocale& locale = QLocale());

} // namespace LeagueLinking
