#pragma once
// The bodies of the fine writes: issuing, editing and waiving fines, the short state of a
// fine the server answers with, and the catalogue's bodies. Amounts travel as whole cents; no write sends one
// (an issue names the catalogue item and, for unit items, the quantity). Absent values
// are left out of the issue and edit bodies.
#include "club/FineBoard.h"

namespace APIContracts {

struct FineIssueRequest {
    QString catalogItemId;
    QList<QString> issuedToUserIds;
    std::optional<qint64> quantity;
    std::optional<QString> eventId;
    std::optional<QString> reason;
    bool operator==(const FineIssueRequest&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("catalogItemId", &FineIssueRequest::catalogItemId),
        coding::field("issuedToUserIds", &FineIssueRequest::issuedToUserIds),
        coding::field("quantity", &FineIssueRequest::quantity), coding::field("eventId", &FineIssueRequest::eventId),
        coding::field("reason", &FineIssueRequest::reason));
};

struct FineEditRequest {
    std::optional<qint64> quantity;
    QString reason;
    bool operator==(const FineEditRequest&) const = default;
    static constexpr auto coding = coding::fields(coding::field("quantity", &FineEditRequest::quantity),
                                                  coding::field("reason", &FineEditRequest::reason));
};

struct FineWaiveRequest {
    QString reason;
    bool operator==(const FineWaiveRequest&) const = default;
    static constexpr auto coding = coding::fields(coding::field("reason", &FineWaiveRequest::reason));
};

// The short state of one fine after a change.
struct FineSummary {
    QString id;
    FineBoard::Fine::Status status = FineBoard::Fine::Status::open;
    qint64 quantity = 0;
    qint64 amountCents = 0;
    bool operator==(const FineSummary&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("id", &FineSummary::id), coding::field("status", &FineSummary::status),
                       coding::field("quantity", &FineSummary::quantity),
                       coding::field("amountCents", &FineSummary::amountCents));
};

struct FineIssued {
    QList<FineSummary> fines;
    bool operator==(const FineIssued&) const = default;
    static constexpr auto coding = coding::fields(coding::field("fines", &FineIssued::fines));
};

struct FineMutation {
    FineSummary fine;
    bool operator==(const FineMutation&) const = default;
    static constexpr auto coding = coding::fields(coding::field("fine", &FineMutation::fine));
};

// A catalogue item as a coach writes it: every key always written, an item without a unit
// or a payment period with null, so that a change clears what the item had before.
struct FineCatalogRequest {
    QString title;
    QString description;
    qint64 defaultAmountCents = 0;
    std::optional<QString> unitLabel;
    std::optional<qint64> paymentPeriodDays;
    bool operator==(const FineCatalogRequest&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("title", &FineCatalogRequest::title),
        coding::field("description", &FineCatalogRequest::description),
        coding::field("defaultAmountCents", &FineCatalogRequest::defaultAmountCents),
        coding::field("unitLabel", &FineCatalogRequest::unitLabel).nullWhenAbsent(),
        coding::field("paymentPeriodDays", &FineCatalogRequest::paymentPeriodDays).nullWhenAbsent());
};

struct FineCatalog {
    QList<FineCatalogItem> items;
    bool operator==(const FineCatalog&) const = default;
    static constexpr auto coding = coding::fields(coding::field("items", &FineCatalog::items));
};

struct FineCatalogMutation {
    FineCatalogItem item;
    bool operator==(const FineCatalogMutation&) const = default;
    static constexpr auto coding = coding::fields(coding::field("item", &FineCatalogMutation::item));
};

} // namespace APIContracts
