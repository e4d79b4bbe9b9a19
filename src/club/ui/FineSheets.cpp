/*
 * Builds and runs two sheets: one issues a catalogue fine to several people, the other edits the
 * quantity and note of an issued fine. In both, field signals go to setters that store the value
 * as a member, and refresh() then derives the widgets, the reason the confirm button is refused
 * and the saving state from those members. Confirming sets m_saving, refreshes, and hands a static
 * coroutine copies of the input. That coroutine calls the store and touches the sheet again only
 * if it still exists. A failure leaves the sheet open with its input and a message.
 */
#include "club/ui/FineSheets.h"
#include "design/BCClashQuestion.h"
#include "design/BCCharacterLimit.h"
#include "design/BCTextField.h"
#include "design/BCRefusal.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "base/NameOrder.h"
#include "base/async/TaskKeeper.h"
#include "club/FineMoney.h"
#include "club/ui/ClubViewSupport.h"
#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCSpinEntry.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/views/AvatarView.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"
#include "design/BCComboBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Plain text, because names, titles and errors passed in here may hold characters that a label
// would otherwise read as markup.
BCTextLabel* fineSheetText(const QString& text, BCTextLabel::FontFunction font, BCColor colour, QWidget* parent) {
    auto* label = new BCTextLabel(text, std::move(font), colour, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

BCTextLabel* fineSheetHeader(const QString& text, QWidget* parent) {
    auto* label = fineSheetText(text, [] { return BC::Typography::footnote(); }, BC::Colors::muted, parent);
    BCAccessible::setHeading(label);
    return label;
}

// A fine's note keeps to what the server keeps, counted under it.
constexpr qsizetype kLongestFineNote = 500;
// The counter's object name is made from the note's, so the note has to be named first:
// "fine-note" gives "fine-note-count".
BCTextLabel* fineSheetNoteCounter(QPlainTextEdit* note, QWidget* parent) {
    auto* counter = BCCharacterLimit::makeCounter(parent);
    counter->setObjectName(note->objectName() + QStringLiteral("-count"));
    BCCharacterLimit::attach(note, kLongestFineNote, counter);
    return counter;
}

// 1 to 4 lines, then it scrolls.
QPlainTextEdit* fineSheetNote(const QString& title, const QString& text, QWidget* parent) {
    auto* edit = new QPlainTextEdit(text, parent);
    edit->setPlaceholderText(title);
    edit->setAccessibleName(title);
    // The height follows the font the field has now. With a line spacing of 18 the field is
    // between 18 + 12 = 30 and 4 × 18 + 12 = 84 high.
    const int line = edit->fontMetrics().lineSpacing();
    edit->setMinimumHeight(line + 12);
    edit->setMaximumHeight(line * 4 + 12);
    return edit;
}

QString fineSheetEuro(qint64 cents) {
    return currencyText(cents, QStringLiteral("EUR"));
}

} // namespace

// ---- Issue ------------------------------------------------------------------------------

IssueFineSheet::IssueFineSheet(AppStore& store, QWidget* parent) : BCSheet(tr("Issue fine"), parent), m_store(store) {
    setObjectName(QStringLiteral("issue-fine-sheet"));
    m_form = new QWidget(this);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);

    layout->addWidget(fineSheetHeader(tr("Fine"), m_form));
    m_picker = new BCComboBox(m_form);
    m_picker->setObjectName(QStringLiteral("fine-picker"));
    m_picker->setAccessibleName(tr("Fine"));
    // activated comes only from the user's own choice, not from setCurrentIndex() or clear(), so
    // refresh() can rebuild the list without calling back here. The first entry, "Choose a fine",
    // carries an invalid QVariant and so clears the choice.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_picker->itemData(index);
        setItemID(value.isValid() ? std::optional(value.toString()) : std::nullopt);
    });
    layout->addWidget(m_picker);
    m_pickerLine = new BCFieldMessage(std::nullopt, std::nullopt, m_form);
    m_pickerLine->setObjectName(QStringLiteral("fine-picker-reason"));
    layout->addWidget(m_pickerLine);
    m_catalogNote = fineSheetText(QString(), [] { return BC::Typography::body(); }, BC::Colors::muted, m_form);
    layout->addWidget(m_catalogNote);
    m_dueFooter = fineSheetText(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_form);
    layout->addWidget(m_dueFooter);

    m_quantitySection = new QWidget(m_form);
    auto* quantityLayout = new QVBoxLayout(m_quantitySection);
    quantityLayout->setContentsMargins(0, 8, 0, 0);
    m_quantityBox = new BCSpinBox(m_quantitySection);
    m_quantityBox->setObjectName(QStringLiteral("fine-quantity"));
    m_quantityBox->setRange(1, 999);
    connect(m_quantityBox, &QSpinBox::valueChanged, this, [this](int value) { setQuantity(value); });
    // A typed quantity out of range stays on screen: the totals and Issue wait until it is mended.
    BC::onShownSpinValue(m_quantityBox, this, [this](std::optional<int> value) {
        // This can be told of each change in the box, but only the step between usable and
        // unusable matters here. The number itself arrives through valueChanged.
        if (m_quantityShown == value.has_value())
            return;
        m_quantityShown = value.has_value();
        scheduleRefresh();
    });
    quantityLayout->addWidget(m_quantityBox);
    auto* rows = new QWidget(m_quantitySection);
    m_quantityRows = new QVBoxLayout(rows);
    m_quantityRows->setContentsMargins(0, 0, 0, 0);
    quantityLayout->addWidget(rows);
    layout->addWidget(m_quantitySection);

    layout->addSpacing(8);
    layout->addWidget(fineSheetHeader(tr("Details (optional)"), m_form));
    m_eventPicker = new BCComboBox(m_form);
    m_eventPicker->setObjectName(QStringLiteral("fine-event"));
    m_eventPicker->setAccessibleName(tr("Event"));
    connect(m_eventPicker, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_eventPicker->itemData(index);
        setEventID(value.isValid() ? std::optional(value.toString()) : std::nullopt);
    });
    layout->addWidget(m_eventPicker);
    m_noteEdit = fineSheetNote(tr("Note (visible to the team)"), QString(), m_form);
    m_noteEdit->setObjectName(QStringLiteral("fine-note"));
    auto* noteCount = fineSheetNoteCounter(m_noteEdit, m_form);
    // Connected after the counter and its limit are attached to the field; setNote() then receives
    // the field's whole text on each change.
    connect(m_noteEdit, &QPlainTextEdit::textChanged, this, [this] { setNote(m_noteEdit->toPlainText()); });
    layout->addWidget(m_noteEdit);
    layout->addWidget(noteCount);

    layout->addSpacing(8);
    layout->addWidget(fineSheetHeader(tr("Who"), m_form));
    // Under its header, not after a long list of people: the reason Issue greys stays in view.
    m_whoLine = new BCFieldMessage(std::nullopt, std::nullopt, m_form);
    m_whoLine->setObjectName(QStringLiteral("fine-who-reason"));
    layout->addWidget(m_whoLine);
    auto* members = new QWidget(m_form);
    m_memberRows = new QVBoxLayout(members);
    m_memberRows->setContentsMargins(0, 0, 0, 0);
    m_memberRows->setSpacing(0);
    layout->addWidget(members);
    m_memberFooter = fineSheetText(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_form);
    layout->addWidget(m_memberFooter);
    m_errorLabel = fineSheetText(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger, m_form);
    m_errorLabel->setObjectName(QStringLiteral("issue-fine-error"));
    layout->addWidget(m_errorLabel);
    layout->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_form);
    setContent(scroll);
    setConfirm(tr("Issue"), [this] { issue(); })->setObjectName(QStringLiteral("issue-fine-confirm"));
    setMinimumSize(520, 640);
    resize(520, 640);

    // Each of these signals can change a list, a loading text or the refusal. They all ask for a
    // scheduled refresh, so several in a row cost one rebuild.
    for (auto signal : {&AppStore::fineCatalogChanged, &AppStore::fineCatalogLoadedChanged, &AppStore::teamMembersChanged,
                        &AppStore::rosterLoadedChanged, &AppStore::eventsChanged, &AppStore::pastEventsChanged})
        connect(&m_store, signal, this, [this] { scheduleRefresh(); });
    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("choices"), [this](CancellationToken) { return loadChoices(); });
    // Fills the sheet at once from what the store already has. Lists not loaded yet show their
    // loading text until a later refresh replaces it.
    refresh();
}

