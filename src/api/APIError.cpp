/*
 * Turns errors into sentences a user can read. A server error carries a status and a code;
 * errorDescription looks the code up in a fixed table and falls back to a general sentence or to
 * the code itself, while the other kinds have sentences of their own. userMessage is the entry for
 * a caught exception of any type: it first hands the exception to the reporter kept in one
 * process-wide slot, then picks the text by type. The constructor computes the description once
 * and keeps it as UTF-8, so a change to the table also changes that stored text.
 */
#include "api/APIError.h"

#include "api/URLError.h"

#include <array>

namespace {

// One row of the table below. Both pointers must refer to null-terminated UTF-16 text, because the
// lookup finds the end of each string by its terminator; the u"" literals meet this. Keeping plain
// pointers instead of QString lets the whole table be constexpr, so no strings are built at
// start-up.
struct CodeText {
    const char16_t* code;
    // A row with 409 applies to its code under that status alone. Under another status the search
    // goes on, and without a further matching row the general sentence is shown.
    int status; // 0 = any status
    const char16_t* text;
};

// Server codes and their sentences; a non-zero status binds the row to that status.
constexpr CodeText kCodeTexts[] = {
    {u"MatchRatingRequired", 0, u"Rate your last match to respond to this training."},
    {u"MatchPlanExists", 409, u"A Coach already started a plan for this match. Pull to refresh to open it."},
    {u"AlreadyOnboarded", 409, u"You already coach a team. Check again to open it."},
    {u"InvalidMatchPlan", 400,
     u"Check the opponent\u2019s name (up to 120 characters) and the match number (up to 40)."},
    {u"NotAMatch", 400, u"Match plans are for matches only."},
    {u"InvalidOnboarding", 400, u"Use up to 100 characters."},
    {u"InvalidVerificationCode", 0, u"That code didn\u2019t work. Check the latest email, or send a new code."},
    {u"CodeRateLimited", 0, u"Wait a minute, then send a new code."},
    {u"CodeTriesLocked", 0, u"Too many wrong codes. Try again within the hour."},
    {u"InvalidEmail", 0, u"Enter a valid email address."},
    {u"EmailAlreadyRegistered", 0,
     u"This email already has an account. Use another email, or ask your coach for help."},
    {u"ClaimEmailAlreadyReserved", 0,
     u"This link is waiting for the email entered first. Use that email, or ask your coach for a new link."},
    {u"ClaimLinkNotFound", 0, u"This link no longer works. Ask your coach for a new one."},
    {u"ClaimLinkExpired", 0, u"This link no longer works. Ask your coach for a new one."},
    {u"ClaimLinkRevoked", 0, u"This link no longer works. Ask your coach for a new one."},
    {u"ClaimLinkClaimed", 0, u"This link no longer works. Ask your coach for a new one."},
    {u"CodeNotSent", 0, u"We couldn\u2019t send a code. Try again in a moment."},
    {u"EmailConfirmationRequired", 0, u"Confirm your email first, so we can send you a code."},
    {u"OnlyCoach", 0, u"Choose a new coach for your team first, or delete the team."},
    {u"MemberCannotCoach", 0, u"Only an active member who has signed in can become coach."},
    {u"OrganizationHasTeams", 0, u"The club still has teams. Delete them first."},
    {u"LastAdministrator", 0, u"Your club needs an administrator. Make someone else administrator first."},
    {u"PersonCannotAdminister", 0, u"Only someone who has signed in can become administrator."},
    {u"InvalidTeamName", 0, u"Enter a team name up to 100 characters."},
    {u"InvalidLicenceHolder", 0, u"Choose a person of the club or enter a name up to 100 characters."},
    {u"InvalidLicenceLevel", 0, u"Choose the licence level."},
    {u"InvalidLicenceNumber", 0, u"Enter a licence number up to 40 characters."},
    {u"InvalidLicenceDate", 0, u"Choose a valid expiry date. Only a scorer\u2019s licence may go without one."},
    {u"HallSlotOverlap", 0, u"This hall section is already taken at that time. Choose another time or section."},
    {u"HallSlotLinked", 0,
     u"A training series takes its place from this hall time. Unlink it first to change the weekday or team."},
    {u"HallSlotWeekdayMismatch", 0, u"That training series is on a different weekday than this hall time."},
    {u"SeriesAlreadyLinked", 0, u"That training series already takes its place from another hall time."},
    {u"InvalidHall", 0, u"Give the hall a name and at least one section."},
    {u"InvalidHallSlot", 0, u"Check the weekday, times and season: the end must come after the start."},
    {u"HallSlotTextTooLong", 0, u"Booked with, Key and Note take up to 200 characters each."},
    {u"InvalidHallClosure", 0,
     u"Give the closure a reason, and check the days: the end can\u2019t come before the start."},
    {u"HallTimeTaken", 0, u"That time was just taken. Choose another one."},
    {u"TrainingNotClosed", 0, u"This training isn\u2019t affected by a closed hall anymore."},
    {u"InvalidDutyDate", 0, u"Choose the match\u2019s date and start time."},
    {u"InvalidDutyMatch", 0,
     u"Enter the match in up to 120 characters, e.g. \u201cCup: SV Mitte \u2013 TSC Spandau\u201d."},
    {u"InvalidDutyHall", 0, u"Enter a hall name up to 100 characters."},
    {u"InvalidDutyRoles", 0, u"A match needs one to eight roles."},
    {u"InvalidDutyRole", 0, u"Choose a role for each line."},
    {u"TestDayRunning", 409, u"A Test Day is already running. Continue it, or finish it first."},
    {u"TestDayFinished", 409, u"This Test Day is already finished."},
    {u"InvalidResult", 0, u"A result can\u2019t be negative, and a time must be more than 0 s."},
    {u"DutyAlreadyRewarded", 409,
     u"This duty was already rewarded, maybe by another Coach. It\u2019s under Rewarded now."},
    {u"DutyNotDone", 409, u"This duty isn\u2019t done yet. Reward it after its Event."},
    {u"DutyNotRewardable", 409, u"This person isn\u2019t an active member of your team anymore."},
    {u"VideoDownloadNotReady", 0, u"This video is still preparing its offline copy. Try again shortly."},
    {u"MuxNotConfigured", 0, u"Video storage is temporarily unavailable. Try again shortly."},
    {u"MuxUnavailable", 0, u"Video storage is temporarily unavailable. Try again shortly."},
    {u"NotFound", 0, u"This isn\u2019t available anymore. Refresh and try again."},
    {u"MemberNotFound", 0, u"This player isn\u2019t on the team anymore. Refresh and try again."},
    {u"GuestNotFound", 0, u"This guest isn\u2019t on the event anymore. Refresh and try again."},
    {u"InvalidPlayerName", 0, u"Enter a name up to 100 characters."},
    {u"InvalidJerseyNumber", 0, u"Jersey number must be between 1 and 99."},
    {u"JerseyNumberAlreadyTaken", 0, u"Another player already wears that number."},
    {u"InvalidPosition", 0, u"Choose a position from the list."},
    {u"LastCoachRemovalForbidden", 0, u"Your team needs a coach. Make someone else coach first."},
    {u"OwnCoachRoleRemovalForbidden", 0, u"You can\u2019t remove yourself as coach. Ask another coach."},
    {u"AlreadySignedIn", 0, u"You\u2019re already signed in. Sign out first to use this player invitation."},
    {u"QrInvitationExpired", 0, u"This invitation has expired. Ask your coach for a new QR code."},
    {u"QrInvitationRevoked", 0, u"Your coach replaced this invitation. Ask them for the new QR code."},
    {u"QrInvitationClaimed", 0, u"This invitation was already used. Ask your coach for a new one."},
    {u"MemberCannotBeClaimed", 0, u"This player can\u2019t join with an invitation. Ask your coach."},
    {u"CannotResetConfirmedEmail", 0, u"This player already confirmed their email, so it can\u2019t be reset."},
    {u"MemberCannotBeReset", 0, u"This player already confirmed their email, so it can\u2019t be reset."},
    {u"PointsAlreadyAwarded", 0, u"Points were already awarded. Refresh to see them."},
    {u"EventNotStarted", 0, u"You can award Team Points once the event has started."},
    {u"PointsChanged", 0, u"Someone just changed these points. Refresh and try again."},
    {u"MatchNotStarted", 0, u"You can rate the match once it has started."},
    {u"ExcludedFromMatchRating", 0, u"Your coach marked that you didn\u2019t play this match."},
    {u"SamsNotConfigured", 0, u"League data isn\u2019t available yet."},
    {u"SamsUnavailable", 0, u"The league isn\u2019t answering right now. Try again later."},
    {u"VideoNotReady", 0, u"This video is still processing. Try again shortly."},
    {u"InvitationEnded", 0, u"The training has started, so the invitation has ended."},
    {u"NotATraining", 0, u"Guests can only be invited to trainings."},
    {u"LeaderboardLocked", 0, u"Ranks unlock with your first Team Point."},
    {u"GuestCannotBeClaimed", 0, u"This guest already has the app, so they need no link."},
    {u"JerseyNumberTaken", 0, u"Another player already wears that number."},
    {u"AlreadyMember", 0, u"You\u2019re already on this team. Open it from your teams."},
    {u"MemberAlreadyClaimed", 0, u"This player already joined with their own account, so they need no link."},
    {u"MemberEmailNotEditable", 0, u"This player signs in with their own email, so only they can change it."},
    {u"CannotRemoveSelf", 0, u"You can\u2019t remove yourself from the team. Ask another coach."},
    {u"Forbidden", 0, u"You don\u2019t have access to this action. Refresh and try again."},
    {u"Unauthorized", 0, u"Your session has expired. Please sign in again."},
    {u"OnboardingRequired", 0, u"Finish setting up your team first."},
    {u"UnclaimedMemberConfirmationRequired", 0, u"Confirm your email first, then open the app again."},
    {u"EmailInUse", 0, u"This email already has an account. Use another email."},
    {u"WebSignInNotFound", 0, u"This sign-in request is no longer valid. Start the sign-in again on the other device."},
    {u"InvalidLocale", 0, u"Choose a language from the list."},
    {u"InvalidDevice", 0, u"This computer couldn\u2019t be registered for notifications. Try again later."},
    {u"InvalidPreferences", 0, u"These notification settings couldn\u2019t be saved. Refresh and try again."},
    {u"UnknownNotificationKind", 0, u"This kind of notification isn\u2019t available anymore. Refresh and try again."},
    {u"InvalidCursor", 0, u"The list changed while it was loading. Refresh and try again."},
    {u"InvalidDayStart", 0, u"Choose a valid day."},
    {u"InvalidEvent", 0, u"Check the title, the start and end times and the place of the event."},
    {u"InvalidTitle", 0, u"Give the event a title."},
    {u"InvalidLocation", 0, u"The place is too long. Shorten it and try again."},
    {u"InvalidDescription", 0, u"The description is too long. Shorten it and try again."},
    {u"InvalidDate", 0, u"Choose a valid date and time: the end must come after the start."},
    {u"InvalidType", 0, u"Choose the kind of event."},
    {u"InvalidStatus", 0, u"Choose going, maybe or not going."},
    {u"InvalidMember", 0, u"This player isn\u2019t on the team anymore. Refresh and try again."},
    {u"InvalidName", 0, u"Enter a name up to 100 characters."},
    {u"InvalidBirthYear", 0, u"Enter a birth year from 1900 to this year, or leave it empty."},
    {u"NothingToChange", 0, u"Nothing was changed."},
    {u"InvalidBody", 0, u"That change couldn\u2019t be read. Refresh and try again."},
    {u"BadRequest", 0, u"That change couldn\u2019t be read. Refresh and try again."},
    {u"InvalidGuestInvitation", 0, u"Choose at least one guest, write a message and allow 1 to 100 players."},
    {u"InvalidGroups", 0, u"Choose at least two players of this training and groups of 2 to 4."},
    {u"InvalidPoints", 0, u"Give a player of this training 1 to 100 points."},
    {u"InvalidCorrection", 0, u"Points go from 0 to 100, and a correction needs a reason of at least 3 characters."},
    {u"AwardNotFound", 0, u"These points aren\u2019t there anymore. Refresh to see them."},
    {u"InvalidRating", 0, u"Choose a rating for each player."},
    {u"RatingClosed", 0, u"Rating this match has closed."},
    {u"InvalidFine", 0, u"Choose a fine from the catalog and at least one player."},
    {u"InvalidFineCatalogItem", 0, u"Give the fine a title and an amount above 0."},
    {u"FineNotOpen", 0, u"This fine isn\u2019t open anymore. Refresh to see it."},
    {u"FineNotSettled", 0, u"This fine isn\u2019t paid yet. Refresh to see it."},
    {u"InvalidAmount", 0, u"Enter an amount from 1 to 1,000."},
    {u"InvalidAge", 0, u"Choose an age group from the list."},
    {u"InvalidBenchmark", 0, u"Choose a benchmark from the list."},
    {u"InvalidValue", 0, u"Enter the result as a number."},
    {u"InvalidOrder", 0, u"The order couldn\u2019t be saved. Refresh and try again."},
    {u"InvalidImage", 0, u"This picture couldn\u2019t be read. Choose a JPEG or PNG picture."},
    {u"CoverTooLarge", 0, u"This picture is too large. Choose a smaller one."},
    {u"InvalidCoverHeaders", 0, u"This picture couldn\u2019t be read. Choose a JPEG or PNG picture."},
    {u"UnsupportedMediaType", 0, u"This kind of file can\u2019t be used here. Choose a JPEG or PNG picture."},
    {u"PayloadTooLarge", 0, u"This is too large to send. Make it smaller and try again."},
    {u"InvalidLink", 0, u"Choose a league team from the list."},
    {u"PlayerNotFound", 0, u"This player isn\u2019t on the team anymore. Refresh and try again."},
    {u"CardsLocked", 0, u"Cards unlock with your first Team Point."},
    {u"CardNotFound", 0, u"This card isn\u2019t in your collection anymore. Refresh and try again."},
    {u"CardAlreadyPlayed", 0, u"This card was already played."},
    {u"InvalidCard", 0, u"This card can\u2019t be played here."},
    {u"InvalidTeammate", 0, u"Choose a teammate who is on the team."},
    {u"NotEligible", 0, u"This card can\u2019t be played for that player."},
    {u"NotTheNextTraining", 0, u"Cards can only be played for the next training."},
    {u"InvalidChoice", 0, u"Choose one of the cards offered."},
    {u"OfferNotFound", 0, u"This offer isn\u2019t there anymore. Refresh and try again."},
    {u"InventoryFull", 0, u"Your collection is full. Play a card first."},
    {u"NotEnoughTokens", 0, u"You don\u2019t have enough tokens for this pack yet."},
    {u"PackOfferPending", 0, u"Choose a card from the pack you opened first."},
    {u"PackAlreadyOpened", 0, u"This pack was already opened. Refresh to see it."},
    {u"PackNotFound", 0, u"This pack isn\u2019t there anymore. Refresh and try again."},
    {u"UnknownDutyType", 0, u"This duty isn\u2019t available anymore. Refresh and try again."},
    {u"DutyNotFound", 0, u"This duty isn\u2019t there anymore. Refresh and try again."},
    {u"DraftHasConflicts", 0, u"This scout has changes that disagree. Resolve them first."},
    {u"VersionNotActive", 0, u"This version of the scout isn\u2019t the current one anymore. Refresh and try again."},
    {u"VersionNotFound", 0, u"This version of the scout isn\u2019t there anymore. Refresh and try again."},
    {u"Conflict", 0, u"Someone changed this at the same time. Refresh and try again."},
    {u"Unavailable", 0, u"The server isn\u2019t answering right now. Try again in a moment."},
    {u"ServerBusy", 0, u"The server is busy. Try again in a moment."},
    {u"InternalError", 0, u"Something went wrong on the server. Try again in a moment."},
    {u"RequestTimeout", 0, u"The connection was too slow. Try again."},
    {u"HeadersTooLarge", 0, u"This request was too large to send. Try again."},
    {u"LengthRequired", 0, u"This request couldn\u2019t be sent. Try again."},
};

// Holds the single reporter for the whole process. The local static is created on the first call,
// so setReporter can be used during the start-up of other static objects without depending on
// their order. It starts out empty, and userMessage then skips reporting. The function returns a
// reference, so setReporter assigns to the very object that userMessage reads.
APIError::Reporter& reporterSlot() {
    static APIError::Reporter reporter;
    return reporter;
}

} // namespace

