#pragma once
// The sheet that starts a new Match Scout of one match, by hand ("New scout") or from
// a video read ("New AI draft"): the own team's side, the team names, an optional
// competition and who plays with which jersey number. "Create" writes the draft on
// the device, queues its first save, closes the sheet and hands the draft on.
#include "design/BCSheet.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/library/MatchScoutDraft.h"
#include "scouting/roster/ScoutRosterCandidate.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class BCFieldMessage;
class AppStore;
class BCSegmentedControl;
class BCTextLabel;
class QLineEdit;
class QVBoxLayout;

class NewMatchScoutView : public BCSheet {
    Q_OBJECT
public:
    NewMatchScoutView(AppStore& store, QString eventID, std::optional<MatchScoutDocument> videoRead,
                      std::function<void(const MatchScoutDraft&)> onCreate, QWidget* parent = nullptr);

    static QString summary(const MatchScoutDocument& document);

    // Runs once: the roster and the event's answers, then the candidates and names.
    QCoro::Task<void> load();
    void create();

    bool isLoaded() const { return m_loaded; }
    const QList<ScoutRosterCandidate>& candidates() const { return m_candidates; }
    const std::optional<QString>& failure() const { return m_failure; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void renderCandidates();
    void setOwnSide(ScoutSide side);

    AppStore& m_store;
    QString m_eventID;
    std::optional<MatchScoutDocument> m_videoRead;
    std::function<void(const MatchScoutDraft&)> m_onCreate;
    ScoutSide m_ownSide = ScoutSide::home;
    // Shows a refusal of Create: above the form, focused and spoken, and on the number fields
    // reading `number`.
    void refuse(const QString& text, std::optional<qint64> number);
    // Why a number field's text keeps Create greyed, or nothing.
    std::optional<QString> jerseyRefusal() const;
    void refreshCreate();
    // Marks the number fields reading `number` with `text`, until they change.
    void markNumberFields(const QString& text, std::optional<qint64> number);
    BCFieldMessage* m_jerseyReason = nullptr;

    QList<ScoutRosterCandidate> m_candidates;
    bool m_loaded = false;
    bool m_started = false;
    std::optional<QString> m_failure;

    BCSegmentedControl* m_side = nullptr;
    QLineEdit* m_ownName = nullptr;
    QLineEdit* m_opponentName = nullptr;
    QLineEdit* m_competition = nullptr;
    QVBoxLayout* m_rows = nullptr;
    BCTextLabel* m_failureLine = nullptr;
};
