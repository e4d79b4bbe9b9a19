#pragma once
// What the backend answers for one event: the event, the viewer's own saved answer and
// the number of answers per answer.
#include "records/ResponseStatus.h"
#include "base/coding/Coding.h"
#include "records/Event.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <optional>

struct EventDetail {
    struct Response {
        ResponseStatus status = ResponseStatus::going;
        std::optional<QString> reason;
        QDateTime updatedAt;
        bool operator==(const Response&) const = default;

        static constexpr auto coding = coding::fields(coding::field("status", &Response::status),
                                                      coding::field("reason", &Response::reason),
                                                      coding::field("updatedAt", &Response::updatedAt));
    };

    Event event;
    std::optional<Response> viewerRsvp;
    // Keyed by the answers' wire values; other keys are kept and mean nothing.
    std::map<QString, qint64> rsvpSummary;
    bool operator==(const EventDetail&) const = default;

    // "5 going · 2 maybe · 1 not going", or "No responses yet".
    QString summaryText() const;

    static constexpr auto coding = coding::fields(coding::field("event", &EventDetail::event),
                                                  coding::field("viewerRsvp", &EventDetail::viewerRsvp),
                                                  coding::field("rsvpSummary", &EventDetail::rsvpSummary));
};
BC_CODING_EXTERN(EventDetail);