QList<FineCatalogItem> IssueFineSheet::activeItems() const {
    QList<FineCatalogItem> items;
    for (const FineCatalogItem& item : m_store.fineCatalog())
        if (item.isActive)
            items.append(item);
    return items;
}

// Searches the active items only. If the chosen fine is archived while the sheet is open, m_itemID
// still holds its id but this gives no value, so Issue is refused and the picker falls back to its
// first entry.
std::optional<FineCatalogItem> IssueFineSheet::selectedItem() const {
    if (!m_itemID)
        return std::nullopt;
    for (const FineCatalogItem& item : activeItems())
        if (item.id == *m_itemID)
            return item;
    return std::nullopt;
}

// Name, then email, then a general label. Blank text counts as missing: a name of three spaces
// falls through to the email. The text found is returned untrimmed.
QString IssueFineSheet::displayName(const TeamMember& member) {
    if (member.user.name && !member.user.name->trimmed().isEmpty())
        return *member.user.name;
    if (member.user.email && !member.user.email->trimmed().isEmpty())
        return *member.user.email;
    return tr("Team member");
}

// Guests are left out. The sort compares the same displayName() that the rows show, so somebody
// without a name is filed under their email. Equal names keep the store's order, which stops them
// swapping places between refreshes.
QList<TeamMember> IssueFineSheet::members() const {
    QList<TeamMember> result;
    for (const TeamMember& member : m_store.teamMembers())
        if (!member.user.isGuest)
            result.append(member);
    const QCollator collator = nameCollator();
    std::stable_sort(result.begin(), result.end(), [&collator](const TeamMember& a, const TeamMember& b) {
        return collator.compare(displayName(a), displayName(b)) < 0;
    });
    return result;
}

