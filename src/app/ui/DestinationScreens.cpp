/*
 * Turns a destination or a desktop section into a newly built widget and wires its outgoing
 * signals to navigation. Both builders pick the widget in a chain of comparisons, fall back to a
 * placeholder when no branch fits, and label the result with dynamic properties before returning
 * it. Screens ask for others by a case name and an id; handlers here translate that pair into a
 * Destination and hand it to AppStack together with the asking widget. The main shared state is
 * the AppStore, passed by reference and kept by address in some handlers, so it has to outlive the
 * screens.
 */
#include "app/ui/DestinationScreens.h"

#include "account/DevicesView.h"
#include "account/NotificationSettingsView.h"
#include "app/ui/AppStack.h"
#include "app/ui/PhaseScreens.h"
#include "app/ui/PlaceholderScreen.h"
#include "club/desktop/DesktopClubHallTimesView.h"
#include "club/desktop/DesktopRefereesView.h"
#include "club/leagues/ui/DesktopLeagueView.h"
#include "club/leagues/ui/LeagueView.h"
#include "club/ui/FineCatalogView.h"
#include "club/ui/TeamFinesView.h"
#include "events/desktop/DesktopAttendanceView.h"
#include "events/desktop/DesktopCalendarView.h"
#include "events/desktop/DesktopTrainingsView.h"
#include "events/ui/AttendanceView.h"
#include "events/ui/EventDetailView.h"
#include "events/ui/PointAwardsView.h"
#include "events/ui/TrainingGroupsView.h"
#include "matches/ui/DesktopMatchPlansView.h"
#include "matches/ui/DesktopMyMatchesView.h"
#include "matches/ui/DesktopScoutingView.h"
#include "matches/ui/MatchPlanView.h"
#include "members/DesktopClubTeamsView.h"
#include "club/desktop/DesktopFinesView.h"
#include "members/DesktopGuestsView.h"
#include "members/DesktopRosterView.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "members/TeamMemberView.h"
#include "members/TeamRosterView.h"
#include "playercards/desktop/DesktopPlayerCardsView.h"
#include "playercards/ui/BenchmarkDetailScreen.h"
#include "playercards/ui/TeamBenchmarksScreen.h"
#include "playercards/ui/TestDayScreen.h"
#include "playercards/desktop/DesktopClubBenchmarksView.h"
#include "squad/ui/DutyRewardsView.h"
#include "matches/ui/MatchSelfRatingsView.h"
#include "players/ui/PlayerPage.h"
#include "players/ui/RanksView.h"
#include "reports/desktop/DesktopRanksView.h"
#include "reports/desktop/DesktopReportsView.h"
#include "reports/ui/ReportView.h"
#include "reports/ui/ReportsView.h"
#include "scouting/lists/ui/MatchScoutListView.h"
#include "scouting/rally/RallyAnswersRequiredToggle.h"
#include "scouting/ui/ScoutingScreen.h"
#include "squad/ui/SideQuestViews.h"
#include "squad/ui/SquadRouteView.h"
#include "squad/ui/SquadView.h"
#include "video/review/ui/DesktopVideoReviewsView.h"
#include "video/review/ui/MatchVideoReviewsSection.h"
#include "video/review/ui/PlayerMatchView.h"
#include "video/review/ui/VideoReviewScreen.h"
#include "video/ui/MatchVideoImportView.h"

#include <QPointer>
#include <QSettings>
#include <QVariant>

