#pragma once
// The signed-in member's own player card for the active team: the drawn card in the
// team's colourway, the card's Benchmarks, the Home Challenges, the rewards and a closing
// footnote. Makes and owns the card and reward stores of the active team; what shows
// follows the card store alone (nothing, loading, failed, card).
#include "playercards/PlayerCard.h"
#include "playercards/services/BenchmarkRewardStore.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/ui/PlayerCardArt.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class AppStore;
class BCViewTasks;
class HomeChallengesSection;
class QVBoxLayout;

class MyCardLens : public QWidget {
    Q_OBJECT
public:
    MyCardLens(AppStore& store, int version, QWidget* parent = nullptr);
    ~MyCardLens() override;

    void setVersion(int version);
    int version() const { return m_version; }
    PlayerCardStore* cards() const { return m_cards; }
    BenchmarkRewardStore* rewards() const { return m_rewards; }

    // The card's inputs for a loaded view: colourway, footnote, images and all.
    static PlayerCardArt::Inputs cardInputs(const PlayerCards::CardView& view, const QString& teamName,
                                            const std::optional<QUrl>& crestURL, const std::optional<QUrl>& coverURL);
    // The closing footnote: before the first Test Day, or after one.
    static QString closingFootnote(const PlayerCards::CardView& view);

    // One run of the load task: the stores of the active team, then the card and rewards.
    QCoro::Task<void> refresh();

signals:
    // A Benchmark row of the card was pressed: its detail should open.
    void benchmarkRequested(const QString& benchmarkID);

private:
    QString loadKey() const;
    void scheduleRender();
    void render();

    AppStore& m_store;
    int m_version;
    QPointer<PlayerCardStore> m_cards;
    QPointer<BenchmarkRewardStore> m_rewards;
    BCViewTasks* m_tasks;
    QVBoxLayout* m_layout;
    QPointer<HomeChallengesSection> m_challenges;
    struct Shown;
    std::unique_ptr<Shown> m_shown;
    bool m_renderQueued = false;
};
