/*
 * Shows the team's video reviews that share a scout with one match, and a button that creates a
 * further review. load() and start() are coroutines that report by writing the properties
 * m_reviews, m_starting and m_failure. The render object gathers these into a Model, and apply()
 * rebuilds the rows and updates the button and labels from it. A clicked row and a newly created
 * review leave the same way, as destinationRequested with "videoReview" and the review's id. The
 * section can be destroyed while a request runs, so both coroutines test a QPointer before they
 * touch it again.
 */
#include "video/review/ui/MatchVideoReviewsSection.h"
#include "design/BCButton.h"
#include "design/BCRefusal.h"
#include "base/Counted.h"

#include "account/DevicesView.h"
#include "base/async/TaskKeeper.h"
#include "design/BCComponentKit.h"
#include "design/BCDivider.h"
#include "design/BCIcon.h"
#include "design/BCRefresh.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/ScreenContent.h"
#include "design/StudioColors.h"
#include "store/AppStore.h"
#include "video/VideoReviewRequests.h"
#include "video/review/ui/VideoReviewStart.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

// One keeper for the whole process. A start it holds does not depend on the section that began it,
// so start() can resume after that section is gone.
TaskKeeper& matchReviewsTasks() {
    static TaskKeeper keeper;
    return keeper;
}

} // namespace

// A review counts as soon as one scout is shared, and is added once however many are. With scouts
// {s2}, reviews A{s1, s2}, B{s3} and C{s2, s4} give A and C. An empty scoutIDs matches nothing.
QList<VideoReviewSummary> MatchVideoReviewsSection::matchingReviews(const QList<VideoReviewSummary>& reviews,
                                                                    const QStringList& scoutIDs) {
    QList<VideoReviewSummary> out;
    for (const VideoReviewSummary& review : reviews)
        if (std::any_of(review.scoutIds.cbegin(), review.scoutIds.cend(),
                        [&](const QString& id) { return scoutIDs.contains(id); }))
            out.append(review);
    return out;
}

// The first number is the size of the review's whole scout list, not just the scouts it shares
// with this match.
QString MatchVideoReviewsSection::subtitle(const VideoReviewSummary& review, const QDateTime& now) {
    const qsizetype matches = review.scoutIds.size();
    return counted(matches, QStringLiteral("match"), QStringLiteral("matches")) + QStringLiteral(" \u00b7 ") +
           counted(review.filterCount, QStringLiteral("filter"), QStringLiteral("filters")) +
           QStringLiteral(" \u00b7 ") + DeviceText::relative(review.updatedAt, now);
}

// The event and scout ids are fixed for the section's life. apply() dereferences the widgets that
// the body creates, so it must not run before they exist.
MatchVideoReviewsSection::MatchVideoReviewsSection(AppStore& store, QString eventID, QStringList scoutIDs, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)), m_scoutIDs(std::move(scoutIDs)),
      m_tasks(new BCViewTasks(this)),
      m_render(this, [this] {
          return Model{matchingReviews(m_reviews.value(), m_scoutIDs), m_starting.value(), m_failure.value(),
                       !m_scoutIDs.isEmpty(), now()};
      }, [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("scoutVideoReviewsSection"));
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* listHost = new QWidget(content);
    // Rows go into this inner host while m_list is the surface around it. reviewRow() searches
    // from m_list and reaches them because findChild looks through all descendants.
    m_rows = new QVBoxLayout(listHost);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_list = studioSurface(listHost);
    column->addWidget(m_list);
    m_start = new BCButton(QStringLiteral("Review this match’s video"), QStringLiteral("line.3.horizontal.decrease.circle"),
                           BCButton::Variant::secondary, BCButton::Size::large, true, false, {}, content);
    m_start->setObjectName(QStringLiteral("videoReviewStart"));
    m_start->setMinimumHeight(44);
    // The keeper holds the running task instead of the section, so closing the page does not take
    // the task away in the middle of creating a review.
    connect(m_start, &QAbstractButton::clicked, this, [this] { matchReviewsTasks().keep(start()); });
    column->addWidget(m_start);
    m_hint = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, StudioColors::secondaryText, content);
    m_hint->setObjectName(QStringLiteral("videoReviewHint"));
    column->addWidget(m_hint);
    m_failureLabel = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Assets::notGoing, content);
    m_failureLabel->setObjectName(QStringLiteral("videoReviewFailure"));
    // Keeps markup in an error message from being read as rich text.
    m_failureLabel->setTextFormat(Qt::PlainText);
    column->addWidget(m_failureLabel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new StudioSection(QStringLiteral("Video Reviews"), {content}, this));
    // "load" is the key by which the refresh handler restarts this task, so the two names have to
    // stay the same.
    m_tasks->task(QStringLiteral("load"), [this](CancellationToken) { return load(); }, m_scoutIDs);
    // The scouts' list keeps this section across its own reloads, so the window's Refresh
    // reads the team's reviews again here: a review renamed meanwhile shows its new title.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
}

MatchVideoReviewsSection::~MatchVideoReviewsSection() = default;

// Finds a row by the object name apply() gives it, and returns null if no shown review has that
// id.
QWidget* MatchVideoReviewsSection::reviewRow(const QString& reviewID) const {
    return m_list->findChild<QWidget*>(QStringLiteral("videoReviewRow-") + reviewID);
}

