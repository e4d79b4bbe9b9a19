/*
 * Draws the roster as rows that can be ticked and hands the ticked ids to a save function given by
 * the owner. The selection in force is worked out afresh on each read from the coach's own choice,
 * the preselection and the roster. State is changed first and render() called after, which
 * rebuilds the rows and sets the texts of both buttons. confirm() starts a save that is kept
 * outside the widget, so it can end after the picker has gone and comes back through a guarded
 * pointer.
 */
#include "playercards/ui/TestDayAttendeePicker.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/TaskKeeper.h"
#include "design/BCRefusal.h"
#include "design/BCAvatar.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCFeedback.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"
#include "playercards/ui/PlayerCardArt.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPointer>
#include <QPushButton>

using namespace PlayerCards;

namespace {

// Shared by the pickers and held for the life of the program, so a running save is not tied to the
// widget that began it.
TaskKeeper& attendeePickerTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// A button with no picture of its own: the labels in its layout are what shows, while the base
// class brings the press, the checked state and the keyboard.
class AttendeePickerRow : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    // Pure virtual in QAbstractButton, so it has to be defined although the child labels do the
    // painting.
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

TestDayAttendeePicker::TestDayAttendeePicker(QList<Member> members, QSet<QString> initial, QString action, Save save,
                                             QWidget* parent)
    : QWidget(parent), m_members(std::move(members)), m_initial(std::move(initial)), m_action(std::move(action)),
      m_save(std::move(save)) {
    setObjectName(QStringLiteral("test-day-attendee-picker"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* content = new ScreenContent(16, 600, false);
    outer->addWidget(content, 1);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_selectAll = new QPushButton;
    m_selectAll->setFlat(true);
    BCKit::followTextSize(m_selectAll, [] {
        QFont f = BC::Typography::subheadline();
        f.setWeight(QFont::DemiBold);
        return f;
    });
    connect(m_selectAll, &QPushButton::clicked, this, &TestDayAttendeePicker::toggleAll);
    column->addWidget(new BCSectionHeader(QString::fromUtf8("Who’s here"), m_selectAll));
    m_listHolder = new QVBoxLayout;
    m_listHolder->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_listHolder);
    auto* note = new BCTextLabel(
        QString::fromUtf8("A Test Day isn’t an Event: no responses or notifications. Results count once you finish it."),
        [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    note->setWordWrap(true);
    column->addWidget(note);
    m_errorLabel = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::danger);
    m_errorLabel->setObjectName(QStringLiteral("test-day-attendee-error"));
    m_errorLabel->setWordWrap(true);
    column->addWidget(m_errorLabel);
    content->addWidget(body);

    auto* bar = new QWidget;
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(20, 12, 20, 12);
    m_confirm = new BCButton(m_action, QStringLiteral("stopwatch"), BCButtonStyle::Variant::primary,
                             BCButtonStyle::Size::medium, true, false, [this] { confirm(); });
    m_confirm->setObjectName(QStringLiteral("test-day-start"));
    barLayout->addWidget(m_confirm);
    outer->addWidget(bar);
    // Comes last because render() writes to the select button, the list holder, the error label
    // and the confirm button, which have no value until they are made above.
    render();
}

void TestDayAttendeePicker::setMembers(QList<Member> members) {
    // The same roster again must not rebuild the rows, which would take keyboard focus from the
    // row that has it.
    if (members == m_members)
        return;
    m_members = std::move(members);
    render();
}

// An empty set and no set differ here. With a preselection {a, b}, no selection gives {a, b},
// while an empty selection gives nobody, because the coach cleared it. With neither, the ids of
// the whole roster are returned.
QSet<QString> TestDayAttendeePicker::effectiveSelection(const std::optional<QSet<QString>>& selection,
                                                        const QSet<QString>& initial, const QList<Member>& members) {
    if (selection)
        return *selection;
    if (!initial.isEmpty())
        return initial;
    QSet<QString> everyone;
    for (const Member& m : members)
        everyone.insert(m.id);
    return everyone;
}

QString TestDayAttendeePicker::confirmTitle(const QString& action, qsizetype count) {
    if (count == 0)
        return action;
    return action + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

// With number 7 and no position the line is "#7" alone, without the dot. None tells render() to
// add no second label.
std::optional<QString> TestDayAttendeePicker::detailLine(const Member& member) {
    QStringList parts;
    if (member.jerseyNumber)
        parts << QLatin1Char('#') + QString::number(*member.jerseyNumber);
    if (const auto position = PlayerCardArt::positionLabel(member.position))
        parts << *position;
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QString::fromUtf8(" · "));
}

// Walks the roster and not the set, since a QSet keeps no order.
QList<QString> TestDayAttendeePicker::chosen(const QList<Member>& members, const QSet<QString>& selection) {
    QList<QString> ids;
    for (const Member& m : members)
        if (selection.contains(m.id))
            ids.append(m.id);
    return ids;
}

// The first change turns the implied selection into the coach's own. With a, b and c ticked by
// default, a press on b stores {a, c}, and members who arrive later then start unticked.
void TestDayAttendeePicker::toggle(const QString& memberID) {
    QSet<QString> next = selection();
    if (next.contains(memberID))
        next.remove(memberID);
    else
        next.insert(memberID);
    m_selection = next;
    render();
}

void TestDayAttendeePicker::toggleAll() {
    if (selection().size() == m_members.size()) {
        // An empty set, not a reset: without a value, effectiveSelection() would fall back to the
        // preselection or everyone and tick the rows again.
        m_selection = QSet<QString>();
    } else {
        QSet<QString> everyone;
        for (const Member& m : m_members)
            everyone.insert(m.id);
        m_selection = everyone;
    }
    render();
}

// Refuses a second press during a save and an empty selection, whatever state the button shows.
void TestDayAttendeePicker::confirm() {
    if (m_saving || selection().isEmpty())
        return;
    m_saving = true;
    m_error.reset();
    // The ids are settled before the save starts, so a row pressed while it runs does not change
    // what is sent.
    const QList<QString> ids = chosen(m_members, selection());
    render();
    QPointer<TestDayAttendeePicker> self(this);
    // The lambda captures nothing. Its parameters are copied into the coroutine's frame, whereas
    // captures would go with the lambda object at the end of this statement.
    attendeePickerTasks().keep([](QPointer<TestDayAttendeePicker> self, Save save, QList<QString> ids) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            QCoro::Task<void> saving = save(ids);
            co_await std::move(saving);
        } catch (...) {
            failure = std::current_exception();
        }
        // The owner may have closed the picker during the wait, so this test stands before the
        // first use of its members.
        if (!self)
            co_return;
        if (failure && !isCancellation(failure))
            self->m_error = APIError::userMessage(failure);
        // Cleared after a success, a failure and a cancellation alike; a cancellation leaves no
        // message.
        self->m_saving = false;
        self->render();
    }(self, m_save, ids));
}

void TestDayAttendeePicker::render() {
    const QSet<QString> selected = selection();
    // The same comparison of sizes as in toggleAll(), so the text names what the press will do: 2
    // ticked of 3 reads "Select all".
    m_selectAll->setText(selected.size() != m_members.size() ? QStringLiteral("Select all") : QStringLiteral("Select none"));
    if (m_list) {
        // Out of the tree at once (a row may be handling its own press): gone from lookups and focus.
        m_list->hide();
        m_list->setParent(nullptr);
        m_list->deleteLater();
    }
    // An empty roster counts as one still on its way, so progress shows until setMembers() brings
    // the members.
    if (m_members.isEmpty()) {
        m_list = new BCProgressBar(QString(), std::nullopt);
    } else {
        auto* list = new BCGroupedList;
        for (const Member& member : m_members) {
            const bool on = selected.contains(member.id);
            auto* row = new AttendeePickerRow;
            row->setObjectName(QStringLiteral("test-day-attendee-") + member.id);
            row->setCheckable(true);
            // Setting the mark emits no clicked(), the signal connected below, so building a row
            // cannot set off toggle().
            row->setChecked(on);
            row->setCursor(Qt::PointingHandCursor);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(16, 12, 16, 12);
            line->setSpacing(12);
            line->addWidget(new BCAvatar(member.name, std::nullopt, BCAvatar::Size::sm, false));
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            auto* name = new BCTextLabel(member.name, [] { return BC::Typography::headline(); }, BC::Colors::ink);
            name->setTextFormat(Qt::PlainText);
            texts->addWidget(name);
            const auto detail = detailLine(member);
            if (detail)
                texts->addWidget(new BCTextLabel(*detail, [] { return BC::Typography::footnote(); }, BC::Colors::muted));
            line->addLayout(texts, 1);
            line->addWidget(new BCSymbolLabel(on ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                                              [] { return BC::Typography::title3(); },
                                              on ? BC::Colors::accent : BC::Colors::subtle));
            // The visible texts belong to child labels, so the row needs a name of its own for
            // screen readers.
            row->setAccessibleName(member.name + (detail ? QStringLiteral(", ") + *detail : QString()));
            // Copied because the reference points into m_members, which setMembers() replaces.
            const QString id = member.id;
            connect(row, &QAbstractButton::clicked, this, [this, id] { toggle(id); });
            list->addRow(row);
        }
        m_list = list;
    }
    m_listHolder->addWidget(m_list);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_confirm->setTitle(confirmTitle(m_action, selected.size()));
    const std::optional<QString> hint =
        selected.isEmpty() ? std::optional(QStringLiteral("Choose at least one player first.")) : std::nullopt;
    BCRefusal::apply(m_confirm, hint);
    m_confirm->setToolTip(hint.value_or(QString()));
    m_confirm->setPending(m_saving);
}
