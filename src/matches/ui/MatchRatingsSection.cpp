/*
 * Draws the ratings of one match from the store's cache and starts the loads that fill it. A load
 * hands nothing back to the section: ratings and failures both arrive through the store's signals,
 * which call rebuild(). That method works out what should be visible, stops if it is already on
 * screen, and otherwise replaces the whole content widget. Rating goes through a sheet opened from
 * here; its callback just raises the toast, while the changed rating comes back through the store
 * like other data.
 */
#include "matches/ui/MatchRatingsSection.h"

#include "design/BCButton.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/views/DisclosureRow.h"
#include "matches/ui/MatchRatingSheet.h"
#include "matches/ui/MatchRatingViews.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Takes the store and its own copy of the id instead of the section. The coroutine can be
// suspended while the section is rebuilt or destroyed, and this way it holds nothing that goes
// with it.
QCoro::Task<void> ratingsSectionLoad(AppStore* store, QString eventID) {
    try {
        co_await store->loadMatchRatings(std::move(eventID));
    } catch (...) {
        // The store keeps the failure; the section shows it from there.
    }
}

} // namespace

// Nine ratings and three pending members give "9 of 12 submitted". An absent list counts as 0, and
// members excluded from rating are in neither number.
QString MatchRatingsSection::submittedText(const MatchRatings& ratings) {
    const qsizetype submitted = ratings.playerRatings ? ratings.playerRatings->size() : 0;
    const qsizetype pending = ratings.pendingMembers ? ratings.pendingMembers->size() : 0;
    return QString::number(submitted) + QStringLiteral(" of ") + QString::number(submitted + pending) +
           QStringLiteral(" submitted");
}

MatchRatingsSection::MatchRatingsSection(AppStore& store, QString eventID, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)) {
    setObjectName("match-ratings-section");
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The presenter is bound to m_toast, so showing a toast takes no more than setting that
    // property.
    m_toasts = new BCToastPresenter(this, QBindable<std::optional<BCToast>>(&m_toast), [] {});
    // Both signals are needed, since a failed load can change the errors and leave the ratings
    // alone. Neither is filtered by match here; rebuild() drops the changes that do not concern
    // this one.
    for (auto signal : {&AppStore::matchRatingsChanged, &AppStore::matchRatingErrorsChanged})
        connect(&m_store, signal, this, [this] { rebuild(); });
    m_tasks = new BCViewTasks(this);
    m_tasks->task("load", [this](CancellationToken) { return ratingsSectionLoad(&m_store, m_eventID); });
    rebuild();
}

// Wraps content under a heading and takes it over: callers create it without a parent, and from
// here on it is deleted together with m_content. That widget must therefore exist before this is
// called.
QWidget* MatchRatingsSection::titled(const QString& title, QWidget* content) {
    auto* block = new QWidget(m_content);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* heading = new BCTextLabel(title, [] { return BC::Typography::headline(); }, BC::Colors::ink, block);
    heading->setAccessibleName(title);
    layout->addWidget(heading);
    content->setParent(block);
    layout->addWidget(content);
    return block;
}

