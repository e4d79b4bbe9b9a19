#pragma once
// The ratings block of a played match's screen: the viewer's own self-rating with the way
// to give or change it, the coaches' reflections and, for a coach, the way into the
// players' self-ratings. It loads the match's ratings each time it appears.
#include "design/BCFeedback.h"
#include "matches/MatchRatings.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <optional>

class AppStore;
class BCViewTasks;
class MatchRatingSheet;
class QVBoxLayout;

class MatchRatingsSection : public QWidget {
    Q_OBJECT
public:
    MatchRatingsSection(AppStore& store, QString eventID, QWidget* parent = nullptr);

    // "9 of 12 submitted": submitted self-ratings of the expected players.
    static QString submittedText(const MatchRatings& ratings);
    // Opens the rating sheet ("Rate match" and "Edit").
    void openRating();
    MatchRatingSheet* ratingSheet() const;
    std::optional<BCToast> toast() const { return m_toast.value(); }

signals:
    // The coach's overview row: the screen around asks its stack for the self-ratings.
    void selfRatingsRequested(const QString& eventID);

private:
    void rebuild();
    void showSaved();
    QWidget* titled(const QString& title, QWidget* content);

    AppStore& m_store;
    QString m_eventID;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_content = nullptr;
    std::optional<MatchRatings> m_shownRatings;
    std::optional<QString> m_shownError;
    bool m_built = false;
    QPointer<MatchRatingSheet> m_sheet;
    QProperty<std::optional<BCToast>> m_toast;
    BCToastPresenter* m_toasts = nullptr;
    BCViewTasks* m_tasks = nullptr;
};
