#include "app/ui/DestinationScreens.h"

#include "account/DevicesView.h"
#include "account/NotificationSettingsView.h"
#include "app/ui/AppStack.h"
#include "app/ui/PlaceholderScreen.h"
#include "events/desktop/DesktopAttendanceView.h"
#include "events/desktop/DesktopCalendarView.h"
#include "events/desktop/DesktopTrainingsView.h"
#include "events/ui/AttendanceView.h"
#include "events/ui/EventDetailView.h"
#include "matches/ui/MatchPlanView.h"
#include "members/TeamMemberView.h"
#include "members/TeamRosterView.h"
#include "matches/ui/MatchSelfRatingsView.h"
#include "reports/desktop/DesktopRanksView.h"
#include "reports/desktop/DesktopReportsView.h"
#include "scouting/lists/ui/MatchScoutListView.h"
#include "scouting/rally/RallyAnswersRequiredToggle.h"
#include "scouting/ui/ScoutingScreen.h"
#include "video/ui/MatchVideoImportView.h"

#include <QPointer>
#include <QSettings>
#include <QVariant>

namespace {

QWidget* matchScoutList(AppStore& store, const QString& eventID) {
    ScoutListParts parts = ScoutListParts::shared();
    parts.openScouting = [](QWidget* from, std::shared_ptr<QObject> workspace) {
        AppStack::openDestination(from, Destination::scouting(ScoutingRoute{std::move(workspace)}));
    };
    parts.rallyAnswersSetting = [](AppStore& shown, QWidget* parent) -> QWidget* {
        return new RallyAnswersRequiredToggle(shown, parent);
    };
    return new MatchScoutListView(store, eventID, parts);
}

// The report a report destination opens in the reports workspace: the box score for
// `reports`, a kind for `report`, a saved report's row for `myReport` and `sharedReport`.
std::optional<std::optional<DesktopReportSelection>> reportsSelection(const Destination& destination) {
    switch (destination.kind()) {
    case Destination::Case::reports:
        return std::optional<DesktopReportSelection>();
    case Destination::Case::report:
        if (const auto kind = Report::kindFromRawValue(destination.identifier()))
            return std::optional(DesktopReportSelection::standard(*kind));
        return std::optional<DesktopReportSelection>();
    case Destination::Case::myReport:
    case Destination::Case::sharedReport: {
        const auto* saved = std::get_if<QJsonObject>(&destination.payload());
        std::optional<DesktopReportSelection> selection;
        if (saved) {
            try {
                const auto report = coding::decodeJson<MyReport>(QJsonValue(*saved), coding::wire());
                selection = destination.kind() == Destination::Case::myReport ? DesktopReportSelection::mine(report.id)
                                                                              : DesktopReportSelection::fromCoach(report.id);
            } catch (const coding::DecodeError&) {
                // Not a saved report: the workspace opens on the box score.
            }
        }
        return selection;
    }
    default:
        return std::nullopt;
    }
}

// Leaves a screen whose subject is gone (a deleted event or plan) after this turn of the
// loop, when it is still the top of its stack.
void leaveStack(QWidget* screen) {
    for (QWidget* w = screen->parentWidget(); w; w = w->parentWidget())
        if (auto* stack = qobject_cast<AppStack*>(w)) {
            QPointer<QWidget> shown(screen);
            QMetaObject::invokeMethod(stack, [stack, shown] {
                if (shown && stack->topScreen() == shown)
                    stack->pop();
            }, Qt::QueuedConnection);
            return;
        }
}

} // namespace

