#pragma once
// Edits one step of a review filter: whose touch, which player, which skills and which
// qualities. Every control writes the changed step out at once (`stepChanged`); the card
// checks nothing and keeps nothing of its own.
#include "video/ReviewDocument.h"

#include <QFrame>
#include <QList>

class BCButton;
class BCSegmentedControl;
class BCTextLabel;
class QGridLayout;
class QMenu;
class QPushButton;
class QToolButton;

class StepCard : public QFrame {
    Q_OBJECT
public:
    StepCard(int number, ReviewFilter::Step step, QList<ReviewPlayer> players, QList<qint64> opponentNumbers,
             bool removable, QWidget* parent = nullptr);

    // Shows another step, number or lists without rebuilding the card.
    void setContent(int number, const ReviewFilter::Step& step, const QList<ReviewPlayer>& players,
                    const QList<qint64>& opponentNumbers, bool removable);
    const ReviewFilter::Step& step() const { return m_step; }

    // "#7 Ana Lund", or "#7".
    static QString playerText(const ReviewPlayer& player);
    // "Attack or Serve, # =", "Any skill, any Quality".
    static QString summary(const ReviewFilter::Step& step);
    // The quality words: the one chosen skill's, else the reception's.
    static QString qualityWord(ScoutQuality quality, const QList<ScoutSkill>& skills);
    // The team set by a segment: `them` forgets a chosen team member.
    static ReviewFilter::Step withTeam(ReviewFilter::Step step, ReviewFilter::Team team);
    static QList<ScoutSkill> toggled(QList<ScoutSkill> list, ScoutSkill skill);
    static QList<ScoutQuality> toggled(QList<ScoutQuality> list, ScoutQuality quality);

    // The player menu as it is built for the current step.
    QMenu* playerMenu() const { return m_menu; }
    QPushButton* playerButton() const { return m_player; }
    BCButton* removeButton() const { return m_remove; }
    BCSegmentedControl* teamPicker() const { return m_team; }
    QPushButton* skillChip(ScoutSkill skill) const;
    QPushButton* qualityChip(ScoutQuality quality) const;
    BCTextLabel* titleLabel() const { return m_title; }
    BCTextLabel* summaryLabel() const { return m_summary; }

Q_SIGNALS:
    void stepChanged(const ReviewFilter::Step& step);
    void removeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    // The chips take fewer columns where their titles would not fit the card's width.
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void rebuildMenu();
    void arrangeChips();
    void write(const ReviewFilter::Step& step);

    int m_number;
    ReviewFilter::Step m_step;
    QList<ReviewPlayer> m_players;
    QList<qint64> m_opponentNumbers;
    bool m_removable;
    QWidget* m_badge = nullptr;
    BCTextLabel* m_badgeText = nullptr;
    BCTextLabel* m_title = nullptr;
    BCButton* m_remove = nullptr;
    BCSegmentedControl* m_team = nullptr;
    QPushButton* m_player = nullptr;
    QMenu* m_menu = nullptr;
    QGridLayout* m_skills = nullptr;
    QGridLayout* m_qualities = nullptr;
    QList<QPushButton*> m_skillChips;
    QList<QPushButton*> m_qualityChips;
    BCTextLabel* m_summary = nullptr;
};