void MatchRatingsSection::rebuild() {
    // Held in a local because the iterator below points into it; searching a temporary would leave
    // it dangling.
    const auto all = m_store.matchRatings();
    const auto found = all.constFind(m_eventID);
    // Ratings that are not open are treated as if there were none, so the section stays empty for
    // such a match.
    const std::optional<MatchRatings> ratings =
        found != all.cend() && found->open ? std::optional(*found) : std::nullopt;
    const auto errors = m_store.matchRatingErrors();
    // An error counts only while there are no ratings to show, so a failed reload leaves the
    // ratings already on screen in place.
    const std::optional<QString> error =
        !ratings && errors.contains(m_eventID) ? std::optional(errors.value(m_eventID)) : std::nullopt;
    // Skipping equal data keeps the widgets, and with them the keyboard focus, when another match
    // changes. The m_built flag is needed for the first run: with nothing loaded, the new values
    // equal the initial ones and the content would never be created.
    if (m_built && ratings == m_shownRatings && error == m_shownError)
        return;
    m_built = true;
    m_shownRatings = ratings;
    m_shownError = error;
    // Deleting the widget also takes it out of the layout, and its children go with it. On the
    // first run the pointer is null and nothing happens.
    delete m_content;
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    m_layout->addWidget(m_content);

    if (!ratings) {
        if (error) {
            // The retry captures the store and the id by value, because the result of the load can
            // delete this very view through rebuild().
            auto* recovery = new RecoveryView(QString::fromUtf8("Ratings couldn’t load"), *error,
                                              [store = &m_store, id = m_eventID] { return ratingsSectionLoad(store, id); },
                                              m_content);
            recovery->setObjectName("match-ratings-error");
            column->addWidget(recovery);
        }
        return;
    }
    // The coach's view follows from the player list being present, not from a role. An empty list
    // still counts: a coach whose players have sent nothing sees "0 of" the expected number.
    const bool coachView = ratings->playerRatings.has_value();
    // A missing flag reads as not excluded. The banner does not end the method; whether the viewer
    // may rate is decided separately by canRate.
    if (ratings->viewer.excluded.value_or(false)) {
        auto* banner = new BCBanner(QString::fromUtf8("You didn’t play this match"),
                                    QString::fromUtf8("Your coach noted it, so there’s nothing to rate."),
                                    BCBanner::Tone::info, {}, nullptr, m_content);
        banner->setObjectName("match-rating-excluded");
        column->addWidget(banner);
    }
    if (ratings->viewer.canRate) {
        auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
        card->setObjectName("match-rating-own");
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(16, 16, 16, 16);
        inner->setSpacing(12);
        // Without a rating the card asks for one, with the stronger button if it is required; with
        // one it shows the rating and an edit button. Both buttons open the same sheet.
        if (!ratings->viewer.rating) {
            auto* prompt = new BCTextLabel(coachView ? QStringLiteral("Share how you played. Your team sees your reflection.")
                                                     : QStringLiteral("How did you play? Only you and your coaches will see it."),
                                           [] { return BC::Typography::body(); }, BC::Colors::ink, card);
            prompt->setObjectName("match-rating-prompt");
            inner->addWidget(prompt);
            auto* rate = new BCButton(QStringLiteral("Rate match"), QStringLiteral("star.fill"),
                                      ratings->viewer.required ? BCButton::Variant::primary : BCButton::Variant::secondary,
                                      BCButton::Size::medium, true, false, [this] { openRating(); }, card);
            rate->setObjectName("match-rating-open");
            inner->addWidget(rate);
        } else {
            auto* row = new QHBoxLayout;
            auto* who = new QHBoxLayout;
            who->setSpacing(6);
            who->addWidget(new BCSymbolLabel(coachView ? QStringLiteral("person.3.fill") : QStringLiteral("lock.fill"),
                                             [] { return BC::Typography::subheadline(); }, BC::Colors::muted, card));
            auto* label = new BCTextLabel(coachView ? QStringLiteral("Your team can see this")
                                                    : QStringLiteral("Only you and your coaches"),
                                          [] { return BC::Typography::subheadline(); }, BC::Colors::muted, card);
            label->setObjectName("match-rating-audience");
            who->addWidget(label);
            row->addLayout(who);
            row->addStretch(1);
            auto* edit = new BCButton(QStringLiteral("Edit"), QStringLiteral("pencil"), BCButton::Variant::secondary,
                                      BCButton::Size::small, false, false, [this] { openRating(); }, card);
            edit->setObjectName("match-rating-edit");
            edit->setAccessibleName(QStringLiteral("Edit your rating"));
            row->addWidget(edit);
            inner->addLayout(row);
            // The coach flag is passed on so that a coach's own rating does not list disciplines
            // as not rated.
            inner->addWidget(new MatchRatingSummary(*ratings->viewer.rating, card, coachView));
        }
        column->addWidget(titled(QStringLiteral("Your rating"), card));
    }
    for (const MatchRatings::Entry& entry : ratings->coachRatings)
        column->addWidget(titled(QString::fromUtf8("Coach’s reflection"),
                                 new MatchRatingCard(&m_store, entry, MatchRatingVisibility::wholeTeam())));
    if (coachView) {
        auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
        auto* inner = new QVBoxLayout(surface);
        inner->setContentsMargins(0, 0, 0, 0);
        auto* link = new DisclosureButton(new DisclosureRow(submittedText(*ratings),
                                                            QStringLiteral("Private to each player and the coaches"),
                                                            QStringLiteral("star.leadinghalf.filled"), false, std::nullopt),
                                          surface);
        link->setObjectName("match-self-ratings");
        // The section does not navigate itself; it passes the match's id to whoever shows it.
        connect(link, &QAbstractButton::clicked, this, [this] { emit selfRatingsRequested(m_eventID); });
        inner->addWidget(link);
        column->addWidget(titled(QStringLiteral("Self-ratings"), surface));
    }
}

MatchRatingSheet* MatchRatingsSection::ratingSheet() const { return m_sheet.data(); }

void MatchRatingsSection::showSaved() {
    std::optional<BCToast> toast(std::in_place);
    toast->message = QStringLiteral("Rating saved");
    m_toast.setValue(toast);
}

void MatchRatingsSection::openRating() {
    // A second click while the sheet is open does nothing. The pointer turns null by itself once
    // the sheet is deleted, which allows the next opening.
    if (m_sheet)
        return;
    // The sheet keeps this callback, so it checks that the section still exists before touching
    // it.
    QPointer<MatchRatingsSection> self(this);
    auto* sheet = new MatchRatingSheet(m_store, m_eventID, [self] {
        if (self)
            self->showSaved();
    }, this);
    // Needed for more than memory: a sheet that was closed but not deleted would keep m_sheet set,
    // and the check at the top would refuse to open another.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    sheet->open();
}
