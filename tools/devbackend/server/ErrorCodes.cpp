/*
 * Checks the status and code of a refusal against a fixed table and remembers the pairs that the
 * table lacks. A noted pair first goes through the lookup, which reads only constant data and
 * takes no lock. A pair that fails it is written as one string and, under a mutex, added to a
 * process-wide list with a warning, unless it is there already. Callers can read back both the
 * table and a copy of that list; nothing here removes entries, so the list covers the whole run.
 */
#include "server/ErrorCodes.h"

#include "api/APIError.h"

#include <QMutex>
#include <QtDebug>

namespace {

// A row is a pair, not just a code: InvalidVerificationCode has one row for 400 and one for 401,
// and with 403 it would count as unlisted. Status 0 matches every status, so Unavailable passes
// with 503 as well as 500. The lookup scans from the top and needs no particular order.
constexpr DevBackendErrorCode kDevBackendErrorCodes[] = {
    {409, "AlreadyMember"},
    {409, "AlreadyOnboarded"},
    {409, "AlreadySignedIn"},
    {404, "AwardNotFound"},
    {400, "BadRequest"},
    {409, "CannotRemoveSelf"},
    {409, "CardAlreadyPlayed"},
    {404, "CardNotFound"},
    {400, "CardsLocked"},
    {409, "ClaimEmailAlreadyReserved"},
    {409, "ClaimLinkClaimed"},
    {410, "ClaimLinkExpired"},
    {404, "ClaimLinkNotFound"},
    {429, "CodeRateLimited"},
    {429, "CodeTriesLocked"},
    {409, "Conflict"},
    {413, "CoverTooLarge"},
    {409, "DraftHasConflicts"},
    {409, "DutyAlreadyRewarded"},
    {404, "DutyNotFound"},
    {409, "EmailAlreadyRegistered"},
    {409, "EmailConfirmationRequired"},
    {409, "EmailInUse"},
    {409, "FineNotOpen"},
    {409, "FineNotSettled"},
    {403, "Forbidden"},
    {409, "GuestCannotBeClaimed"},
    {404, "GuestNotFound"},
    {409, "HallSlotLinked"},
    {409, "HallSlotOverlap"},
    {400, "HallSlotTextTooLong"},
    {400, "HallSlotWeekdayMismatch"},
    {409, "HallTimeTaken"},
    {431, "HeadersTooLarge"},
    {500, "InternalError"},
    {400, "InvalidAge"},
    {400, "InvalidAmount"},
    {400, "InvalidBenchmark"},
    {400, "InvalidBirthYear"},
    {400, "InvalidBody"},
    {400, "InvalidCard"},
    {400, "InvalidChoice"},
    {400, "InvalidCorrection"},
    {400, "InvalidCoverHeaders"},
    {400, "InvalidCursor"},
    {400, "InvalidDate"},
    {400, "InvalidDayStart"},
    {400, "InvalidDescription"},
    {400, "InvalidDevice"},
    {400, "InvalidDutyDate"},
    {400, "InvalidDutyHall"},
    {400, "InvalidDutyMatch"},
    {400, "InvalidDutyRole"},
    {400, "InvalidDutyRoles"},
    {400, "InvalidEmail"},
    {400, "InvalidEvent"},
    {400, "InvalidFine"},
    {400, "InvalidFineCatalogItem"},
    {400, "InvalidGroups"},
    {400, "InvalidGuestInvitation"},
    {400, "InvalidHall"},
    {400, "InvalidHallClosure"},
    {400, "InvalidHallSlot"},
    {400, "InvalidImage"},
    {400, "InvalidLicenceDate"},
    {400, "InvalidLicenceHolder"},
    {400, "InvalidLicenceLevel"},
    {400, "InvalidLicenceNumber"},
    {400, "InvalidLink"},
    {400, "InvalidLocale"},
    {400, "InvalidLocation"},
    {400, "InvalidMatchPlan"},
    {400, "InvalidMember"},
    {400, "InvalidName"},
    {400, "InvalidOrder"},
    {400, "InvalidPoints"},
    {400, "InvalidPosition"},
    {400, "InvalidPreferences"},
    {400, "InvalidRating"},
    {400, "InvalidStatus"},
    {400, "InvalidTeamName"},
    {400, "InvalidTeammate"},
    {400, "InvalidTitle"},
    {400, "InvalidType"},
    {400, "InvalidValue"},
    {400, "InvalidVerificationCode"},
    {401, "InvalidVerificationCode"},
    {400, "InventoryFull"},
    {409, "InvitationEnded"},
    {409, "JerseyNumberTaken"},
    {409, "LastAdministrator"},
    {409, "LeaderboardLocked"},
    {411, "LengthRequired"},
    {409, "MatchPlanExists"},
    {409, "MatchRatingRequired"},
    {409, "MemberAlreadyClaimed"},
    {409, "MemberCannotBeReset"},
    {400, "MemberCannotCoach"},
    {409, "MemberEmailNotEditable"},
    {404, "MemberNotFound"},
    {400, "NotAMatch"},
    {400, "NotATraining"},
    {400, "NotEligible"},
    {400, "NotEnoughTokens"},
    {404, "NotFound"},
    {400, "NotTheNextTraining"},
    {400, "NothingToChange"},
    {404, "OfferNotFound"},
    {409, "OnboardingRequired"},
    {409, "OnlyCoach"},
    {409, "OrganizationHasTeams"},
    {409, "PackAlreadyOpened"},
    {404, "PackNotFound"},
    {409, "PackOfferPending"},
    {413, "PayloadTooLarge"},
    {400, "PersonCannotAdminister"},
    {404, "PlayerNotFound"},
    {409, "PointsAlreadyAwarded"},
    {409, "PointsChanged"},
    {409, "EventNotStarted"},
    {409, "QrInvitationClaimed"},
    {410, "QrInvitationExpired"},
    {409, "QrInvitationRevoked"},
    {403, "RatingClosed"},
    {408, "RequestTimeout"},
    {409, "SeriesAlreadyLinked"},
    {503, "ServerBusy"},
    {409, "TestDayFinished"},
    {409, "TestDayRunning"},
    {409, "TrainingNotClosed"},
    {401, "Unauthorized"},
    {0, "Unavailable"},
    {409, "UnclaimedMemberConfirmationRequired"},
    {400, "UnknownDutyType"},
    {400, "UnknownNotificationKind"},
    {415, "UnsupportedMediaType"},
    {409, "VersionNotActive"},
    {409, "VersionNotFound"},
    {404, "WebSignInNotFound"},
};

// Guards the list below. It is not recursive, so code that holds it must not call a function here
// that locks it again.
QMutex& errorCodesMutex() {
    static QMutex mutex;
    return mutex;
}

// Hands out a reference to the shared list itself, so the caller must hold errorCodesMutex() for
// as long as it uses it.
QList<QString>& errorCodesUnlisted() {
    static QList<QString> unlisted;
    return unlisted;
}

} // namespace

