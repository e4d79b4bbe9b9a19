// Video reviews: a team's saved studies of its published scouts (and of the scouts the
// reports count), listed, made and read by team members; replaced whole and deleted by
// their author or a coach of the team.
#include "Routes.h"
#include "TextRules.h"

#include "reports/ReportText.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/PlayerMatchScout.h"
#include "video/ReviewDocument.h"
#include "video/review/VideoReviewEngine.h"

#include <QJsonArray>
#include <QJsonObject>

namespace devbackend {

namespace {

// The two members change together: making a review adds to both and deleting it removes from both.
// A review without an entry in authors counts as one of unknown author.
struct VideoReviewsState {
    QList<VideoReview> reviews;
    // The account that made each review, by review id (the wire type does not carry it).
    QMap<QString, QString> authors;
    bool operator==(const VideoReviewsState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("reviews", &VideoReviewsState::reviews),
                                                  coding::field("authors", &VideoReviewsState::authors));
};

// The error messages in refuse repeat these three numbers in words, so change both together.
constexpr qsizetype kVideoReviewTitleLimit = 80;
constexpr qsizetype kVideoReviewScoutLimit = 12;
constexpr qsizetype kVideoReviewNoteLimit = 500;

// A scout a review may cover: its event, and its document when it is a published one.
struct ReviewableScout {
    // The scout and its document are either both set, for a published scout, or both empty, for
    // one counted by the reports. Only the event id is there in both cases, and it is what ties a
    // scout to a team.
    QString eventId;
    std::optional<PlayerMatch::Scout> scout;
    std::optional<MatchScoutDocument> document;
};

// Holds the reviews and who made them. The scouts they cover belong to other areas and are read
// afresh from there at each check, so a review stores only scout ids. Routes find a review through
// owned, and input passes refuse before it changes anything.
class VideoReviewsArea : public AreaWith<VideoReviewsState>, public PlaceClaimed {
public:
    QString name() const override { return QStringLiteral("videoReviews"); }

    // The team's reviews name the account where they named the place (their players), and a
    // reset place's reviews are the new account's to change.
    void followClaim(const DemoWorld&, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        for (VideoReview& review : state.reviews) {
            if (review.teamId != teamId)
                continue;
            // Done for each review of the team, whoever made it, since the place may be named in
            // another member's review.
            followClaimIn(review, placeId, accountId);
            // Only the place's own reviews change hands; a review by someone else, or of unknown
            // author, keeps its author as it is.
            if (state.authors.value(review.id) == placeId)
                state.authors.insert(review.id, accountId);
        }
    }

    // The demo reviews are made from the published scouts, which their own area seeds; the
    // routes are added once every area is seeded, so the reviews are made there.
    void seed(DemoWorld&, const QDateTime& now) override { m_seedAt = now; }

