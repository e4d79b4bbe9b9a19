#pragma once
// The club's referee screen: on the left the duty board of the matches the club provides
// referees for, on the right the register of referee licences as a sortable, searchable
// table. Administrators add matches and licences, edit and remove them.
#include "club/RefereeModels.h"

#include <QPointer>
#include <QWidget>

class AppStore;
class BCDesktopTable;
class BCTextLabel;
class BCViewTasks;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

class DesktopRefereeDutiesPane : public QWidget {
    Q_OBJECT
public:
    explicit DesktopRefereeDutiesPane(AppStore& store, QWidget* parent = nullptr);
    static QString dutyStatus(const RefereeDuties& board, const RefereeDuties::Duty& duty);
    void confirmRemove(const RefereeDuties::Match& match);
    // What its rows ask for, up to 520 px or its minimum: under larger text the licences
    // beside it keep their share.
    QSize sizeHint() const override;

signals:
    void editRequested(const RefereeDuties::Match& match);
    void failed(const QString& text);

private:
    void scheduleRefresh();
    void refresh();
    QWidget* matchRow(const RefereeDuties& board, const RefereeDuties::Match& match);

    AppStore& m_store;
    bool m_scheduled = false;
    BCTextLabel* m_openBadge = nullptr;
    QVBoxLayout* m_content = nullptr;
    BCViewTasks* m_tasks = nullptr;
};

class DesktopRefereesView : public QWidget {
    Q_OBJECT
public:
    explicit DesktopRefereesView(AppStore& store, QWidget* parent = nullptr);

    QString subtitle() const;
    QList<RefereeLicences::Licence> visibleLicences() const;
    void setSearch(const QString& text);
    void sortBy(int column, Qt::SortOrder order);
    QTableWidget* table() const { return m_table; }
    void openMatchSheet(std::optional<RefereeDuties::Match> match);
    void openLicenceSheet(std::optional<RefereeLicences::Licence> licence);
    void confirmRemove(const RefereeLicences::Licence& licence);
    QPointer<QWidget> presented() const { return m_presented; }
    std::optional<QString> actionError() const { return m_actionError; }

signals:
    // Another screen by its destination name (the duty rewards board).
    void destinationRequested(const QString& name, const QString& identifier);

private:
    void scheduleRefresh();
    void refresh();
    void showError(const QString& text);
    void present(QWidget* sheet);

    AppStore& m_store;
    QString m_search;
    // The register starts by holder name, ascending.
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::optional<QString> m_actionError;
    bool m_scheduled = false;
    QPushButton* m_dutyRewards = nullptr;
    QPushButton* m_addMatch = nullptr;
    QPushButton* m_addLicence = nullptr;
    QLineEdit* m_searchField = nullptr;
    QTableWidget* m_table = nullptr;
    BCDesktopTable* m_tableKit = nullptr;
    BCTextLabel* m_state = nullptr;
    QPushButton* m_retry = nullptr;
    BCViewTasks* m_tasks = nullptr;
    QPointer<QWidget> m_presented;
};