// The span views the constant table without copying it and stays valid for the whole run.
std::span<const DevBackendErrorCode> devBackendErrorCodes() { return kDevBackendErrorCodes; }

// True also for text that is not a bare identifier: such text is not looked up, and so is never
// noted as missing.
bool devBackendErrorCodeListed(int status, const QString& code) {
    if (!APIError::isBareIdentifier(code))
        return true;
    // Status and code must match in the same row, and the code's case counts: 409 with Conflict is
    // found, 404 with Conflict is not.
    for (const DevBackendErrorCode& row : kDevBackendErrorCodes)
        if ((row.status == 0 || row.status == status) && code == QLatin1String(row.code))
            return true;
    return false;
}

void devBackendNoteErrorCode(int status, const QString& code) {
    if (devBackendErrorCodeListed(status, code))
        return;
    // The status is part of the entry, so one code refused with two unlisted statuses gives two
    // entries, such as "404 Conflict" and "400 Conflict".
    const QString entry = QString::number(status) + u' ' + code;
    const QMutexLocker lock(&errorCodesMutex());
    // The check and the append share one lock; otherwise two threads could both miss the entry and
    // add it twice. A repeated refusal warns only once.
    if (errorCodesUnlisted().contains(entry))
        return;
    errorCodesUnlisted().append(entry);
    qWarning("development backend: refusal code %s is not in devBackendErrorCodes()", qPrintable(entry));
}

// Returns a copy, made before the lock is released, so the caller can read it while other threads
// go on adding entries.
QList<QString> devBackendUnlistedErrorCodes() {
    const QMutexLocker lock(&errorCodesMutex());
    return errorCodesUnlisted();
}
