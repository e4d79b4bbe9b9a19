/*
 * Shows the rewards set for one member's Test Day Benchmarks and lets them be added, changed and
 * removed. A load task, keyed by team and member, keeps a BenchmarkRewardStore for the active team
 * in m_rewards and asks it for the member's rewards. The render step turns that store and the
 * given Benchmarks into a Model, and apply() rebuilds the menu and the body from it. Edits go the
 * other way: the menu and the row controls call save() or remove(), which hand a coroutine on the
 * store to perform(). They change no widget themselves, and a failure is shown in an alert.
 */
#include "playercards/desktop/DesktopBenchmarkRewardsView.h"

#include "base/TypedNumber.h"
#include "base/Counted.h"

#include "design/BCMenuButton.h"
#include "design/BCButton.h"
#include "design/BCAlert.h"
#include "design/BCIcon.h"
#include "design/BCStacking.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextField.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/services/BenchmarkRewardStore.h"
#include "design/BCWordFlow.h"
#include "store/AppStore.h"
#include "design/BCComboBox.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace PlayerCards;

namespace benchmarkrewardsview {

// Cuts at the first space, skipping empty parts: "Ana Maria Silva" and " Ana" both give "Ana". A
// name that is empty or only spaces has no parts and comes back as it is, so first() is never
// called on an empty list.
QString firstName(const QString& memberName) {
    const QStringList parts = memberName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parts.isEmpty() ? memberName : parts.first();
}

// Keeps the order of the given list. While the rewards are not known, no Benchmark can be ruled
// out, so every Test Day one is returned; apply() keeps the button disabled in that state.
QList<Benchmark> unrewarded(const QList<Benchmark>& benchmarks, const std::optional<Rewards>& rewards) {
    QList<Benchmark> open;
    for (const Benchmark& b : benchmarks)
        if (b.source == Source::testDay && !(rewards && rewards->reward(b.id)))
            open.append(b);
    return open;
}

} // namespace benchmarkrewardsview

