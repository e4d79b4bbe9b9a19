/*
 * Builds the screens and sheet contents that the root view and its neighbours show. The factories
 * return a new widget without a parent, so the caller must place it or delete it. Most only call a
 * constructor; the rest also wire up callbacks that open further pages or close the surrounding
 * window. These callbacks find their stack, list or dialog when they run, because the widget is
 * placed only after the factory has returned. They keep a plain pointer to the store, which must
 * therefore outlive the screens.
 */
#include "app/ui/PhaseScreens.h"

#include "account/AccountSheet.h"
#include "video/ui/TrainingVideoEventView.h"
#include "account/ClaimSheet.h"
#include "account/DevicesView.h"
#include "account/NotificationSettingsView.h"
#include "account/LanguagePicker.h"
#include "account/MemberTakeoverView.h"
#include "account/SignInView.h"
#include "account/WebSignInApproval.h"
#include "account/ProfileView.h"
#include "club/guests/GuestRootView.h"
#include "app/ui/AppStack.h"
#include "app/ui/DestinationScreens.h"
#include "app/ui/Navigation.h"
#include "app/ui/OutcomeScreens.h"
#include "app/ui/PlaceholderScreen.h"
#include "design/BCSheet.h"
#include "members/DeletionViews.h"
#include "scouting/lists/ui/OfflineMatchScoutsView.h"
#include "scouting/ui/ScoutingScreen.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

