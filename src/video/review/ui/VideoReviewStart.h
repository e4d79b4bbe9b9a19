#pragma once
// Starts a video review from a match: the match's most recently updated scout made in
// the app, one starting filter "Our errors" (our touches graded error), created on the
// server for the active team.
#include "scouting/PlayerMatchScout.h"
#include "video/ReviewDocument.h"

#include <QCoro/QCoroTask>
#include <exception>

class AppStore;
class MobileAPI;

namespace VideoReviewStart {

// The event has no published scout made in the app.
class Failure : public std::exception {
public:
    enum class Kind { noInAppScout };
    explicit Failure(Kind kind = Kind::noInAppScout) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    const char* what() const noexcept override;
    static QString noInAppScoutText();

private:
    Kind m_kind;
};

// Of the scouts made in the app, the latest updated; of equal times the first listed.
std::optional<PlayerMatch::Scout> latestInAppScout(const QList<PlayerMatch::Scout>& scouts);
QCoro::Task<PlayerMatch::Scout> latestInAppScout(QString eventID, MobileAPI* api);
ReviewFilter startingFilter();
// Throws APIError::accessDenied without an active team, Failure, or the requests' errors.
QCoro::Task<VideoReview> create(QString eventID, QString title, AppStore* store);
// The text a failed start shows: the failure's own sentence or the error's user message.
QString failureText(std::exception_ptr error);

} // namespace VideoReviewStart
