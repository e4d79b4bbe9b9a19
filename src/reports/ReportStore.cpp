#include "reports/ReportStore.h"

#include <QHash>

ReportStore::ReportStore(QString teamID, MobileAPI* api, Report::Kind kind, ErrorHandler onError, QObject* parent)
    : QObject(parent), m_teamID(std::move(teamID)), m_api(api), m_onError(std::move(onError)) {
    m_kind.setValueBypassingBindings(kind);
    m_sentence.setValueBypassingBindings(Report::Sentence(kind));
}

ReportStore::~ReportStore() = default;

size_t qHash(const ReportStore::Scope& scope, size_t seed) {
    return qHashMulti(seed, scope.eventID.has_value(), scope.eventID.value_or(QString()));
}
