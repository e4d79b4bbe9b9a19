#pragma once
// How one screen asks for another: a destination names a screen and the item it shows;
// a navigation request addresses a destination to a tab; the navigator holds at most one
// pending request. Destinations live only in memory, as entries of a stack's path.
#include <QJsonObject>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <variant>

enum class AppTab { home, events, ranks, squad, performance };

// An open scouting workspace travelling as a destination: compared by the identity of
// the workspace object, never by its contents.
struct ScoutingRoute {
    std::shared_ptr<QObject> workspace;
    bool operator==(const ScoutingRoute& other) const { return workspace.get() == other.workspace.get(); }
};

class Destination {
public:
    enum class Case {
        event, attendance, trainingGroups, pointAwards, match, matchPlan, ranks, devices, roster, teamMember,
        playerPage, squadRoute, fines, fineCatalog, league, deleteAccount, deleteTeam, notifications, reports,
        report, myReport, sharedReport, testDay, benchmarkDetail, teamBenchmarks, scouting, videoReview,
        dutyRewards, sideQuests
    };
    static constexpr int caseCount = 29;

    // `report` carries a report kind's raw value ("box-score", "serve", …); `myReport` and
    // `sharedReport` the whole saved report (every field takes part in equality).
    using Payload = std::variant<std::monostate, QString, QJsonObject, ScoutingRoute>;

    static Destination make(Case c) { return Destination(c, std::monostate{}); }
    static Destination withID(Case c, QString id) { return Destination(c, std::move(id)); }
    static Destination event(QString id) { return withID(Case::event, std::move(id)); }
    static Destination report(QString kindRawValue) { return Destination(Case::report, std::move(kindRawValue)); }
    static Destination myReport(QJsonObject saved) { return Destination(Case::myReport, std::move(saved)); }
    static Destination sharedReport(QJsonObject saved) { return Destination(Case::sharedReport, std::move(saved)); }
    static Destination scouting(ScoutingRoute route) { return Destination(Case::scouting, std::move(route)); }

    Case kind() const { return m_case; }
    const Payload& payload() const { return m_payload; }
    // The identifier (or report kind) of cases that carry one; empty otherwise.
    QString identifier() const;
    // Whether a case carries an identifier string.
    static bool takesIdentifier(Case c);
    static QString caseName(Case c);

    bool operator==(const Destination& other) const { return m_case == other.m_case && m_payload == other.m_payload; }

private:
    Destination(Case c, Payload payload) : m_case(c), m_payload(std::move(payload)) {}
    Case m_case;
    Payload m_payload;
};

size_t qHash(const Destination& destination, size_t seed = 0);

struct NavigationRequest {
    QUuid id;
    AppTab tab = AppTab::home;
    Destination destination = Destination::make(Destination::Case::ranks);

    static NavigationRequest make(AppTab tab, Destination destination) {
        return {QUuid::createUuid(), tab, std::move(destination)};
    }
    bool operator==(const NavigationRequest&) const = default;
};

// Holds at most one pending request; observers hear only real changes.
class AppNavigator : public QObject {
    Q_OBJECT
public:
    using OptionalRequest = std::optional<NavigationRequest>;
    explicit AppNavigator(QObject* parent = nullptr) : QObject(parent) {}

    OptionalRequest request() const { return m_request.value(); }
    void setRequest(OptionalRequest request) { m_request.setValue(std::move(request)); }
    QBindable<OptionalRequest> bindableRequest() { return &m_request; }

signals:
    void requestChanged();

private:
    Q_OBJECT_BINDABLE_PROPERTY(AppNavigator, OptionalRequest, m_request, &AppNavigator::requestChanged)
};