DesktopBenchmarkRewardsView::DesktopBenchmarkRewardsView(AppStore& store, QString memberID, QString memberName,
                                                         QList<Benchmark> benchmarks, QWidget* parent)
    : QWidget(parent), m_store(store), m_memberID(std::move(memberID)), m_memberName(std::move(memberName)),
      m_benchmarks(std::move(benchmarks)), m_tasks(new BCViewTasks(this)),
      m_render(this,
               [this] {
                   // The value is dropped on purpose: the read ties the model to m_generation,
                   // which the load task raises whenever it puts another store into m_rewards.
                   Model model;
                   (void)m_generation.value();
                   if (m_rewards) {
                       // The store can still hold another member's rewards, so they count only
                       // when its member is the one shown here. Otherwise model.rewards stays
                       // empty and the body shows the error or the loading text.
                       const auto member = m_rewards->memberID();
                       const auto rewards = m_rewards->rewards();
                       if (member && *member == m_memberID)
                           model.rewards = rewards;
                       model.error = m_rewards->error();
                   }
                   // Must follow the member check above, as it filters by the rewards that passed
                   // it.
                   model.unrewarded = benchmarkrewardsview::unrewarded(m_benchmarks, model.rewards);
                   return model;
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("mac-benchmark-rewards"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QString first = benchmarkrewardsview::firstName(m_memberName);
    // The button goes under the title at the accessibility sizes.
    auto* header = new QHBoxLayout;
    BCKit::stackAtAccessibilitySizes(header, this, 6, 8);
    auto* title = desktopcards::plainLabel(QStringLiteral("Rewards for ") + first,
                                           [] { return BC::Typography::headline(); }, BC::Desktop::Colors::text);
    title->setObjectName(QStringLiteral("mac-benchmark-rewards-title"));
    header->addWidget(title, 1);
    m_add = new BCMenuButton(QStringLiteral("Add Reward"));
    m_add->setObjectName(QStringLiteral("mac-add-reward"));
    m_add->setAutoRaise(true);
    m_addMenu = new QMenu(m_add);
    m_add->setMenu(m_addMenu);
    header->addWidget(m_add, 0, Qt::AlignLeft);
    column->addLayout(header);
    auto* note = desktopcards::plainLabel(QStringLiteral("Paid every time ") + first +
                                              QStringLiteral(" beats their best at a Test Day. Home Challenges don’t pay."),
                                          [] { return BC::Typography::caption(); }, BC::Desktop::Colors::textSecondary);
    column->addWidget(note);
    m_body = new QVBoxLayout;
    m_body->setSpacing(8);
    column->addLayout(m_body);

    // The task may run after the view is gone, so it holds a guarded pointer in place of this and
    // checks it before touching a member.
    QPointer<DesktopBenchmarkRewardsView> self(this);
    m_tasks->task(
        QStringLiteral("load"),
        [self](CancellationToken) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const auto team = self->m_store.activeTeam();
            if (!team)
                co_return;
            // A store belongs to one team. It is kept when the load runs again for the same team
            // and replaced when the team differs.
            if (!self->m_rewards || self->m_rewards->teamID() != team->id) {
                // deleteLater leaves the old store alive until control is back in the event loop,
                // so code now running in it can finish its step.
                if (self->m_rewards)
                    self->m_rewards->deleteLater();
                self->m_rewards = new BenchmarkRewardStore(&self->m_store.api(), team->id,
                                                           desktopcards::sessionExpiryHandler(self->m_store), self);
                // Raised only after m_rewards points to the new store, so a render that follows
                // reads that one and not the store being dropped.
                self->m_generation = self->m_generation.value() + 1;
            }
            QPointer<BenchmarkRewardStore> store = self->m_rewards;
            co_await store->load(self->m_memberID);
        },
        loadKey());
    connect(&m_store, &AppStore::activeTeamChanged, this, [this] { m_tasks->setKey(QStringLiteral("load"), loadKey()); });
    // Has to come last: apply() uses m_addMenu, m_add and m_body without a null check, and they
    // exist only from here on.
    m_render.flush();
}

DesktopBenchmarkRewardsView::~DesktopBenchmarkRewardsView() = default;

// Team "t1" and member "m7" give "t1/m7"; without an active team the key is "/m7", for which the
// load task returns without fetching. Anything else the load comes to depend on belongs in this
// key too.
QString DesktopBenchmarkRewardsView::loadKey() const {
    const auto team = m_store.activeTeam();
    return (team ? team->id : QString()) + QLatin1Char('/') + m_memberID;
}

// Builds everything anew on each call, so row widgets must not be kept across calls, and what a
// row shows but has not saved is not carried over. Without rewards the body is a single line, the
// error if there is one and else the loading text. With rewards it holds the rows, the last payout
// and, from two payouts on, the full list.
void DesktopBenchmarkRewardsView::apply(const Model& model) {
    m_addMenu->clear();
    for (const Benchmark& b : model.unrewarded) {
        // Copied because the action fires long after the model passed in here may be gone.
        const QString id = b.id;
        // A new reward starts as 10 team points; its kind and amount are then changed in its row.
        m_addMenu->addAction(b.name, this, [this, id] { save(id, RewardKind::teamPoints, 10); });
    }
    // Before the rewards are loaded the menu also lists Benchmarks that may already have one, and
    // choosing such an entry would send 10 team points for it. The button therefore waits for the
    // rewards as well as for an entry.
    m_add->setEnabled(model.rewards && !model.unrewarded.isEmpty());
    desktopcards::clearLayout(m_body);
    if (!model.rewards) {
        if (model.error) {
            auto* error = desktopcards::plainLabel(*model.error, [] { return BC::Typography::caption(); },
                                                   BC::Desktop::Colors::textSecondary);
            error->setObjectName(QStringLiteral("mac-benchmark-rewards-error"));
            m_body->addWidget(error);
        } else {
            auto* busy = desktopcards::plainLabel(QStringLiteral("Loading…"), [] { return BC::Typography::caption(); },
                                                  BC::Desktop::Colors::textSecondary);
            busy->setObjectName(QStringLiteral("mac-benchmark-rewards-loading"));
            m_body->addWidget(busy);
        }
        return;
    }
    const Rewards& rewards = *model.rewards;
    if (!rewards.rewards.isEmpty()) {
        auto* box = new QGroupBox;
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(4, 4, 4, 4);
        rows->setSpacing(8);
        for (const Reward& reward : rewards.rewards)
            rows->addWidget(rewardRow(reward));
        m_body->addWidget(box);
    }
    if (!rewards.payouts.isEmpty()) {
        // The first entry is taken as the latest payout. Nothing here sorts, so this relies on the
        // order in which the store gives them.
        const Payout& payout = rewards.payouts.first();
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("mac-last-payout"));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(new BCSymbolLabel(QStringLiteral("checkmark.circle.fill"), [] { return BC::Typography::caption(); },
                                         BC::Colors::success));
        const QString text = QStringLiteral("Paid ") + dayLabel(payout.paidAt) + QStringLiteral(" · ") +
                             payout.benchmarkName + QStringLiteral(" · ") + payout.rewardAmount().label();
        row->addWidget(desktopcards::plainLabel(text, [] { return BC::Typography::caption(); }, BC::Colors::success), 1);
        line->setAccessibleName(text);
        m_body->addWidget(line);
    }
    // A single payout is already told in full by the line above. With two or more the list holds
    // them all, the first one included.
    if (rewards.payouts.size() >= 2) {
        auto* toggle = new BCButton(QStringLiteral("All ") +
                                        counted(rewards.payouts.size(), QStringLiteral("payout"), QStringLiteral("payouts")),
                                    QStringLiteral("chevron.right"), BCButton::Variant::ghost, BCButton::Size::small);
        toggle->setObjectName(QStringLiteral("mac-all-payouts"));
        toggle->setCheckable(true);
        auto* list = new QWidget;
        list->setObjectName(QStringLiteral("mac-all-payouts-list"));
        auto* lines = new QVBoxLayout(list);
        lines->setContentsMargins(12, 0, 0, 0);
        for (const Payout& payout : rewards.payouts) {
            auto* row = new QHBoxLayout;
            row->addWidget(desktopcards::plainLabel(
                               dayLabel(payout.paidAt) + QLatin1Char(' ') +
                                   QString::number(payout.paidAt.toLocalTime().date().year()) + QStringLiteral(" · ") +
                                   payout.benchmarkName + QLatin1Char(' ') + formatValue(payout.value, payout.unit),
                               [] { return BC::Typography::caption(); }, BC::Desktop::Colors::text),
                           1);
            row->addWidget(desktopcards::plainLabel(payout.rewardAmount().label(), [] { return BC::Typography::caption(); },
                                                    BC::Desktop::Colors::textSecondary));
            lines->addLayout(row);
        }
        // The list starts folded, in step with the toggle's right-pointing chevron, so a rebuild
        // by apply() folds an opened list again.
        list->setVisible(false);
        connect(toggle, &BCButton::toggled, list, [toggle, list](bool open) {
            list->setVisible(open);
            toggle->setSystemImage(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
        });
        m_body->addWidget(toggle, 0, Qt::AlignLeft);
        m_body->addWidget(list);
    }
}

// Builds one reward's row: symbol and name, then amount, kind and remove button, with the refusal
// text beneath. The handlers outlive the reward passed in, so they capture copies and never the
// reference.
QWidget* DesktopBenchmarkRewardsView::rewardRow(const Reward& reward) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("mac-reward-") + reward.benchmarkId);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* line = new QWidget;
    column->addWidget(line);
    // The controls go under the Benchmark's name at the accessibility sizes.
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    BCKit::stackAtAccessibilitySizes(layout, line, 8, 4);
    // They flow onto a further line where the side column is narrow.
    auto* controlsHost = new QWidget;
    auto* controls = new BCWordFlow(8, controlsHost);
    // Stays the symbol when the reward's Benchmark is not in the list the view was given;
    // otherwise the match replaces it.
    QString symbolName = QStringLiteral("rosette");
    for (const Benchmark& b : m_benchmarks)
        if (b.id == reward.benchmarkId) {
            symbolName = symbol(b.catalogKey, b.section);
            break;
        }
    auto* named = new QWidget;
    auto* labelRow = new QHBoxLayout(named);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(6);
    labelRow->addWidget(new BCSymbolLabel(symbolName, [] { return BC::Typography::body(); }, BC::Colors::accent));
    labelRow->addWidget(desktopcards::plainLabel(reward.benchmarkName, [] { return BC::Typography::body(); },
                                                 BC::Desktop::Colors::text),
                        1);
    named->setToolTip(reward.personalBest ? QStringLiteral("Beat ") + formatValue(*reward.personalBest, reward.unit)
                                          : QStringLiteral("Set your first result"));
    layout->addWidget(named, 1);

    const QString benchmarkID = reward.benchmarkId;
    const RewardKind kind = reward.kind;
    const qint64 amount = reward.amount;
    auto* field = new DesktopCommitField;
    field->setObjectName(QStringLiteral("mac-reward-amount-") + reward.benchmarkId);
    field->setAccessibleName(reward.benchmarkName + QStringLiteral(" amount"));
    field->setAlignment(Qt::AlignRight);
    field->setWidthAtNormalSize(48, QStringLiteral("-1000.5"));
    field->showText(QString::number(amount));
    // An amount it can't take says why under the row, in view; the mark alone would hide it in a tooltip.
    auto* reason = new BCFieldMessage(std::nullopt, std::nullopt, row);
    reason->setObjectName(QStringLiteral("mac-reward-amount-reason-") + reward.benchmarkId);
    reason->setVisible(false);
    column->addWidget(reason);
    // Sets or clears the field's mark and the text under the row together, so they can't disagree;
    // nullopt clears both.
    const auto refuse = [field, reason](const std::optional<QString>& refusal) {
        desktopcards::markRefused(field, refusal);
        reason->setReason(refusal);
        reason->setVisible(refusal.has_value());
    };
    // The one rule for typed numbers, and the backend's range: a whole amount from 1 to 1000.
    const auto amountRefusal = [](const QString& text) -> std::optional<QString> {
        // The missing value is tested first, as the range checks dereference it. 1 and 1000 pass,
        // 0 and 1001 are refused.
        const auto value = TypedNumber::whole(text);
        if (!value || *value < 1 || *value > 1000)
            return QStringLiteral("Enter an amount from 1 to 1000.");
        return std::nullopt;
    };
    // A reason shown follows the text being mended; a text that reads as no whole number says so
    // as it is typed.
    connect(field, &QLineEdit::textEdited, this, [refuse, reason, amountRefusal](const QString& text) {
        // With no reason showing, a typed 5000 is left alone until it is committed, since it reads
        // as a whole number, and so is an emptied field. Once a reason shows, each edit is judged
        // by the full rule, which also clears it. isHidden() asks for the label's own flag, so a
        // hidden parent doesn't count as no reason.
        if (!reason->isHidden() || (!TypedNumber::trimmed(text).isEmpty() && !TypedNumber::whole(text)))
            refuse(amountRefusal(text));
    });
    connect(field, &DesktopCommitField::committed, this,
            [this, refuse, amountRefusal, benchmarkID, kind, amount](const QString& text) {
        const auto value = TypedNumber::whole(text);
        // Past this check the value is known to be present, which is what makes the dereferences
        // below valid.
        if (const std::optional<QString> refused = amountRefusal(text)) {
            refuse(refused);
            return;
        }
        refuse(std::nullopt);
        // Committing the amount already set sends nothing: in a row built with 10, a commit of 10
        // only clears the reason, while 25 is saved.
        if (*value != amount)
            save(benchmarkID, kind, *value);
    });
    controls->addWidget(field);

    auto* pays = new BCComboBox;
    pays->setObjectName(QStringLiteral("mac-reward-pays-") + reward.benchmarkId);
    pays->setAccessibleName(reward.benchmarkName + QStringLiteral(" pays"));
    for (RewardKind k : allRewardKinds)
        pays->addItem(PlayerCards::label(k), int(k));
    // Picks by position, so it needs team points to be the first of allRewardKinds and the other
    // kind the second. The handler below reads the kind from the item's data instead.
    pays->setCurrentIndex(kind == RewardKind::teamPoints ? 0 : 1);
    // Every choice is sent, also the kind already set.
    connect(pays, qOverload<int>(&QComboBox::activated), this, [this, pays, benchmarkID, amount](int index) {
        // Sends the amount the row was built with, not the text now in the field.
        save(benchmarkID, RewardKind(pays->itemData(index).toInt()), amount);
    });
    controls->addWidget(pays);

    auto* remove = BCButton::iconOnly(QStringLiteral("minus.circle"), QStringLiteral("Remove Reward"),
                                      BCButton::Variant::ghost, BCButton::Size::small);
    remove->setObjectName(QStringLiteral("mac-reward-remove-") + reward.benchmarkId);
    remove->setAccessibleName(QStringLiteral("Remove Reward"));
    remove->setToolTip(QStringLiteral("Remove the reward; payouts already made stay"));
    // The reward is captured by value, and this-> is required because the local button named
    // remove hides the method.
    connect(remove, &QAbstractButton::clicked, this, [this, reward] { this->remove(reward); });
    controls->addWidget(remove);
    layout->addWidget(controlsHost);
    return row;
}

