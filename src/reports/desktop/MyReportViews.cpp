/*
 * Lets a user save, rename, share and delete reports, and shows or reopens a saved one. Each
 * change starts at a menu entry, mostly passes through a text dialog or a confirming alert, and
 * ends in runWrite, which runs a coroutine of MyReportsStore and hands an exception to a handler.
 * Saving from the toolbar button reports failures in an alert, while the row actions pass theirs
 * only to the session expiry check of AppStore. The write closures hold the stores by shared
 * pointer and the report by value, so a write can finish after the button, dialog or menu that
 * began it is gone.
 */
#include "reports/desktop/MyReportViews.h"

#include "api/APIError.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCSheet.h"
#include "design/BCCharacterLimit.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "reports/ReportStore.h"
#include "reports/ReportTasks.h"
#include "reports/ReportText.h"
#include "scouting/library/MyReportsStore.h"
#include "store/AppStore.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Applied twice to a name: while typing, by the field's limit, and again by leadingCharacters just
// before the write. The note's limit is applied at the field alone.
constexpr qsizetype kNameLimit = 80;
constexpr qsizetype kNoteLimit = 280;

// A window-modal dialog with an optional message and one text field; `accept` runs with the
// text when the confirming button is pressed. `required`: the button waits for a name. The
// field keeps to `limit` characters; `counted`: a counter under it shows how many are used.
QDialog* textDialog(QWidget* host, const QString& title, const QString& message, const QString& field,
                    const QString& fieldID, const QString& text, const QString& confirm, bool required,
                    qsizetype limit, bool counted, std::function<void(const QString&)> accept) {
    // The kit's sheet: Escape and Cancel ask before typed text goes.
    auto* dialog = new BCSheet(title, host ? host->window() : nullptr);
    // The object names all derive from fieldID: "myReportName" gives "myReportNameDialog",
    // "myReportNameConfirm" and, with a counter, "myReportNameCount". Renaming an ID renames the
    // whole set.
    dialog->setObjectName(fieldID + QStringLiteral("Dialog"));
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog frees itself once closed, so a caller that keeps the returned pointer needs a
    // QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    if (!message.isEmpty()) {
        auto* text = new QLabel(message, content);
        // Plain text keeps Qt from reading markup in the message, which a QLabel would otherwise
        // detect by itself.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        column->addWidget(text);
    }
    // Here text is the parameter again, the field's first content; the label of the same name
    // ended with the block above.
    auto* edit = new QLineEdit(text, content);
    edit->setObjectName(fieldID);
    edit->setPlaceholderText(field);
    edit->setAccessibleName(field);
    column->addWidget(edit);
    // Stays null when no counter is wanted, and attach below is then called with that null and
    // limits the field alone.
    BCTextLabel* counter = counted ? BCCharacterLimit::makeCounter(content) : nullptr;
    if (counter) {
        counter->setObjectName(fieldID + QStringLiteral("Count"));
        column->addWidget(counter);
    }
    BCCharacterLimit::attach(edit, limit, counter);
    dialog->setContent(content);
    // The text is copied out before the dialog closes, because closing schedules the deletion of
    // the dialog and its field. The callback runs last, so anything it opens appears after this
    // sheet has been accepted.
    BCButton* ok = dialog->setConfirm(confirm, [dialog, edit, accept] {
        const QString typed = edit->text();
        dialog->accept();
        accept(typed);
    });
    ok->setObjectName(fieldID + QStringLiteral("Confirm"));
    // A required field counts as empty when only spaces and tabs are in it, so "  " keeps the
    // button disabled. Without the requirement the button is always enabled.
    const auto refresh = [ok, edit, required] {
        ok->setEnabled(!required || !MyReportText::trimmedName(edit->text()).isEmpty());
    };
    // Needed once by hand: textChanged is not emitted for the text given to the constructor, so a
    // prefilled or empty field would otherwise leave the button in its default state.
    refresh();
    QObject::connect(edit, &QLineEdit::textChanged, dialog, refresh);
    dialog->open();
    return dialog;
}

// Runs a write of the saved-report store to its end; a failure goes to `failed`.
void runWrite(std::function<QCoro::Task<void>()> write, std::function<void(std::exception_ptr)> failed) {
    // The coroutine lambda captures nothing and takes both functions as parameters on purpose.
    // Parameters are moved into the coroutine frame and live until it ends, whereas captures would
    // die with the temporary lambda at its first suspension. The frame also keeps `run` alive, and
    // with it the captures of the write coroutine that `run` starts.
    reportTasks().keep([](std::function<QCoro::Task<void>()> run,
                          std::function<void(std::exception_ptr)> onFailure) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await run();
        } catch (...) {
            // The exception is kept so that the handler runs after the catch block has ended;
            // success leaves the pointer null and calls nothing.
            failure = std::current_exception();
        }
        if (failure && onFailure)
            onFailure(failure);
    }(std::move(write), std::move(failed)));
}