// Both of the store's lists merged, latest date first, and cut to 30. mid() copes with fewer, down
// to an empty list.
QList<Event> IssueFineSheet::eventChoices() const {
    QList<Event> events = m_store.events() + m_store.pastEvents();
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.date > b.date; });
    return events.mid(0, 30);
}

bool IssueFineSheet::hasChanges() const {
    // Compared with the preset and not with empty: a fine that loadChoices() picked by itself is
    // no input of the user's, and closing then asks nothing.
    return m_itemID != m_presetItemID || !m_memberIDs.isEmpty() || !m_note.trimmed().isEmpty() || m_eventID.has_value();
}

bool IssueFineSheet::canIssue() const {
    const auto item = selectedItem();
    // The shown quantity counts only for a fine with a unit. For others the box is hidden, and
    // text left in it must not block Issue.
    return item && !m_memberIDs.isEmpty() && (!item->unitLabel || m_quantityShown);
}

qint64 IssueFineSheet::perPersonCents() const {
    const auto item = selectedItem();
    if (!item)
        return 0;
    qint64 cents = item->defaultAmountCents;
    // A price of 250 cents with a quantity of 3 gives 750. On overflow the builtin still stores
    // the wrapped product in cents, so 0 is returned instead of that number. Without a unit the
    // quantity is ignored.
    if (item->unitLabel && __builtin_mul_overflow(cents, m_quantity, &cents))
        return 0;
    return cents;
}

void IssueFineSheet::setItemID(std::optional<QString> id) {
    m_itemID = std::move(id);
    scheduleRefresh();
}

void IssueFineSheet::toggle(const QString& userID) {
    if (m_memberIDs.contains(userID))
        m_memberIDs.remove(userID);
    else
        m_memberIDs.insert(userID);
    scheduleRefresh();
}

void IssueFineSheet::setQuantity(qint64 quantity) {
    if (quantity == m_quantity)
        return;
    m_quantity = std::clamp<qint64>(quantity, 1, 999);
    scheduleRefresh();
}

