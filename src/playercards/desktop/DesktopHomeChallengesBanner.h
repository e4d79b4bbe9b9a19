#pragma once
// The coach's banner of Home Challenge results waiting for review: how many, a one-line
// summary, "Review…" (a sheet with every pending result) and "Confirm All". It loads the
// active team's queue itself and takes no room while nothing waits.
#include "design/BCSheet.h"
#include "design/BCRender.h"
#include "playercards/HomeChallenge.h"
#include "playercards/services/HomeChallengeStore.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <functional>
#include <optional>

class BCDesktopTable;
class AppStore;
class BCTextLabel;
class BCViewTasks;
class QMessageBox;
class BCButton;
class QTableWidget;

namespace homechallengereview {
// "1 home challenge to confirm", "3 home challenges to confirm".
QString headline(qsizetype count);
// The first three as "name · benchmark value", joined, and " and N more" beyond them.
QString summary(const QList<PlayerCards::PendingHomeChallenge>& pending);
// Whether the result beats the best before it in the benchmark's direction.
bool beatsBest(const PlayerCards::PendingHomeChallenge& challenge);
// The selected result identifiers in the order of the pending list (gone ones left out).
QList<QString> selectedInOrder(const QList<PlayerCards::PendingHomeChallenge>& pending, const QSet<QString>& selection);
} // namespace homechallengereview

class DesktopHomeChallengeReviewSheet : public BCSheet {
    Q_OBJECT
public:
    DesktopHomeChallengeReviewSheet(HomeChallengeStore* challenges, std::function<void()> onReviewed,
                                    QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }
    BCButton* rejectButton() const { return m_reject; }
    BCButton* confirmButton() const { return m_confirm; }
    BCButton* confirmAllButton() const { return m_confirmAll; }
    BCButton* doneButton() const { return m_done; }
    QString selectionText() const;
    QPointer<QMessageBox> alert() const { return m_alert; }

    void review(bool all, PlayerCards::HomeChallengeDecision decision);

private:
    void rebuild();
    void fitTable();
    void selectionChanged();
    void showError(const QString& message);

    QPointer<HomeChallengeStore> m_challenges;
    std::function<void()> m_onReviewed;
    QSet<QString> m_selection;
    QTableWidget* m_table;
    BCDesktopTable* m_tableKit = nullptr;
    BCTextLabel* m_selected;
    BCButton* m_reject;
    BCButton* m_confirm;
    BCButton* m_confirmAll;
    BCButton* m_done;
    QPointer<QMessageBox> m_alert;
    bool m_rebuilding = false;
};

class DesktopHomeChallengesBanner : public QWidget {
    Q_OBJECT
public:
    struct Model {
        bool shown = false;
        QString headline;
        QString summary;
        bool operator==(const Model&) const = default;
    };

    DesktopHomeChallengesBanner(AppStore& store, QMargins insets, std::function<void()> onReviewed,
                                QWidget* parent = nullptr);
    ~DesktopHomeChallengesBanner() override;

    Model model() const { return m_render.model(); }
    HomeChallengeStore* challenges() const { return m_challenges; }
    bool isShowingBanner() const;
    QPointer<DesktopHomeChallengeReviewSheet> reviewSheet() const { return m_sheet; }
    QPointer<QMessageBox> alert() const { return m_alert; }

    void openReview();
    void confirmAll();

private:
    void makeStore();
    void apply(const Model& model);
    QString teamKey() const;

    AppStore& m_store;
    std::function<void()> m_onReviewed;
    QPointer<HomeChallengeStore> m_challenges;
    QProperty<int> m_generation{0};
    BCViewTasks* m_tasks;
    QMargins m_insets;
    QWidget* m_surface;
    BCTextLabel* m_headline;
    BCTextLabel* m_summary;
    QPointer<DesktopHomeChallengeReviewSheet> m_sheet;
    QPointer<QMessageBox> m_alert;
    BCRender<Model> m_render;
};
