/*
 * Shows a coach how many home challenges await a decision and lets them be confirmed or rejected.
 * The banner loads the active team's pending results through a store it owns, turns them into a
 * small model and applies that to its labels, staying collapsed while there is nothing to show.
 * Its Review button opens a window modal sheet that works on the same store and refills its table
 * when the pending list changes. Decisions from either place run through desktopcards::runAction,
 * which gets the operation, a handler that puts a failure into an alert and one that reports
 * success to the owner's callback.
 */
#include "playercards/desktop/DesktopHomeChallengesBanner.h"

#include "design/BCComponentKit.h"
#include "design/BCStacking.h"
#include "design/BCButton.h"
#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCSeparator.h"
#include "design/BCSymbolLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/services/HomeChallengeStore.h"
#include "store/AppStore.h"

#include "design/BCWordFlow.h"

#include <QTimer>
#include <QBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

using namespace PlayerCards;

namespace homechallengereview {

// Only a count of 1 takes the singular; 0 would read "0 home challenges to confirm", but the
// banner asks for a headline only when something is pending.
QString headline(qsizetype count) {
    if (count == 1)
        return QStringLiteral("1 home challenge to confirm");
    return QString::number(count) + QStringLiteral(" home challenges to confirm");
}

// Names the first three results in list order and counts the rest: five pending give three entries
// joined by commas, then " and 2 more". Exactly three get no ending, and an empty list gives an
// empty string.
QString summary(const QList<PendingHomeChallenge>& pending) {
    QStringList parts;
    for (qsizetype i = 0; i < pending.size() && i < 3; ++i) {
        const PendingHomeChallenge& p = pending.at(i);
        parts << p.member.name + QStringLiteral(" · ") + p.benchmark.name + QLatin1Char(' ') +
                     formatValue(p.result.value, p.benchmark.unit);
    }
    QString text = parts.join(QStringLiteral(", "));
    if (pending.size() > 3)
        text += QStringLiteral(" and ") + QString::number(pending.size() - 3) + QStringLiteral(" more");
    return text;
}

// The comparison is strict and follows the benchmark's direction, so a tie is no new best. With a
// best of 12.5 where lower is better, 12.4 beats it and 12.5 does not. Without an earlier best the
// answer is false, so a first result gets no trophy.
bool beatsBest(const PendingHomeChallenge& challenge) {
    if (!challenge.best)
        return false;
    return challenge.benchmark.direction == Direction::higher ? challenge.result.value > *challenge.best
                                                              : challenge.result.value < *challenge.best;
}

// A QSet has no stable order, so the walk goes over the pending list and the ids come out in its
// order. Ids that are no longer pending drop out on the way: pending a, b, c with c, a and x
// selected gives a, c.
QList<QString> selectedInOrder(const QList<PendingHomeChallenge>& pending, const QSet<QString>& selection) {
    QList<QString> ids;
    for (const PendingHomeChallenge& p : pending)
        if (selection.contains(p.result.id))
            ids.append(p.result.id);
    return ids;
}

} // namespace homechallengereview

namespace {

// The banner's rounded background. The colour is resolved at each paint, so a repaint after a
// change of colour scheme picks up the new one without any stored state.
class HomeChallengeBannerSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(BC::Colors::warningSurface.resolve(BCEnvironment::instance().colorScheme(this)));
        p.drawPath(BC::roundedRect(QRectF(rect()), 12));
    }
};

// Opens the alert without blocking and returns at once. The box deletes itself when closed, so the
// returned pointer must not be used after that. The callback must hold a callable, because calling
// an empty std::function throws; callers with nothing to do pass an empty lambda. With parent as
// the connection's context, the callback is not run once the parent is gone.
QMessageBox* homeChallengeAlert(QWidget* parent, const QString& message, std::function<void()> cleared) {
    QMessageBox* box = BCAlert::make(parent, QStringLiteral("Couldn’t save"), message,
                                     {{QStringLiteral("OK"), BCAlert::Role::cancel, {}}});
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, parent, [cleared = std::move(cleared)] { cleared(); });
    box->open();
    return box;
}

} // namespace

// ---- Review sheet -------------------------------------------------------------------------

