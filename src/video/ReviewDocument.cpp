/*
 * Supplies the starting values of new filters and steps, and the words that link two steps.
 */
#include "video/ReviewDocument.h"

#include <QUuid>

ReviewFilter ReviewFilter::make(const QString& name) {
    ReviewFilter filter;
    filter.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    filter.name = name;
    filter.steps = {Step{}};
    return filter;
}

ReviewFilter::Step ReviewFilter::nextStep(const std::optional<Step>& last) {
    Step step;
    step.team = last ? last->team : Team::us;
    return step;
}

// "either" twice may still mean two different teams, so that pair reads as the next possession.
QString ReviewFilter::stepLink(Team from, Team to) {
    if (from == to && to != Team::either)
        return QStringLiteral("then, same possession");
    return QStringLiteral("then, next possession");
}