void IssueFineSheet::setNote(const QString& note) {
    if (note == m_note)
        return;
    m_note = note;
    // The equality tests end the loop between field and member. Typing arrives here with the field
    // already equal; a call from code writes the field, whose textChanged comes back with the text
    // just stored and returns at the top. So m_note has to be set before the field.
    if (m_noteEdit->toPlainText() != note)
        m_noteEdit->setPlainText(note);
    scheduleRefresh();
}

void IssueFineSheet::setEventID(std::optional<QString> id) {
    m_eventID = std::move(id);
    scheduleRefresh();
}

void IssueFineSheet::scheduleRefresh() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    // A zero timer runs once control is back in the event loop, so any number of calls before that
    // share one refresh. The sheet is the timer's context, so nothing runs after it is destroyed.
    QTimer::singleShot(0, this, [this] {
        // Cleared before refresh(), so that a change made during the refresh can schedule another
        // one.
        m_scheduled = false;
        refresh();
    });
}

void IssueFineSheet::refresh() {
    m_form->setEnabled(!m_saving);
    cancelButton()->setEnabled(!m_saving);
    {
        const auto chosen = selectedItem();
        // With a fine chosen there is nothing to refuse. Otherwise the text depends on the
        // catalogue: "Choose a fine." if it has active items, the empty text if it has loaded
        // without any, and the loading text before that.
        const std::optional<QString> fine =
            chosen ? std::nullopt
                   : std::optional(!activeItems().isEmpty()        ? tr("Choose a fine.")
                                   : m_store.fineCatalogLoaded() ? tr("The catalog is empty. Add a fine in Fine catalog first.")
                                                                 : tr("Loading the catalog…"));
        const std::optional<QString> quantity = chosen && chosen->unitLabel && !m_quantityShown
                                                    ? std::optional(BC::spinRangeText(*m_quantityBox))
                                                    : std::nullopt;
        const std::optional<QString> who =
            m_memberIDs.isEmpty() ? std::optional(tr("Choose who gets the fine.")) : std::nullopt;
        // The empty catalog says so in its own note; the quantity in its own error line.
        m_pickerLine->setReason(fine && !activeItems().isEmpty() ? fine : std::nullopt);
        m_whoLine->setReason(who);
        // The reasons are listed in the order of the form: fine, quantity, people.
        setConfirmRefusal(BCRefusal::first({fine, quantity, who}), m_saving);
    }
    setConfirmPending(m_saving);
    confirmButton()->setTitle(m_saving ? tr("Issuing…") : tr("Issue"));
    setDismissRefused(m_saving);

    const QList<FineCatalogItem> items = activeItems();
    m_picker->setVisible(!items.isEmpty());
    m_catalogNote->setVisible(items.isEmpty());
    m_catalogNote->setText(m_store.fineCatalogLoaded() ? tr("The catalog is empty. Add a fine in Fine catalog first.")
                                                       : tr("Loading the catalog…"));
    // The list is rebuilt each time, which loses the combo box's own selection. It is found again
    // by id below; an id no longer listed gives -1, which becomes the first entry.
    m_picker->clear();
    m_picker->addItem(tr("Choose a fine"), QVariant());
    for (const FineCatalogItem& item : items) {
        QString amount = fineSheetEuro(item.defaultAmountCents);
        if (item.unitLabel)
            amount += QStringLiteral(" / ") + *item.unitLabel;
        m_picker->addItem(tr("%1 · %2").arg(item.title, amount), item.id);
    }
    const int chosen = m_itemID ? m_picker->findData(*m_itemID) : 0;
    m_picker->setCurrentIndex(chosen < 0 ? 0 : chosen);

    const auto item = selectedItem();
    m_dueFooter->setVisible(item && item->paymentPeriodDays);
    if (item && item->paymentPeriodDays)
        m_dueFooter->setText(tr("Due ") + counted(*item->paymentPeriodDays, tr("day"), tr("days")) + tr(" after it’s issued."));
    m_quantitySection->setVisible(item && item->unitLabel);
    // takeAt() hands over the layout item but leaves its widget alive under its parent, so both
    // are deleted. It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* row = m_quantityRows->takeAt(0)) {
        delete row->widget();
        delete row;
    }
    // While the typed quantity is out of range, only the reason is shown and the box is left
    // alone. Writing m_quantity into it here would wipe out the text that the user is still
    // mending.
    if (item && item->unitLabel && !m_quantityShown) {
        auto* refused = fineSheetText(BC::spinRangeText(*m_quantityBox), [] { return BC::Typography::footnote(); },
                                      BCRefusal::reasonColor, nullptr);
        refused->setObjectName(QStringLiteral("fine-quantity-error"));
        m_quantityRows->addWidget(refused);
    } else if (item && item->unitLabel) {
        // Blocked so that copying the stored quantity into the box isn't reported as an edit by
        // the user.
        m_quantityBox->blockSignals(true);
        m_quantityBox->setValue(int(m_quantity));
        m_quantityBox->blockSignals(false);
        m_quantityBox->setAccessibleName(tr("Quantity (%1)").arg(*item->unitLabel));
        m_quantityRows->addWidget(clubui::valueRow(tr("Quantity (%1)").arg(*item->unitLabel), QString::number(m_quantity)));
        m_quantityRows->addWidget(clubui::valueRow(tr("Per person"), fineSheetEuro(perPersonCents()),
                                                   QStringLiteral("fine-per-person")));
        // For one person the total would equal the line above. With 750 cents each and 4 people it
        // shows 3000 cents; a product that overflows shows as 0.
        if (m_memberIDs.size() >= 2) {
            qint64 total = 0;
            if (__builtin_mul_overflow(perPersonCents(), qint64(m_memberIDs.size()), &total))
                total = 0;
            m_quantityRows->addWidget(clubui::valueRow(tr("Total for ") + counted(m_memberIDs.size(), tr("person"), tr("people")),
                                                       fineSheetEuro(total), QStringLiteral("fine-total")));
        }
        auto* footer = fineSheetText(tr("%1 × %2").arg(QString::number(m_quantity),
                                                       fineSheetEuro(item->defaultAmountCents) + QStringLiteral(" / ") +
                                                           *item->unitLabel),
                                     [] { return BC::Typography::footnote(); }, BC::Colors::muted, nullptr);
        m_quantityRows->addWidget(footer);
    }

    m_eventPicker->clear();
    m_eventPicker->addItem(tr("None"), QVariant());
    for (const Event& event : eventChoices())
        m_eventPicker->addItem(tr("%1 · %2").arg(event.title, abbreviatedDateText(event.date)), event.id);
    const int event = m_eventID ? m_eventPicker->findData(*m_eventID) : 0;
    m_eventPicker->setCurrentIndex(event < 0 ? 0 : event);

    while (QLayoutItem* row = m_memberRows->takeAt(0)) {
        delete row->widget();
        delete row;
    }
    const QList<TeamMember> people = members();
    if (people.isEmpty())
        m_memberRows->addWidget(fineSheetText(m_store.rosterLoaded() ? tr("No team members.") : tr("Loading the team…"),
                                              [] { return BC::Typography::body(); }, BC::Colors::muted, nullptr));
    for (const TeamMember& member : people) {
        const QString name = displayName(member);
        // The button has no text of its own: avatar, labels and checkmark are child widgets laid
        // out on top of it. That is why its accessible name and selected state are set by hand.
        auto* button = new QPushButton;
        button->setFlat(true);
        button->setObjectName(QStringLiteral("fine-member-") + member.userId);
        button->setAccessibleName(name);
        button->setMinimumHeight(44);
        const bool chosenMember = m_memberIDs.contains(member.userId);
        BCAccessible::setSelected(button, chosenMember);
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(12);
        row->addWidget(new AvatarView(&m_store, name, member.user.image, member.userId, false, 36, button));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(fineSheetText(name, [] { return BC::Typography::body(); }, BC::Colors::ink, button));
        QStringList status;
        if (member.role == u"COACH")
            status << tr("Coach");
        if (member.status != u"ACTIVE")
            status << tr("On hold");
        if (!status.isEmpty())
            texts->addWidget(fineSheetText(status.join(QStringLiteral(" · ")), [] { return BC::Typography::footnote(); },
                                           BC::Colors::muted, button));
        row->addLayout(texts, 1);
        if (chosenMember)
            row->addWidget(new BCSymbolLabel(QStringLiteral("checkmark"), [] { return BC::Typography::body(); },
                                             BC::Colors::accent, button));
        // Copied for the lambda, which runs long after the loop's member reference and the people
        // list are gone.
        const QString userID = member.userId;
        connect(button, &QPushButton::clicked, this, [this, userID] {
            // Queued, so the toggle runs after the button has finished handling its click. The
            // refresh that follows deletes these buttons, including the one that was clicked.
            QMetaObject::invokeMethod(this, [this, userID] { toggle(userID); }, Qt::QueuedConnection);
        });
        m_memberRows->addWidget(button);
    }
    m_memberFooter->setText(m_memberIDs.isEmpty() ? tr("Choose one or more people. Each gets their own fine.")
                                                  : tr("%1 selected").arg(m_memberIDs.size()));
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
}

