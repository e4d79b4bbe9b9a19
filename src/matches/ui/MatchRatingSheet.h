#pragma once
// The sheet in which a player rates their own play in one match: one to five stars, an
// optional 0–10 per discipline the server offers, and a note. It works on the store's
// cached ratings of the match and saves through the store; it keeps only the form.
#include "design/BCFocusRingSource.h"
#include "design/BCSheet.h"
#include "matches/MatchRatings.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCSymbolLabel;
class BCTextLabel;
class BCViewTasks;
class QAbstractButton;
class QPlainTextEdit;
class QSlider;
class QVBoxLayout;
class RecoveryView;

// Five stars choosing 1 to 5; once chosen there is no way back to none.
// One Tab stop for the whole row, which shows the focus ring; the stars take clicks only.
class StarRatingInput : public QWidget, public BCFocusRingSource {
    Q_OBJECT
public:
    explicit StarRatingInput(QWidget* parent = nullptr);
    std::optional<int> value() const { return m_value; }
    void setValue(std::optional<int> value);
    // The adjustable steps: up from none gives 1, down from none gives 1; clamped to 1…5.
    static int incremented(std::optional<int> value);
    static int decremented(std::optional<int> value);
    // "Not rated", or "3 of 5 stars, Solid".
    static QString spokenValue(std::optional<int> value);
    QAbstractButton* star(int number) const;

signals:
    void valueChanged(std::optional<int> value);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(int value);
    void refresh();
    std::optional<int> m_value;
    QList<QAbstractButton*> m_stars;
    QList<BCSymbolLabel*> m_glyphs;
};

// One discipline from 0 to 10 with a distinct unrated state (0 is a score, the lowest).
class DisciplineSlider : public QWidget {
    Q_OBJECT
public:
    DisciplineSlider(MatchRating::Discipline discipline, std::optional<int> value, QWidget* parent = nullptr);
    MatchRating::Discipline discipline() const { return m_discipline; }
    std::optional<int> value() const { return m_value; }
    void setValue(std::optional<int> value);
    QSlider* slider() const { return m_slider; }
    QAbstractButton* clearButton() const { return m_clear; }

signals:
    void valueChanged(std::optional<int> value);

private:
    void write(std::optional<int> value);
    void refresh();
    MatchRating::Discipline m_discipline;
    std::optional<int> m_value;
    QSlider* m_slider = nullptr;
    QAbstractButton* m_clear = nullptr;
    BCTextLabel* m_notRated = nullptr;
    QWidget* m_valueText = nullptr;
    BCTextLabel* m_number = nullptr;
    bool m_writing = false;
};

class MatchRatingSheet : public BCSheet {
    Q_OBJECT
public:
    MatchRatingSheet(AppStore& store, QString eventID, std::function<void()> onSubmitted = {},
                     QWidget* parent = nullptr);

    const QString& eventID() const { return m_eventID; }
    std::optional<int> overall() const { return m_overall; }
    void setOverall(std::optional<int> overall);
    const QMap<MatchRating::Discipline, int>& values() const { return m_values; }
    void setDisciplineValue(MatchRating::Discipline discipline, std::optional<int> value);
    QString notes() const { return m_notes; }
    void setNotes(const QString& notes);
    std::optional<QString> error() const { return m_error; }

    QList<MatchRating::Discipline> disciplines() const;
    bool isBlocking() const;
    bool isSaving() const;
    std::optional<MatchRating> ratingToSubmit() const;
    void seedIfNeeded();
    void submit();

    // A note keeps its first 500 user-perceived characters.
    static QString limitedNote(const QString& text);

private:
    void refresh();
    void rebuildSliders();
    QCoro::Task<void> loadOnShow();
    static QCoro::Task<void> runSubmit(QPointer<MatchRatingSheet> self, AppStore* store, QString eventID,
                                       MatchRating rating);

    AppStore& m_store;
    QString m_eventID;
    std::function<void()> m_onSubmitted;
    std::optional<int> m_overall;
    QMap<MatchRating::Discipline, int> m_values;
    QString m_notes;
    bool m_seeded = false;
    std::optional<QString> m_error;
    bool m_submitting = false;

    QWidget* m_loading = nullptr;
    QWidget* m_loadErrorHolder = nullptr;
    RecoveryView* m_loadError = nullptr;
    QString m_loadErrorShown;
    QWidget* m_form = nullptr;
    QWidget* m_header = nullptr;
    BCTextLabel* m_title = nullptr;
    BCTextLabel* m_when = nullptr;
    QVBoxLayout* m_headerLayout = nullptr;
    QWidget* m_tile = nullptr;
    StarRatingInput* m_stars = nullptr;
    BCTextLabel* m_starWord = nullptr;
    QWidget* m_sliders = nullptr;
    QWidget* m_disciplinesHeader = nullptr;
    QVBoxLayout* m_slidersLayout = nullptr;
    QList<MatchRating::Discipline> m_sliderDisciplines;
    bool m_slidersBuilt = false;
    QPlainTextEdit* m_noteField = nullptr;
    BCTextLabel* m_counter = nullptr;
    class BCSymbolLabel* m_privacySymbol = nullptr;
    BCTextLabel* m_privacyText = nullptr;
    QWidget* m_errorHolder = nullptr;
    RecoveryView* m_errorView = nullptr;
    BCButton* m_submit = nullptr;
    BCViewTasks* m_tasks = nullptr;
};