// Failure handler for the row actions: it offers the failure to the session expiry check and shows
// no message itself. The QPointer turns it into a no-op when the AppStore is destroyed before the
// write ends.
std::function<void(std::exception_ptr)> expiryOnly(AppStore& store) {
    QPointer<AppStore> central(&store);
    return [central](std::exception_ptr failure) {
        if (central)
            central->handleSessionExpiry(failure);
    };
}

} // namespace

namespace MyReportText {

// Strips spaces and tabs from both ends and leaves those inside. For two spaces, "A" and a tab,
// start stops at 2 and end at 3, giving mid(2, 1) = "A". With blanks only, start reaches end, the
// second loop does not run, and the result is empty.
QString trimmedName(const QString& name) {
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && (name.at(start) == u' ' || name.at(start) == u'\t'))
        ++start;
    while (end > start && (name.at(end - 1) == u' ' || name.at(end - 1) == u'\t'))
        --end;
    return name.mid(start, end - start);
}

// Prefills the name field. A report opened from a saved one takes that name plus " (2)", so
// "Finals" gives "Finals (2)", and the sentence is not looked at. Otherwise the name is built from
// title, player and match: title T, player P and match M give "T of P, M".
QString suggestedName(const ReportStore& reports, const std::optional<MyReport>& saved) {
    if (saved)
        return saved->name + QStringLiteral(" (2)");
    const Report::Kind kind = reports.kind();
    QString first = Report::title(kind);
    const Report::Sentence sentence = reports.sentence();
    // Only these three kinds take the player into the name; for other kinds a player set in the
    // sentence is ignored.
    const bool skill = sentence.kind == Report::Kind::serve || sentence.kind == Report::Kind::reception ||
                       sentence.kind == Report::Kind::attack;
    if (skill && sentence.playerName)
        first += QStringLiteral(" of ") + *sentence.playerName;
    QStringList parts{first};
    // A selected match can be present while the scope is the season, so both are checked; the
    // season adds no second part and the name has no comma.
    if (const auto match = reports.selectedMatch(); match && !reports.scope().isSeason())
        parts << match->title;
    return parts.join(QStringLiteral(", "));
}

} // namespace MyReportText

// The button keeps the saved report it was built with, and that decides whether the menu has one
// entry or two. Both entries go to methods of this object, which is also the connection context,
// so they stop with it.
SaveMyReportMenu::SaveMyReportMenu(AppStore& store, std::shared_ptr<ReportStore> reports,
                                   std::shared_ptr<MyReportsStore> mine, std::optional<MyReport> saved,
                                   std::function<void(const MyReport&)> onSaved, QWidget* parent)
    : QToolButton(parent), m_store(store), m_reports(std::move(reports)), m_mine(std::move(mine)),
      m_saved(std::move(saved)), m_onSaved(std::move(onSaved)) {
    setObjectName(QStringLiteral("saveMyReport"));
    setText(QStringLiteral("Save"));
    setIcon(BCIcon::icon(QStringLiteral("square.and.arrow.down"), 14, BC::Colors::accent));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click anywhere on the button opens the menu, as the button has no action of its own.
    setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(this);
    QAction* saveAs = m_menu->addAction(BCIcon::icon(QStringLiteral("square.and.arrow.down"), 14, BC::Colors::ink),
                                        QString::fromUtf8("Save as My Report…"));
    saveAs->setObjectName(QStringLiteral("saveMyReportAs"));
    connect(saveAs, &QAction::triggered, this, [this] { askName(); });
    if (m_saved) {
        QString title = QString::fromUtf8("Save Changes to “") + m_saved->name + QString::fromUtf8("”");
        // In a menu text a single & marks a shortcut letter and is not shown. Doubling it makes a
        // report named "A & B" appear as written.
        QAction* changes = m_menu->addAction(BCIcon::icon(QStringLiteral("arrow.down.doc"), 14, BC::Colors::ink),
                                             title.replace(u'&', QStringLiteral("&&")));
        changes->setObjectName(QStringLiteral("saveMyReportChanges"));
        connect(changes, &QAction::triggered, this, [this] { saveChanges(); });
    }
    setMenu(m_menu);
}

