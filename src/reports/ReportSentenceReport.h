#pragma once
// The answer to a report sentence: the rows the server forms for its grouping and the
// numbers over all counted touches.
#include "reports/ReportNumbers.h"

namespace Report {

struct SentenceReport {
    Frame frame;
    QList<PersonLine<SkillNumbers>> rows;
    SkillNumbers total;

    bool operator==(const SentenceReport&) const = default;
    static constexpr auto coding =
        coding::fields(coding::flat(&SentenceReport::frame), coding::field("rows", &SentenceReport::rows),
                       coding::field("total", &SentenceReport::total));
};

} // namespace Report
