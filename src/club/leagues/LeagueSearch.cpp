/*
 * Filters the league catalogue by what the user types. The query is cut into terms, each league is
 * flattened into one text, and a league stays when every term is found in that text. The ICU
 * searchers are built once per filter run and then pointed at one league text after another, so a
 * searcher carries state between calls.
 */
#include "club/leagues/LeagueSearch.h"

#include <memory>
#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString leagueSearchUnicode(const QString& text) {
    // The constructor copies the UTF-16 units, so the result does not depend on `text` staying
    // alive.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

bool leagueSearchSpace(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// One searcher per term over a shared collator at primary strength: "a" finds "Ä" and "ä".
class LeagueTermSearch {
public:
    LeagueTermSearch(const QStringList& terms, const QLocale& locale) {
        UErrorCode status = U_ZERO_ERROR;
        m_collator.reset(icu::Collator::createInstance(icu::Locale(locale.name().toUtf8().constData()), status));
        if (U_FAILURE(status) || !m_collator) {
            m_collator.reset();
            return;
        }
        m_collator->setStrength(icu::Collator::PRIMARY);
        // ICU refuses to open a search over an empty text, so each searcher starts on a single
        // space until matches() gives it a real one.
        const icu::UnicodeString placeholder(u" ");
        for (const QString& term : terms) {
            status = U_ZERO_ERROR;
            auto search = std::make_unique<icu::StringSearch>(leagueSearchUnicode(term), placeholder,
                                                              static_cast<icu::RuleBasedCollator*>(m_collator.get()),
                                                              nullptr, status);
            // A failed searcher still takes its slot as null, which keeps m_searches[i] in step
            // with m_terms[i].
            if (U_FAILURE(status))
                search.reset();
            m_searches.push_back(std::move(search));
        }
        m_terms = terms;
    }

    bool matches(const QString& text) {
        // The searchers read the text where it stands (ICU keeps a pointer to the buffer
        // given to setText), so it lives here until the next call sets another.
        m_text = leagueSearchUnicode(text);
        for (size_t i = 0; i < m_searches.size(); ++i) {
            // Empty text takes this branch too, because ICU's setText rejects it; no term can
            // occur there, so the answer is false.
            if (!m_searches[i] || text.isEmpty()) {
                // Without a collator the plain case-insensitive test stands in.
                if (!text.contains(m_terms.at(qsizetype(i)), Qt::CaseInsensitive))
                    return false;
                continue;
            }
            UErrorCode status = U_ZERO_ERROR;
            m_searches[i]->setText(m_text, status);
            m_searches[i]->reset();
            if (U_FAILURE(status) || m_searches[i]->first(status) == USEARCH_DONE)
                return false;
        }
        return true;
    }

private:
    // Declared before the searchers so that it is destroyed after them: they use this collator
    // without owning it.
    std::unique_ptr<icu::Collator> m_collator;
    icu::UnicodeString m_text; // outlives the searchers that point into it
    std::vector<std::unique_ptr<icu::StringSearch>> m_searches;
    QStringList m_terms;
};

} // namespace

namespace LeagueLinking {

QStringList searchTerms(const QString& query) {
    qsizetype start = 0;
    qsizetype end = query.size();
    while (start < end && leagueSearchSpace(query.at(start)))
        ++start;
    while (end > start && leagueSearchSpace(query.at(end - 1)))
        --end;
    // Only plain spaces split here, so a tab between two words stays inside one term. Doubled
    // spaces leave no empty term: " nord  west " gives "nord" and "west".
    return query.mid(start, end - start).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString searchText(const League& league) {
    QStringList parts{league.name};
    if (league.shortName)
        parts << *league.shortName;
    if (league.association)
        parts << *league.association;
    // One joined text lets the terms hit different fields in any order: "west liga" finds a league
    // named "Liga A" with the association "West".
    return parts.join(QLatin1Char(' '));
}

bool matchesTerms(const QStringList& terms, const QString& text, const QLocale& locale) {
    LeagueTermSearch search(terms, locale);
    return search.matches(text);
}

QList<League> filteredLeagues(const QList<League>& leagues, const QString& query, const QLocale& locale) {
    const QStringList terms = searchTerms(query);
    if (terms.isEmpty())
        return leagues;
    // Shared by the whole loop, whereas matchesTerms() builds a new collator and new searchers on
    // every call.
    LeagueTermSearch search(terms, locale);
    QList<League> kept;
    for (const League& league : leagues)
        if (search.matches(searchText(league)))
            kept << league;
    return kept;
}

} // namespace LeagueLinking