// The screens of these destinations and sections arrive with their own areas; until
// then each opens the placeholder. The destination stays on the screen for inspection.
QWidget* destinationScreen(const Destination& destination, AppStore& store) {
    QWidget* screen = nullptr;
    const auto* route = std::get_if<ScoutingRoute>(&destination.payload());
    const auto workspace = route ? std::dynamic_pointer_cast<ScoutingWorkspace>(route->workspace) : nullptr;
    if (destination.kind() == Destination::Case::event) {
        auto* detail = new EventDetailView(store, destination.identifier());
        QObject::connect(detail, &EventDetailView::destinationRequested, detail,
                         [detail](const QString& name, const QString& eventID) {
                             for (int i = 0; i < Destination::caseCount; ++i)
                                 if (Destination::caseName(Destination::Case(i)) == name)
                                     AppStack::openDestination(detail, Destination::withID(Destination::Case(i), eventID));
                         });
        // Links of the match section that push a view of their own; a view that is not built
        // yet opens the placeholder.
        QObject::connect(detail, &EventDetailView::screenRequested, detail,
                         [detail, shown = &store](const QString& name, const QString& eventID) {
                             QWidget* pushed = nullptr;
                             if (name == QLatin1String("matchScouts")) {
                                 pushed = matchScoutList(*shown, eventID);
                             } else if (name == QLatin1String("matchVideoImport")) {
                                 pushed = new MatchVideoImportView(*shown, eventID);
                             } else if (name == QLatin1String("matchSelfRatings")) {
                                 auto* overview = new MatchSelfRatingsView(*shown, eventID);
                                 QObject::connect(overview, &MatchSelfRatingsView::detailRequested, overview,
                                                  [overview, shown](const MatchRatings::Entry& entry) {
                                                      AppStack::openScreen(overview, new MatchRatingDetailView(shown, entry));
                                                  });
                                 pushed = overview;
                             } else {
                                 pushed = new PlaceholderScreen();
                             }
                             pushed->setProperty("screen", name);
                             pushed->setProperty("destinationID", eventID);
                             AppStack::openScreen(detail, pushed);
                         });
        QObject::connect(detail, &EventDetailView::dismissRequested, detail, [detail] { leaveStack(detail); });
        screen = detail;
    } else if (destination.kind() == Destination::Case::matchPlan) {
        auto* plan = new MatchPlanView(store, destination.identifier());
        QObject::connect(plan, &MatchPlanView::dismissRequested, plan, [plan] { leaveStack(plan); });
        screen = plan;
    } else if (destination.kind() == Destination::Case::attendance) {
        screen = new AttendanceView(store, destination.identifier());
    } else if (destination.kind() == Destination::Case::roster) {
        auto* roster = new TeamRosterView(store);
        QObject::connect(roster, &TeamRosterView::memberRequested, roster, [roster](const QString& userID) {
            AppStack::openDestination(roster, Destination::withID(Destination::Case::teamMember, userID));
        });
        screen = roster;
    } else if (destination.kind() == Destination::Case::teamMember) {
        auto* member = new TeamMemberView(store, destination.identifier());
        QObject::connect(member, &TeamMemberView::dismissRequested, member, [member] { leaveStack(member); });
        screen = member;
    } else if (destination.kind() == Destination::Case::devices) {
        screen = new DevicesView(store);
    } else if (destination.kind() == Destination::Case::notifications) {
        screen = new NotificationSettingsView(store);
    } else if (destination.kind() == Destination::Case::scouting && workspace) {
        ScoutingScreenEnvironment env;
        env.store = &store;
        env.parts = ScoutingScreenParts::standard();
        auto* scouting = new ScoutingScreen(workspace, std::move(env));
        // Leaving pops the stack that shows the screen.
        QPointer<QWidget> self(scouting);
        scouting->setDismiss([self] {
            for (QWidget* w = self; w; w = w->parentWidget())
                if (auto* stack = qobject_cast<AppStack*>(w)) {
                    stack->pop();
                    return;
                }
        });
        screen = scouting;
    } else if (const auto reports = reportsSelection(destination)) {
        auto* view = new DesktopReportsView(store, *reports);
        QObject::connect(view, &DesktopReportsView::destinationRequested, view,
                         [view](const QString& name, const QString& id) {
                             for (int i = 0; i < Destination::caseCount; ++i)
                                 if (Destination::caseName(Destination::Case(i)) == name)
                                     AppStack::openDestination(view, Destination::withID(Destination::Case(i), id));
                         });
        screen = view;
    } else {
        const bool ranks = destination.kind() == Destination::Case::ranks;
        screen = new PlaceholderScreen(ranks ? QStringLiteral("Ranks") : QString());
    }
    screen->setProperty("destination", Destination::caseName(destination.kind()));
    screen->setProperty("destinationID", destination.identifier());
    return screen;
}

// The desktop event screens ask for other screens by a destination case name and an id.
static void openEventDestination(QWidget* from, const QString& name, const QString& eventID) {
    for (int i = 0; i < Destination::caseCount; ++i)
        if (Destination::caseName(Destination::Case(i)) == name)
            AppStack::openDestination(from, Destination::withID(Destination::Case(i), eventID));
}

QWidget* sectionScreen(DesktopSection section, AppStore& store) {
    QWidget* screen = nullptr;
    if (section == DesktopSection::calendar) {
        auto* calendar = new DesktopCalendarView(store);
        QObject::connect(calendar, &DesktopCalendarView::destinationRequested, calendar,
                         [calendar](const QString& name, const QString& id) { openEventDestination(calendar, name, id); });
        screen = calendar;
    } else if (section == DesktopSection::attendance) {
        auto* history = new DesktopAttendanceView(store, std::make_shared<QSettings>());
        QObject::connect(history, &DesktopAttendanceView::destinationRequested, history,
                         [history](const QString& name, const QString& id) { openEventDestination(history, name, id); });
        screen = history;
    } else if (section == DesktopSection::reports) {
        auto* reports = new DesktopReportsView(store, std::nullopt);
        QObject::connect(reports, &DesktopReportsView::destinationRequested, reports,
                         [reports](const QString& name, const QString& id) { openEventDestination(reports, name, id); });
        screen = reports;
    } else if (section == DesktopSection::ranks) {
        auto* ranks = new DesktopRanksView(store);
        QObject::connect(ranks, &DesktopRanksView::destinationRequested, ranks,
                         [ranks](const QString& name, const QString& id) { openEventDestination(ranks, name, id); });
        screen = ranks;
    } else if (section == DesktopSection::roster) {
        // The team roster until the desktop roster workspace arrives.
        auto* roster = new TeamRosterView(store);
        QObject::connect(roster, &TeamRosterView::memberRequested, roster, [roster](const QString& userID) {
            AppStack::openDestination(roster, Destination::withID(Destination::Case::teamMember, userID));
        });
        screen = roster;
    } else if (section == DesktopSection::trainings) {
        // The plan store is real; the full planner screens are not here yet: the seam opens
        // the placeholder.
        screen = new DesktopTrainingsView(store, PlannerSeam::planned([](QWidget* parent) -> QWidget* {
            auto* placeholder = new PlaceholderScreen(QString(), parent);
            return placeholder;
        }));
    }
    if (screen) {
        screen->setProperty("section", DesktopSections::rawValue(section));
        return screen;
    }
    screen = new PlaceholderScreen(section == DesktopSection::squad ? QStringLiteral("Squad") : QString());
    screen->setProperty("section", DesktopSections::rawValue(section));
    return screen;
}
