/*
 * Shows the store's fine catalog and lets a coach add, edit and archive entries. The screen keeps
 * no copy of the catalog: store signals schedule a rebuild, which throws the body away and builds
 * it again from the store. Edits go through a sheet that checks its fields on each change and
 * hands the save to a coroutine; archiving goes through an alert in the same way. Both actions run
 * in the shared club task keeper and may finish after their widget is gone, so they hold it by a
 * guarded pointer and test that after the wait.
 */
#include "club/ui/FineCatalogView.h"
#include "design/BCCheckBox.h"
#include "design/BCClashQuestion.h"
#include "design/BCRefresh.h"
#include "design/BCCharacterLimit.h"
#include "design/BCTextField.h"
#include "design/BCRefusal.h"
#include "design/BCSpinEntry.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "club/FineMoney.h"
#include "club/ui/ClubViewSupport.h"
#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCRows.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>

namespace {

// Plain text keeps a title or description typed by a user from being read as markup. Without a
// parent the label belongs to nobody until a layout or row takes it.
BCTextLabel* catalogText(const QString& text, BCTextLabel::FontFunction font, BCColor colour, QWidget* parent = nullptr) {
    auto* label = new BCTextLabel(text, std::move(font), colour, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// ---- Row --------------------------------------------------------------------------------

QString CatalogItemRow::priceText(const FineCatalogItem& item) {
    // The amount is held in whole cents: 50 with the unit "minute" gives the formatted price of 50
    // cents followed by " / minute"; without a unit the price stands alone.
    QString text = currencyText(item.defaultAmountCents, QStringLiteral("EUR"));
    if (item.unitLabel)
        text += QStringLiteral(" / ") + *item.unitLabel;
    return text;
}

CatalogItemRow::CatalogItemRow(const FineCatalogItem& item, QWidget* parent) : QWidget(parent) {
    // Read once, when the row is built: at accessibility sizes the price goes below the text,
    // otherwise beside it. A row that already exists keeps its direction.
    const bool accessibilitySize = BCEnvironment::instance().isAccessibilitySize();
    auto* container = new QBoxLayout(accessibilitySize ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    container->setContentsMargins(0, 0, 0, 0);
    container->setSpacing(accessibilitySize ? 6 : 12);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(catalogText(item.title, [] { return BC::Typography::headline(); }, BC::Colors::ink, this));
    if (item.description)
        column->addWidget(catalogText(*item.description, [] { return BC::Typography::subheadline(); }, BC::Colors::muted, this));
    if (item.paymentPeriodDays)
        column->addWidget(catalogText(tr("Due ") + counted(*item.paymentPeriodDays, tr("day"), tr("days")) + tr(" after it’s issued"),
                                      [] { return BC::Typography::footnote(); }, BC::Colors::muted, this));
    // Side by side, the stretch of 1 gives the text column the spare width and pushes the price to
    // the right edge; stacked, there is no width to share out.
    container->addLayout(column, accessibilitySize ? 0 : 1);
    if (!accessibilitySize)
        container->addSpacing(8);
    auto* price = catalogText(priceText(item), [] { return BC::Typography::headline(); }, BC::Colors::ink, this);
    // Undoes the wrapping set by catalogText, so a long title wraps before the price breaks over
    // two lines.
    price->setWordWrap(false);
    price->setObjectName(QStringLiteral("catalog-price"));
    container->addWidget(price, 0, Qt::AlignTop | (accessibilitySize ? Qt::AlignLeft : Qt::AlignRight));
    BCAccessible::setCombined(this);
    setAccessibleName(item.title + QStringLiteral(", ") + priceText(item));
}

// ---- Editor -----------------------------------------------------------------------------

FineCatalogItemEditor::FineCatalogItemEditor(AppStore& store, std::optional<FineCatalogItem> item, QWidget* parent)
    : BCSheet(item ? tr("Edit fine") : tr("Add fine"), parent), m_store(store), m_item(std::move(item)) {
    setObjectName(QStringLiteral("catalog-editor"));
    // All fields sit in this one widget, so refresh() can lock them together during a save.
    m_form = new QWidget(this);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    m_titleField = new QLineEdit(m_item ? m_item->title : QString(), m_form);
    m_titleField->setObjectName(QStringLiteral("catalog-title"));
    m_titleField->setPlaceholderText(tr("Title (e.g. Late to training)"));
    m_titleField->setAccessibleName(tr("Title"));
    layout->addWidget(m_titleField);
    m_titleLine = new BCFieldMessage(std::nullopt, std::nullopt, m_form);
    m_titleLine->setObjectName(QStringLiteral("catalog-title-reason"));
    layout->addWidget(m_titleLine);
    m_details = new QPlainTextEdit(m_item ? m_item->description.value_or(QString()) : QString(), m_form);
    m_details->setPlaceholderText(tr("Description (optional)"));
    m_details->setAccessibleName(tr("Description (optional)"));
    // Room for about three lines of text, plus 12 pixels for the frame and margins.
    m_details->setMaximumHeight(m_details->fontMetrics().lineSpacing() * 3 + 12);
    layout->addWidget(m_details);
    // What the server keeps of each text; the description counts what it uses.
    BCCharacterLimit::attach(m_titleField, longestTitle, nullptr);
    auto* detailsCount = BCCharacterLimit::makeCounter(m_form);
    detailsCount->setObjectName(QStringLiteral("catalog-description-count"));
    BCCharacterLimit::attach(m_details, longestDescription, detailsCount);
    layout->addWidget(detailsCount);

    layout->addSpacing(8);
    auto* priceHeader = catalogText(tr("Price"), [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_form);
    BCAccessible::setHeading(priceHeader);
    layout->addWidget(priceHeader);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(catalogText(tr("Amount (€)"), [] { return BC::Typography::body(); }, BC::Colors::ink, m_form));
    // The field holds text and not cents: amountText() fills it here, and amountCents() reads it
    // back in canSave() and save().
    m_amountField = new QLineEdit(m_item ? amountText(m_item->defaultAmountCents) : QString(), m_form);
    m_amountField->setObjectName(QStringLiteral("catalog-amount"));
    BCCharacterLimit::markNumber(m_amountField);
    m_amountField->setPlaceholderText(QStringLiteral("1.00"));
    m_amountField->setAccessibleName(tr("Amount (€)"));
    m_amountField->setAlignment(Qt::AlignRight);
    amountRow->addWidget(m_amountField, 1);
    layout->addLayout(amountRow);
    m_amountLine = new BCFieldMessage(std::nullopt, std::nullopt, m_form);
    m_amountLine->setObjectName(QStringLiteral("catalog-amount-reason"));
    layout->addWidget(m_amountLine);
    m_perUnitToggle = new BCCheckBox(tr("Charge per unit"), m_form);
    m_perUnitToggle->setChecked(m_item && m_item->unitLabel);
    layout->addWidget(m_perUnitToggle);
    // Filled even when the toggle is off; refresh() hides the field then, and save() leaves its
    // text out.
    m_unitField = new QLineEdit(m_item ? m_item->unitLabel.value_or(QString()) : QString(), m_form);
    m_unitField->setObjectName(QStringLiteral("catalog-unit"));
    m_unitField->setPlaceholderText(tr("Unit (e.g. minute)"));
    m_unitField->setAccessibleName(tr("Unit"));
    layout->addWidget(m_unitField);
    BCCharacterLimit::attach(m_unitField, longestUnit, nullptr);
    m_unitLine = new BCFieldMessage(std::nullopt, std::nullopt, m_form);
    m_unitLine->setObjectName(QStringLiteral("catalog-unit-reason"));
    layout->addWidget(m_unitLine);
    m_priceFooter = catalogText(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_form);
    layout->addWidget(m_priceFooter);
    // Takes its numbers from the same constants as the limits attached above, so the hint and the
    // limits change together.
    auto* limits = catalogText(tr("Title: up to %1 characters. Unit: up to %2.").arg(longestTitle).arg(longestUnit),
                               [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_form);
    limits->setObjectName(QStringLiteral("catalog-textLimit"));
    layout->addWidget(limits);

    layout->addSpacing(8);
    m_periodToggle = new BCCheckBox(tr("Set a payment period"), m_form);
    m_periodToggle->setChecked(m_item && m_item->paymentPeriodDays);
    layout->addWidget(m_periodToggle);
    m_days = new BCSpinBox(m_form);
    m_days->setObjectName(QStringLiteral("catalog-days"));
    m_days->setAccessibleName(tr("Payment period"));
    m_days->setRange(1, 365);
    m_days->setPrefix(tr("Due after "));
    // Without a stored period the box starts at 14. A stored one is brought into the range first,
    // so 0 shows as 1 and 400 as 365; clamping before the cast to int also keeps a huge 64-bit
    // value from being cut to a wrong number.
    m_days->setValue(int(std::clamp<qint64>(m_item && m_item->paymentPeriodDays ? *m_item->paymentPeriodDays : 14, 1, 365)));
    // "Due after 1 day", "Due after 2 days": the unit follows the number shown.
    const auto dayUnit = [this](int days) {
        // The suffix is set just when it differs, for example on the step from 1 to 2, because
        // setting it makes the spin box rewrite its text.
        const QString suffix = days == 1 ? tr(" day") : tr(" days");
        if (m_days->suffix() != suffix)
            m_days->setSuffix(suffix);
    };
    // The signal is connected after the value was set, so the first suffix needs this direct call.
    dayUnit(m_days->value());
    connect(m_days, &QSpinBox::valueChanged, this, dayUnit);
    layout->addWidget(m_days);
    m_daysLine = new BCFieldMessage(std::nullopt, std::nullopt, m_form);
    m_daysLine->setObjectName(QStringLiteral("catalog-days-reason"));
    layout->addWidget(m_daysLine);
    // Follows what the box shows and not just its value, as daysRefusal() judges the shown text,
    // which may hold no valid number while someone types.
    BC::onShownSpinValue(m_days, this, [this](std::optional<int>) { refresh(); });
    layout->addWidget(catalogText(tr("Fines show as overdue once their due date has passed."),
                                  [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_form));
    m_errorLabel = catalogText(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger, m_form);
    m_errorLabel->setObjectName(QStringLiteral("catalog-error"));
    layout->addWidget(m_errorLabel);
    layout->addStretch(1);
    setContent(m_form);
    setConfirm(tr("Save"), [this] { save(); })->setObjectName(QStringLiteral("catalog-save"));
    setMinimumSize(500, 560);
    resize(500, 560);

    // The description is not connected: it is optional and no refusal depends on it. hasChanges()
    // still sees it, since it reads the fields when asked.
    for (QLineEdit* field : {m_titleField, m_amountField, m_unitField})
        connect(field, &QLineEdit::textChanged, this, [this] { refresh(); });
    for (QCheckBox* toggle : {m_perUnitToggle, m_periodToggle})
        connect(toggle, &QCheckBox::toggled, this, [this] { refresh(); });
    refresh();
    // Taken last, when all fields, the suffix and the visibility are set. Any field filled in
    // after this would make an untouched form count as changed.
    m_openedState = formState();
}

// One string for all that can be edited, compared as a whole. The separator keeps neighbours
// apart: title "ab" with details "c" differs from title "a" with details "bc". The toggles count
// by themselves, so switching one on and off again gives the opening state back.
QString FineCatalogItemEditor::formState() const {
    return QStringList{m_titleField->text(), m_details->toPlainText(), m_amountField->text(),
                       m_perUnitToggle->isChecked() ? QStringLiteral("unit") : QString(), m_unitField->text(),
                       m_periodToggle->isChecked() ? QStringLiteral("period") : QString(), m_days->text()}
        .join(QChar(0x1F));
}

bool FineCatalogItemEditor::hasChanges() const { return formState() != m_openedState; }

// The way out without saving. It does nothing while a save runs, closes at once when nothing
// changed, and asks otherwise; the question does not block, so the sheet stays open until Discard
// calls back.
void FineCatalogItemEditor::reject() {
    if (m_saving)
        return;
    if (m_discardAccepted || !hasChanges()) {
        closeWithoutAsking();
        return;
    }
    // The callback runs later, from the alert, so it checks that the editor still exists.
    QPointer<FineCatalogItemEditor> self(this);
    clubui::askToDiscardFine(this, QStringLiteral("catalog-discard"), [self] {
        if (!self)
            return;
        // Set before closing, so a further reject() does not ask a second time.
        self->m_discardAccepted = true;
        self->closeWithoutAsking();
    });
}

// With the toggle off the days are not sent, so whatever the hidden box shows cannot hold up a
// save.
std::optional<QString> FineCatalogItemEditor::daysRefusal() const {
    return m_periodToggle->isChecked() && !BC::shownSpinValue(*m_days) ? std::optional(BC::spinRangeText(*m_days))
                                                                         : std::nullopt;
}

// Must agree with the reasons refresh() shows: a rule added to one belongs in the other too, or
// the button and save() will disagree.
bool FineCatalogItemEditor::canSave() const {
    return !m_titleField->text().trimmed().isEmpty() && amountCents(m_amountField->text()).has_value() &&
           (!m_perUnitToggle->isChecked() || !m_unitField->text().trimmed().isEmpty()) && !daysRefusal();
}

// Brings the whole sheet in line with the fields, m_saving and m_error. It changes no field text,
// so it can run from the textChanged handlers without setting them off again. Code that changes
// m_saving or m_error must call it, unless the sheet closes next.
void FineCatalogItemEditor::refresh() {
    m_form->setEnabled(!m_saving);
    cancelButton()->setEnabled(!m_saving);
    const std::optional<QString> title =
        m_titleField->text().trimmed().isEmpty() ? std::optional(tr("Enter a title.")) : std::nullopt;
    const std::optional<QString> amount = amountRefusal(m_amountField->text());
    const std::optional<QString> unit = m_perUnitToggle->isChecked() && m_unitField->text().trimmed().isEmpty()
                                            ? std::optional(tr("Enter the unit, e.g. minute."))
                                            : std::nullopt;
    m_titleLine->setReason(title);
    m_amountLine->setReason(amount);
    m_unitLine->setReason(unit);
    const std::optional<QString> days = daysRefusal();
    m_daysLine->setReason(days);
    m_daysLine->setVisible(days.has_value());
    // The reasons go in the order of the fields: with both title and unit empty, the title's
    // reason comes first.
    setConfirmRefusal(BCRefusal::first({title, amount, unit, days}), m_saving);
    setConfirmPending(m_saving);
    confirmButton()->setTitle(m_saving ? tr("Saving…") : tr("Save"));
    setDismissRefused(m_saving);
    m_unitField->setVisible(m_perUnitToggle->isChecked());
    m_priceFooter->setText(m_perUnitToggle->isChecked()
                               ? tr("When you issue it, you enter how many units, for example 7 minutes.")
                               : tr("One flat amount for each fine."));
    m_days->setVisible(m_periodToggle->isChecked());
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
}

// Checks everything again and does not rely on the button's state. A call during a running save
// returns here, so one editor has at most one save under way.
void FineCatalogItemEditor::save() {
    const auto cents = amountCents(m_amountField->text());
    if (!cents || !canSave() || m_saving)
        return;
    // Set before the coroutine starts: a QCoro task runs at once up to its first real wait, so a
    // save that ends immediately would otherwise clear the flag before it was set.
    m_saving = true;
    m_error.reset();
    refresh();
    // The toggle decides and not the text: a unit typed before switching off is left out, which
    // makes the fine a flat amount.
    const std::optional<QString> unit = m_perUnitToggle->isChecked() ? std::optional(m_unitField->text()) : std::nullopt;
    const std::optional<qint64> days = m_periodToggle->isChecked() ? std::optional<qint64>(m_days->value()) : std::nullopt;
    // m_item is copied and not moved, because after a failed save the editor stays open and needs
    // it for the next try.
    clubui::clubTasks().keep(runSave(QPointer(this), &m_store, m_item, m_titleField->text(), m_details->toPlainText(),
                                     *cents, unit, days));
}

// Takes the field contents by value, so nothing is read from the editor after the wait, when it
// may already be deleted. The store comes as a plain pointer and must outlive the task.
QCoro::Task<void> FineCatalogItemEditor::runSave(QPointer<FineCatalogItemEditor> self, AppStore* store,
                                                 std::optional<FineCatalogItem> item, QString title, QString details,
                                                 qint64 cents, std::optional<QString> unit, std::optional<qint64> days) {
    std::exception_ptr failure;
    try {
        co_await store->saveFineCatalogItem(
            std::move(item), std::move(title), std::move(details), cents, std::move(unit), days,
            BCClashQuestion::asker(self, QStringLiteral("entry"), QStringLiteral("fine-catalog-clash-question")));
    } catch (...) {
        // Kept for the code below, which sorts the outcomes in one place; it stays null when the
        // save succeeded.
        failure = std::current_exception();
    }
    // With the editor gone there is nobody to tell; the save itself has already ended.
    if (!self)
        co_return;
    self->m_saving = false;
    // Lifted here and not left to refresh(), since the accept() path below closes the sheet
    // without a refresh.
    self->setDismissRefused(false);
    // Cancelled at a clash: nothing was sent and the edits stay in the editor.
    if (fieldmerge::isClashCancelled(failure)) {
        self->refresh();
        co_return;
    }
    // A cancelled request closes the sheet just as a success does, with no error shown. It has to
    // come after the clash test, which keeps the sheet open.
    if (!failure || storesupport::isCancelled(failure)) {
        self->accept();
        co_return;
    }
    // The sheet stays open with its texts; refresh() unlocks the form and shows the message, which
    // the next save() clears.
    self->m_error = APIError::userMessage(failure);
    self->refresh();
}

// ---- Screen -----------------------------------------------------------------------------

FineCatalogView::FineCatalogView(AppStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    setObjectName(QStringLiteral("fineCatalogView"));
    setProperty("navigationTitle", tr("Fine catalog"));
    setWindowTitle(tr("Fine catalog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_toolbar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_toolbar);
    bar->setContentsMargins(20, 4, 20, 0);
    bar->addStretch(1);
    auto* add = new BCButton(tr("Add fine"), QStringLiteral("plus"), BCButton::Variant::primary, BCButton::Size::small,
                             false, false, [this] { openEditor(std::nullopt); }, m_toolbar);
    add->setObjectName(QStringLiteral("add-catalog-item"));
    bar->addWidget(add);
    outer->addWidget(m_toolbar);
    auto* content = new ScreenContent(16, 600, false, {}, this);
    auto* body = new QWidget;
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(16);
    content->addWidget(body);
    outer->addWidget(content, 1);

    // The last two signals matter because the role can change with them, and refresh() picks the
    // toolbar, the row type and the archived section by role.
    for (auto signal : {&AppStore::fineCatalogChanged, &AppStore::fineCatalogLoadedChanged,
                        &AppStore::fineCatalogErrorChanged, &AppStore::activeTeamChanged, &AppStore::bootstrapChanged})
        connect(&m_store, signal, this, [this] { scheduleRefresh(); });
    // The load lambdas capture the store and not the view, since a reload kept by clubTasks() can
    // run on after the view is deleted.
    AppStore* s = &m_store;
    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("load"), [s](CancellationToken) -> QCoro::Task<void> { co_await s->loadFineCatalog(); });
    BCRefresh::provide(this, [s] { clubui::clubTasks().keep(s->loadFineCatalog()); });
    refresh();
}

// Keeps the store's order. Together with archivedItems() it splits the catalog in two, with each
// entry in exactly one list.
QList<FineCatalogItem> FineCatalogView::activeItems() const {
    QList<FineCatalogItem> items;
    for (const FineCatalogItem& item : m_store.fineCatalog())
        if (item.isActive)
            items.append(item);
    return items;
}

QList<FineCatalogItem> FineCatalogView::archivedItems() const {
    QList<FineCatalogItem> items;
    for (const FineCatalogItem& item : m_store.fineCatalog())
        if (!item.isActive)
            items.append(item);
    return items;
}

// Joins a burst of store signals into one rebuild: three signals in one turn start one timer.
// Waiting for the next turn also keeps refresh() from deleting a widget whose own handler is still
// running.
void FineCatalogView::scheduleRefresh() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a change signalled during it schedules another. With the
        // view as context, the timer's call is dropped when the view is deleted.
        m_scheduled = false;
        refresh();
    });
}

void FineCatalogView::refresh() {
    const bool coach = m_store.isCoach();
    m_toolbar->setVisible(coach);
    // takeAt() hands over the layout item but not the widget's deletion, so both are deleted here.
    // Pointers to body widgets are invalid after this loop.
    while (QLayoutItem* item = m_bodyLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    AppStore* s = &m_store;
    // Until a first load succeeds the body holds either the error with a retry or the progress
    // bar, and the early return leaves out the lists and the action error.
    if (!m_store.fineCatalogLoaded()) {
        if (const auto error = m_store.fineCatalogError())
            m_bodyLayout->addWidget(new RecoveryView(tr("The catalog couldn’t load"), *error,
                                                     [s]() -> QCoro::Task<void> { co_await s->loadFineCatalog(); }));
        else
            m_bodyLayout->addWidget(new BCProgressBar(tr("Loading the catalog…"), std::nullopt));
        return;
    }
    auto* active = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    active->setObjectName(QStringLiteral("catalog-active"));
    auto* rows = new QVBoxLayout(active);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const QList<FineCatalogItem> items = activeItems();
    if (items.isEmpty())
        rows->addWidget(clubui::rowStyle(catalogText(coach ? tr("No fines yet. Add the first one.")
                                                           : tr("Your coach hasn’t added any fines yet."),
                                                     [] { return BC::Typography::body(); }, BC::Colors::muted)));
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            rows->addWidget(new BCDivider(nullptr, 16));
        // A copy, because the handlers below capture it and run long after this list is gone. They
        // act on the entry as it was at the last rebuild.
        const FineCatalogItem item = items[i];
        // Members get the bare row; the button and the menu that follow are built for a coach
        // alone.
        if (!coach) {
            rows->addWidget(clubui::rowStyle(new CatalogItemRow(item)));
            continue;
        }
        auto* entry = new QWidget;
        auto* line = new QHBoxLayout(entry);
        line->setContentsMargins(0, 0, 4, 0);
        line->setSpacing(4);
        auto* button = new QPushButton;
        button->setFlat(true);
        button->setObjectName(QStringLiteral("catalog-item-") + item.id);
        button->setAccessibleName(item.title);
        button->setAccessibleDescription(tr("Edit this fine"));
        auto* inner = new QVBoxLayout(button);
        inner->setContentsMargins(0, 0, 0, 0);
        auto* row = clubui::rowStyle(new CatalogItemRow(item));
        // The row covers the button, so it must let the mouse through or the clicks would not
        // reach the button.
        row->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(row);
        // QPushButton works out its size from its own text and icon, not from a layout inside it;
        // without this height the row would be squeezed.
        button->setMinimumHeight(row->sizeHint().height());
        connect(button, &QPushButton::clicked, this, [this, item] { openEditor(item); });
        line->addWidget(button, 1);
        // The callback fills the menu it is given, and its actions lead to the same editor as a
        // click on the row, or to the archive question.
        auto* menu = new BCRowMenu(tr("Actions for %1").arg(item.title), [this, item](QMenu& menu) {
            QAction* edit = menu.addAction(BCIcon::icon(QStringLiteral("pencil"), 14, BC::Colors::ink), tr("Edit"));
            edit->setObjectName(QStringLiteral("catalog-edit"));
            connect(edit, &QAction::triggered, this, [this, item] { openEditor(item); });
            QAction* archive = menu.addAction(BCIcon::icon(QStringLiteral("archivebox"), 14, BC::Colors::danger), tr("Archive"));
            archive->setObjectName(QStringLiteral("catalog-archive"));
            archive->setProperty("destructive", true);
            connect(archive, &QAction::triggered, this, [this, item] { confirmArchive(item); });
        });
        menu->setObjectName(QStringLiteral("catalog-actions-") + item.id);
        line->addWidget(menu);
        rows->addWidget(entry);
    }
    m_bodyLayout->addWidget(active);
    if (m_actionError) {
        auto* text = catalogText(*m_actionError, [] { return BC::Typography::footnote(); }, BC::Colors::danger);
        text->setObjectName(QStringLiteral("catalog-action-error"));
        m_bodyLayout->addWidget(text);
    }
    const QList<FineCatalogItem> archived = archivedItems();
    // Archived entries are shown to coaches, faded and without button or menu, so they cannot be
    // edited from here. With none, the section and its note are left out.
    if (coach && !archived.isEmpty()) {
        auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
        auto* archivedRows = new QVBoxLayout(surface);
        archivedRows->setContentsMargins(0, 0, 0, 0);
        archivedRows->setSpacing(0);
        for (qsizetype i = 0; i < archived.size(); ++i) {
            if (i > 0)
                archivedRows->addWidget(new BCDivider(nullptr, 16));
            auto* row = clubui::rowStyle(new CatalogItemRow(archived[i]));
            auto* faded = new QGraphicsOpacityEffect(row);
            faded->setOpacity(0.6);
            row->setGraphicsEffect(faded);
            archivedRows->addWidget(row);
        }
        auto* section = new SurfaceSection(tr("Archived"), {surface});
        section->setObjectName(QStringLiteral("catalog-archived"));
        m_bodyLayout->addWidget(section);
        m_bodyLayout->addWidget(catalogText(tr("Archived fines can’t be issued. Fines already issued keep their title and amount."),
                                            [] { return BC::Typography::footnote(); }, BC::Colors::muted));
    }
}

// An empty item opens the sheet for a new fine. The sheet deletes itself when closed, and open()
// returns at once, so no result is waited for here.
void FineCatalogView::openEditor(std::optional<FineCatalogItem> item) {
    auto* editor = new FineCatalogItemEditor(m_store, std::move(item), this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    m_presented = editor;
    editor->open();
}

void FineCatalogView::confirmArchive(const FineCatalogItem& item) {
    AppStore* s = &m_store;
    QPointer<FineCatalogView> self(this);
    QMessageBox* box = BCAlert::make(
        this, tr("Archive this fine?"), tr("It can’t be issued any more. Fines already issued keep their title and amount."),
        {{tr("Archive"), BCAlert::Role::destructive,
          [self, s, item] {
              // The inner lambda captures nothing and takes parameters instead: a coroutine copies
              // its parameters into its own frame, while captures would live in the lambda object,
              // which is gone once this statement ends.
              clubui::clubTasks().keep([](QPointer<FineCatalogView> self, AppStore* s, FineCatalogItem item) -> QCoro::Task<void> {
                  std::exception_ptr failure;
                  try {
                      co_await s->archiveFineCatalogItem(std::move(item));
                  } catch (...) {
                      failure = std::current_exception();
                  }
                  // Success needs nothing here, as the view follows the store's signals. A
                  // cancelled request stays silent, and without the view there is no place for a
                  // message.
                  if (!failure || !self || storesupport::isCancelled(failure))
                      co_return;
                  self->m_actionError = APIError::userMessage(failure);
                  // The message is drawn by refresh(), below the active list, so storing it is not
                  // enough.
                  self->scheduleRefresh();
              }(self, s, item));
          }},
         {tr("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("catalog-archive-alert"));
    m_presented = box;
    box->open();
}