    // Needs m_backend to be set, because scouts reads the other areas through it.
    void seedReviews(const DemoWorld& world, const QDateTime& now) {
        // Two reviews of the first team over its published scouts: one of the latest match
        // (scouted against its video) with pinned, hidden and noted results, one of two
        // matches that holds only a starting filter.
        const DemoTeam& team = world.teams.first();
        // Keeps the scouts made in the app whose event belongs to the first team. Those the
        // reports count have no scout value and drop out.
        QList<std::pair<QString, ReviewableScout>> published;
        for (const auto& entry : scouts())
            if (entry.second.scout && entry.second.scout->source == PlayerMatch::Source::app) {
                const Event* event = world.event(entry.second.eventId);
                if (event && event->teamId == team.id)
                    published.append(entry);
            }
        const auto latest = std::find_if(published.cbegin(), published.cend(),
                                         [](const auto& e) { return e.first == u"scout-demo-1"; });
        // Without that scout neither demo review is made.
        if (latest == published.cend())
            return;

        ReviewFilter errors = ReviewFilter::make(QStringLiteral("Our errors"));
        errors.shows = ReviewFilter::Shows::touches;
        // Changes the step that make has put in, so it relies on make giving at least one.
        errors.steps.first().qualities = {ScoutQuality::error};
        ReviewFilter chain = ReviewFilter::make(QStringLiteral("Serve, poor reception, we score"));
        // Replaces the steps as a whole, and their order matters: our serve first, then the other
        // team's reception of poor or negative quality.
        chain.steps = {ReviewFilter::Step{ReviewFilter::Team::us, std::nullopt, {ScoutSkill::serve}, {}},
                       ReviewFilter::Step{ReviewFilter::Team::them, std::nullopt, {ScoutSkill::reception},
                                          {ScoutQuality::poor, ScoutQuality::negative}}};
        chain.outcome = ReviewFilter::Outcome::weScore;
        ReviewMatch match;
        match.scoutID = latest->first;
        match.eventID = latest->second.eventId;
        // The document is present here, because scouts fills it together with the scout value that
        // was tested above.
        match.document = *latest->second.document;
        // Pins, hidden marks and notes refer to results by key, so the filter is run once to get
        // keys that really occur in this match.
        const QList<ReviewResult> found = VideoReviewEngine::results(errors, {match});
        // The highest index used is 2, so three results are needed; with fewer, the filter is
        // saved without marks. The first result gets a note, the second is hidden, and the third
        // is both pinned and noted.
        if (found.size() >= 3) {
            errors.pinned = {found.at(2).key};
            errors.hidden = {found.at(1).key};
            errors.notes = {{found.at(0).key, QStringLiteral("Watch the toss: it drifts behind the server.")},
                            {found.at(2).key, QStringLiteral("Cover the hitter after a blocked attack.")}};
        }
        // If the account is not found this is empty, and changeRefusal then treats the review as
        // one of unknown author.
        const QString coach = world.accountForEmail(QString::fromLatin1(DemoWorld::coachEmail)).value_or(QString());
        VideoReview first;
        first.id = QStringLiteral("review-demo-1");
        first.teamId = team.id;
        first.title = QStringLiteral("Serve and receive, latest match");
        first.scoutIds = {latest->first};
        first.filters = {errors, chain};
        first.createdAt = now.addDays(-1);
        first.updatedAt = now.addSecs(-2 * 3600);
        state.reviews.append(first);
        state.authors.insert(first.id, coach);

        VideoReview second;
        second.id = QStringLiteral("review-demo-2");
        second.teamId = team.id;
        second.title = QStringLiteral("Season errors");
        // Takes the first two scouts in the order they are listed, or just one when no more are
        // published.
        for (const auto& entry : published)
            if (second.scoutIds.size() < 2)
                second.scoutIds.append(entry.first);
        ReviewFilter starting = ReviewFilter::make(QStringLiteral("Our errors"));
        starting.shows = ReviewFilter::Shows::touches;
        starting.steps.first().qualities = {ScoutQuality::error};
        second.filters = {starting};
        second.createdAt = now.addDays(-3);
        second.updatedAt = now.addDays(-3);
        state.reviews.append(second);
        state.authors.insert(second.id, coach);
    }

