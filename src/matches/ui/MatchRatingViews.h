#pragma once
// Read-only pieces that draw one match rating: stars, a discipline's bar, the summary of a
// whole rating and a person's rating card. They hold no state and call nothing.
#include "design/BCBadge.h"
#include "matches/MatchRatings.h"

#include <QWidget>
#include <array>

class QBoxLayout;
class BCTextLabel;

namespace matchratings {
// The words of the star scale, by star count 0 to 5 (0 is empty).
extern const std::array<QString, 6> starRatingLabels;
// The word for an overall value, clamped to the scale.
QString starWord(qint64 overall);
// "Serving", "Passing", …: the raw name with its first letter upper-cased.
QString disciplineName(MatchRating::Discipline discipline);
QString rawName(MatchRating::Discipline discipline);
// "Not rated: Serving, Passing and Defense", or empty when every discipline has a value.
QString notRatedLine(const MatchRating& rating);
} // namespace matchratings

class StarRatingLabel : public QWidget {
    Q_OBJECT
public:
    StarRatingLabel(qint64 value, int size, QWidget* parent = nullptr);
    qint64 value() const { return m_value; }

private:
    qint64 m_value;
};

class DisciplineBar : public QWidget {
    Q_OBJECT
public:
    DisciplineBar(MatchRating::Discipline discipline, qint64 value, QWidget* parent = nullptr);
    bool isColumn() const;

private:
    void applyTypeSize();
    QBoxLayout* m_layout = nullptr;
    BCTextLabel* m_name = nullptr;
};

class MatchRatingSummary : public QWidget {
    Q_OBJECT
public:
    // A coach is offered no disciplines: their rating lists none as not rated.
    explicit MatchRatingSummary(const MatchRating& rating, QWidget* parent = nullptr, bool byCoach = false);
};

// A visibility of a rating card: its badge text, image and tone.
struct MatchRatingVisibility {
    QString text;
    QString systemImage;
    BCBadge::Tone tone;
    static MatchRatingVisibility wholeTeam() {
        return {QStringLiteral("Whole team"), QStringLiteral("person.3.fill"), BCBadge::Tone::accent};
    }
    static MatchRatingVisibility privateToCoaches() {
        return {QStringLiteral("Private"), QStringLiteral("lock.fill"), BCBadge::Tone::neutral};
    }
};

class AppStore;

class MatchRatingCard : public QWidget {
    Q_OBJECT
public:
    MatchRatingCard(AppStore* store, const MatchRatings::Entry& entry, const MatchRatingVisibility& visibility,
                    QWidget* parent = nullptr);
};
