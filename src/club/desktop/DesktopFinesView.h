#pragma once
// The desktop window's fine board: the summary cards, the team's fines in a sortable table
// (filtered to open ones, or to the signed-in member's), the coach's row menu (mark as
// paid, edit, waive, delete, reopen), the team totals and the catalogue beside it. The
// issue and edit sheets are the fines screens' own.
#include "club/FineBoard.h"
#include "design/BCRender.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCDesktopTable;
class BCEmptyState;
class BCSegmentedControl;
class BCTextLabel;
class BCViewTasks;
class QCheckBox;
class QMenu;
class BCButton;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;

namespace desktopfines {

enum class SortKey { issuedAt, title, amount };
struct SortComparator {
    SortKey key = SortKey::issuedAt;
    bool ascending = false;
    bool operator==(const SortComparator&) const = default;
};

// The fines the table shows: outstanding ones only while `owedOnly`, the viewer's own only
// while `mineOnly`, sorted stably.
QList<FineBoard::Fine> shownFines(const FineBoard& board, bool owedOnly, bool mineOnly,
                                  const QList<SortComparator>& order);
struct Summary {
    qint64 viewerOpenCount = 0;
    qint64 openCents = 0;
    qint64 collectedCents = 0;
    bool operator==(const Summary&) const = default;
};
Summary summary(const FineBoard& board);
// "1 open fine", "2 open fines" or "Nothing open. Nice work."
QString openCaption(qint64 count);
QString displayName(const std::optional<QString>& name);
// The coach's row menu items for a fine of this status, in order ("-" for a divider).
QStringList menuItems(FineBoard::Fine::Status status);

} // namespace desktopfines

class DesktopFinesView : public QWidget {
    Q_OBJECT
public:
    enum class Content { loading, failed, loaded };
    struct Model {
        Content content = Content::loading;
        bool coach = false;
        QString error;
        std::optional<QString> refreshError;
        std::optional<QString> actionError;
        std::optional<FineBoard> board;
        QList<FineBoard::Fine> fines;
        desktopfines::Summary summary;
        QList<FineCatalogItem> catalog;
        bool owedOnly = true;
        bool operator==(const Model&) const = default;
    };
    struct State {
        bool owedOnly = true;
        bool mineOnly = false;
        QList<desktopfines::SortComparator> sortOrder{desktopfines::SortComparator{}};
        std::optional<QString> actionError;
    };
    static Model compute(const AppStore& store, const State& state);

    explicit DesktopFinesView(AppStore& store, QWidget* parent = nullptr);
    ~DesktopFinesView() override;

    Model model() const { return m_render.model(); }
    void setOwedOnly(bool owedOnly);
    void setMineOnly(bool mineOnly);
    void sortBy(desktopfines::SortKey key);
    void issueFine();
    void editFine(const FineBoard::Fine& fine);
    void confirmDelete(const FineBoard::Fine& fine);
    void confirmWaive(const FineBoard::Fine& fine);
    QMenu* contextMenuFor(const QString& fineID, QWidget* parent);
    void retry();
    // Runs a change: clears the action error, and shows any failure but a cancellation.
    void run(std::function<QCoro::Task<void>()> operation);

    QTableWidget* table() const { return m_table; }
    QPointer<QWidget> presented() const { return m_presented; }

    // Whether the team's totals lie beside the fines (else, in a pane too narrow for both,
    // below them).
    bool isSideBeside() const;

signals:
    void destinationRequested(const QString& name, const QString& id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeSide();
    void fitCards();
    void apply(const Model& model);
    void present(QWidget* dialog);
    static QCoro::Task<void> runOperation(QPointer<DesktopFinesView> self, std::function<QCoro::Task<void>()> operation);

    AppStore& m_store;
    QProperty<bool> m_owedOnly{true};
    QProperty<bool> m_mineOnly{false};
    QProperty<QList<desktopfines::SortComparator>> m_sortOrder{
        QList<desktopfines::SortComparator>{desktopfines::SortComparator{}}};
    QProperty<std::optional<QString>> m_actionError;
    BCViewTasks* m_tasks = nullptr;
    BCSegmentedControl* m_show = nullptr;
    QPushButton* m_mine = nullptr;
    BCButton* m_issue = nullptr;
    QStackedWidget* m_content = nullptr;
    BCEmptyState* m_failed = nullptr;
    QWidget* m_cards = nullptr;
    BCTextLabel* m_actionLine = nullptr;
    BCTextLabel* m_refreshLine = nullptr;
    QStackedWidget* m_tableArea = nullptr;
    QTableWidget* m_table = nullptr;
    BCDesktopTable* m_tableKit = nullptr;
    BCEmptyState* m_empty = nullptr;
    QWidget* m_emptyPage = nullptr;
    QVBoxLayout* m_side = nullptr;
    class QBoxLayout* m_loadedRow = nullptr;
    QWidget* m_loaded = nullptr;
    QLayout* m_column = nullptr;
    class BCSideArea* m_sideArea = nullptr;
    class BCAdaptiveGridLayout* m_cardGrid = nullptr;
    QPointer<QWidget> m_presented;
    BCRender<Model> m_render;
};
