#pragma once
// The editor of one review filter: its name, rallies or touches, the chain of steps (one
// card each, with the possession link between two) and the rally outcome. Every change is
// written out whole through `filterChanged`; the builder validates and saves nothing.
#include "video/ReviewDocument.h"

#include <QList>
#include <QWidget>

class BCSegmentedControl;
class BCTextLabel;
class QLineEdit;
class BCButton;
class QPushButton;
class QVBoxLayout;
class StepCard;

class ReviewStepBuilder : public QWidget {
    Q_OBJECT
public:
    explicit ReviewStepBuilder(QWidget* parent = nullptr);

    // Shows `filter`; cards are kept by position and updated in place.
    void setFilter(const ReviewFilter& filter, const QList<ReviewPlayer>& players, const QList<qint64>& opponentNumbers);
    const ReviewFilter& filter() const { return m_filter; }

    static constexpr qsizetype maxStepsForAdding = 5;
    // The filter with one more step, of the last step's team.
    static ReviewFilter addingStep(ReviewFilter filter);
    static ReviewFilter removingStep(ReviewFilter filter, qsizetype position);

    QLineEdit* nameField() const { return m_name; }
    BCSegmentedControl* showsPicker() const { return m_shows; }
    BCSegmentedControl* outcomePicker() const { return m_outcome; }
    BCButton* addButton() const { return m_add; }
    QList<StepCard*> cards() const { return m_cards; }
    // The texts between the cards, then "then, the Rally ends".
    QStringList connectorTexts() const;

Q_SIGNALS:
    void filterChanged(const ReviewFilter& filter);

private:
    void write(const ReviewFilter& filter);
    void refresh();
    QWidget* connector(const QString& text);

    ReviewFilter m_filter;
    QList<ReviewPlayer> m_players;
    QList<qint64> m_opponentNumbers;
    QLineEdit* m_name = nullptr;
    BCSegmentedControl* m_shows = nullptr;
    QVBoxLayout* m_steps = nullptr;
    QList<StepCard*> m_cards;
    QList<BCTextLabel*> m_links;
    BCTextLabel* m_ends = nullptr;
    BCSegmentedControl* m_outcome = nullptr;
    BCButton* m_add = nullptr;
};
