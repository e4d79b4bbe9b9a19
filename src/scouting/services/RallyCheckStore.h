#pragma once
// The store behind the Rally Check of one event: loads the check and the video's
// stream link, plays the rallies one after the other, stops one second after a
// rally's proposed end to ask its open questions, sends the answers and moves on.
// Main thread only; one store per Rally Check screen.
#include "base/async/SingleFlight.h"
#include "base/async/Cancellation.h"
#include "scouting/RallyCheck.h"
#include "scouting/services/RallyCheckVideo.h"

#include <QBindable>
#include <QObject>
#include <QProperty>
#include <exception>
#include <functional>
#include <optional>

class MobileAPI;

class RallyCheckStore : public QObject {
    Q_OBJECT
public:
    struct Phase {
        enum Kind { failed, asking, loading, unavailable, watching, markingEnd, finished };
        Kind kind = loading;
        RallyCheck::Question question = RallyCheck::Question::winner; // asking
        QString text;                                                  // failed

        static Phase makeFailed(QString text) { return {failed, RallyCheck::Question::winner, std::move(text)}; }
        static Phase makeAsking(RallyCheck::Question q) { return {asking, q, {}}; }
        static Phase make(Kind kind) { return {kind, RallyCheck::Question::winner, {}}; }
        bool operator==(const Phase& o) const {
            return kind == o.kind && (kind != asking || question == o.question) && (kind != failed || text == o.text);
        }
    };
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    // The api and the video must outlive the store.
    RallyCheckStore(QString eventID, MobileAPI* api, RallyCheckVideo* video, ErrorHandler onError,
                    QObject* parent = nullptr);
    ~RallyCheckStore() override;

    const QString& eventID() const { return m_eventID; }
    std::optional<RallyCheck::Check> check() const { return m_check.value(); }
    int index() const { return m_index.value(); }
    Phase phase() const { return m_phase.value(); }
    void setPhase(const Phase& phase) { m_phase = phase; }
    qint64 tokensEarned() const { return m_tokensEarned.value(); }
    bool saving() const { return m_saving.value(); }
    std::optional<QString> answerError() const { return m_answerError.value(); }

    QBindable<std::optional<RallyCheck::Check>> bindableCheck() { return &m_check; }
    QBindable<int> bindableIndex() { return &m_index; }
    QBindable<Phase> bindablePhase() { return &m_phase; }
    QBindable<qint64> bindableTokensEarned() { return &m_tokensEarned; }
    QBindable<bool> bindableSaving() { return &m_saving; }
    QBindable<std::optional<QString>> bindableAnswerError() { return &m_answerError; }

    std::optional<RallyCheck::Rally> currentRally() const;
    static QList<RallyCheck::Question> openQuestions(const RallyCheck::Rally& rally) { return rally.openQuestions(); }
    int ralliesToCheck() const;
    bool canGoNext() const;

    // A load already running is joined, not started again.
    QCoro::Task<void> load();
    void videoTimeChanged(qint64 ms);
    void watchRally(int index);
    QCoro::Task<void> answer(RallyCheck::AnswerBody body);
    QCoro::Task<void> markEnd(qint64 ms);

    // The paths the store requests (identifiers percent-encoded; one that can't be throws).
    static QString checkPath(const QString& eventID);
    static QString readURLPath(const QString& videoID);
    static QString answersPath(const QString& draftID);

signals:
    void checkChanged();
    void indexChanged();
    void phaseChanged();
    void tokensEarnedChanged();
    void savingChanged();
    void answerErrorChanged();

private:
    QCoro::Task<void> runLoad();
    void setIndex(int index) { m_index = index; }
    void fail(std::exception_ptr error, bool report);
    static double rallyStartSeconds(const RallyCheck::Rally& rally);

    const QString m_eventID;
    MobileAPI* const m_api;
    RallyCheckVideo* const m_video;
    const ErrorHandler m_onError;
    SingleFlight<void> m_loading;
    quint64 m_generation = 0; // renewed by each load; replies of an older one are dropped

    Q_OBJECT_BINDABLE_PROPERTY(RallyCheckStore, std::optional<RallyCheck::Check>, m_check,
                               &RallyCheckStore::checkChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(RallyCheckStore, int, m_index, 0, &RallyCheckStore::indexChanged)
    Q_OBJECT_BINDABLE_PROPERTY(RallyCheckStore, Phase, m_phase, &RallyCheckStore::phaseChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(RallyCheckStore, qint64, m_tokensEarned, 0,
                                         &RallyCheckStore::tokensEarnedChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(RallyCheckStore, bool, m_saving, false, &RallyCheckStore::savingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(RallyCheckStore, std::optional<QString>, m_answerError,
                               &RallyCheckStore::answerErrorChanged)
};
