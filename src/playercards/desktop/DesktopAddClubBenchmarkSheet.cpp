/*
 * Builds the sheet that adds a benchmark to a club group, either from the catalogue or as a custom
 * one typed in. The widgets write into m_custom, m_groupID and m_catalogKey, and refresh() sets
 * the selections, the refusal texts and the Add button from that state. When the store reports new
 * groups or a new catalogue, both lists are filled again and refresh() restores the selection.
 * add() copies the state into a task that can outlive the sheet. Success closes the sheet, and a
 * failure makes it editable again.
 */
#include "playercards/desktop/DesktopAddClubBenchmarkSheet.h"

#include "base/OneLineText.h"
#include "base/TypedNumber.h"
#include "design/BCCharacterLimit.h"
#include "design/BCRefusal.h"

#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "design/BCFormLayout.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/services/ClubBenchmarkStore.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/desktop/DesktopClubBenchmarkInspector.h"
#include "store/StoreSupport.h"
#include "design/BCComboBox.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QStandardItemModel>

using ClubBenchmarks::Group;

namespace {

// One keeper for all sheets. It is static because a task held by the sheet itself would have to
// end with it.
TaskKeeper& addClubBenchmarkTasks() {
    static TaskKeeper keeper;
    return keeper;
}

QString addSheetNumber(double value) {
    return TypedNumber::text(value);
}

} // namespace