    void addRoutes(DevBackend& backend) override {
        // Set before anything else here, as the seeding below and every route depend on it.
        m_backend = &backend;
        // This right is only about seeing the review. The right to change it is stricter and is
        // asked separately by PUT and DELETE.
        backend.rightsFor(QStringLiteral("video-reviews/{}"),
                          [this](const Call& call) { return DevBackend::refuseUnless(owned(call)); });
        // A time is held only if seed ran. Clearing it keeps the demo reviews from being added
        // twice, and save is called because they come into the state only now.
        if (m_seedAt) {
            seedReviews(backend.world(), *m_seedAt);
            m_seedAt.reset();
            backend.save();
        }
        backend.on("GET", "teams/{}/video-reviews", [this](Call& call) {
            const QString team = call.param(0);
            // Someone outside the team gets the same 404 as for a review they may not see.
            if (!m_backend->world().member(team, call.accountID))
                return DevBackend::error(404, "NotFound");
            // The list gives the number of filters, not the filters themselves, which come with
            // the single review. A review without a time of change is shown with the present time.
            QJsonArray rows;
            for (const VideoReview& review : state.reviews)
                if (review.teamId == team)
                    rows.append(QJsonObject{{"id", review.id},
                                            {"title", review.title},
                                            {"scoutIds", QJsonArray::fromStringList(review.scoutIds)},
                                            {"filterCount", review.filters.size()},
                                            {"updatedAt", coding::encodeJson(review.updatedAt.value_or(m_backend->now()),
                                                                             coding::wire())}});
            return ServerReply::json(200, QJsonObject{{"reviews", rows}});
        });
        backend.on("POST", "teams/{}/video-reviews", [this](Call& call) {
            const QString team = call.param(0);
            if (!m_backend->world().member(team, call.accountID))
                return DevBackend::error(404, "NotFound");
            const auto input = DevBackend::body<VideoReviewInput>(call.request);
            if (!input)
                return DevBackend::error(400, "That review couldn’t be read.");
            // Checked before an id is taken or anything is stored, so refused input leaves no
            // trace.
            if (const auto refusal = refuse(*input, team))
                return *refusal;
            VideoReview review;
            review.id = m_backend->newID(QStringLiteral("review-"));
            review.teamId = team;
            // refuse measured the trimmed title, so the trimmed one is stored.
            review.title = input->title.trimmed();
            review.scoutIds = input->scoutIds;
            review.filters = input->filters;
            // The clock is read once, so a new review has exactly the same time in both fields.
            review.createdAt = review.updatedAt = m_backend->now();
            state.reviews.append(review);
            // The wire type has no author, so without this entry the maker could not change the
            // review later unless they coach the team.
            state.authors.insert(review.id, call.accountID);
            return DevBackend::reply(review, 201);
        });
        backend.on("GET", "video-reviews/{}", [this](Call& call) {
            VideoReview* review = owned(call);
            if (!review)
                return DevBackend::error(404, "NotFound");
            return DevBackend::reply(*review);
        });
        const auto changer = [this](const Call& call) { return changeRights(call); };
        // The handler does not ask for the right to change by itself; that lies in the changer
        // given beside it, so the two belong together. It looks the review up again because
        // changeRights returns only a refusal.
        backend.on("PUT", "video-reviews/{}", DevBackend::Guarded{changer, [this](Call& call) {
            VideoReview* review = owned(call);
            if (!review)
                return DevBackend::error(404, "NotFound");
            const auto input = DevBackend::body<VideoReviewInput>(call.request);
            if (!input)
                return DevBackend::error(400, "That review couldn’t be read.");
            // The path names no team, so the scouts are checked against the review's own team.
            if (const auto refusal = refuse(*input, review->teamId))
                return *refusal;
            // Title, scouts and filters are replaced whole, so a filter left out of the input is
            // gone. The id, team, time of making and author stay: a coach who edits a review does
            // not become its author.
            review->title = input->title.trimmed();
            review->scoutIds = input->scoutIds;
            review->filters = input->filters;
            review->updatedAt = m_backend->now();
            return DevBackend::reply(*review);
        }});
        backend.on("DELETE", "video-reviews/{}", [this](Call& call) {
            VideoReview* review = owned(call);
            if (!review)
                return DevBackend::error(404, "NotFound");
            // This route has no changer, so it asks for the right here, after the 404 for a review
            // the caller cannot see.
            if (auto refusal = changeRefusal(*review, call.accountID))
                return *refusal;
            // A copy is needed: removeIf moves and destroys entries of the list that review points
            // into, and the id is used after that too.
            const QString id = review->id;
            state.reviews.removeIf([&](const VideoReview& r) { return r.id == id; });
            state.authors.remove(id);
            return ServerReply::json(200, QJsonObject{{"success", true}});
        });
    }

private:
    // A review of a team the caller belongs to; any other answers 404, so that its
    // existence is not revealed.
    VideoReview* owned(const Call& call) {
        // The pointer leads into state.reviews and holds only until that list changes. A review
        // that exists but belongs to a team without the caller gives null, just as an unknown id
        // does.
        for (VideoReview& review : state.reviews)
            if (review.id == call.param(0))
                return m_backend->world().member(review.teamId, call.accountID) ? &review : nullptr;
        return nullptr;
    }

    // What a change asks of the caller: the review, seen (404), and the right to change it.
    std::optional<ServerReply> changeRights(const Call& call) {
        // Seeing comes before changing: a stranger gets 404, and only a member can get the refusal
        // that changeRefusal gives.
        const VideoReview* review = owned(call);
        if (!review)
            return DevBackend::error(404, "NotFound");
        return changeRefusal(*review, call.accountID);
    }

