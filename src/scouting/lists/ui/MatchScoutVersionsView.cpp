/*
 * Draws the saved versions of one private scout and runs the two things that can be done with
 * them: continue with a version or discard an alternative. What is on screen comes from m_draft
 * and m_failure, which render() turns into rows from scratch. The row buttons lead to choose(),
 * discarding by way of a confirmation, and choose() hands the request to the scout library and
 * puts the returned draft in place of m_draft. While it waits, setBusy() locks the rows and the
 * closing of the sheet. The sheet closes itself only after a continue that leaves a server copy
 * without conflicts and without a sync error; otherwise it stays open and is drawn again.
 */
#include "scouting/lists/ui/MatchScoutVersionsView.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "design/BCAlert.h"
#include <QMessageBox>
#include "design/BCButton.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "scouting/lists/ui/ScoutListRows.h"
#include "scouting/lists/ui/ScoutListParts.h"
#include "store/AppStore.h"

#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Plain text matters here because device and team names pass through this label: anything in them
// that looks like markup is shown as typed.
BCTextLabel* versionsText(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Takes over content that was made without a parent, as versionRow() makes it. Section, title and
// content then go together when render() deletes the section.
QWidget* versionsSection(const QString& header, QWidget* content, QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!header.isEmpty()) {
        auto* title = versionsText(header, [] { return BC::Typography::footnote(); }, BC::Assets::secondaryText, section);
        title->setObjectName(QStringLiteral("scoutVersionsHeader"));
        layout->addWidget(title);
    }
    content->setParent(section);
    layout->addWidget(content);
    return section;
}

} // namespace

MatchScoutVersionsView::MatchScoutVersionsView(AppStore& store, MatchScoutDraft draft,
                                               std::function<void(const MatchScoutDraft&)> onContinue, QWidget* parent)
    : BCSheet(QStringLiteral("Scout versions"), parent), m_store(store), m_draft(std::move(draft)),
      m_onContinue(std::move(onContinue)) {
    setObjectName(QStringLiteral("scoutVersions"));
    setMinimumSize(480, 420);
    cancelButton()->setTitle(QStringLiteral("Close"));
    cancelButton()->setObjectName(QStringLiteral("scoutVersionsClose"));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows live in a widget of their own, so setBusy() can disable them all at once. It and
    // m_rows must exist before render() runs, which is why render() comes last in the constructor.
    m_list = new QWidget;
    m_rows = new QVBoxLayout(m_list);
    m_rows->setSpacing(16);
    scroll->setWidget(m_list);
    setContent(scroll);
    render();
}

// Counts distinct devices, not versions. An active version from A with alternatives from A and B
// gives two devices and the plural sentence; three versions that all come from A give one device,
// and then only whether A is this computer decides the wording.
QString MatchScoutVersionsView::conflictText(const PrivateMatchScout& server, const QString& thisDevice) {
    // Seeded with the active version's device, so the set is never empty and cbegin() below can be
    // dereferenced even without alternatives.
    QSet<QString> devices{server.activeVersion.sourceDevice.id};
    for (const PrivateMatchScout::Version& version : server.alternatives)
        devices.insert(version.sourceDevice.id);
    if (devices.size() > 1)
        return QStringLiteral("Your devices saved different versions.");
    return *devices.cbegin() == thisDevice ? QStringLiteral("This computer saved different versions.")
                                           : QStringLiteral("One device saved different versions.");
}

QString MatchScoutVersionsView::deviceText(const PrivateMatchScout::Device& device, const QString& thisDevice) {
    // thisDevice() gives an empty string when there is no library. Without the first test, a
    // version whose device id is empty too would be taken for one of this computer.
    if (!thisDevice.isEmpty() && device.id == thisDevice)
        return QStringLiteral("This computer");
    return device.name;
}

QString MatchScoutVersionsView::thisDevice() const {
    const MatchScoutLibrary* library = m_store.matchScouts().get();
    return library ? library->store().sourceDevice().id : QString();
}

// Locks or frees rows, Close button and dismissal together. choose() sets it before its wait and
// must undo it on each path that still finds the sheet, or the sheet could no longer be closed.
void MatchScoutVersionsView::setBusy(bool busy) {
    m_busy = busy;
    m_list->setEnabled(!busy);
    cancelButton()->setEnabled(!busy);
    setDismissRefused(busy);
}

