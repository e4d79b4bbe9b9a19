#pragma once
#include "base/coding/Coding.h"

#include <QList>
#include <QString>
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
    static constexpr auto coding = coding::fields(
        coding::field("organization", &Club::organization), coding::field("canEdit", &Club::canEdit),
        coding::field("teams", &Club::teams), coding::field("administrators", &Club::administrators),
        coding::field("people", &Club::people));
};
BC_CODING_EXTERN(Club);
