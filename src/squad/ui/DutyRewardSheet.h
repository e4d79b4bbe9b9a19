#pragma once
// The sheet in which a coach rewards one duty: the member and the duty, the reward kind,
// the amount (1 to 100, presets 3, 5 and 10) and an optional note. It only runs the give
// operation it was handed: on success it closes, on failure it shows the error and stays.
#include "playercards/DutyRewards.h"
#include "playercards/RewardKind.h"
#include "design/BCSheet.h"

#include <QCoro/QCoroTask>
#include <QAbstractButton>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class BCAvatar;
class BCBanner;
class BCButton;
class BCSegmentedControl;
class BCTextField;
class BCTextLabel;
class DutyRewardChoiceButton;
class QBoxLayout;
class QSpinBox;
class QVBoxLayout;

// A preset chip or, at accessibility text sizes, a kind row: its text on a capsule (or a
// rounded rectangle) in the reward kind's colours when chosen, on the inset colour otherwise.
class DutyRewardChoiceButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { capsule, row };
    DutyRewardChoiceButton(Shape shape, QWidget* parent = nullptr);
    void setLook(const QString& text, PlayerCards::RewardKind kind, bool chosen);
    bool isChosen() const { return m_chosen; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape m_shape;
    PlayerCards::RewardKind m_kind = PlayerCards::RewardKind::teamPoints;
    bool m_chosen = false;
};

class DutyRewardSheet : public BCSheet {
    Q_OBJECT
public:
    using Give = std::function<QCoro::Task<void>(PlayerCards::RewardKind, qint64, QString)>;

    DutyRewardSheet(DutyRewards::Duty duty, Give give, QWidget* parent = nullptr);

    static constexpr int minimumAmount = 1;
    static constexpr int maximumAmount = 100;
    static constexpr std::array<int, 3> presets{3, 5, 10};

    // "Give +5 Team Points", or "Give +5" at accessibility text sizes.
    static QString giveTitle(PlayerCards::RewardKind kind, qint64 amount, bool accessibilitySize);
    // "<first name> sees it with the reward on their Player Card."
    static QString noteHint(const QString& memberName);

    const DutyRewards::Duty& duty() const { return m_duty; }
    PlayerCards::RewardKind kind() const { return m_kind; }
    qint64 amount() const { return m_amount; }
    QString note() const { return m_note; }
    bool giving() const { return m_giving; }
    BCButton* giveButton() const { return m_giveButton; }
    bool amountIsNarrow() const;
    std::optional<QString> error() const { return m_error; }

    void setKind(PlayerCards::RewardKind kind);
    void setAmount(qint64 amount);
    void setNote(const QString& note);
    // The give button's action; ignored while a give runs.
    void submit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QCoro::Task<void> runGive(QPointer<DutyRewardSheet> self, Give give, PlayerCards::RewardKind kind,
                                     qint64 amount, QString note);
    void refresh();
    void arrangeAmount();
    QWidget* kindRows();

    DutyRewards::Duty m_duty;
    Give m_give;
    PlayerCards::RewardKind m_kind = PlayerCards::RewardKind::teamPoints;
    qint64 m_amount = 5;
    // False while the stepper shows text that is no amount in range.
    bool m_amountShown = true;
    QString m_note;
    bool m_giving = false;
    std::optional<QString> m_error;

    QVBoxLayout* m_column = nullptr;
    BCAvatar* m_avatar = nullptr;
    BCSegmentedControl* m_kindControl = nullptr;
    QWidget* m_kindList = nullptr;
    QList<DutyRewardChoiceButton*> m_kindRows;
    QWidget* m_amountBox = nullptr;
    QBoxLayout* m_amountLayout = nullptr;
    QBoxLayout* m_chipRow = nullptr;
    QList<DutyRewardChoiceButton*> m_chips;
    QSpinBox* m_stepper = nullptr;
    BCTextLabel* m_amountError = nullptr;
    BCTextField* m_noteField = nullptr;
    BCBanner* m_banner = nullptr;
    QVBoxLayout* m_bannerSlot = nullptr;
    BCButton* m_giveButton = nullptr;
};