// Runs a store operation through runAction and turns a failure message into an alert. The
// operation must bring along all it needs, as it may outlast the view; the failure handler checks
// for the view itself.
void DesktopBenchmarkRewardsView::perform(std::function<QCoro::Task<void>()> operation) {
    QPointer<DesktopBenchmarkRewardsView> self(this);
    desktopcards::runAction(this, std::move(operation), [self](const QString& message) {
        if (!self)
            return;
        // An alert still open from an earlier failure is closed first, so repeated failures don't
        // pile up.
        if (self->m_alert)
            self->m_alert->close();
        QMessageBox* box = BCAlert::make(self, QStringLiteral("Couldn’t save the reward"), message,
                                         {{QStringLiteral("OK"), BCAlert::Role::cancel, {}}});
        // open() returns at once, so no code here is left to free the box; it deletes itself when
        // closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        self->m_alert = box;
        box->open();
    });
}

// Shared by the Add Reward menu, the amount field and the kind box; each call sends kind and
// amount together. It checks no range, so callers must pass an amount from 1 to 1000. Without a
// store it does nothing.
void DesktopBenchmarkRewardsView::save(const QString& benchmarkID, RewardKind kind, qint64 amount) {
    // Taken when the user acts, so the change stays with that team's store even if the active team
    // switches. The guard turns null if the store is deleted before the coroutine starts, which
    // then ends without sending.
    QPointer<BenchmarkRewardStore> store = m_rewards;
    if (!store)
        return;
    const QString member = m_memberID;
    perform([store, member, benchmarkID, kind, amount]() -> QCoro::Task<void> {
        if (!store)
            co_return;
        const RewardChoice choice{kind, amount};
        co_await store->setReward(member, benchmarkID, choice);
    });
}

// Needs only the Benchmark's id from the reward, and copies it and the member's id so the
// coroutine depends on neither the row nor the view. The store is guarded as in save().
void DesktopBenchmarkRewardsView::remove(const Reward& reward) {
    QPointer<BenchmarkRewardStore> store = m_rewards;
    if (!store)
        return;
    const QString member = m_memberID;
    const QString benchmarkID = reward.benchmarkId;
    perform([store, member, benchmarkID]() -> QCoro::Task<void> {
        if (store)
            co_await store->removeReward(member, benchmarkID);
    });
}