DesktopHomeChallengeReviewSheet::DesktopHomeChallengeReviewSheet(HomeChallengeStore* challenges,
                                                                 std::function<void()> onReviewed, QWidget* parent)
    : BCSheet(QStringLiteral("Home challenges to confirm"), parent), m_challenges(challenges),
      m_onReviewed(std::move(onReviewed)) {
    setObjectName(QStringLiteral("mac-home-challenges-sheet"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(620);
    // Done closes it, beside the decisions: the kit's bar keeps the title.
    cancelButton()->hide();
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 12, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(desktopcards::plainLabel(
        QStringLiteral("Confirmed results count on the Player Card and for the Personal Best. Home Challenges never "
                       "pay a reward."),
        [] { return BC::Typography::callout(); }, BC::Desktop::Colors::textSecondary));
    m_table = new QTableWidget(0, 5);
    m_table->setObjectName(QStringLiteral("mac-home-challenges-table"));
    m_table->setAccessibleName(QStringLiteral("Home Challenges to review"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Player"), QStringLiteral("Benchmark"), QStringLiteral("Result"),
                                        QStringLiteral("Best"), QStringLiteral("Logged")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Rows grow with the text; where the columns outgrow the sheet, the benchmark's and then the
    // player's names wrap.
    m_tableKit = BCDesktopTable::install(m_table, {.rowLines = 2,
                                                   .columnWidths = {{0, 170}, {1, 160}, {2, 80}, {3, 70}, {4, 70}},
                                                   .wrapColumns = {1, 0}});
    // The table has no rows yet, so this slot cannot fire before the label and the buttons it
    // writes to are created further down.
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &DesktopHomeChallengeReviewSheet::selectionChanged);
    layout->addWidget(m_table, 1);
    auto* bottom = new QHBoxLayout;
    // The decisions go under the selection's line at the accessibility sizes.
    BCKit::stackAtAccessibilitySizes(bottom, this, 6, 8);
    m_selected = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); },
                                          BC::Desktop::Colors::textSecondary);
    m_selected->setObjectName(QStringLiteral("mac-home-challenges-selected"));
    bottom->addWidget(m_selected, 1);
    m_reject = new BCButton(QStringLiteral("Reject"), QString(), BCButton::Variant::secondary, BCButton::Size::medium);
    m_confirm = new BCButton(QStringLiteral("Confirm"), QString(), BCButton::Variant::secondary, BCButton::Size::medium);
    m_confirmAll = new BCButton(QStringLiteral("Confirm All"), QString(), BCButton::Variant::secondary, BCButton::Size::medium);
    m_done = new BCButton(QStringLiteral("Done"), QString(), BCButton::Variant::primary, BCButton::Size::medium);
    for (BCButton* b : {m_reject, m_confirm, m_confirmAll, m_done})
        bottom->addWidget(b);
    // The first argument of review picks the scope: false takes the selected rows, true takes
    // everything pending.
    connect(m_reject, &QAbstractButton::clicked, this, [this] { review(false, HomeChallengeDecision::reject); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { review(false, HomeChallengeDecision::confirm); });
    connect(m_confirmAll, &QAbstractButton::clicked, this, [this] { review(true, HomeChallengeDecision::confirm); });
    // Decisions are sent as they are made, so there is nothing to save or discard here and closing
    // through reject loses no work.
    connect(m_done, &QAbstractButton::clicked, this, &QDialog::reject);
    layout->addLayout(bottom);
    setContent(content);
    // Without a store the sheet still opens, with an empty table and Confirm All disabled.
    if (m_challenges)
        connect(m_challenges, &HomeChallengeStore::pendingChanged, this, &DesktopHomeChallengeReviewSheet::rebuild);
    // The rows grow with the text once the table has measured them again; the muted cells take
    // the appearance shown.
    BCKit::onTypeSizeChanged(this, [this] { QTimer::singleShot(0, this, [this] { fitTable(); }); });
    connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, this,
            &DesktopHomeChallengeReviewSheet::rebuild);
    // The first fill comes last because it writes to the table, its kit, the label and the
    // buttons, which all have to exist by now.
    rebuild();
}

// The sheet scrolls as a whole: the table shows its rows, up to four at once, and two at least.
void DesktopHomeChallengeReviewSheet::fitTable() {
    // With one result the height still covers two rows, the second at the kit's row height; with
    // six it covers the first four and the table scrolls to the others.
    const int rows = std::clamp(m_table->rowCount(), 2, 4);
    int height = m_table->horizontalHeader()->sizeHint().height() + 2 * m_table->frameWidth();
    // Rows that exist count with their measured height but never less than the kit's, so a row of
    // 50 against a kit height of 36 adds 50, and a missing row adds 36.
    for (int row = 0; row < rows; ++row)
        height += std::max(row < m_table->rowCount() ? m_table->rowHeight(row) : 0, m_tableKit->rowHeight());
    m_table->setFixedHeight(height);
}

