/*
 * Turns a stored licence or an edited match into the exact form that would be sent, and lists the
 * fields by which two such forms are merged. Each field knows how to compare two inputs, copy its
 * part from one to the other and show its value as text. Both sides of a comparison should be in
 * sent form, or stray spaces would count as a change.
 */
#include "club/RefereeMerge.h"

#include "club/RefereeTexts.h"

namespace Referees {

namespace {

// Blankness is judged on the trimmed text, but a text that has content is shown with its own
// spaces.
QString shownText(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty() ? *text : QStringLiteral("nothing");
}

// Roles compare by what is sent: the local identity of a line on screen is never the same.
bool sameRoles(const QList<RefereedMatchInput::Role>& a, const QList<RefereedMatchInput::Role>& b) {
    // With both end iterators given, lists of different length are unequal rather than read past
    // their end. Order counts too: the same two roles swapped are a change.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const auto& x, const auto& y) {
        return x.dutyId == y.dutyId && x.role == y.role && x.minLevel == y.minLevel && x.licenceId == y.licenceId;
    });
}

// Repeated roles are kept, so two line judges read "Line judge, Line judge".
QString shownRoles(const QList<RefereedMatchInput::Role>& roles) {
    QStringList lines;
    for (const RefereedMatchInput::Role& role : roles)
        lines << label(role.role);
    return lines.isEmpty() ? QStringLiteral("nothing") : lines.join(QStringLiteral(", "));
}

} // namespace

RefereeLicenceInput inputOf(const RefereeLicences::Licence& licence) {
    RefereeLicenceInput input;
    input.holderId = licence.holder.userId;
    // The register may know a name and e-mail for an account holder; copying them would make an
    // untouched licence look edited, because the sheet sends only the identifier.
    if (!licence.holder.userId) {
        input.holderName = licence.holder.name;
        input.holderEmail = licence.holder.email;
    }
    input.level = licence.level;
    input.number = licence.number;
    input.validUntil = licence.validUntil;
    return input.normalized();
}

const QList<fieldmerge::Field<RefereeLicenceInput>>& licenceFields() {
    using In = RefereeLicenceInput;
    // Built at the first call and kept for the whole run, so callers may hold on to the reference.
    static const QList<fieldmerge::Field<In>> fields{
        {QStringLiteral("holder"),
         [](const In& a, const In& b) { return a.holderId == b.holderId && a.holderName == b.holderName; },
         [](In& into, const In& from) {
             // Identifier and name move together: taking just one could leave an account's
             // identifier beside a name typed for somebody else.
             into.holderId = from.holderId;
             into.holderName = from.holderName;
         },
         [](const In& r) { return r.holderId ? *r.holderId : shownText(r.holderName); }},
        fieldmerge::member(QStringLiteral("e-mail"), &In::holderEmail, shownText),
        fieldmerge::member(QStringLiteral("level"), &In::level,
                                             [](const RefereeLicenceLevel& level) { return label(level); }),
        fieldmerge::member(QStringLiteral("number"), &In::number, shownText),
        fieldmerge::member(QStringLiteral("expiry"), &In::validUntil, [](const auto& day) {
            return day ? dayText(*day) : QStringLiteral("no expiry");
        }),
    };
    return fields;
}

// Must follow the same rules as RefereedMatchInput::encode. If one of them changes alone, the
// merge compares something other than what is sent. The roles are copies and keep their local
// identities.
RefereedMatchInput sentForm(const RefereedMatchInput& input) {
    RefereedMatchInput sent = input;
    sent.title = input.title.trimmed();
    sent.hall = input.hall && !input.hall->trimmed().isEmpty() ? std::optional(input.hall->trimmed()) : std::nullopt;
    for (RefereedMatchInput::Role& role : sent.duties)
        if (role.role == RefereeDutyRole::scorer)
            role.minLevel.reset();
    return sent;
}

const QList<fieldmerge::Field<RefereedMatchInput>>& matchFields() {
    using In = RefereedMatchInput;
    static const QList<fieldmerge::Field<In>> fields{
        {QStringLiteral("start"), [](const In& a, const In& b) { return a.date == b.date && a.time == b.time; },
         [](In& into, const In& from) {
             // Day and time are one field, so a merge can't combine one editor's day with the
             // other's time.
             into.date = from.date;
             into.time = from.time;
         },
         [](const In& r) { return dayText(r.date) + u' ' + r.time; }},
        fieldmerge::member(QStringLiteral("title"), &In::title, [](const QString& t) { return shownText(t); }),
        fieldmerge::member(QStringLiteral("hall"), &In::hall, shownText),
        {QStringLiteral("match"),
         [](const In& a, const In& b) { return a.eventId == b.eventId && a.forTeamId == b.forTeamId; },
         [](In& into, const In& from) {
             // Event and team are taken as a pair, so the result is a link that one side really
             // had.
             into.eventId = from.eventId;
             into.forTeamId = from.forTeamId;
         },
         [](const In& r) { return shownText(r.eventId ? r.eventId : r.forTeamId); }},
        {QStringLiteral("roles"), [](const In& a, const In& b) { return sameRoles(a.duties, b.duties); },
         [](In& into, const In& from) { into.duties = from.duties; }, [](const In& r) { return shownRoles(r.duties); }},
    };
    return fields;
}

} // namespace Referees