DesktopAddClubBenchmarkSheet::DesktopAddClubBenchmarkSheet(std::shared_ptr<ClubBenchmarkStore> benchmarks,
                                                           std::optional<QString> groupID, QWidget* parent)
    : BCSheet(tr("Add Benchmark"), parent), m_benchmarks(std::move(benchmarks)), m_groupID(std::move(groupID)) {
    setObjectName(QStringLiteral("club-add-benchmark"));
    setFixedWidth(460);
    // Set before the Floor and Target fields are made, since those take their first text from
    // here.
    m_custom.floor = 0;
    m_custom.target = 10;
    m_custom.onCard = true;

    auto* body = new QWidget;
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    m_group = new BCComboBox;
    m_group->setObjectName(QStringLiteral("club-add-benchmark-group"));
    form->addRow(tr("Club group"), m_group);
    m_choice = new BCComboBox;
    m_choice->setObjectName(QStringLiteral("club-add-benchmark-choice"));
    form->addRow(tr("Benchmark"), m_choice);
    outer->addLayout(form);

    // Holds the whole custom form in one widget, so refresh() can hide it in one step when a
    // catalogue entry is chosen.
    m_customBox = new QWidget;
    auto* custom = new BCFormLayout(m_customBox);
    custom->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(tr("Custom benchmark"));
    heading->setObjectName(QStringLiteral("club-add-benchmark-custom"));
    custom->addRow(heading);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("club-add-benchmark-name"));
    m_name->setPlaceholderText(tr("Block jump"));
    BCCharacterLimit::attach(m_name, PlayerCards::kLongestBenchmarkName, nullptr);
    custom->addRow(tr("Name"), m_name);
    m_unit = new QLineEdit;
    m_unit->setObjectName(QStringLiteral("club-add-benchmark-unit"));
    m_unit->setPlaceholderText(tr("cm, s, reps, of 10"));
    BCCharacterLimit::attach(m_unit, PlayerCards::kLongestBenchmarkUnit, nullptr);
    custom->addRow(tr("Unit"), m_unit);
    // A custom benchmark is never in the game section nor read from match scouts.
    m_section = new BCComboBox;
    m_section->setObjectName(QStringLiteral("club-add-benchmark-section"));
    // The enum value travels as item data, and the handlers below read it back from there, so the
    // order of the entries can change freely. The first entry shown here has to agree with the
    // value Definition starts with: m_custom takes over a choice only once the list reports one.
    // The same holds for the two lists below.
    for (const PlayerCards::Section s : {PlayerCards::Section::athletics, PlayerCards::Section::technique})
        m_section->addItem(PlayerCards::title(s), int(s));
    custom->addRow(tr("Section"), m_section);
    m_source = new BCComboBox;
    m_source->setObjectName(QStringLiteral("club-add-benchmark-source"));
    for (const PlayerCards::Source s : {PlayerCards::Source::testDay, PlayerCards::Source::homeChallenge})
        m_source->addItem(PlayerCards::title(s), int(s));
    custom->addRow(tr("Recorded"), m_source);
    m_direction = new BCComboBox;
    m_direction->setObjectName(QStringLiteral("club-add-benchmark-direction"));
    m_direction->addItem(tr("Higher is better"), int(PlayerCards::Direction::higher));
    m_direction->addItem(tr("Lower is better"), int(PlayerCards::Direction::lower));
    custom->addRow(tr("Better"), m_direction);
    m_floor = new QLineEdit(addSheetNumber(m_custom.floor));
    m_floor->setObjectName(QStringLiteral("club-add-benchmark-floor"));
    custom->addRow(tr("Floor"), m_floor);
    m_floorReason = desktopcards::numberReasonLine(QStringLiteral("club-add-benchmark-floor-reason"));
    custom->addRow(QString(), m_floorReason);
    m_target = new QLineEdit(addSheetNumber(m_custom.target));
    m_target->setObjectName(QStringLiteral("club-add-benchmark-target"));
    BCCharacterLimit::markNumber(m_floor);
    BCCharacterLimit::markNumber(m_target);
    custom->addRow(tr("Target"), m_target);
    m_targetReason = desktopcards::numberReasonLine(QStringLiteral("club-add-benchmark-target-reason"));
    custom->addRow(QString(), m_targetReason);
    m_valueError = new BCTextLabel(
        tr("Enter Floor and Target as numbers, such as 12.5."), [] { return BC::Typography::body(); },
        BCRefusal::reasonColor);
    m_valueError->setObjectName(QStringLiteral("club-add-benchmark-value-error"));
    m_valueError->setTextFormat(Qt::PlainText);
    m_valueError->setWordWrap(true);
    // Its room stays when the refusal goes, so the rows and buttons don't move under the pointer.
    QSizePolicy keepsRoom = m_valueError->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    m_valueError->setSizePolicy(keepsRoom);
    custom->addRow(m_valueError);
    outer->addWidget(m_customBox);

    // Shows what the server answered to a failed add; m_valueError above is for what the form
    // itself can tell.
    m_errorLabel = new BCTextLabel(
        QString(), [] { return BC::Typography::body(); }, BC::Desktop::Colors::danger);
    m_errorLabel->setObjectName(QStringLiteral("club-add-benchmark-error"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    outer->addWidget(m_errorLabel);

    setContent(body);
    cancelButton()->setObjectName(QStringLiteral("club-add-benchmark-cancel"));
    m_add = setConfirm(tr("Add"), [this] { add(); });
    m_add->setObjectName(QStringLiteral("club-add-benchmark-add"));

    // activated comes only from the user's choice, not from setCurrentIndex(), so refresh() can
    // set the selection without being called again from here.
    connect(m_group, &QComboBox::activated, this,
            [this](int index) { chooseGroup(m_group->itemData(index).toString()); });
    connect(m_choice, &QComboBox::activated, this, [this](int index) {
        const QVariant key = m_choice->itemData(index);
        // The "Custom…" entry carries no data, so its invalid key becomes an empty optional, which
        // stands for the custom form.
        chooseCatalogKey(key.isValid() ? std::optional<QString>(key.toString()) : std::nullopt);
    });
    // The fields' own texts: a limit may have cut what this change brought.
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        m_custom.name = oneLineText(m_name->text());
        edited();
    });
    connect(m_unit, &QLineEdit::textChanged, this, [this] {
        m_custom.unit = oneLineText(m_unit->text());
        // The same text can mean another number under a new unit, so Floor and Target are read
        // again before the checks run.
        readValues();
        edited();
    });
    connect(m_section, &QComboBox::activated, this, [this](int index) {
        m_custom.section = PlayerCards::Section(m_section->itemData(index).toInt());
    });
    connect(m_source, &QComboBox::activated, this,
            [this](int index) { m_custom.source = PlayerCards::Source(m_source->itemData(index).toInt()); });
    // The direction goes into the check of Floor against Target, so the refusal is worked out
    // again after a change.
    connect(m_direction, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_custom.direction = PlayerCards::Direction(m_direction->itemData(index).toInt());
        edited();
    });
    // Text that is no number ("12½") leaves the value as it was and holds the add back, so
    // what is saved is what the field shows.
    for (QLineEdit* field : {m_floor, m_target})
        connect(field, &QLineEdit::textChanged, this, [this] {
            readValues();
            edited();
        });
    // The store's groups and catalogue may still arrive while the sheet is open.
    for (auto signal : {&ClubBenchmarkStore::listChanged, &ClubBenchmarkStore::catalogChanged})
        connect(m_benchmarks.get(), signal, this, [this] {
            // Filling clears the lists and with them the selection, so refresh() has to come last
            // to set it again.
            fillGroups();
            fillChoices();
            refresh();
        });
    fillGroups();
    fillChoices();
    refresh();
    // Taken once the form holds its starting state. hasUnsavedInput() compares with these two, so
    // a default set after this point would count as the user's input.
    m_opened = m_custom;
    m_openedGroupID = m_groupID;
}