QString DesktopHomeChallengeReviewSheet::selectionText() const {
    return m_selected->text();
}

// Fills the table from the store's pending list from scratch. The selection is remembered by
// result id, not by row number, since a result may move to another row when others leave the list.
void DesktopHomeChallengeReviewSheet::rebuild() {
    const QList<PendingHomeChallenge> pending = m_challenges ? m_challenges->pending() : QList<PendingHomeChallenge>();
    // Emptying and refilling the table can emit selection signals. While this flag is set,
    // selectionChanged leaves m_selection alone; otherwise a half filled table would overwrite the
    // ids that the loop below still looks up.
    m_rebuilding = true;
    m_table->clearContents();
    m_table->setRowCount(int(pending.size()));
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    // The items store a fixed colour, not one that follows the appearance, which is why a change
    // of colour scheme has to run this method again.
    const QColor secondary = BC::Desktop::Colors::textSecondary.resolve(scheme);
    for (int i = 0; i < pending.size(); ++i) {
        const PendingHomeChallenge& p = pending.at(i);
        QString player = p.member.name;
        if (p.member.jerseyNumber)
            player += QStringLiteral("  #") + QString::number(*p.member.jerseyNumber);
        auto* name = new QTableWidgetItem(player);
        // The result's id travels on the first column's item; selectionChanged reads it back from
        // there, so this column and role must stay in step with it.
        name->setData(Qt::UserRole, p.result.id);
        m_table->setItem(i, 0, name);
        auto* benchmark = new QTableWidgetItem(
            BCIcon::icon(symbol(p.benchmark.catalogKey, p.benchmark.section), 13, BC::Desktop::Colors::text),
            p.benchmark.name);
        m_table->setItem(i, 1, benchmark);
        auto* result = new QTableWidgetItem(formatValue(p.result.value, p.benchmark.unit));
        if (homechallengereview::beatsBest(p)) {
            result->setIcon(BCIcon::icon(QStringLiteral("trophy.fill"), 13, BC::Colors::warning));
            result->setToolTip(QStringLiteral("Beats the Personal Best"));
            // The trophy and the tooltip are visual, so the cell's accessible text says the same
            // in words after the value.
            result->setData(Qt::AccessibleTextRole, result->text() + QStringLiteral(", Personal best"));
        }
        m_table->setItem(i, 2, result);
        // A dash stands for a player without a best on this benchmark, so the cell never looks
        // like a value of zero.
        auto* best = new QTableWidgetItem(p.best ? formatValue(*p.best, p.benchmark.unit) : QStringLiteral("–"));
        best->setForeground(secondary);
        m_table->setItem(i, 3, best);
        auto* logged = new QTableWidgetItem(dayLabel(p.result.loggedAt));
        logged->setForeground(secondary);
        m_table->setItem(i, 4, logged);
        if (m_selection.contains(p.result.id))
            m_table->selectRow(i);
    }
    // Identifiers no longer pending leave the selection.
    QSet<QString> kept;
    for (const QString& id : homechallengereview::selectedInOrder(pending, m_selection))
        kept.insert(id);
    m_selection = kept;
    m_rebuilding = false;
    m_confirmAll->setEnabled(!pending.isEmpty());
    fitTable();
    // Called directly because the table need not emit a selection signal at this point, and the
    // label and the Reject and Confirm buttons must match the new rows.
    selectionChanged();
}

// Runs on the table's signal and by direct call from rebuild and review. Outside a rebuild the
// table is the source and m_selection is read anew from it; during one, only the label and the
// buttons are updated.
void DesktopHomeChallengeReviewSheet::selectionChanged() {
    if (!m_rebuilding) {
        m_selection.clear();
        // Selecting a row selects its five cells; selectedRows yields one index per row, so no
        // result is looked up five times.
        for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
            if (QTableWidgetItem* item = m_table->item(index.row(), 0))
                m_selection.insert(item->data(Qt::UserRole).toString());
    }
    const bool any = !m_selection.isEmpty();
    m_selected->setText(any ? QString::number(m_selection.size()) + QStringLiteral(" selected")
                            : QStringLiteral("Select results to confirm or reject them."));
    m_reject->setEnabled(any);
    m_confirm->setEnabled(any);
}