namespace {

// Builds the scout list of one match with its outgoing links filled in. The event page and the
// desktop scouting section both come through here, so a hook added to the parts reaches both. The
// parts are a local object: the three assignments replace hooks for this list and leave the other
// parts as shared() gave them.
QWidget* matchScoutList(AppStore& store, const QString& eventID) {
    ScoutListParts parts = ScoutListParts::shared();
    parts.openScouting = [](QWidget* from, std::shared_ptr<QObject> workspace) {
        // The workspace travels inside the route as a plain QObject pointer. destinationScreen
        // casts it back to ScoutingWorkspace, and an object of another type fails that cast and
        // ends at the placeholder instead of the scouting screen.
        AppStack::openDestination(from, Destination::scouting(ScoutingRoute{std::move(workspace)}));
    };
    parts.rallyAnswersSetting = [](AppStore& shown, QWidget* parent) -> QWidget* {
        return new RallyAnswersRequiredToggle(shown, parent);
    };
    parts.videoReviews = [](AppStore& shown, const QString& event, const QStringList& scoutIDs,
                            QWidget* parent) -> QWidget* {
        // The section is sender, receiver and captured pointer at once. With the section as
        // context object, Qt drops the connection when the section is destroyed, so the lambda
        // cannot run with a dangling pointer.
        auto* section = new MatchVideoReviewsSection(shown, event, scoutIDs, parent);
        QObject::connect(section, &MatchVideoReviewsSection::destinationRequested, section,
                         [section](const QString&, const QString& id) {
                             AppStack::openDestination(section, Destination::withID(Destination::Case::videoReview, id));
                         });
        return section;
    };
    return new MatchScoutListView(store, eventID, parts);
}

// The report screen of a report destination: a kind for `report`, a saved report for
// `myReport` (the viewer's own) and `sharedReport` (a coach's); none for other destinations.
// A kind or saved report that cannot be read opens the box score.
QWidget* reportScreen(const Destination& destination, AppStore& store) {
    const auto kind = destination.kind();
    // The early null return lets destinationScreen call this function as a test: null means "not a
    // report" and the chain goes on to its fallback. Past this check the function returns a view.
    if (kind != Destination::Case::report && kind != Destination::Case::myReport &&
        kind != Destination::Case::sharedReport)
        return nullptr;
    ReportView* view = nullptr;
    // The payload decides how the view is made, not the kind. A JSON payload is decoded into a
    // saved report, and the kind then only tells whether it is the viewer's own. If decoding
    // throws, the exception is swallowed, view stays null and the identifier is tried next.
    if (const auto* saved = std::get_if<QJsonObject>(&destination.payload())) {
        try {
            view = new ReportView(store, coding::decodeJson<MyReport>(QJsonValue(*saved), coding::wire()),
                                  kind == Destination::Case::myReport);
        } catch (const coding::DecodeError&) {
        }
    }
    // Reached without a JSON payload or after a failed decode. An identifier that names a report
    // kind gives that kind; an empty or unknown one makes kindFromRawValue return no value, so
    // value_or picks boxScore.
    if (!view)
        view = new ReportView(store, Report::kindFromRawValue(destination.identifier()).value_or(Report::Kind::boxScore));
    QObject::connect(view, &ReportView::destinationRequested, view, [view](const QString& name, const QString& id) {
        // Looks the requested name up among the names of the Destination cases. A name that
        // matches none opens nothing and reports no error, so the strings sent by the view have to
        // equal caseName() exactly.
        for (int i = 0; i < Destination::caseCount; ++i)
            if (Destination::caseName(Destination::Case(i)) == name)
                AppStack::openDestination(view, Destination::withID(Destination::Case(i), id));
    });
    return view;
}

// The Reports list: its rows open the report destinations.
QWidget* reportsList(AppStore& store) {
    auto* list = new ReportsView(store);
    QObject::connect(list, &ReportsView::standardRequested, list, [list](Report::Kind kind) {
        AppStack::openDestination(list, Destination::report(Report::rawValue(kind)));
    });
    QObject::connect(list, &ReportsView::savedRequested, list, [list](const MyReport& report, bool owned) {
        // The saved report is carried as JSON in the destination's payload. reportScreen decodes
        // it with the same coding::wire() settings, so the two calls must be changed together. The
        // owned flag survives the trip as the choice between the myReport and sharedReport cases.
        const QJsonObject saved = coding::encodeJson(report, coding::wire()).toObject();
        AppStack::openDestination(list, owned ? Destination::myReport(saved) : Destination::sharedReport(saved));
    });
    return list;
}

// Leaves a screen whose subject is gone (a deleted event or plan) after this turn of the
// loop, when it is still the top of its stack.
void leaveStack(QWidget* screen) {
    for (QWidget* w = screen->parentWidget(); w; w = w->parentWidget())
        if (auto* stack = qobject_cast<AppStack*>(w)) {
            // Between queuing and running, the screen may be deleted or covered by another one.
            // The QPointer turns null in the first case, and the comparison with topScreen() stops
            // the pop in the second, so a neighbouring screen is not removed by mistake.
            QPointer<QWidget> shown(screen);
            // The stack is the context object of the queued call, so Qt discards the call if the
            // stack is destroyed before the event loop reaches it.
            QMetaObject::invokeMethod(stack, [stack, shown] {
                if (shown && stack->topScreen() == shown)
                    stack->pop();
            }, Qt::QueuedConnection);
            return;
        }
}

// The team's fine board; its catalogue link pushes the catalogue on the same stack.
QWidget* teamFines(AppStore& store) {
    auto* fines = new TeamFinesView(store);
    // Only the name "fineCatalog" is acted on; other names are ignored. The catalogue belongs to
    // no single record, so the id is left unused and the destination is made without one.
    QObject::connect(fines, &TeamFinesView::destinationRequested, fines, [fines](const QString& name, const QString&) {
        if (name == QLatin1String("fineCatalog"))
            AppStack::openDestination(fines, Destination::make(Destination::Case::fineCatalog));
    });
    return fines;
}

} // namespace

