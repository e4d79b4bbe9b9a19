#pragma once
// The Squad screen: the token balance, the hand, and the tiles of the week, the packs, the
// side quests and the streak. Opens a Standard Pack after a confirmation and presents the
// pack's choice or reveal; keeps the active team's side-quest store.
#include "design/BCPresentation.h"
#include "design/BCRender.h"
#include "squad/SideQuestStore.h"
#include "squad/SquadHome.h"
#include "squad/ui/PackSheets.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <memory>

class AppStore;
class BCViewTasks;
class QStackedWidget;
class QVBoxLayout;
class ScreenContent;

class SquadView : public QWidget {
    Q_OBJECT
public:
    explicit SquadView(AppStore& store, QWidget* parent = nullptr);
    ~SquadView() override;

    // The tiles' texts.
    static QString weekFooter(const SquadHome& squad);
    static QString weekLabel(const SquadHome& squad);
    // "2 drives to the next step", "All steps reached".
    static QString questFooter(const SideQuests::Board& board);
    // "Side Quests", "Side Quests, 3 packs to open".
    static QString questLabel(const SideQuests::Board& board);
    static QString streakFooter(const SquadAttendance& attendance, const QLocale& locale = QLocale());
    static QString streakLabel(const SquadAttendance& attendance, const QLocale& locale = QLocale());
    static QString packsLabel(const SquadHome& squad);
    static QString openButtonText(const std::optional<SquadHome>& squad);

    struct Model {
        enum class State { noTeam, failed, loading, loaded } state = State::loading;
        QString error;
        std::optional<SquadHome> squad;
        std::optional<SideQuests::Board> board;
        bool writing = false;
        std::optional<QString> packError;
        std::optional<QString> goingError;
        bool goingPending = false;
        bool operator==(const Model&) const = default;
    };
    Model model() const;

    SideQuestStore* sideQuests() const { return m_sideQuests.get(); }
    std::optional<PackSheet> packSheet() const { return m_packSheet.value(); }
    bool confirmingPack() const { return m_confirmingPack.value(); }
    bool goingPending() const { return m_goingPending.value(); }
    bool managing() const { return m_managing.value(); }
    // The matchday card's and the hand's way to the card sheet.
    void manage() { m_managing = true; }
    // The pack tile's action: the confirmation, or the pending offer's sheet.
    void packsTapped();
    void openPack();
    // Answers Going for the squad home's next training, then reloads the squad home.
    void sayGoing(const SquadHome& squad);
    QCoro::Task<void> refresh();

signals:
    void destinationRequested(const QString& name, const QString& id);

private:
    void apply(const Model& model);
    void buildLoaded(const Model& model);
    QWidget* tileGrid(const Model& model, QWidget* parent);
    QCoro::Task<void> loadSquadHome();
    QCoro::Task<void> loadTeamParts();
    QDialog* packDialog(const PackSheet& sheet);
    QDialog* confirmation();

    AppStore& m_store;
    std::unique_ptr<SideQuestStore> m_sideQuests;
    QProperty<SideQuestStore*> m_sideQuestsShown{nullptr};
    QProperty<bool> m_confirmingPack{false};
    QProperty<std::optional<PackSheet>> m_packSheet;
    QProperty<std::optional<QString>> m_packError;
    QProperty<bool> m_goingPending{false};
    QProperty<bool> m_managing{false};
    QProperty<std::optional<QString>> m_goingError;

    QStackedWidget* m_states = nullptr;
    QWidget* m_noTeam = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_failedPage = nullptr;
    QVBoxLayout* m_failedColumn = nullptr;
    QWidget* m_recovery = nullptr;
    QString m_recoveryText;
    ScreenContent* m_loadedPage = nullptr;
    QWidget* m_loadedBody = nullptr;
    std::optional<Model> m_shownLoaded;
    BCViewTasks* m_tasks = nullptr;
    BCRender<Model> m_render;
    BCFlagPresentation m_confirm;
    BCFlagPresentation m_manage;
    BCPresentation<PackSheet> m_sheet;
};