// Loads only what the store doesn't have yet, one list after the other. The sheet can be destroyed
// during each wait, so the store's address is taken beforehand and self is tested before the next
// step; after the first wait nothing may go through this.
QCoro::Task<void> IssueFineSheet::loadChoices() {
    QPointer<IssueFineSheet> self(this);
    AppStore* store = &m_store;
    if (!store->fineCatalogLoaded())
        co_await store->loadFineCatalog();
    if (!self)
        co_return;
    if (!store->rosterLoaded())
        co_await store->loadRoster();
    if (!self)
        co_return;
    if (!store->pastEventsLoaded())
        co_await store->loadPastEvents(false);
    if (!self)
        co_return;
    const QList<FineCatalogItem> items = self->activeItems();
    // A single active fine is picked for the user, unless one was chosen while the lists loaded.
    // It is stored as the preset too, so hasChanges() doesn't take it for input.
    if (!self->m_itemID && items.size() == 1) {
        self->m_itemID = items.first().id;
        self->m_presetItemID = items.first().id;
    }
    self->scheduleRefresh();
}

void IssueFineSheet::cancel() {
    if (!hasChanges()) {
        m_discardAccepted = true;
        closeWithoutAsking();
        return;
    }
    QPointer<IssueFineSheet> self(this);
    // The answer comes later through the callback, and the sheet may be gone by then, hence the
    // QPointer. Until somebody accepts, the sheet and its input stay as they are.
    m_discard = clubui::askToDiscardFine(this, QStringLiteral("fine-discard"), [self] {
        if (!self)
            return;
        self->m_discardAccepted = true;
        self->closeWithoutAsking();
    });
}