QCoro::Task<void> MatchVideoReviewsSection::load() {
    // The team is held by value, so its id stays valid while the request is suspended. Without an
    // active team nothing is requested and the list stays as it was.
    const std::optional<Team> team = m_store.activeTeam();
    if (!team)
        co_return;
    const QPointer<MatchVideoReviewsSection> self(this);
    try {
        const QList<VideoReviewSummary> reviews = co_await VideoReviewRequests::videoReviews(&m_store.api(), team->id);
        if (self)
            m_reviews = reviews;
    } catch (...) {
        // The section keeps what it showed; a failed list is not reported.
    }
}

QCoro::Task<void> MatchVideoReviewsSection::start() {
    // A second click while a review is being created ends here, as does a match without scouts.
    // The flag is set before the first suspension, so two starts cannot overlap.
    if (m_starting.value() || m_scoutIDs.isEmpty())
        co_return;
    const QPointer<MatchVideoReviewsSection> self(this);
    m_starting = true;
    // Drops the message of an earlier attempt, so that it does not stand beside the new one.
    m_failure = std::nullopt;
    QString title = QStringLiteral("Video Review");
    // Held in a local so that find() and end() refer to the same container. If the event is not in
    // it, the review keeps the general title.
    const auto details = m_store.details();
    if (const auto detail = details.find(m_eventID); detail != details.end())
        title = detail->event.title;
    try {
        const VideoReview created = co_await VideoReviewStart::create(m_eventID, title, &m_store);
        // The section may have gone during the request. The review has been created by then, but
        // nobody is left here to open it.
        if (!self)
            co_return;
        emit destinationRequested(QStringLiteral("videoReview"), created.id);
        m_starting = false;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        // A cancelled start shows no message and is not examined for an expired session.
        if (!isCancellation(error)) {
            m_store.handleSessionExpiry(error);
            m_failure = VideoReviewStart::failureText(error);
        }
        // Has to be reset after a failure too, or the guard at the top of start() would refuse
        // each later try.
        m_starting = false;
    }
}

void MatchVideoReviewsSection::apply(const Model& model) {
    // A layout item does not own its widget, so both are deleted.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < model.matching.size(); ++i) {
        const VideoReviewSummary& review = model.matching.at(i);
        // Dividers stand only between rows: three reviews get two.
        if (i > 0) {
            m_rows->addWidget(new BCDivider(m_list, 16));
        }
        auto* row = new QPushButton(m_list);
        row->setObjectName(QStringLiteral("videoReviewRow-") + review.id);
        row->setFlat(true);
        row->setMinimumHeight(44);
        auto* line = new QHBoxLayout(row);
        line->setSpacing(12);
        auto* icon = new BCSymbolLabel(QStringLiteral("play.rectangle.on.rectangle"), [] { return BC::Typography::title3(); },
                                       StudioColors::rallyBlue, row);
        icon->setSlot(QSizeF(28, 0));
        // At an accessibility size the symbol (as wide as three letters there) gives its room
        // to the review's name, which it squeezed to a word a line beside a side column.
        const auto iconFits = [icon] { icon->setHidden(BCKit::accessibilitySize()); };
        // Applied once for the current text size, then again on each change of it.
        iconFits();
        BCKit::onTypeSizeChanged(icon, iconFits);
        line->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new BCTextLabel(review.title, [] { return BC::Typography::body(); }, StudioColors::primaryText, row);
        // Titles are shown as typed, with markup left uninterpreted.
        title->setTextFormat(Qt::PlainText);
        texts->addWidget(title);
        texts->addWidget(new BCTextLabel(subtitle(review, model.now), [] { return BC::Typography::footnote(); },
                                         StudioColors::secondaryText, row));
        line->addLayout(texts, 1);
        line->addSpacing(4);
        line->addWidget(new BCSymbolLabel(QStringLiteral("chevron.right"), [] { return BC::Typography::footnote(); },
                                          BC::Colors::subtle, row));
        // Lets a click on the icon or a text reach the button beneath. It covers only children
        // that exist now, so it must follow the last one added.
        for (QWidget* child : row->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        paddedRow(row);
        // Copied because `review` refers into the model, which need not exist any more when the
        // row is clicked.
        const QString id = review.id;
        connect(row, &QPushButton::clicked, this, [this, id] { emit destinationRequested(QStringLiteral("videoReview"), id); });
        BCKit::setCombined(row);
        row->setAccessibleName(review.title);
        m_rows->addWidget(row);
    }
    // Without a match the surface is hidden, so no empty card stands above the button.
    m_list->setVisible(!model.matching.isEmpty());
    m_start->setTitle(model.starting ? QStringLiteral("Starting…") : QStringLiteral("Review this match’s video"));
    // Without a scout the hint under the button says why it is greyed; while it starts, its title.
    const std::optional<QString> noScout =
        model.hasScouts ? std::nullopt
                        : std::optional(QStringLiteral("Mark a scout done to filter its Rallies and Touches with the team."));
    BCRefusal::apply(m_start, noScout, model.starting);
    m_hint->setText(noScout.value_or(QStringLiteral("Filter Rallies and Touches by skill, Quality and player, and "
                                                    "prepare them for a session with the team.")));
    m_failureLabel->setText(model.failure.value_or(QString()));
    // A hidden label takes no room in the column.
    m_failureLabel->setVisible(model.failure.has_value());
}