// Sends one decision for a list of ids fixed at the moment of the click. Results that become
// pending while the request runs are not part of it, even with all set.
void DesktopHomeChallengeReviewSheet::review(bool all, HomeChallengeDecision decision) {
    if (!m_challenges)
        return;
    const QList<PendingHomeChallenge> pending = m_challenges->pending();
    QList<QString> ids;
    if (all) {
        for (const PendingHomeChallenge& p : pending)
            ids.append(p.result.id);
    } else {
        ids = homechallengereview::selectedInOrder(pending, m_selection);
    }
    // The work outlives this call: the sheet may be closed and the banner may replace its store on
    // a change of team before it ends. The callbacks therefore hold guarded pointers and test them
    // before use.
    QPointer<HomeChallengeStore> store = m_challenges;
    QPointer<DesktopHomeChallengeReviewSheet> self(this);
    desktopcards::runAction(
        this,
        [store, ids, decision]() -> QCoro::Task<void> {
            if (store)
                co_await store->review(ids, decision);
        },
        [self](const QString& message) {
            if (self)
                self->showError(message);
        },
        [self] {
            if (!self)
                return;
            // Runs only on success; after a failure the selection stays, so the same decision can
            // be tried again.
            self->m_selection.clear();
            self->m_table->clearSelection();
            // clearSelection emits nothing if no row was selected, so the label and buttons are
            // refreshed here as well.
            self->selectionChanged();
            if (self->m_onReviewed)
                self->m_onReviewed();
            // The owner's callback may have destroyed the sheet, so self is tested a second time.
            // The sheet closes by itself once nothing is left to decide; with results remaining it
            // stays open for the next decision.
            if (self && self->m_challenges && self->m_challenges->pending().isEmpty())
                self->accept();
        });
}

// Closes an earlier alert first, so repeated failures do not stack up boxes.
void DesktopHomeChallengeReviewSheet::showError(const QString& message) {
    if (m_alert)
        m_alert->close();
    m_alert = homeChallengeAlert(this, message, [] {});
}

// ---- Banner -------------------------------------------------------------------------------

DesktopHomeChallengesBanner::DesktopHomeChallengesBanner(AppStore& store, QMargins insets,
                                                         std::function<void()> onReviewed, QWidget* parent)
    : QWidget(parent), m_store(store), m_onReviewed(std::move(onReviewed)), m_tasks(new BCViewTasks(this)),
      m_render(this,
               [this] {
                   // Builds the model from the current state without touching a widget; apply does
                   // the writing.
                   Model model;
                   (void)m_generation.value();
                   // The generation read just above is discarded on purpose: it ties the model to
                   // the counter that makeStore raises whenever it puts a new store in place.
                   const QList<PendingHomeChallenge> pending =
                       m_challenges ? m_challenges->pending() : QList<PendingHomeChallenge>();
                   // The banner needs a coach, a store and at least one pending result. Otherwise
                   // the texts stay empty, and the surface is hidden anyway.
                   model.shown = m_store.isCoach() && m_challenges && !pending.isEmpty();
                   if (model.shown) {
                       model.headline = homechallengereview::headline(pending.size());
                       model.summary = homechallengereview::summary(pending);
                   }
                   return model;
               },
               [this](const Model& model) { apply(model); }) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(insets);
    outer->setSpacing(0);
    m_surface = new HomeChallengeBannerSurface;
    m_surface->setObjectName(QStringLiteral("mac-home-challenges"));
    // The texts and the buttons on one line where they fit; narrower, the buttons flow
    // under the texts, which wrap.
    auto* row = new BCWordFlow(12, m_surface);
    row->setContentsMargins(12, 12, 12, 12);
    auto* says = new QWidget;
    auto* saysRow = new QHBoxLayout(says);
    saysRow->setContentsMargins(0, 0, 0, 0);
    saysRow->setSpacing(12);
    auto* house = new BCSymbolLabel(QStringLiteral("house.fill"), [] { return BC::Typography::title3(); },
                                    BC::Colors::warning);
    // The house is decoration beside the headline, so assistive technology skips it.
    BCAccessible::setHidden(house);
    saysRow->addWidget(house);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_headline = desktopcards::plainLabel(QString(), [] { return BC::Typography::headline(); }, BC::Desktop::Colors::text);
    m_headline->setObjectName(QStringLiteral("mac-home-challenges-headline"));
    m_summary = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); },
                                         BC::Desktop::Colors::textSecondary);
    m_summary->setObjectName(QStringLiteral("mac-home-challenges-summary"));
    lines->addWidget(m_headline);
    lines->addWidget(m_summary);
    saysRow->addLayout(lines, 1);
    row->addWidget(says);
    auto* review = new BCButton(QStringLiteral("Review…"), QString(), BCButton::Variant::secondary, BCButton::Size::small);
    review->setObjectName(QStringLiteral("mac-home-challenges-review"));
    connect(review, &QAbstractButton::clicked, this, &DesktopHomeChallengesBanner::openReview);
    row->addWidget(review);
    auto* all = new BCButton(QStringLiteral("Confirm All"), QString(), BCButton::Variant::primary, BCButton::Size::small);
    all->setObjectName(QStringLiteral("mac-home-challenges-confirm-all"));
    connect(all, &QAbstractButton::clicked, this, &DesktopHomeChallengesBanner::confirmAll);
    row->addWidget(all);
    outer->addWidget(m_surface);
    // Kept because the margins change with visibility: apply switches between these insets and
    // none. Until the first results arrive the banner starts collapsed, with the surface hidden
    // and zero margins.
    m_insets = insets;
    m_surface->setVisible(false);
    outer->setContentsMargins(0, 0, 0, 0);

    QPointer<DesktopHomeChallengesBanner> self(this);
    m_tasks->task(
        QStringLiteral("load"),
        [self](CancellationToken) -> QCoro::Task<void> {
            // Without a team or a coach's role nothing is requested. The test for a team also has
            // to come before makeStore, which reads the team's id unchecked.
            if (!self || !self->m_store.activeTeam() || !self->m_store.isCoach())
                co_return;
            self->makeStore();
            // The store is held locally, so the code past this point no longer reads the banner's
            // members while the request is under way.
            QPointer<HomeChallengeStore> store = self->m_challenges;
            co_await store->perform(store->loadPending());
        },
        teamKey());
    connect(&m_store, &AppStore::activeTeamChanged, this, [this] { m_tasks->setKey(QStringLiteral("load"), teamKey()); });
    // The first flush waits until the end because apply writes to the labels, the surface and the
    // layout built above.
    m_render.flush();
}

