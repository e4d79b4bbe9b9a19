#pragma once
// What the scout lists take from screens built elsewhere: the scouting workspace and
// screen, the team's rally answers setting and the match's video reviews. The
// application installs the real ones once (shared()); tests hand in their own.
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class AppStore;
class MatchScoutLibrary;
struct MatchScoutDraft;

struct ScoutListParts {
    // The editing workspace of a draft; throws the error of replaying its log.
    std::function<std::shared_ptr<QObject>(const MatchScoutDraft& draft, std::shared_ptr<MatchScoutLibrary> library)>
        makeWorkspace;
    // Navigates from `from` to the scouting screen of an opened workspace.
    std::function<void(QWidget* from, std::shared_ptr<QObject> workspace)> openScouting;
    // The scouting screen over a workspace, for screens that show it themselves.
    std::function<QWidget*(std::shared_ptr<QObject> workspace, QWidget* parent)> scoutingScreen;
    // The team's "answers required" setting of Rally Check.
    std::function<QWidget*(AppStore& store, QWidget* parent)> rallyAnswersSetting;
    // The match's video reviews section, given the match and its in-app scouts.
    std::function<QWidget*(AppStore& store, const QString& eventID, const QStringList& scoutIDs, QWidget* parent)>
        videoReviews;

    // The parts every list uses unless it is given others: the real workspace; the
    // application installs the rest, and a missing one shows a quiet placeholder.
    static ScoutListParts& shared();
};

class TaskKeeper;

namespace scoutlists {
// Where the lists' short tasks live: they may outlive the view that started them
// (each checks that its view still exists after every wait).
TaskKeeper& listTasks();
// A quiet stand-in for a part that is not installed.
QWidget* placeholderPart(const QString& identifier, QWidget* parent);
} // namespace scoutlists
