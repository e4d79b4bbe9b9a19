#pragma once
// Small bodies of single store and client operations. A field whose empty value clears
// something stored on the server is always written, as null when absent; the rest are
// left out when absent. The owners alias them under their own names where they use them
// (e.g. `using Change = LanguageChange;`).
#include "base/coding/Coding.h"

#include <QMap>
#include <QString>
#include <optional>

// PUT "account/locale": the account's language; null means the system language.
struct LanguageChange {
    std::optional<QString> locale;
    bool operator==(const LanguageChange&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("locale", &LanguageChange::locale).nullWhenAbsent());
};

// The answer of "account/locale".
struct LanguagePreference {
    std::optional<QString> locale;
    bool operator==(const LanguagePreference&) const = default;
    static constexpr auto coding = coding::fields(coding::field("locale", &LanguagePreference::locale));
};

// PATCH "teams/{team}/members/{member}": a member's birth year; null clears it.
struct BirthYearBody {
    std::optional<qint64> birthYear;
    bool operator==(const BirthYearBody&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("birthYear", &BirthYearBody::birthYear).nullWhenAbsent());
};

// PATCH "teams/{team}/members/{member}": a member's e-mail address; null clears it.
struct MemberEmailBody {
    std::optional<QString> email;
    bool operator==(const MemberEmailBody&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("email", &MemberEmailBody::email).nullWhenAbsent());
};

// PATCH "teams/{team}/members/{member}": main and secondary positions; null clears the main one.
struct PositionsBody {
    std::optional<QString> position;
    QList<QString> secondaryPositions;
    bool operator==(const PositionsBody&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("position", &PositionsBody::position).nullWhenAbsent(),
                       coding::field("secondaryPositions", &PositionsBody::secondaryPositions));
};

// PATCH "teams/{team}/guests/{guest}": a team guest's position; null clears it.
struct GuestPositionBody {
    std::optional<QString> position;
    bool operator==(const GuestPositionBody&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("position", &GuestPositionBody::position).nullWhenAbsent());
};

// PATCH "notifications/preferences": one kind's switch, by its server code.
struct NotificationPreferencesChange {
    QMap<QString, bool> preferences;
    bool operator==(const NotificationPreferencesChange&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("preferences", &NotificationPreferencesChange::preferences));
};

// PUT "notifications/devices": the answer; its value is not read.
struct PushRegistration {
    bool registered = false;
    bool operator==(const PushRegistration&) const = default;
    static constexpr auto coding = coding::fields(coding::field("registered", &PushRegistration::registered));
};

// PUT "club/hall-slots/{slot}/series": null detaches the slot from its series.
struct HallSlotSeriesLink {
    std::optional<QString> seriesId;
    bool operator==(const HallSlotSeriesLink&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("seriesId", &HallSlotSeriesLink::seriesId).nullWhenAbsent());
};

// POST "events/{event}/hall-move".
struct HallMove {
    QString hallSectionId;
    QString startTime;
    QString endTime;
    bool operator==(const HallMove&) const = default;
    static constexpr auto coding = coding::fields(coding::field("hallSectionId", &HallMove::hallSectionId),
                                                  coding::field("startTime", &HallMove::startTime),
                                                  coding::field("endTime", &HallMove::endTime));
};

// POST "web-sign-in/approve": "next" only when there is one.
struct WebSignInApproval {
    QString code;
    std::optional<QString> next;
    bool operator==(const WebSignInApproval&) const = default;
    static constexpr auto coding = coding::fields(coding::field("code", &WebSignInApproval::code),
                                                  coding::field("next", &WebSignInApproval::next));
};

// PATCH ".../club-benchmarks/{benchmark}": shows a hidden club benchmark again.
struct ClubBenchmarkShown {
    bool hidden = false;
    bool operator==(const ClubBenchmarkShown&) const = default;
    static constexpr auto coding = coding::fields(coding::field("hidden", &ClubBenchmarkShown::hidden));
};

// GET "auth/me" while onboarding: only the optional e-mail address is read.
struct OnboardingIdentity {
    struct User {
        std::optional<QString> email;
        bool operator==(const User&) const = default;
        static constexpr auto coding = coding::fields(coding::field("email", &User::email));
    };
    User user;
    bool operator==(const OnboardingIdentity&) const = default;
    static constexpr auto coding = coding::fields(coding::field("user", &OnboardingIdentity::user));
};

// POST "onboarding": the first team; only `teamId` is used.
struct OnboardingCreated {
    QString organizationId;
    QString teamId;
    bool operator==(const OnboardingCreated&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("organizationId", &OnboardingCreated::organizationId),
                       coding::field("teamId", &OnboardingCreated::teamId));
};
