#pragma once
#include "base/coding/Coding.h"

#include <QList>
#include <QLocale>
#include <QStringList>
#include <QString>
#include <algorithm>
#include <optional>

// The account's club: its identity (which the bootstrap and the club replies carry on
// their own), whether the account may edit it, its teams, administrators and people.
struct Club {
    struct Organization {
        QString id;
        QString name;
        bool operator==(const Organization&) const = default;
        static constexpr auto coding = coding::fields(coding::field("id", &Organization::id),
                                                      coding::field("name", &Organization::name));
    };
    // A coach or an administrator.
    struct Person {
        QString id;
        std::optional<QString> name;
        bool operator==(const Person&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Person::id), coding::field("name", &Person::name));
    };
    struct TeamRow {
        QString id;
        QString name;
        QList<Person> coaches;
        qint64 memberCount = 0;
        bool operator==(const TeamRow&) const = default;
        // The coaches as one line: "No coach yet", else their names (a blank one reads
        // "Unnamed") as the locale's "and" list.
        QString coachNames(const QLocale& locale = QLocale()) const {
            if (coaches.isEmpty())
                return QStringLiteral("No coach yet");
            QStringList names;
            for (const Person& coach : coaches)
                names.append(coach.name && !coach.name->trimmed().isEmpty() ? *coach.name : QStringLiteral("Unnamed"));
            return locale.createSeparatedList(names);
        }
        static constexpr auto coding =
            coding::fields(coding::field("id", &TeamRow::id), coding::field("name", &TeamRow::name),
                           coding::field("coaches", &TeamRow::coaches), coding::field("memberCount", &TeamRow::memberCount));
    };
    struct Member {
        QString id;
        std::optional<QString> name;
        bool isAdministrator = false;
        bool operator==(const Member&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Member::id), coding::field("name", &Member::name),
                           coding::field("isAdministrator", &Member::isAdministrator));
    };

    Organization organization;
    bool canEdit = false;
    QList<TeamRow> teams;
    QList<Person> administrators;
    QList<Member> people;

    bool operator==(const Club&) const = default;
    // The club's people whose id is none of `persons`' ids, in the club's order.
    QList<Member> peopleExcluding(const QList<Person>& persons) const {
        QList<Member> result;
        for (const Member& member : people)
            if (std::none_of(persons.cbegin(), persons.cend(), [&](const Person& p) { return p.id == member.id; }))
                result.append(member);
        return result;
    }
    static constexpr auto coding = coding::fields(
        coding::field("organization", &Club::organization), coding::field("canEdit", &Club::canEdit),
        coding::field("teams", &Club::teams), coding::field("administrators", &Club::administrators),
        coding::field("people", &Club::people));
};
BC_CODING_EXTERN(Club);