    // Its author and the team's coaches; a review of unknown author, coaches only.
    std::optional<ServerReply> changeRefusal(const VideoReview& review, const QString& accountID) const {
        // A missing entry reads as an empty string, which is passed on as no owner at all rather
        // than as an owner with an empty id.
        const QString author = state.authors.value(review.id);
        return ownerRefusal(m_backend->world(), review.teamId,
                            author.isEmpty() ? std::nullopt : std::optional<QString>(author), accountID,
                            OwnerRule::ownerOrCoach);
    }

    std::optional<ServerReply> refuse(const VideoReviewInput& input, const QString& team) const {
        const QString title = input.title.trimmed();
        // The title is cut to the limit and compared with itself: 81 characters are cut to 80 and
        // come out shorter, so they are refused, while 80 come back whole. isLine gets no limit,
        // as the length is settled here.
        if (title.isEmpty() || Report::leadingCharacters(title, kVideoReviewTitleLimit).size() < title.size() ||
            !TextRules::isLine(title))
            return DevBackend::error(400, "A review needs a title of at most 80 characters.");
        // The ids are counted as sent, so one that is repeated counts each time.
        if (input.scoutIds.isEmpty() || input.scoutIds.size() > kVideoReviewScoutLimit)
            return DevBackend::error(400, "A review covers 1 to 12 scouts.");
        // Read once for the whole loop, because each call decodes the saved state of the other
        // areas again.
        const auto known = scouts();
        for (const QString& id : input.scoutIds) {
            const auto found = std::find_if(known.cbegin(), known.cend(), [&](const auto& e) { return e.first == id; });
            // An unknown scout, an event no longer found and an event of another team all end in
            // the same answer, which does not tell the caller which it was.
            const Event* event = found == known.cend() ? nullptr : m_backend->world().event(found->second.eventId);
            if (!event || event->teamId != team)
                return DevBackend::error(400, "A review covers published scouts of the team.");
        }
        // One note that is too long refuses the whole input, by the same cut and compare as the
        // title. Filters without notes pass.
        for (const ReviewFilter& filter : input.filters)
            for (const auto& [key, note] : filter.notes)
                if (Report::leadingCharacters(note, kVideoReviewNoteLimit).size() < note.size())
                    return DevBackend::error(400, "A note holds at most 500 characters.");
        return std::nullopt;
    }

    // The published scouts and the reports' counted scouts, read from their areas.
    QList<std::pair<QString, ReviewableScout>> scouts() const {
        // Published scouts come first, so if both areas hold the same id, a search from the start
        // finds the one with a document.
        QList<std::pair<QString, ReviewableScout>> out;
        if (const Area* area = m_backend->area(QStringLiteral("matchScouts"))) {
            // Reads the other area through its saved form, so the key names here must match what
            // that area writes. A missing key gives an empty array and adds nothing.
            for (const QJsonValue& entry : area->save().toObject().value("published").toArray()) {
                // Scout and document are both decoded before the entry is added, so it is never
                // half filled. One that cannot be decoded is left out and the rest are still read.
                try {
                    const auto scout = coding::decodeJson<PlayerMatch::Scout>(entry.toObject().value("scout"), coding::wire());
                    const auto document =
                        coding::decodeJson<MatchScoutDocument>(entry.toObject().value("document"), coding::wire());
                    out.append({scout.id, ReviewableScout{scout.eventId, scout, document}});
                } catch (const coding::DecodeError&) {
                }
            }
        }
        if (const Area* area = m_backend->area(QStringLiteral("reports")))
            for (const QJsonValue& entry : area->save().toObject().value("scouts").toArray()) {
                const QJsonObject scout = entry.toObject();
                // Entries of another kind are passed over. The kept ones carry no scout or
                // document, which is enough for refuse but keeps them out of the demo reviews.
                if (scout.value("kind").toString() == u"scout")
                    out.append({scout.value("id").toString(),
                                ReviewableScout{scout.value("eventId").toString(), std::nullopt, std::nullopt}});
            }
        return out;
    }

    DevBackend* m_backend = nullptr;
    // Carries the seeding time from seed to addRoutes and is empty otherwise.
    std::optional<QDateTime> m_seedAt;
};

} // namespace

std::unique_ptr<Area> makeVideoReviewsArea() {
    return std::make_unique<VideoReviewsArea>();
}

} // namespace devbackend