void IssueFineSheet::reject() {
    if (m_saving)
        return;
    // After an accepted discard the form is still filled, so hasChanges() alone would ask the
    // question again. m_discardAccepted lets the close through.
    if (m_discardAccepted || !hasChanges()) {
        closeWithoutAsking();
        return;
    }
    cancel();
}

void IssueFineSheet::issue() {
    const auto item = selectedItem();
    // Tested again here because the refusal on the button comes from the last refresh, and a
    // scheduled one may still be waiting. m_saving stops a second issue while the first is
    // running.
    if (!item || !canIssue() || m_saving)
        return;
    m_saving = true;
    m_error.reset();
    // Called directly and not scheduled, so the form is disabled before the request starts.
    refresh();
    const QList<QString> members(m_memberIDs.cbegin(), m_memberIDs.cend());
    // A fine without a unit is sent with no quantity at all, not with 1.
    const std::optional<qint64> quantity = item->unitLabel ? std::optional(m_quantity) : std::nullopt;
    // Kept by clubTasks() and not by the sheet's m_tasks, so the request isn't tied to the sheet.
    // What it needs is copied from the form now.
    clubui::clubTasks().keep(runIssue(QPointer(this), &m_store, *item, members, quantity, m_eventID, m_note));
}

QCoro::Task<void> IssueFineSheet::runIssue(QPointer<IssueFineSheet> self, AppStore* store, FineCatalogItem item,
                                           QList<QString> members, std::optional<qint64> quantity,
                                           std::optional<QString> eventID, QString note) {
    std::exception_ptr failure;
    // Counted before the list is moved into the store call, since its size can't be relied on
    // afterwards.
    const qsizetype count = members.size();
    try {
        co_await store->issueFine(std::move(item), std::move(members), quantity, std::move(eventID), std::move(note));
    } catch (...) {
        // Kept past the catch block so that success, cancellation and failure share the test for a
        // destroyed sheet below.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->m_saving = false;
    // Success and cancellation both close the sheet, but only success is announced, as "1 fine
    // issued" or "3 fines issued". Any other failure falls through to the message and leaves the
    // choices in place for another try.
    if (!failure || storesupport::isCancelled(failure)) {
        if (!failure)
            BCAnnouncer::announce(QString::number(count) + (count == 1 ? QStringLiteral(" fine") : QStringLiteral(" fines")) +
                                      QStringLiteral(" issued"),
                                  self);
        self->m_discardAccepted = true;
        self->closeWithoutAsking();
        co_return;
    }
    self->m_error = APIError::userMessage(failure);
    self->refresh();
}

// ---- Edit -------------------------------------------------------------------------------

EditFineSheet::EditFineSheet(AppStore& store, FineBoard::Fine fine, QWidget* parent)
    : BCSheet(tr("Edit fine"), parent), m_store(store), m_fine(std::move(fine)), m_quantity(m_fine.quantity),
      m_note(m_fine.reason.value_or(QString())) {
    setObjectName(QStringLiteral("edit-fine-sheet"));
    m_form = new QWidget(this);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(clubui::valueRow(tr("Fine"), m_fine.title));
    layout->addWidget(clubui::valueRow(tr("Person"), clubui::personName(m_fine.issuedTo.name)));
    // Only a fine with a unit gets a quantity box and a total. For the rest both pointers stay
    // unset, and code that uses them has to allow for that.
    if (m_fine.unitLabel) {
        m_quantityBox = new BCSpinBox(m_form);
        m_quantityBox->setRange(1, 999);
        // Set before valueChanged is connected. Otherwise this would run setQuantity() and
        // refresh() before the labels that refresh() writes to exist.
        m_quantityBox->setValue(int(std::clamp<qint64>(m_quantity, 1, 999)));
        m_quantityBox->setAccessibleName(tr("Quantity (%1)").arg(*m_fine.unitLabel));
        connect(m_quantityBox, &QSpinBox::valueChanged, this, [this](int value) { setQuantity(value); });
        BC::onShownSpinValue(m_quantityBox, this, [this](std::optional<int> value) {
            m_quantityShown = value.has_value();
            refresh();
        });
        layout->addWidget(clubui::valueRow(tr("Quantity (%1)").arg(*m_fine.unitLabel), QString()));
        layout->addWidget(m_quantityBox);
        auto* totalRow = new QHBoxLayout;
        totalRow->addWidget(fineSheetText(tr("Total"), [] { return BC::Typography::body(); }, BC::Colors::ink, m_form));
        totalRow->addStretch(1);
        m_total = fineSheetText(totalText(), [] { return BC::Typography::body(); }, BC::Colors::muted, m_form);
        m_total->setObjectName(QStringLiteral("edit-fine-total"));
        totalRow->addWidget(m_total);
        layout->addLayout(totalRow);
    }
    layout->addWidget(fineSheetHeader(tr("Note"), m_form));
    m_noteEdit = fineSheetNote(tr("Note (visible to the team)"), m_note, m_form);
    m_noteEdit->setObjectName(QStringLiteral("edit-fine-note"));
    auto* noteCount = fineSheetNoteCounter(m_noteEdit, m_form);
    // Read back once the limit is attached, so that m_note is exactly what the field holds and the
    // equality test in setNote() works from the first keystroke.
    m_note = m_noteEdit->toPlainText();
    connect(m_noteEdit, &QPlainTextEdit::textChanged, this, [this] { setNote(m_noteEdit->toPlainText()); });
    layout->addWidget(m_noteEdit);
    layout->addWidget(noteCount);
    // Why Save is greyed: nothing changed (a quantity that can't be says so in the total's row).
    m_refusal = new BCFieldMessage(std::nullopt, std::nullopt, m_form);
    m_refusal->setObjectName(QStringLiteral("edit-fine-refusal"));
    layout->addWidget(m_refusal);
    m_errorLabel = fineSheetText(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger, m_form);
    m_errorLabel->setObjectName(QStringLiteral("edit-fine-error"));
    layout->addWidget(m_errorLabel);
    layout->addStretch(1);
    setContent(m_form);
    setConfirm(tr("Save"), [this] { save(); })->setObjectName(QStringLiteral("edit-fine-save"));
    resize(460, 420);
    refresh();
}

bool EditFineSheet::hasChanges() const {
    // The stored note as it was typed (a trailing space or line break) is no change of its own.
    return m_quantity != m_fine.quantity || m_note.trimmed() != m_fine.reason.value_or(QString()).trimmed();
}

// Uses the fine's own unit price and currency, not the catalogue's: 3 at 250 cents gives 750. A
// product that doesn't fit yields an empty text.
QString EditFineSheet::totalText() const {
    qint64 total = 0;
    if (__builtin_mul_overflow(m_quantity, m_fine.unitAmountCents, &total))
        return QString();
    return currencyText(total, m_fine.currency);
}

void EditFineSheet::setQuantity(qint64 quantity) {
    m_quantity = std::clamp<qint64>(quantity, 1, 999);
    // Writing to the box calls this method again through valueChanged. By then box and member
    // agree, so the inner call only refreshes and the recursion ends there.
    if (m_quantityBox && m_quantityBox->value() != m_quantity)
        m_quantityBox->setValue(int(m_quantity));
    refresh();
}

void EditFineSheet::setNote(const QString& note) {
    if (note == m_note)
        return;
    m_note = note;
    if (m_noteEdit->toPlainText() != note)
        m_noteEdit->setPlainText(note);
    refresh();
}

void EditFineSheet::refresh() {
    m_form->setEnabled(!m_saving);
    cancelButton()->setEnabled(!m_saving);
    {
        const std::optional<QString> quantity =
            m_quantityShown ? std::nullopt : std::optional(BC::spinRangeText(*m_quantityBox));
        const std::optional<QString> unchanged =
            hasChanges() ? std::nullopt : std::optional(tr("No changes to save."));
        m_refusal->setReason(m_saving || quantity ? std::nullopt : unchanged);
        // While it saves, its title says so instead of a reason.
        setConfirmRefusal(BCRefusal::first({quantity, unchanged}), m_saving);
    }
    setConfirmPending(m_saving);
    confirmButton()->setTitle(m_saving ? tr("Saving…") : tr("Save"));
    setDismissRefused(m_saving);
    if (m_total)
        m_total->setText(m_quantityShown ? totalText() : BC::spinRangeText(*m_quantityBox));
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
}

void EditFineSheet::save() {
    // The same conditions that refuse the button, tested again at the moment of saving, together
    // with a save already under way.
    if (m_saving || !hasChanges() || !m_quantityShown)
        return;
    m_saving = true;
    m_error.reset();
    refresh();
    // m_fine goes along unchanged beside the new quantity and note, so the store receives both the
    // fine the sheet was opened with and the edits.
    clubui::clubTasks().keep(runSave(QPointer(this), &m_store, m_fine, m_quantity, m_note));
}

QCoro::Task<void> EditFineSheet::runSave(QPointer<EditFineSheet> self, AppStore* store, FineBoard::Fine fine,
                                         qint64 quantity, QString note) {
    std::exception_ptr failure;
    try {
        co_await store->editFine(std::move(fine), quantity, std::move(note),
                                 BCClashQuestion::asker(self, QStringLiteral("fine"), QStringLiteral("fine-clash-question")));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->m_saving = false;
    // The path that ends in accept() doesn't go through refresh(), so the refusal to close that
    // was set for the saving time is lifted here.
    self->setDismissRefused(false);
    // Cancelled at a clash: nothing was sent and the edits stay in the sheet.
    if (fieldmerge::isClashCancelled(failure)) {
        self->refresh();
        co_return;
    }
    if (!failure || storesupport::isCancelled(failure)) {
        self->accept();
        co_return;
    }
    self->m_error = APIError::userMessage(failure);
    // m_saving is already false, so this enables the form again and shows the message with the
    // edits still in place.
    self->refresh();
}
