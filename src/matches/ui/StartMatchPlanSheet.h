#pragma once
// The sheet in which a coach starts the plan of one match: the league's suggested
// opponent, a known opponent or a new one by name, an optional match number, and, when
// the opponent has an earlier plan, copying it or starting empty. It loads what it offers
// each time it is shown and starts the plan through the store; the plan is always a draft.
#include "design/BCSheet.h"
#include "matches/MatchPlan.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>
#include <optional>

class AppStore;
class BCFieldMessage;
class BCSymbolLabel;
class BCTextLabel;
class BCViewTasks;
class CancellationToken;
class QLineEdit;
class QVBoxLayout;

// One selectable row of the sheet: a title over an optional subtitle, and a checkmark while
// selected. The whole row, at least 44 points high, takes the click.
class StartMatchPlanChoiceRow : public QAbstractButton {
    Q_OBJECT
public:
    StartMatchPlanChoiceRow(const QString& title, const std::optional<QString>& subtitle, QWidget* parent = nullptr);
    void setTexts(const QString& title, const std::optional<QString>& subtitle);
    void setSelected(bool selected);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    BCTextLabel* m_title = nullptr;
    BCTextLabel* m_subtitle = nullptr;
    BCSymbolLabel* m_check = nullptr;
};

class StartMatchPlanSheet : public BCSheet {
    Q_OBJECT
public:
    StartMatchPlanSheet(AppStore& store, QString eventID, QWidget* parent = nullptr);

    const QString& eventID() const { return m_eventID; }

    // The opponent Start would send, and the earlier plan "Start from" offers.
    std::optional<MatchPlan::OpponentChoice> choice() const;
    std::optional<MatchPlan::CopySource> copySource() const;
    bool suggestionIsNew() const;
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> loadError() const { return m_loadError; }
    const std::optional<MatchPlan::StartOptions>& options() const { return m_options; }

    // "Falcons · Match 12 · Sat, 7 Mar, 18:00": the suggestion's name, number and start.
    static QString suggestionLine(const MatchPlan::OpponentSuggestion& suggestion, const QLocale& locale);
    // "Copy the plan from “U18 vs. Falcons”,Feb 28, 2026" and what copying keeps.
    static QString copyTitle(const MatchPlan::CopySource& source, const QLocale& locale);
    static QString copySubtitle(const MatchPlan::CopySource& source);

    void start();

private:
    // The row the coach picked: a known opponent by id, or the suggested one when it is new.
    struct Pick {
        bool suggested = false;
        QString id;
        bool operator==(const Pick&) const = default;
    };

    void choose(Pick pick);
    void setNewName(const QString& name);
    void setMatchNumber(const QString& number);
    void setStartEmpty(bool startEmpty);
    void prefill();
    void refresh();
    void rebuildOpponentRows();
    QCoro::Task<void> load(CancellationToken token);
    static QCoro::Task<void> runStart(QPointer<StartMatchPlanSheet> self, AppStore* store, QString eventID,
                                      MatchPlan::OpponentChoice choice, QString matchNumber, bool startEmpty);

    AppStore& m_store;
    QString m_eventID;
    std::optional<Pick> m_pick;
    QString m_newName;
    QString m_matchNumber;
    bool m_startEmpty = false;
    std::optional<MatchPlan::StartOptions> m_options;
    std::optional<QString> m_loadError;
    bool m_saving = false;
    std::optional<QString> m_error;

    QWidget* m_form = nullptr;
    QWidget* m_suggestion = nullptr;
    BCTextLabel* m_suggestionLine = nullptr;
    BCTextLabel* m_loading = nullptr;
    BCTextLabel* m_loadErrorLabel = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<MatchPlan::Opponent> m_rowOpponents;
    std::optional<MatchPlan::OpponentSuggestion> m_rowSuggestion;
    bool m_rowsBuilt = false;
    QLineEdit* m_newNameField = nullptr;
    BCTextLabel* m_footer = nullptr;
    BCFieldMessage* m_refusal = nullptr;
    QWidget* m_copySection = nullptr;
    StartMatchPlanChoiceRow* m_copyRow = nullptr;
    StartMatchPlanChoiceRow* m_emptyRow = nullptr;
    QLineEdit* m_numberField = nullptr;
    QWidget* m_errorSection = nullptr;
    BCTextLabel* m_errorLabel = nullptr;
    BCViewTasks* m_tasks = nullptr;
};