DesktopHomeChallengesBanner::~DesktopHomeChallengesBanner() = default;

// Identifies what the load task has loaded for. It gives the active team's id, or an empty string
// without a team, and activeTeamChanged hands the task the new value.
QString DesktopHomeChallengesBanner::teamKey() const {
    const auto team = m_store.activeTeam();
    return team ? team->id : QString();
}

// Replaces the store with one bound to the active team, which must exist. The old one goes through
// deleteLater, so it is destroyed from the event loop and not in the middle of a call that may
// still be using it. The generation goes up last, when the new store is already in place to be
// read.
void DesktopHomeChallengesBanner::makeStore() {
    if (m_challenges)
        m_challenges->deleteLater();
    m_challenges = new HomeChallengeStore(&m_store.api(), m_store.activeTeam()->id,
                                          desktopcards::sessionExpiryHandler(m_store), this);
    m_generation = m_generation.value() + 1;
}

void DesktopHomeChallengesBanner::apply(const Model& model) {
    m_headline->setText(model.headline);
    m_summary->setText(BCSeparator::kept(model.summary));
    m_summary->setToolTip(model.summary);
    // Hidden, the banner keeps its own place (its load runs while it shows) but takes no room.
    m_surface->setVisible(model.shown);
    // The insets belong to the layout, not to the surface, so hiding the surface alone would leave
    // an empty strip.
    layout()->setContentsMargins(model.shown ? m_insets : QMargins());
}

// Does nothing before a store exists or while a sheet is already up. The sheet works on the store
// current at this moment and gets the same callback, so the owner hears of decisions made there
// too.
void DesktopHomeChallengesBanner::openReview() {
    if (!m_challenges || m_sheet)
        return;
    auto* sheet = new DesktopHomeChallengeReviewSheet(m_challenges, m_onReviewed, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    sheet->open();
}

// Confirms without opening the sheet. It passes no ids: which results are covered is left to the
// store's own confirmAll, unlike the sheet, which lists them itself.
void DesktopHomeChallengesBanner::confirmAll() {
    QPointer<HomeChallengeStore> store = m_challenges;
    if (!store)
        return;
    QPointer<DesktopHomeChallengesBanner> self(this);
    desktopcards::runAction(
        this,
        [store]() -> QCoro::Task<void> {
            if (store)
                co_await store->confirmAll();
        },
        [self](const QString& message) {
            if (!self)
                return;
            if (self->m_alert)
                self->m_alert->close();
            self->m_alert = homeChallengeAlert(self, message, [] {});
        },
        [self] {
            // The owner is told only after success; a failure ends in the alert.
            if (self && self->m_onReviewed)
                self->m_onReviewed();
        });
}

// Asks whether the surface would be visible if the banner were, so the answer follows the model
// even while the banner's own window or page is not on screen.
bool DesktopHomeChallengesBanner::isShowingBanner() const {
    return m_surface->isVisibleTo(this);
}
