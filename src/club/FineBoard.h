#pragma once
// A team's fine catalogue and fine board as the server sends them. Amounts are whole
// cents in the currency that comes with them; sums and overdue flags are the server's
// and are never derived on the device.
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// One entry of a team's catalogue; identity is `id`.
struct FineCatalogItem {
    QString id;
    QString title;
    std::optional<QString> description;
    qint64 defaultAmountCents = 0; // per unit when `unitLabel` is present
    std::optional<QString> unitLabel;
    std::optional<qint64> paymentPeriodDays;
    bool isActive = true; // false once archived

    bool operator==(const FineCatalogItem&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &FineCatalogItem::id), coding::field("title", &FineCatalogItem::title),
        coding::field("description", &FineCatalogItem::description),
        coding::field("defaultAmountCents", &FineCatalogItem::defaultAmountCents),
        coding::field("unitLabel", &FineCatalogItem::unitLabel),
        coding::field("paymentPeriodDays", &FineCatalogItem::paymentPeriodDays),
        coding::field("isActive", &FineCatalogItem::isActive));
};

// One team's board as one response.
struct FineBoard {
    struct EventRef {
        QString id;
        QString title;
        QDateTime date;
        bool operator==(const EventRef&) const = default;
        static constexpr auto coding = coding::fields(coding::field("id", &EventRef::id),
                                                      coding::field("title", &EventRef::title),
                                                      coding::field("date", &EventRef::date));
    };

    struct Person {
        QString id;
        std::optional<QString> name;
        std::optional<QString> image;
        bool operator==(const Person&) const = default;
        static constexpr auto coding = coding::fields(coding::field("id", &Person::id),
                                                      coding::field("name", &Person::name),
                                                      coding::field("image", &Person::image));
    };

    // The import that confirmed a payment; `source` is a lower-case tag taken as sent.
    struct ImportRef {
        QString id;
        QString source;
        bool operator==(const ImportRef&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &ImportRef::id), coding::field("source", &ImportRef::source));
    };

    struct Fine {
        enum class Status { open, pendingPayment, paid, waived };

        QString id;
        QString title;
        std::optional<QString> reason;
        qint64 quantity = 0;
        qint64 unitAmountCents = 0;
        std::optional<QString> unitLabel;
        qint64 amountCents = 0;
        QString currency;
        Status status = Status::open;
        bool overdue = false;
        QDateTime issuedAt;
        std::optional<QDateTime> dueAt;
        std::optional<QDateTime> paidAt;
        std::optional<QDateTime> waivedAt;
        std::optional<QString> waiveReason;
        std::optional<EventRef> event;
        Person issuedTo;
        Person issuedBy;
        std::optional<Person> paidBy;
        std::optional<Person> waivedBy;
        std::optional<ImportRef> paidByImport;

        // Still to be settled: open or pending payment, whatever `overdue` says.
        bool isOutstanding() const { return status == Status::open || status == Status::pendingPayment; }

        bool operator==(const Fine&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Fine::id), coding::field("title", &Fine::title),
            coding::field("reason", &Fine::reason), coding::field("quantity", &Fine::quantity),
            coding::field("unitAmountCents", &Fine::unitAmountCents), coding::field("unitLabel", &Fine::unitLabel),
            coding::field("amountCents", &Fine::amountCents), coding::field("currency", &Fine::currency),
            coding::field("status", &Fine::status), coding::field("overdue", &Fine::overdue),
            coding::field("issuedAt", &Fine::issuedAt), coding::field("dueAt", &Fine::dueAt),
            coding::field("paidAt", &Fine::paidAt), coding::field("waivedAt", &Fine::waivedAt),
            coding::field("waiveReason", &Fine::waiveReason), coding::field("event", &Fine::event),
            coding::field("issuedTo", &Fine::issuedTo), coding::field("issuedBy", &Fine::issuedBy),
            coding::field("paidBy", &Fine::paidBy), coding::field("waivedBy", &Fine::waivedBy),
            coding::field("paidByImport", &Fine::paidByImport));
    };

    // One member's sums; identity is `userId`.
    struct MemberTotal {
        QString userId;
        std::optional<QString> name;
        std::optional<QString> image;
        qint64 openCents = 0;
        qint64 paidCents = 0;
        qint64 waivedCents = 0;
        qint64 openCount = 0;
        bool operator==(const MemberTotal&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("userId", &MemberTotal::userId), coding::field("name", &MemberTotal::name),
            coding::field("image", &MemberTotal::image), coding::field("openCents", &MemberTotal::openCents),
            coding::field("paidCents", &MemberTotal::paidCents),
            coding::field("waivedCents", &MemberTotal::waivedCents),
            coding::field("openCount", &MemberTotal::openCount));
    };

    // The signed-in member's own share.
    struct Viewer {
        QString userId;
        qint64 openCents = 0;
        bool operator==(const Viewer&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("userId", &Viewer::userId), coding::field("openCents", &Viewer::openCents));
    };

    QString currency;
    QList<Fine> fines;
    QList<MemberTotal> members;
    Viewer viewer;

    // The name a person of a fine goes by: the one the board's totals give her where it lists
    // her (the place's name now, also after a rename or a claim), else the one the fine carries.
    std::optional<QString> nameOf(const Person& person) const {
        for (const MemberTotal& member : members)
            if (member.userId == person.id && member.name && !member.name->trimmed().isEmpty())
                return member.name;
        return person.name;
    }

    bool operator==(const FineBoard&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("currency", &FineBoard::currency), coding::field("fines", &FineBoard::fines),
                       coding::field("members", &FineBoard::members), coding::field("viewer", &FineBoard::viewer));
};

template <>
struct coding::Enum<FineBoard::Fine::Status> {
    static constexpr std::array cases{std::pair{FineBoard::Fine::Status::open, "OPEN"},
                                      std::pair{FineBoard::Fine::Status::pendingPayment, "PENDING_PAYMENT"},
                                      std::pair{FineBoard::Fine::Status::paid, "PAID"},
                                      std::pair{FineBoard::Fine::Status::waived, "WAIVED"}};
};