// The dialog belongs to the window and not to this button, so it can outlive the button; the
// QPointer makes a late confirmation do nothing. The report store must not be null, as it is read
// here for the suggested name.
QDialog* SaveMyReportMenu::askName() {
    QPointer<SaveMyReportMenu> self(this);
    return textDialog(this, QStringLiteral("Save as My Report"),
                      QStringLiteral("It counts again with the newest Match Scouts whenever you open it."),
                      QStringLiteral("Name"), QStringLiteral("myReportName"),
                      MyReportText::suggestedName(*m_reports, m_saved), QStringLiteral("Save"), true, kNameLimit, false,
                      [self](const QString& name) {
                          if (self)
                              self->saveAs(name);
                      });
}

// Trims before cutting, so leading blanks use up none of the 80 characters: three spaces and 80
// letters keep all 80 letters. A blank name returns without a write, whatever the caller checked.
void SaveMyReportMenu::saveAs(const QString& typed) {
    const QString name = leadingCharacters(MyReportText::trimmedName(typed), kNameLimit);
    if (name.isEmpty())
        return;
    QPointer<SaveMyReportMenu> self(this);
    // Members are copied to locals so that the write captures no `this`. The save then completes,
    // and onSaved runs, even if the button is destroyed meanwhile; only the failure path needs the
    // button, and checks for it.
    auto mine = m_mine;
    auto reports = m_reports;
    auto onSaved = m_onSaved;
    runWrite(
        [mine, reports, name, onSaved]() -> QCoro::Task<void> {
            const MyReport created = co_await mine->save(name, *reports);
            if (onSaved)
                onSaved(created);
        },
        [self](std::exception_ptr failure) {
            if (self)
                self->failed(failure);
        });
}

// Writes the report store's present state over the saved report, with no dialog in between. Does
// nothing without a saved report.
void SaveMyReportMenu::saveChanges() {
    if (!m_saved)
        return;
    QPointer<SaveMyReportMenu> self(this);
    auto mine = m_mine;
    auto reports = m_reports;
    auto onSaved = m_onSaved;
    // A copy, since the coroutine may still need the report after this object and its m_saved are
    // gone.
    const MyReport saved = *m_saved;
    runWrite(
        [mine, reports, saved, onSaved]() -> QCoro::Task<void> {
            const MyReport changed = co_await mine->update(saved, *reports);
            if (onSaved)
                onSaved(changed);
        },
        [self](std::exception_ptr failure) {
            if (self)
                self->failed(failure);
        });
}