// Compares values and doesn't track edits, so a name typed and then deleted again is no change to
// m_custom. A chosen catalogue entry counts by itself, as the sheet opens without one.
bool DesktopAddClubBenchmarkSheet::hasUnsavedInput() const {
    return m_catalogKey || m_custom != m_opened || m_groupID != m_openedGroupID || BCSheet::hasUnsavedInput();
}

// Finds the group the add goes to. Falls back to the first one when none was asked for or the
// wanted id isn't in the list, and is empty only while there are no groups. m_groupID is left
// alone, so a wanted group that arrives later is selected then.
std::optional<Group> DesktopAddClubBenchmarkSheet::selectedGroup() const {
    const auto list = m_benchmarks->list();
    if (!list || list->groups.isEmpty())
        return std::nullopt;
    if (m_groupID)
        for (const Group& group : list->groups)
            if (group.id == *m_groupID)
                return group;
    return list->groups.first();
}

void DesktopAddClubBenchmarkSheet::readValues() {
    // The unit decides how a value reads ("1:30" is 90 seconds), so both read again when it changes.
    for (QLineEdit* field : {m_floor, m_target})
        BCCharacterLimit::markSeconds(field, PlayerCards::readsMinutes(m_custom.unit));
    const auto floor = PlayerCards::valueFrom(m_floor->text(), m_custom.unit);
    const auto target = PlayerCards::valueFrom(m_target->text(), m_custom.unit);
    // A text that can't be read leaves the last good number in place, so m_custom alone doesn't
    // show whether the field is valid.
    if (floor)
        m_custom.floor = *floor;
    if (target)
        m_custom.target = *target;
    // These flags tell whether m_custom matches the fields, so checks on the numbers have to ask
    // them first.
    m_floorTyped = floor.has_value();
    m_targetTyped = target.has_value();
}

// Judges a definition by itself. It can't know whether the fields held readable numbers, so
// canAdd() asks the two flags as well.
bool DesktopAddClubBenchmarkSheet::isValid(const ClubBenchmarks::Definition& custom) {
    if (PlayerCards::definitionRefusal(custom.name, custom.unit))
        return false;
    return !PlayerCards::boundsRefusal(custom.direction == PlayerCards::Direction::higher, custom.unit, custom.floor,
                                       custom.target);
}