// The code is moved into m_code, so the parameter must not be read in the body.
APIError::APIError(Kind kind, int status, QString code) : m_kind(kind), m_status(status), m_code(std::move(code)) {
    // Runs in the body because errorDescription reads the kind, the status and the code, which the
    // initializer list has set by then. The result is the same sentence the user sees, held as
    // bytes that live as long as the error.
    m_what = errorDescription().toUtf8();
}

// Fixes the kind to server, the one kind for which the description depends on the status and the
// code. For example, server(409, "NotFound") matches the "NotFound" row, as that row accepts any
// status.
APIError APIError::server(int status, QString code) { return APIError(Kind::server, status, std::move(code)); }

// Tells a machine-made code from a sentence, so that errorDescription does not show a raw code to
// the user. A code starts with a capital A to Z and goes on with ASCII letters and digits only:
// "HallSlotOverlap" passes, while "Hall is closed" fails at the first space and "notFound" at its
// first letter. A one-word text such as "Closed" passes too and counts as a code.
bool APIError::isBareIdentifier(const QString& code) {
    // front() needs at least one character, so the empty case has to leave first.
    if (code.isEmpty())
        return false;
    const QChar first = code.front();
    if (first < u'A' || first > u'Z')
        return false;
    for (QChar c : code) {
        // Plain ranges rather than QChar::isLetter, which would also accept letters outside ASCII.
        // A word with an accent or umlaut is thus taken as text and not as a code.
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !digit)
            return false;
    }
    return true;
}

