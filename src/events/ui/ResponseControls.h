#pragma once
// The signed-in user's own answer to one event. It saves nothing: a pick opens the
// response sheet. While a match rating blocks the answer, a gate stands in its place.
#include "events/ui/ResponseSheet.h"
#include "design/BCPresentation.h"
#include "design/BCRender.h"
#include "matches/PendingMatchRating.h"
#include "records/Event.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class QAbstractButton;
class BCButton;
class BCRSVPGroup;
class BCTextLabel;
namespace eventsui { class RecoveryBlock; }

// The event whose match rating a sheet collects.
struct MatchRatingTarget {
    QString eventID;
    bool operator==(const MatchRatingTarget&) const = default;
};

class ResponseControls;

// The sheets of the own answer on one screen: the response sheet a pick opens, and the match
// rating sheet the gate's "Rate match" opens. A screen that rebuilds its answer controls (for
// another event, or for the event turned into another kind) keeps one for all of them: an open
// sheet stays up through the rebuild and, closed, gives the keyboard to the rebuilt controls'
// counterpart of the control that opened it, as it would to the one the person used: the answer
// they picked; "Rate match", or the answer row once no rating holds the answer back.
class ResponseSheetPresenter : public QObject {
public:
    ResponseSheetPresenter(AppStore& store, QWidget* host);
    void open(const ResponseDraft& draft);
    std::optional<ResponseDraft> draft() const { return m_draft.value(); }
    QDialog* current() const { return m_sheet.current(); }
    void rate(const MatchRatingTarget& target) { m_rating = target; }
    std::optional<MatchRatingTarget> rating() const { return m_rating.value(); }
    QDialog* currentRating() const { return m_ratingSheet.current(); }
    // The controls built last answer from now on.
    void answerFrom(ResponseControls* controls) { m_controls = controls; }

private:
    AppStore& m_store;
    QPointer<ResponseControls> m_controls;
    std::optional<ResponseStatus> m_picked;
    QProperty<std::optional<ResponseDraft>> m_draft;
    BCPresentation<ResponseDraft> m_sheet;
    QProperty<std::optional<MatchRatingTarget>> m_rating;
    BCPresentation<MatchRatingTarget> m_ratingSheet;
};

class ResponseControls : public QWidget {
    Q_OBJECT
public:
    // Builds the match-rating sheet in place of the standard one (tests).
    using RatingSheetBuilder = std::function<QDialog*(const MatchRatingTarget&)>;

    // Without `sheets`, the controls present their sheets themselves.
    ResponseControls(AppStore& store, Event event, bool showsHeading, QWidget* parent = nullptr,
                     ResponseSheetPresenter* sheets = nullptr);
    static void setRatingSheetBuilder(RatingSheetBuilder builder);

    struct Model {
        std::optional<PendingMatchRating> gate;
        QString gateMessage;
        std::optional<ResponseStatus> saved;
        bool optionsDisabled = true;
        bool loading = false;
        std::optional<QString> error;
        bool noResponse = false;
        // The reason saved with the response, when it has one.
        std::optional<QString> reason;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, const Event& event, const QDateTime& now);
    // The reason of the user's response, from where its status comes: the response the server
    // last confirmed, else the loaded detail's. None when that response has no reason.
    static std::optional<QString> savedReason(const AppStore& store, const QString& eventID);
    // "Rate (match phrase) to respond to this (training|match)."
    static QString gateMessage(const PendingMatchRating& match, const Event& event, const QDateTime& now);

    // A pick of the options group.
    void pick(ResponseStatus status);
    std::optional<ResponseDraft> draft() const { return m_sheets->draft(); }
    std::optional<MatchRatingTarget> rating() const { return m_sheets->rating(); }
    QDialog* presentedSheet() const;
    QDialog* presentedRatingSheet() const { return m_sheets->currentRating(); }
    // The option that picks `status`.
    QAbstractButton* answerButton(ResponseStatus status) const;
    // Whether a match rating holds the answer back: the gate's "Rate match" stands in the
    // options' place.
    bool gated() const { return m_render.model().gate.has_value(); }
    QAbstractButton* rateButton() const;
    // The option that holds the row's one Tab stop.
    QAbstractButton* answerStop() const;

private:
    void apply(const Model& model);
    // The store's copy of the event as it is now; the one the control was made with until the
    // store holds one. A rename or a move made while the control is on screen reaches the draft
    // and the gate.
    Event currentEvent() const;

    AppStore& m_store;
    Event m_event;
    bool m_showsHeading;
    ResponseSheetPresenter* m_sheets;
    BCTextLabel* m_heading = nullptr;
    QWidget* m_gate = nullptr;
    BCTextLabel* m_gateText = nullptr;
    BCButton* m_rate = nullptr;
    BCRSVPGroup* m_group = nullptr;
    QWidget* m_loading = nullptr;
    eventsui::RecoveryBlock* m_recovery = nullptr;
    BCTextLabel* m_noResponse = nullptr;
    BCTextLabel* m_reason = nullptr;
    PendingMatchRating::Match m_gateMatch;
    BCRender<Model> m_render;
};