void MatchScoutVersionsView::render() {
    // takeAt() passes the layout item to the caller but not the widget in it, so both are deleted.
    // The stretch at the end has no widget; deleting its null pointer does nothing.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Empty for a draft that has no sync record or no server copy. The sheet then shows just the
    // explanation and, if there is one, the failure.
    const std::optional<PrivateMatchScout> server = m_draft.sync ? m_draft.sync->server : std::nullopt;
    const bool conflicts = server && server->hasConflicts;
    // conflictText() dereferences the server copy, which holds because conflicts can be true only
    // when there is one.
    auto* explanation = versionsText(
        conflicts ? conflictText(*server, thisDevice()) + QStringLiteral(" Choose which to continue. The other "
                                                                         "version stays recoverable until you discard it.")
                  : QStringLiteral("Saved alternatives remain here. Continuing one keeps the other version."),
        [] { return BC::Typography::body(); }, BC::Assets::primaryText, m_list);
    explanation->setObjectName(QStringLiteral("scoutVersionsExplanation"));
    m_rows->addWidget(explanation);
    if (server) {
        m_rows->addWidget(
            versionsSection(QStringLiteral("Active working version"), versionRow(server->activeVersion, true), m_list));
        for (const PrivateMatchScout::Version& version : server->alternatives)
            m_rows->addWidget(
                versionsSection(QStringLiteral("Recoverable alternative"), versionRow(version, false), m_list));
    }
    if (m_failure) {
        auto* failure = versionsText(*m_failure, [] { return BC::Typography::body(); }, BC::Assets::notGoing, m_list);
        failure->setObjectName(QStringLiteral("scoutVersionsFailure"));
        m_rows->addWidget(failure);
    }
    m_rows->addStretch(1);
}

// Builds the row without a parent; versionsSection() gives it one. The flag decides the name of
// the continue button and whether the version can be discarded.
QWidget* MatchScoutVersionsView::versionRow(const PrivateMatchScout::Version& version, bool active) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("scoutVersion-") + version.id.toString(QUuid::WithoutBraces));
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(6);
    auto* device = versionsText(deviceText(version.sourceDevice, thisDevice()), [] { return BC::Typography::headline(); },
                                BC::Assets::primaryText, row);
    device->setObjectName(QStringLiteral("scoutVersionDevice"));
    layout->addWidget(device);
    // An abbreviated date with a shortened time ("Mar 1, 2026, 10:00 AM" in English).
    auto* saved = versionsText(formatDateFields(version.createdAt, "yMMMdjmm", QTimeZone::systemTimeZone(), QLocale()),
                               [] { return BC::Typography::footnote(); }, BC::Assets::primaryText, row);
    saved->setObjectName(QStringLiteral("scoutVersionSaved"));
    layout->addWidget(saved);
    const MatchScoutDocument& document = version.document;
    auto* summary = versionsText(counted(document.touches.size(), QString::fromUtf8("Touch"), QString::fromUtf8("Touches")) + QString::fromUtf8(" · ") +
                                     document.teams.home.name + QStringLiteral(" vs ") + document.teams.away.name,
                                 [] { return BC::Typography::body(); }, BC::Assets::primaryText, row);
    summary->setObjectName(QStringLiteral("scoutVersionSummary"));
    layout->addWidget(summary);
    // Both tests are needed: the scores may be absent or an empty list, and last() requires an
    // element. The line shows the last entry of the list, for example "Set 3: 15:12" for set
    // number 3 with 15 home and 12 away.
    if (document.setScores && !document.setScores->isEmpty()) {
        const PlayerMatch::SetScore& last = document.setScores->last();
        auto* set = versionsText(QStringLiteral("Set ") + QString::number(last.setNumber) + QStringLiteral(": ") +
                                     QString::number(last.home) + u':' + QString::number(last.away),
                                 [] { return BC::Typography::footnote(); }, BC::Assets::primaryText, row);
        set->setObjectName(QStringLiteral("scoutVersionSet"));
        layout->addWidget(set);
    }
    // A version without a recording gets no line at all, and neither does one whose status is
    // READY; any other status counts as not ready.
    if (version.videoRecordingId && version.videoStatus != QStringLiteral("READY")) {
        auto* pending = new QWidget(row);
        pending->setObjectName(QStringLiteral("scoutVideoPending"));
        auto* line = new QHBoxLayout(pending);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new BCSymbolLabel(QStringLiteral("video.slash"), [] { return BC::Typography::footnote(); },
                                          BC::Assets::secondaryText, pending));
        line->addWidget(versionsText(QStringLiteral("Review Copy is not ready on this device yet"),
                                     [] { return BC::Typography::footnote(); }, BC::Assets::secondaryText, pending),
                        1);
        pending->setAccessibleName(QStringLiteral("Review Copy is not ready on this device yet"));
        layout->addWidget(pending);
    }
    // The button keeps its own copy of the version, so it does not depend on m_draft, which
    // choose() replaces. The task is handed to listTasks() and not awaited here.
    auto* continueButton = new BCButton(QStringLiteral("Continue this version"), QString(), BCButton::Variant::primary,
                                        BCButton::Size::medium, false, false,
                                        [this, version] { scoutlists::listTasks().keep(choose(version, false)); },
                                        row);
    continueButton->setObjectName(active ? QStringLiteral("scoutContinueActive")
                                         : QStringLiteral("scoutContinueAlternative"));
    layout->addWidget(continueButton, 0, Qt::AlignLeft);
    // Discarding is offered for alternatives only. The active version can merely be continued.
    if (!active) {
        auto* discard = new BCButton(QString::fromUtf8("Discard version…"), QString(), BCButton::Variant::danger,
                                     BCButton::Size::medium, false, false, [this, version] { confirmDiscard(version); },
                                     row);
        discard->setObjectName(QStringLiteral("scoutDiscardAlternative"));
        layout->addWidget(discard, 0, Qt::AlignLeft);
    }
    return row;
}