// Every kind except server returns inside the switch. For a server error the order is: a matching
// table row, then the general sentence for an unknown code, then the code as it came, which covers
// servers that send a full sentence. Take status 400 with "AlreadyOnboarded": the row demands 409,
// so the search runs to the end, the code passes isBareIdentifier, and the user reads "That didn’t
// work. Refresh and try again."
QString APIError::errorDescription() const {
    switch (m_kind) {
    case Kind::sessionExpired:
        return QStringLiteral("Your session has expired. Please sign in again.");
    case Kind::accessDenied:
        return QStringLiteral("You don\u2019t have access to this action. Refresh and try again.");
    // Storage errors have two special cases, tested before the general sentence. The first asks
    // the user to start a keyring service and the second to sign in again, so each must be ruled
    // out before the general text is right.
    case Kind::storage:
        if (isNoKeyring())
            return QStringLiteral("Your session could not be saved securely: no keyring service, such as GNOME "
                                  "Keyring or KWallet, is running on this computer. Start one, then try again.");
        if (isUnreadableSession())
            return QStringLiteral("The saved sign-in on this computer can\u2019t be read. Sign in again.");
        return QStringLiteral("Your session could not be saved securely. Please try again.");
    case Kind::invalidResponse:
        return QStringLiteral("The server returned an unexpected response. Please try again.");
    // Leaves the switch for the table search below. The switch has no default, so a compiler with
    // the matching warning turned on can point out a new kind that has no case here.
    case Kind::server:
        break;
    }
    // The first matching row wins. If a code gets one row for a certain status and another for any
    // status, the bound row must stand first, or the general one hides it.
    for (const CodeText& row : kCodeTexts) {
        // The comparison is exact and case-sensitive, so "notfound" does not match "NotFound". A
        // new row needs the server's spelling to the letter.
        if (m_code == QStringView(row.code) && (row.status == 0 || row.status == m_status))
            return QString::fromUtf16(row.text);
    }
    // Reached by codes without a row, and by codes whose row is bound to another status. Testing
    // this before the table would replace the specific sentences with the general one, since the
    // table's codes are bare identifiers themselves.
    if (isBareIdentifier(m_code))
        return QStringLiteral("That didn\u2019t work. Refresh and try again.");
    // What is left is not a bare identifier, so the server's own words go to the user unchanged.
    return m_code;
}

