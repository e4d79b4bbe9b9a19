#pragma once
// The team's fine board: what the signed-in member owes, each member's totals and the team's
// fines under a filter. A coach issues fines here and marks them as paid, edits, waives,
// deletes and reopens them.
#include "club/FineBoard.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppStore;
class BCSheet;
class BCViewTasks;
class QMessageBox;
class QVBoxLayout;

// One member's totals.
class MemberTotalRow : public QWidget {
    Q_OBJECT
public:
    MemberTotalRow(AppStore* store, const FineBoard::MemberTotal& member, const QString& currency,
                   QWidget* parent = nullptr);
    static QString spokenSummary(const FineBoard::MemberTotal& member, const QString& currency);
};

class TeamFinesView : public QWidget {
    Q_OBJECT
public:
    enum class Filter { owed, all };

    explicit TeamFinesView(AppStore& store, QWidget* parent = nullptr);

    Filter filter() const { return m_filter; }
    void setFilter(Filter filter);
    std::optional<QString> actionError() const { return m_actionError; }
    // Runs one store write for the screen: a failure other than a cancellation shows.
    void perform(std::function<QCoro::Task<void>()> action);
    // What is open on top of the screen (tests reach it).
    QPointer<QWidget> presented() const { return m_presented; }
    void openIssueSheet();
    void openEditSheet(const FineBoard::Fine& fine);
    void confirmDelete(const FineBoard::Fine& fine);
    void askWaiveReason(const FineBoard::Fine& fine);

signals:
    void destinationRequested(const QString& name, const QString& id);

private:
    void scheduleRefresh();
    void refresh();
    QWidget* summaryCard(const FineBoard& board) const;
    QWidget* totalsSection(const FineBoard& board);
    QWidget* finesSection(const FineBoard& board);
    QWidget* actionsMenu(const FineBoard::Fine& fine);

    AppStore& m_store;
    Filter m_filter = Filter::owed;
    std::optional<QString> m_actionError;
    bool m_scheduled = false;
    QWidget* m_toolbar = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    BCViewTasks* m_tasks = nullptr;
    QPointer<QWidget> m_presented;
};