// A cancelled write ends silently. Any other failure first goes to the session expiry check and is
// then shown to the user in an alert.
void SaveMyReportMenu::failed(std::exception_ptr failure) {
    if (isCancellation(failure))
        return;
    m_store.handleSessionExpiry(failure);
    auto* box = BCAlert::make(this, QString::fromUtf8("Couldn’t save"), APIError::userMessage(failure),
                              {{QStringLiteral("OK"), BCAlert::Role::confirm, {}}});
    box->setObjectName(QStringLiteral("saveMyReportFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

namespace MyReportActions {

// The input carries just the name. The dialog's button waits for a name that is not blank, and the
// closure holds all it needs, so neither host nor menu has to exist when the write runs.
QDialog* rename(AppStore& store, std::shared_ptr<MyReportsStore> mine, const MyReport& report, QWidget* host) {
    auto failed = expiryOnly(store);
    return textDialog(host, QStringLiteral("Rename My Report"), QString(), QStringLiteral("Name"),
                      QStringLiteral("myReportRename"), report.name, QStringLiteral("Rename"), true, kNameLimit, false,
                      [mine, report, failed](const QString& typed) {
                          MyReportInput input;
                          input.name = leadingCharacters(typed, kNameLimit);
                          runWrite([mine, report, input]() -> QCoro::Task<void> { co_await mine->update(report, input); },
                                   failed);
                      });
}

// The note is optional, so Share is enabled from the start and an empty note is passed on as an
// empty string. This is the one dialog here with a counter.
QDialog* share(AppStore& store, std::shared_ptr<MyReportsStore> mine, const MyReport& report, QWidget* host) {
    auto failed = expiryOnly(store);
    return textDialog(host, QStringLiteral("Share with the Team"),
                      QStringLiteral("Every Team Member finds it under From your coach until you stop sharing it."),
                      QStringLiteral("Note for the team (optional)"), QStringLiteral("myReportNote"), QString(),
                      QStringLiteral("Share"), false, kNoteLimit, true, [mine, report, failed](const QString& note) {
                          runWrite([mine, report, note]() -> QCoro::Task<void> { co_await mine->share(report, note); },
                                   failed);
                      });
}

// Takes effect at once, without a dialog, so it needs no host widget. The input sets only the
// shared flag.
void stopSharing(AppStore& store, std::shared_ptr<MyReportsStore> mine, const MyReport& report) {
    MyReportInput input;
    input.shared = false;
    runWrite([mine, report, input]() -> QCoro::Task<void> { co_await mine->update(report, input); }, expiryOnly(store));
}

// Nothing is deleted until the Delete button runs its callback; Cancel carries an empty one.
QDialog* confirmDelete(AppStore& store, std::shared_ptr<MyReportsStore> mine, const MyReport& report, QWidget* host) {
    auto failed = expiryOnly(store);
    auto* box = BCAlert::make(host, QString::fromUtf8("Delete “") + report.name + QString::fromUtf8("”?"),
                              QStringLiteral("Only this saved sentence goes; the Match Scouts and Reports stay."),
                              {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
                               {QStringLiteral("Delete"), BCAlert::Role::destructive, [mine, report, failed] {
                                    runWrite([mine, report]() -> QCoro::Task<void> { co_await mine->deleteReport(report); },
                                             failed);
                                }}});
    box->setObjectName(QStringLiteral("myReportDelete"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

// Builds the menu for one report and returns it unshown; it deletes itself once closed. The store
// is captured as a plain pointer and must outlive the menu, while the host is watched, and entries
// that open a dialog do nothing once it is gone.
QMenu* menu(AppStore& store, std::shared_ptr<MyReportsStore> mine, const MyReport& report, QWidget* host) {
    auto* menu = new QMenu(host);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    AppStore* central = &store;
    QPointer<QWidget> at(host);
    QAction* renameAction = menu->addAction(BCIcon::icon(QStringLiteral("pencil"), 14, BC::Colors::ink),
                                            QString::fromUtf8("Rename…"));
    renameAction->setObjectName(QStringLiteral("myReportRenameAction"));
    QObject::connect(renameAction, &QAction::triggered, menu, [central, mine, report, at] {
        if (at)
            rename(*central, mine, report, at);
    });
    // A coach gets exactly one of the two entries: Stop Sharing when sharedAt is set, Share
    // otherwise. Other users get neither, just Rename and Delete. The choice is made when the menu
    // is built.
    if (store.isCoach()) {
        if (report.sharedAt) {
            QAction* stop = menu->addAction(BCIcon::icon(QStringLiteral("person.2.slash"), 14, BC::Colors::ink),
                                            QStringLiteral("Stop Sharing"));
            stop->setObjectName(QStringLiteral("myReportStopSharingAction"));
            QObject::connect(stop, &QAction::triggered, menu, [central, mine, report] { stopSharing(*central, mine, report); });
        } else {
            QAction* shareAction = menu->addAction(BCIcon::icon(QStringLiteral("person.2"), 14, BC::Colors::ink),
                                                   QString::fromUtf8("Share with the Team…"));
            shareAction->setObjectName(QStringLiteral("myReportShareAction"));
            QObject::connect(shareAction, &QAction::triggered, menu, [central, mine, report, at] {
                if (at)
                    share(*central, mine, report, at);
            });
        }
    }
    QAction* remove = menu->addAction(BCIcon::icon(QStringLiteral("trash"), 14, BC::Colors::danger),
                                      QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("myReportDeleteAction"));
    QObject::connect(remove, &QAction::triggered, menu, [central, mine, report, at] {
        if (at)
            confirmDelete(*central, mine, report, at);
    });
    return menu;
}

} // namespace MyReportActions

namespace CoachNote {

// The author, the name within it and its text may each be missing, so they are tested in that
// order before use. The name "Ana" gives "From Ana"; an absent or empty one gives the general
// title.
QString title(const MyReport& report) {
    if (report.author && report.author->name && !report.author->name->isEmpty())
        return QStringLiteral("From ") + *report.author->name;
    return QStringLiteral("From your coach");
}

QString message(const MyReport& report) {
    return report.sharedNote ? *report.sharedNote : QStringLiteral("Shared with the Team.");
}

QWidget* make(const MyReport& report, QWidget* parent) {
    auto* banner = new BCBanner(title(report), message(report), BCBanner::Tone::info, {}, nullptr, parent);
    banner->setObjectName(QStringLiteral("coachNote"));
    return banner;
}

} // namespace CoachNote

namespace MyReportStores {

// Loads a saved report into the given store, which must not be null, and returns that same store
// rather than a copy, so other holders see the change too.
std::shared_ptr<ReportStore> withSavedReport(std::shared_ptr<ReportStore> reports, const MyReport& report) {
    reports->setSavedID(report.id);
    reports->presetSentence(report.sentence);
    reports->setScope(report.eventId ? ReportStore::Scope::match(*report.eventId) : ReportStore::Scope::season());
    // A set number counts only within a match. A report without an eventId gets the season scope
    // and no set, even if it carries a setNumber; this also clears a set left in the store.
    reports->setSetNumber(report.eventId ? report.setNumber : std::nullopt);
    return reports;
}

} // namespace MyReportStores