void MatchScoutVersionsView::confirmDiscard(const PrivateMatchScout::Version& version) {
    m_discarding = version;
    // One confirmation at a time: an earlier one is closed before the pointer is given the new
    // dialog.
    if (m_confirmation)
        m_confirmation->close();
    m_confirmation = BCAlert::make(
        this, QStringLiteral("Discard this saved version?"),
        QString::fromUtf8("This removes only the selected alternative. The active draft and the Team’s published "
                          "copy remain."),
        {{QStringLiteral("Discard version"), BCAlert::Role::destructive,
          // The dialog may report its closing before the button's action runs: the
          // version travels with the button.
          [this, version] {
              m_discarding.reset();
              scoutlists::listTasks().keep(choose(version, true));
          }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, [this] { m_discarding.reset(); }}});
    m_confirmation->setObjectName(QStringLiteral("scoutDiscardConfirmation"));
    // The dialog deletes itself once closed, and m_confirmation, a QPointer, turns null with it.
    // That makes confirmation() null again without any further step.
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_confirmation, &QDialog::finished, this, [this](int) { m_discarding.reset(); });
    // open() returns at once. The answer arrives later through the actions given to the buttons
    // above.
    m_confirmation->open();
}

// Serves both buttons: discard false continues with the version, true removes it. Only the library
// call waits; everything before it has already been drawn when the wait begins.
QCoro::Task<void> MatchScoutVersionsView::choose(PrivateMatchScout::Version version, bool discard) {
    // Not held across the wait: the store owns the library (see MatchScoutListView::load).
    const QPointer<MatchScoutLibrary> library = m_store.matchScouts().get();
    if (!library)
        co_return;
    // The lock comes before the wait, so a second choice cannot be started from the rows
    // meanwhile. The message of an earlier attempt is cleared and drawn away with it.
    setBusy(true);
    m_failure.reset();
    render();
    // The sheet may be destroyed during the wait. After co_await no member may be touched until
    // this pointer has been tested.
    QPointer<MatchScoutVersionsView> self(this);
    const QUuid versionID = version.id;
    // The draft and the version id are locals of the coroutine, so the arguments of the library
    // call stay alive even if the sheet does not.
    const MatchScoutDraft current = m_draft;
    MatchScoutDraft returned;
    std::exception_ptr failure;
    try {
        returned = co_await library->chooseVersion(versionID, current, discard);
    } catch (...) {
        // Kept for later instead of being handled here, because the message goes into a member and
        // the sheet has to be checked first. One check then covers success and failure.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // A cancelled request is no failure to report: the lock is lifted, m_draft stays as it was
        // and no message appears. Other exceptions become the text shown under the rows.
        try {
            std::rethrow_exception(failure);
        } catch (const CancelledError&) {
        } catch (...) {
            m_failure = APIError::userMessage(failure);
        }
        setBusy(false);
        render();
        co_return;
    }
    // Taken over even when it carries a sync error, so that the rows show the draft as the library
    // now has it.
    m_draft = returned;
    const bool conflicts = m_draft.sync && m_draft.sync->server && m_draft.sync->server->hasConflicts;
    const bool hasServer = m_draft.sync && m_draft.sync->server;
    // Three outcomes. A sync error keeps the sheet open with its text. A continue that leaves a
    // server copy without conflicts hands over the draft and closes. The rest, such as any
    // discard, or a continue after which hasConflicts is still true, is drawn again for the next
    // choice.
    if (m_draft.lastSyncError) {
        m_failure = m_draft.lastSyncError;
    } else if (!discard && hasServer && !conflicts) {
        setBusy(false);
        // The callback runs before accept(), so the opener already holds the settled draft when
        // the sheet reports that it has finished.
        if (m_onContinue)
            m_onContinue(m_draft);
        accept();
        co_return;
    }
    setBusy(false);
    render();
}