// Status and code count for server errors only, because they choose the sentence there. Two server
// errors with the code "Conflict" but the statuses 409 and 500 differ, although both show the same
// text. For the other kinds an equal kind is enough, whatever the status and the code hold.
bool APIError::operator==(const APIError& other) const {
    if (m_kind != other.m_kind)
        return false;
    if (m_kind == Kind::server)
        return m_status == other.m_status && m_code == other.m_code;
    return true;
}

// Replaces the previous reporter, as there is one slot and no list. An empty reporter turns
// reporting off.
void APIError::setReporter(Reporter reporter) { reporterSlot() = std::move(reporter); }

// Always returns a text and lets no exception from the reporter through. Each non-null error is
// reported, including a lost connection and a cancellation, so a caller that wants to keep a
// cancellation quiet must test for it first, as WebSignInApproval does.
QString APIError::userMessage(std::exception_ptr error) {
    // rethrow_exception must not be given a null pointer, so this test comes before it. There is
    // nothing to report in this case either.
    if (!error)
        return QStringLiteral("Please try again.");
    // Reporting happens before the text is chosen, so it does not depend on which of the returns
    // below is taken.
    if (const Reporter& report = reporterSlot()) {
        try {
            report(error, QStringLiteral("application"));
        } catch (...) {
            // Reporting is fire-and-forget; it never changes the text.
        }
    }
    // Rethrowing is the way to reach the type behind an exception_ptr. The handlers go from the
    // known types to the catch-all, which also takes exceptions that do not derive from
    // std::exception.
    try {
        std::rethrow_exception(error);
    } catch (const URLError& urlError) {
        // Only these two codes mean that the user is offline. Any other URLError leaves the
        // handler without a return and ends at the general sentence below.
        if (urlError.code() == URLError::notConnectedToInternet ||
            urlError.code() == URLError::networkConnectionLost)
            return QStringLiteral("Try again when you\u2019re connected.");
    } catch (const APIError& apiError) {
        // The description is worked out again from the error's kind, status and code, so the user
        // gets the table's sentence here and not a technical text.
        return apiError.errorDescription();
    } catch (...) {
    }
    // Shared end for the other URLError codes and for exceptions of unknown type. Their own
    // messages are not shown, but the reporter has already received the exception if one is set.
    return QStringLiteral("Please try again.");
}