namespace PhaseScreens {

QWidget* signIn(AppStore& store) {
    return new SignInView(store);
}
QWidget* accountDeleted(AppStore& store) { return new AccountDeletedView(store); }
QWidget* memberTakeover(AppStore& store) { return new MemberTakeoverView(store); }
QWidget* guestRoot(AppStore& store) {
    AppStore* shown = &store;
    GuestRootView::Parts parts;
    // Each tab has a navigation stack of its own, tied to no tab of the main window.
    parts.stack = [shown](std::function<QWidget*()> content) -> QWidget* {
        // Each call makes a new stack, so the tabs don't share a navigation history.
        return new AppStack(*shown, std::move(content));
    };
    parts.profile = [shown]() -> QWidget* {
        // The profile's links open in the Profile tab's own stack.
        auto holder = std::make_shared<QPointer<QWidget>>();
        // The callback has to be passed to the constructor before the profile exists. It therefore
        // shares a small cell that is filled just after construction; a link that arrives while
        // the cell is empty, or after the profile is gone, is ignored.
        auto* profile = new ProfileView(*shown, [shown, holder](ProfileView::Link link, QString id) {
            if (!*holder)
                return;
            // Two links have pages of their own and need no id. Any other link is taken as a
            // player page, and its id becomes the destination's.
            QWidget* page = nullptr;
            if (link == ProfileView::Link::devices)
                page = devices(*shown);
            else if (link == ProfileView::Link::deleteAccount)
                page = deleteAccount(*shown);
            else
                page = destinationScreen(Destination::withID(Destination::Case::playerPage, std::move(id)), *shown);
            AppStack::openScreen(holder->data(), page);
        });
        *holder = profile;
        // The cell must be filled before this return, or the links would do nothing.
        return profile;
    };
    return new GuestRootView(store, std::move(parts));
}
QWidget* offlineMatchScouts(AppStore& store, const LocalVideoGrant& grant, std::function<void()> onClose) {
    ScoutListParts parts = ScoutListParts::shared();
    AppStore* shown = &store;
    // The opened object arrives as a plain QObject, so its real type is checked here. A null
    // pointer or another type gives the placeholder with no title.
    parts.scoutingScreen = [shown](std::shared_ptr<QObject> opened, QWidget* parent) -> QWidget* {
        const auto workspace = std::dynamic_pointer_cast<ScoutingWorkspace>(opened);
        if (!workspace)
            return new PlaceholderScreen(QString(), parent);
        ScoutingScreenEnvironment env;
        env.store = shown;
        env.parts = ScoutingScreenParts::standard();
        auto* screen = new ScoutingScreen(workspace, std::move(env), parent);
        // Leaving the scouting screen goes back to the list of offline scouts.
        QPointer<QWidget> self(screen);
        screen->setDismiss([self] {
            // Climbs from the screen through its parents to the nearest list. If the screen is
            // already gone the loop doesn't run, and if no list encloses it nothing happens.
            for (QWidget* w = self; w; w = w->parentWidget())
                if (auto* list = qobject_cast<OfflineMatchScoutsView*>(w)) {
                    list->closeScouting();
                    return;
                }
        });
        return screen;
    };
    return new OfflineMatchScoutsView(store, grant, std::move(onClose), std::move(parts));
}
QWidget* claimSheet(AppStore& store) { return new ClaimSheet(store); }
QWidget* webSignIn(AppStore& store, const QString& code) {
    // The holder exists before the sheet, so the sheet's close callback can capture it. Its window
    // is looked up at the click, when the holder sits in its dialog.
    auto* holder = new QWidget;
    QPointer<QWidget> guard(holder);
    // "Done", "Close" and "That’s not me" dismiss the sheet the approval is shown in.
    auto* sheet = new WebSignInLinkSheet(store, WebSignIn::Request{code, std::nullopt}, [guard] {
        if (!guard)
            return;
        // Outside a dialog the cast gives null and the callback does nothing.
        if (auto* dialog = qobject_cast<QDialog*>(guard->window()))
            dialog->reject();
    });
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sheet);
    return holder;
}
QWidget* offlineVideo(AppStore& store, const LocalVideoGrant& grant) { return new TrainingVideoEventView(store, grant); }
QWidget* accountSheet(AppStore& store) {
    // Same arrangement as in webSignIn(): the close callback needs a widget that exists before the
    // sheet does.
    auto* holder = new QWidget;
    QPointer<QWidget> guard(holder);
    AppStore* s = &store;
    auto* sheet = new AccountSheet(
        store,
        [s](ProfileView::Link link, QString id) -> QWidget* {
            if (link == ProfileView::Link::deleteAccount)
                return deleteAccount(*s);
            return destinationScreen(Destination::withID(Destination::Case::playerPage, std::move(id)), *s);
        },
        [guard, s] {
            if (!guard)
                return;
            // Closed by the sign-out, which asked already; Done asks as the sheet does.
            auto* hosting = qobject_cast<BCSheet*>(guard->window());
            // Only a BCSheet outside the ready phase skips the question. With the phase still
            // ready, or in another kind of dialog, closing goes through reject().
            if (hosting && s->phase() != AppStore::Phase::ready)
                hosting->closeWithoutAsking();
            else if (auto* dialog = qobject_cast<QDialog*>(guard->window()))
                dialog->reject();
        });
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sheet);
    return holder;
}
QWidget* devices(AppStore& store) { return new DevicesView(store); }
QWidget* notifications(AppStore& store) { return new NotificationSettingsView(store); }
QWidget* deleteAccount(AppStore& store) {
    auto* page = new DeleteAccountView(store);
    AppStore* shown = &store;
    // The page is also the context object, so the connection ends with it and the captured pointer
    // can't dangle. The signal's first argument isn't used.
    QObject::connect(page, &DeleteAccountView::destinationRequested, page, [page, shown](const QString&, const QString& teamID) {
        // Where the page sits decides how the team's deletion opens. Inside an AppStack it becomes
        // a destination of that stack, and the search ends there.
        for (QWidget* w = page; w; w = w->parentWidget())
            if (qobject_cast<AppStack*>(w)) {
                AppStack::openDestination(page, Destination::withID(Destination::Case::deleteTeam, teamID));
                return;
            }
        // Shown in a sheet of the settings window: the team's page opens in a sheet over it.
        auto* sheet = new BCSheet(QStringLiteral("Delete team"), page);
        sheet->setObjectName(QStringLiteral("deleteAccount-deleteTeamSheet"));
        sheet->setContent(deleteTeam(*shown, teamID));
        // Each request builds a new sheet, so a closed one must delete itself or it would stay
        // until the page goes.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setMinimumSize(520, 560);
        sheet->open();
    });
    return page;
}
QWidget* deleteTeam(AppStore& store, const QString& teamID) { return new DeleteTeamView(store, teamID); }
QWidget* languagePicker(AppStore& store) { return new LanguagePicker(store); }

} // namespace PhaseScreens