std::optional<QString> DesktopAddClubBenchmarkSheet::addRefusal() const {
    // A catalogue entry uses nothing from the custom form, so whatever is typed there can't hold
    // the add back.
    if (m_catalogKey)
        return std::nullopt;
    // The order decides which reason shows: name and unit come before the numbers.
    return BCRefusal::first(
        {PlayerCards::definitionRefusal(m_custom.name, m_custom.unit), valuesRefusal()});
}

std::optional<QString> DesktopAddClubBenchmarkSheet::valuesRefusal() const {
    // Comes first because the bounds check would otherwise judge numbers left from an earlier
    // text. With Target changed from 10 to "abc", m_custom.target is still 10.
    if (!m_floorTyped || !m_targetTyped)
        return tr("Enter Floor and Target as numbers, such as 12.5.");
    return PlayerCards::boundsRefusal(m_custom.direction == PlayerCards::Direction::higher, m_custom.unit,
                                      m_custom.floor, m_custom.target);
}

bool DesktopAddClubBenchmarkSheet::canAdd() const {
    // m_saving keeps a second add from starting while one is under way.
    return !m_saving && selectedGroup() && (m_catalogKey || (m_floorTyped && m_targetTyped && isValid(m_custom)));
}

void DesktopAddClubBenchmarkSheet::chooseGroup(const QString& groupID) {
    m_groupID = groupID;
    // Which catalogue entries are disabled depends on what the group already holds, so the list is
    // built anew for each group.
    fillChoices();
    edited();
}

void DesktopAddClubBenchmarkSheet::chooseCatalogKey(std::optional<QString> key) {
    m_catalogKey = std::move(key);
    edited();
}

// Leaves the selection to refresh(), which finds it through the id stored with each entry.
void DesktopAddClubBenchmarkSheet::fillGroups() {
    m_group->clear();
    if (const auto list = m_benchmarks->list())
        for (const Group& group : list->groups)
            m_group->addItem(group.name, group.id);
}

void DesktopAddClubBenchmarkSheet::fillChoices() {
    const auto group = selectedGroup();
    m_choice->clear();
    // Has to stay the first entry: refresh() selects index 0 when there is no catalogue key.
    m_choice->addItem(tr("Custom…"));
    // Single entries can be disabled only through a standard item model. With another model the
    // cast gives null and the entries stay enabled.
    auto* model = qobject_cast<QStandardItemModel*>(m_choice->model());
    const QList<PlayerCards::CatalogItem> catalog = m_benchmarks->catalog();
    for (const PlayerCards::Section section : PlayerCards::allSections) {
        // The heading waits for the first matching item, so a section without items gets none.
        // With two athletics items and no others, the rows are 0 for "Custom…", 1 for the heading,
        // and 2 and 3 for the items.
        bool headed = false;
        for (const PlayerCards::CatalogItem& item : catalog) {
            if (item.section != section)
                continue;
            if (!headed) {
                m_choice->addItem(PlayerCards::title(section));
                if (model)
                    model->item(m_choice->count() - 1)->setEnabled(false);
                // Without a key, a heading can't be what findData() finds in refresh().
                m_choice->setItemData(m_choice->count() - 1, QVariant(), Qt::UserRole);
                headed = true;
            }
            m_choice->addItem(QStringLiteral("  ") + item.name, item.key);
            // An entry the group already has stays listed but can't be picked, so the same one
            // isn't added twice from here. Without a group nothing is marked as held.
            const bool held = group && std::any_of(group->benchmarks.cbegin(), group->benchmarks.cend(),
                                                   [&](const ClubBenchmarks::Benchmark& b) {
                                                       return b.catalogKey == item.key;
                                                   });
            if (held && model)
                model->item(m_choice->count() - 1)->setEnabled(false);
        }
    }
}

void DesktopAddClubBenchmarkSheet::edited() {
    // The server's refusal was of what the form held then: a change of the form retires it.
    m_error.reset();
    refresh();
}