// Declared ahead of its definition because the ranks branch of destinationScreen already calls it.
static void openEventDestination(QWidget* from, const QString& name, const QString& eventID);

// The screens of these destinations and sections arrive with their own areas; until
// then each opens the placeholder. The destination stays on the screen for inspection.
QWidget* destinationScreen(const Destination& destination, AppStore& store) {
    QWidget* screen = nullptr;
    // get_if gives null when the payload is not a ScoutingRoute, and the dynamic cast gives null
    // when the route holds another kind of object. Both cases leave workspace empty, which the
    // scouting branch checks before building its screen.
    const auto* route = std::get_if<ScoutingRoute>(&destination.payload());
    const auto workspace = route ? std::dynamic_pointer_cast<ScoutingWorkspace>(route->workspace) : nullptr;
    if (destination.kind() == Destination::Case::event) {
        auto* detail = new EventDetailView(store, destination.identifier());
        QObject::connect(detail, &EventDetailView::destinationRequested, detail,
                         [detail](const QString& name, const QString& eventID) {
                             // Same name lookup as in openEventDestination: the event id goes
                             // along to whichever case has the requested name, and an unknown name
                             // is ignored.
                             for (int i = 0; i < Destination::caseCount; ++i)
                                 if (Destination::caseName(Destination::Case(i)) == name)
                                     AppStack::openDestination(detail, Destination::withID(Destination::Case(i), eventID));
                         });
        // Links of the match section that push a view of their own; a view that is not built
        // yet opens the placeholder.
        QObject::connect(detail, &EventDetailView::screenRequested, detail,
                         [detail, shown = &store](const QString& name, const QString& eventID) {
                             // These links have no Destination case of their own, so the widget is
                             // built here and pushed with openScreen rather than openDestination.
                             // The handler keeps the address of the store, not a copy, and uses it
                             // each time a link is followed.
                             QWidget* pushed = nullptr;
                             if (name == QLatin1String("matchScouts")) {
                                 pushed = matchScoutList(*shown, eventID);
                             } else if (name == QLatin1String("matchVideoImport")) {
                                 pushed = new MatchVideoImportView(*shown, eventID);
                             } else if (name == QLatin1String("matchSelfRatings")) {
                                 auto* overview = new MatchSelfRatingsView(*shown, eventID);
                                 // The overview, not the event page, is the starting widget for
                                 // the rating detail, so the detail opens from the screen the user
                                 // is looking at when choosing an entry.
                                 QObject::connect(overview, &MatchSelfRatingsView::detailRequested, overview,
                                                  [overview, shown](const MatchRatings::Entry& entry) {
                                                      AppStack::openScreen(overview, new MatchRatingDetailView(shown, entry));
                                                  });
                                 pushed = overview;
                             } else {
                                 pushed = new PlaceholderScreen();
                             }
                             // Screens pushed this way skip the property calls at the end of
                             // destinationScreen, so they get their labels here. For example,
                             // "matchScouts" for event "e1" carries screen = "matchScouts" and
                             // destinationID = "e1"; the key is "screen", not "destination".
                             pushed->setProperty("screen", name);
                             pushed->setProperty("destinationID", eventID);
                             AppStack::openScreen(detail, pushed);
                         });
        // The event page cannot remove itself from the stack, so its dismiss request goes through
        // leaveStack, as it does for the match plan, the team member and the test day.
        QObject::connect(detail, &EventDetailView::dismissRequested, detail, [detail] { leaveStack(detail); });
        screen = detail;
    } else if (destination.kind() == Destination::Case::matchPlan) {
        auto* plan = new MatchPlanView(store, destination.identifier());
        QObject::connect(plan, &MatchPlanView::dismissRequested, plan, [plan] { leaveStack(plan); });
        screen = plan;
    } else if (destination.kind() == Destination::Case::pointAwards) {
        screen = new PointAwardsView(store, destination.identifier());
    } else if (destination.kind() == Destination::Case::trainingGroups) {
        screen = new TrainingGroupsView(store, destination.identifier());
    } else if (destination.kind() == Destination::Case::fines) {
        screen = teamFines(store);
    } else if (destination.kind() == Destination::Case::fineCatalog) {
        screen = new FineCatalogView(store);
    } else if (destination.kind() == Destination::Case::league) {
        screen = new LeagueView(store);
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
    } else if (destination.kind() == Destination::Case::deleteAccount) {
        screen = PhaseScreens::deleteAccount(store);
    } else if (destination.kind() == Destination::Case::deleteTeam) {
        screen = PhaseScreens::deleteTeam(store, destination.identifier());
    } else if (destination.kind() == Destination::Case::devices) {
        screen = new DevicesView(store);
    } else if (destination.kind() == Destination::Case::notifications) {
        // The next branch tests the kind and the workspace together. A scouting destination with
        // an empty workspace therefore falls through the remaining comparisons, gets null from
        // reportScreen and ends as a placeholder.
        screen = new NotificationSettingsView(store);
    } else if (destination.kind() == Destination::Case::scouting && workspace) {
        // The environment holds a raw pointer to the store and is moved into the screen, so env
        // must not be read after the constructor call. The workspace is a shared pointer, which
        // keeps it alive apart from the route it came in.
        ScoutingScreenEnvironment env;
        env.store = &store;
        env.parts = ScoutingScreenParts::standard();
        auto* scouting = new ScoutingScreen(workspace, std::move(env));
        // Leaving pops the stack that shows the screen.
        QPointer<QWidget> self(scouting);
        scouting->setDismiss([self] {
            // The walk starts at the screen itself and looks for the stack at the moment of
            // leaving, since the screen has no parent yet when the callback is set. If the screen
            // is already gone, the QPointer yields null and the loop body never runs.
            for (QWidget* w = self; w; w = w->parentWidget())
                if (auto* stack = qobject_cast<AppStack*>(w)) {
                    stack->pop();
                    return;
                }
        });
        screen = scouting;
    } else if (destination.kind() == Destination::Case::match) {
        screen = new PlayerMatchView(store, destination.identifier());
    } else if (destination.kind() == Destination::Case::playerPage) {
        screen = new PlayerPageView(store, destination.identifier());
    } else if (destination.kind() == Destination::Case::squadRoute) {
        screen = new SquadRouteView(store);
    } else if (destination.kind() == Destination::Case::sideQuests) {
        screen = new SideQuestsView(store);
    } else if (destination.kind() == Destination::Case::ranks) {
        auto* ranks = new RanksView(store);
        QObject::connect(ranks, &RanksView::destinationRequested, ranks,
                         [ranks](const QString& name, const QString& id) { openEventDestination(ranks, name, id); });
        screen = ranks;
    } else if (destination.kind() == Destination::Case::videoReview) {
        screen = new VideoReviewScreen(store, destination.identifier());
    } else if (destination.kind() == Destination::Case::dutyRewards) {
        screen = new DutyRewardsView(store);
    } else if (destination.kind() == Destination::Case::benchmarkDetail) {
        screen = new BenchmarkDetailScreen(store, destination.identifier());
    } else if (destination.kind() == Destination::Case::teamBenchmarks) {
        screen = new TeamBenchmarksScreen(store);
    } else if (destination.kind() == Destination::Case::testDay) {
        auto* testDay = new TestDayScreen(store);
        QObject::connect(testDay, &TestDayScreen::dismissRequested, testDay, [testDay] { leaveStack(testDay); });
        screen = testDay;
    } else if (destination.kind() == Destination::Case::reports) {
        // The condition that follows both tests and builds: reportScreen creates the view for its
        // three kinds and returns null for others. Calling it a second time would create a second
        // widget, so the result is kept in the condition's variable.
        screen = reportsList(store);
    } else if (QWidget* report = reportScreen(destination, store)) {
        screen = report;
    } else {
        const bool ranks = destination.kind() == Destination::Case::ranks;
        screen = new PlaceholderScreen(ranks ? QStringLiteral("Ranks") : QString());
    }
    // Set once after the chain, so the placeholder is labelled like the real screens and still
    // tells which destination was asked for.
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

// Same pattern as destinationScreen, but for the sidebar's sections and their desktop views. Views
// that lead to other screens get a handler that passes their name and id to openEventDestination;
// the others are only constructed. A section without a branch leaves screen null and takes the
// placeholder at the end.
QWidget* sectionScreen(DesktopSection section, AppStore& store) {
    QWidget* screen = nullptr;
    if (section == DesktopSection::calendar) {
        auto* calendar = new DesktopCalendarView(store);
        QObject::connect(calendar, &DesktopCalendarView::destinationRequested, calendar,
                         [calendar](const QString& name, const QString& id) { openEventDestination(calendar, name, id); });
        screen = calendar;
    } else if (section == DesktopSection::attendance) {
        // A default-constructed QSettings uses the organisation and application names set on
        // QCoreApplication, so these have to be set before this section is first built. The shared
        // pointer gives the view a share in its lifetime.
        auto* history = new DesktopAttendanceView(store, std::make_shared<QSettings>());
        QObject::connect(history, &DesktopAttendanceView::destinationRequested, history,
                         [history](const QString& name, const QString& id) { openEventDestination(history, name, id); });
        screen = history;
    } else if (section == DesktopSection::reports) {
        auto* reports = new DesktopReportsView(store, std::nullopt);
        QObject::connect(reports, &DesktopReportsView::destinationRequested, reports,
                         [reports](const QString& name, const QString& id) { openEventDestination(reports, name, id); });
        screen = reports;
    } else if (section == DesktopSection::videoReviews) {
        auto* reviews = new DesktopVideoReviewsView(store);
        QObject::connect(reviews, &DesktopVideoReviewsView::destinationRequested, reviews,
                         [reviews](const QString& name, const QString& id) { openEventDestination(reviews, name, id); });
        screen = reviews;
    } else if (section == DesktopSection::ranks) {
        auto* ranks = new DesktopRanksView(store);
        QObject::connect(ranks, &DesktopRanksView::destinationRequested, ranks,
                         [ranks](const QString& name, const QString& id) { openEventDestination(ranks, name, id); });
        screen = ranks;
    } else if (section == DesktopSection::drills) {
        screen = new DesktopDrillsView(store);
    } else if (section == DesktopSection::matchPlans) {
        screen = new DesktopMatchPlansView(store);
    } else if (section == DesktopSection::scouting) {
        // Hands over the builder instead of a finished list, because the event is known only once
        // the view calls it. The list gets the same links as the one opened from an event page.
        screen = new DesktopScoutingView(store, [](AppStore& shown, const QString& eventID) {
            return matchScoutList(shown, eventID);
        });
    } else if (section == DesktopSection::matches) {
        // The player's page is the `match` destination: a stack of its own per match.
        screen = new DesktopMyMatchesView(store, [shown = &store](const QString& eventID) -> QWidget* {
            // The destination is captured by value in the stack's root builder, because this local
            // is gone once the callback returns. The page goes through destinationScreen, so it
            // carries the same properties as a match opened elsewhere.
            const Destination page = Destination::withID(Destination::Case::match, eventID);
            auto* stack = new AppStack(*shown, [shown, page] { return destinationScreen(page, *shown); });
            // The page's "Match" heads its centred column, not the pane's corner.
            stack->setTitleOverColumn(true);
            return stack;
        });
    } else if (section == DesktopSection::clubBenchmarks) {
        screen = new DesktopClubBenchmarksView(store);
    } else if (section == DesktopSection::clubHallTimes) {
        screen = new DesktopClubHallTimesView(store);
    } else if (section == DesktopSection::clubTeams) {
        screen = new DesktopClubTeamsView(store);
    } else if (section == DesktopSection::clubReferees) {
        auto* referees = new DesktopRefereesView(store);
        QObject::connect(referees, &DesktopRefereesView::destinationRequested, referees,
                         [referees](const QString& name, const QString& id) { openEventDestination(referees, name, id); });
        screen = referees;
    } else if (section == DesktopSection::league) {
        screen = new DesktopLeagueView(store);
    } else if (section == DesktopSection::fines) {
        auto* fines = new DesktopFinesView(store);
        // Like teamFines, this answers only "fineCatalog" and ignores both the id and other names.
        QObject::connect(fines, &DesktopFinesView::destinationRequested, fines, [fines](const QString& name, const QString&) {
            if (name == u"fineCatalog")
                AppStack::openDestination(fines, Destination::make(Destination::Case::fineCatalog));
        });
        screen = fines;
    } else if (section == DesktopSection::guests) {
        screen = new DesktopGuestsView(store);
    } else if (section == DesktopSection::playerCards) {
        screen = new DesktopPlayerCardsView(store);
    } else if (section == DesktopSection::roster) {
        auto* roster = new DesktopRosterView(store);
        QObject::connect(roster, &DesktopRosterView::destinationRequested, roster,
                         [roster](const QString& name, const QString& id) { openEventDestination(roster, name, id); });
        screen = roster;
    } else if (section == DesktopSection::squad) {
        auto* squad = new SquadView(store);
        QObject::connect(squad, &SquadView::destinationRequested, squad,
                         [squad](const QString& name, const QString& id) { openEventDestination(squad, name, id); });
        screen = squad;
    } else if (section == DesktopSection::trainings) {
        // The planner screen opens over the training's plan store; the placeholder stands in
        // only for a training without one.
        screen = new DesktopTrainingsView(store, PlannerSeam::planned([](QWidget* parent) -> QWidget* {
            auto* placeholder = new PlaceholderScreen(QString(), parent);
            return placeholder;
        }));
    }
    // A branch that built a view returns here, labelled with the section's raw value. Sections
    // that matched nothing go on to the placeholder, which gets the same label.
    if (screen) {
        screen->setProperty("section", DesktopSections::rawValue(section));
        return screen;
    }
    screen = new PlaceholderScreen(section == DesktopSection::squad ? QStringLiteral("Squad") : QString());
    screen->setProperty("section", DesktopSections::rawValue(section));
    return screen;
}