// Brings the widgets in line with the state and changes none of that state, so it can be called
// after any change and more than once.
void DesktopAddClubBenchmarkSheet::refresh() {
    const auto group = selectedGroup();
    if (group) {
        // Searched by id, since a refilled list may have the groups in another order.
        const int index = m_group->findData(group->id);
        if (index >= 0)
            m_group->setCurrentIndex(index);
    }
    const int choice = m_catalogKey ? m_choice->findData(*m_catalogKey) : 0;
    if (choice >= 0)
        m_choice->setCurrentIndex(choice);
    m_customBox->setVisible(!m_catalogKey);
    // Worked out once and used for the form's line, the number lines and the button, so they can't
    // give different reasons.
    const auto refusal = addRefusal();
    m_valueError->setText(refusal.value_or(QString()));
    m_valueError->setVisible(refusal.has_value());
    // The name's reason comes first on the form's line: a number typed wrong says so beside it.
    const QString numbers = tr("Enter Floor and Target as numbers, such as 12.5.");
    desktopcards::showNumberReason(m_floorReason, m_floorTyped, numbers, refusal);
    desktopcards::showNumberReason(m_targetReason, m_targetTyped, numbers, refusal);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    // A missing group outranks the form's own refusal on the button, because no input in the form
    // could make the add possible.
    if (!selectedGroup())
        BCRefusal::apply(m_add, tr("Add a club group first."), m_saving);
    else
        BCRefusal::apply(m_add, refusal, m_saving);
    // An add under way finishes before the sheet goes.
    setDismissRefused(m_saving);
}

void DesktopAddClubBenchmarkSheet::add() {
    const auto group = selectedGroup();
    // Checked again here, so the add depends on the current state and not on how the button
    // looked.
    if (!group || !canAdd())
        return;
    // Set before refresh(), which then blocks the button and the closing of the sheet for as long
    // as the add runs.
    m_saving = true;
    refresh();
    // Turns null when the sheet is destroyed, which lets the task notice it.
    QPointer<DesktopAddClubBenchmarkSheet> sheet(this);
    // The task gets its own share of the store and its own copies of the input, so neither the
    // sheet's end nor a later edit reaches it. They go in as parameters and not as captures: a
    // coroutine copies its parameters into its frame, while captures would die with the temporary
    // lambda at the first suspension.
    std::shared_ptr<ClubBenchmarkStore> store = m_benchmarks;
    std::optional<QString> key = m_catalogKey;
    ClubBenchmarks::Definition custom = m_custom;
    QString groupID = group->id;
    // The add goes on when the sheet is closed; its answer then touches nothing.
    addClubBenchmarkTasks().keep([](QPointer<DesktopAddClubBenchmarkSheet> sheet,
                                    std::shared_ptr<ClubBenchmarkStore> store, std::optional<QString> key,
                                    ClubBenchmarks::Definition custom, QString groupID) -> QCoro::Task<void> {
        // Kept for later, so success and failure both pass the check of `sheet` before anything
        // touches it.
        std::exception_ptr failure;
        try {
            if (key)
                co_await store->addCatalogBenchmark(*key, groupID);
            else
                co_await store->addCustomBenchmark(custom, groupID);
        } catch (...) {
            failure = std::current_exception();
        }
        // The sheet may have gone during the wait, so this has to come before the first access to
        // it.
        if (!sheet)
            co_return;
        // Cleared on either outcome; left set after a failure, it would block every further try.
        sheet->m_saving = false;
        if (!failure) {
            sheet->accept();
            co_return;
        }
        // A cancelled add leaves no message: the sheet just becomes editable again.
        if (!storesupport::isCancelled(failure))
            sheet->m_error = APIError::userMessage(failure);
        // Shows the error and lifts the block on closing. edited() wouldn't do here, as it clears
        // m_error first.
        sheet->refresh();
    }(sheet, store, key, custom, groupID));
}
