/*
 * Draws one event's match plan and turns its controls into store operations. Store signals and
 * local state changes both lead to a queued redraw, which gathers the state to show into a model,
 * compares it with the last one and, when it differs, throws the body away and builds it anew.
 * Writes run as coroutines in a keeper outside the widget, so they reach the screen only through
 * guarded pointers. Because a redraw destroys the controls that may have asked for it, handlers
 * hold copies of ids and cards and leave the redraw to the event loop.
 */
#include "matches/ui/MatchPlanView.h"
#include "design/BCRefresh.h"

#include "design/BCComponentKit.h"
#include "matches/ui/MatchViewTasks.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "base/async/TaskKeeper.h"
#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCBadge.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCRows.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "design/views/RichNoteText.h"
#include "matches/ui/MatchPlanEditSheets.h"
#include "matches/ui/OpponentPlayerCardView.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QTimeZone>
#include <QVBoxLayout>

// One keeper for the whole process, created on first use. Tasks handed to it are not members of a
// screen, so code inside them must not assume that the screen which started them still exists.
TaskKeeper& matchViewTasks() {
    static TaskKeeper keeper;
    return keeper;
}

namespace {

// Takes the id by value so that the coroutine frame holds its own copy while the load is
// suspended. It is a free function on the store and not on the view, so a load can finish after
// the view is gone; the store has to outlive it.
QCoro::Task<void> planLoad(AppStore* store, QString eventID) { co_await store->loadMatchPlan(std::move(eventID)); }

const QString changedInMeantimeMessage = QStringLiteral("Your version was saved over theirs. Check what they wrote.");

// Serves as the banner's title and as the start of the spoken announcement, so both name the
// person in the same words.
QString changedByTitle(const MatchPlan::Person& person) {
    return QStringLiteral("Changed by ") + person.name + QStringLiteral(" in the meantime");
}

// Section and card notices share this banner and its object name, so several widgets called
// matchPlanNotice can exist at once. A redraw deletes the banner, which is why the callers queue
// the work in onDismiss.
BCBanner* noticeBanner(const MatchPlan::Person& person, std::function<void()> onDismiss, QWidget* parent) {
    auto* banner = new BCBanner(changedByTitle(person), changedInMeantimeMessage, BCBanner::Tone::warning,
                                std::move(onDismiss), nullptr, parent);
    banner->setObjectName("matchPlanNotice");
    return banner;
}

BCTextLabel* plainLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    // Names and other typed text pass through here. Plain format shows a name such as "<b>A</b>"
    // letter by letter, where a label that detects rich text would turn it into bold.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A line of the header: a symbol beside a text.
QWidget* symbolLine(const QString& symbol, const QString& text, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new BCSymbolLabel(symbol, [] { return BC::Typography::subheadline(); }, BC::Colors::muted, line),
                   0, Qt::AlignTop);
    row->addWidget(plainLabel(text, [] { return BC::Typography::subheadline(); }, BC::Colors::muted, line), 1);
    BCAccessible::setCombined(line);
    // The label is the text alone, so the name of the symbol does not become part of what is read
    // out.
    BCAccessible::setLabel(line, text);
    return line;
}

RichNoteText* noteText(const QString& text, QWidget* parent) {
    auto* note = new RichNoteText(text, parent);
    BCKit::followTextSize(note, [] { return BC::Typography::body(); });
    return note;
}

// Returns the action so the caller can connect it; the menu owns it. The identifier becomes its
// object name, and a destructive entry gets the danger colour for its icon plus a property that
// marks it.
QAction* menuItem(QMenu& menu, const QString& title, const QString& symbol, const QString& identifier,
                  bool destructive = false) {
    QAction* action = menu.addAction(BCIcon::icon(symbol, 14, destructive ? BC::Colors::danger : BC::Colors::ink), title);
    action->setObjectName(identifier);
    if (destructive)
        action->setProperty("destructive", true);
    return action;
}

} // namespace

// --- Header and section cards

QString MatchPlanHeaderCard::dateText(const QDateTime& date, const QLocale& locale) {
    // Uses the computer's time zone, so the same event shows another hour on a computer set to
    // another zone. The locale is a parameter, which lets a caller fix the wording and order of
    // the date.
    return formatDateFields(date, "EEEEdMMMMjm", QTimeZone::systemTimeZone(), locale);
}

// Fills m_lines and the visible rows together, so lines() matches what is on screen. The date is
// always there, while number and place are optional: match number "12" with a blank place gives
// two lines, "Match 12" and the date.
MatchPlanHeaderCard::MatchPlanHeaderCard(const MatchPlan& plan, bool showsStatus, QWidget* parent)
    : BCSurface(BCSurfaceStyle::featured, BCElevation::raised, 16, parent) {
    setObjectName("matchPlanHeader");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(new BCTextLabel(QStringLiteral("Against").toUpper(), [] { return BC::Typography::caption(); },
                                      BC::Colors::muted, this));
    auto* opponent = plainLabel(plan.opponent.name, [] { return BC::Typography::title2(); }, BC::Colors::ink, this);
    opponent->setObjectName("matchPlanOpponent");
    column->addWidget(opponent);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    if (plan.matchNumber) {
        m_lines << QStringLiteral("Match ") + *plan.matchNumber;
        lines->addWidget(symbolLine(QStringLiteral("number"), m_lines.last(), this));
    }
    m_lines << dateText(plan.event.date);
    lines->addWidget(symbolLine(QStringLiteral("calendar"), m_lines.last(), this));
    // Trimming serves only the test for a blank place; the line itself shows the place as it was
    // stored.
    if (plan.event.location && !plan.event.location->trimmed().isEmpty()) {
        m_lines << *plan.event.location;
        lines->addWidget(symbolLine(QStringLiteral("mappin.and.ellipse"), m_lines.last(), this));
    }
    column->addLayout(lines);
    if (showsStatus) {
        // Only the presence of sharedAt counts here: a value means shared, none means draft. The
        // time itself is not shown.
        const bool shared = plan.sharedAt.has_value();
        auto* badge = shared ? new BCBadge(QStringLiteral("Shared with the team"), QStringLiteral("person.3.fill"),
                                           BCBadge::Tone::success, false, this)
                             : new BCBadge(QString::fromUtf8("Draft · only Coaches can see it"),
                                           QStringLiteral("lock.fill"), BCBadge::Tone::neutral, false, this);
        badge->setObjectName("matchPlanStatus");
        column->addSpacing(4);
        column->addWidget(badge, 0, Qt::AlignLeft);
    }
}

MatchPlanSectionCard::MatchPlanSectionCard(const MatchPlan::Section& section, QWidget* parent)
    : BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, parent) {
    // The editable variant of a section uses the same object name, so a section is found under one
    // name in both the reading and the managing layout.
    setObjectName(QStringLiteral("matchPlanSection-") + MatchPlan::rawValue(section.key));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto* title = new BCTextLabel(matchPlanSectionTitle(section.key), [] { return BC::Typography::headline(); },
                                  BC::Colors::ink, this);
    BCAccessible::setHeading(title);
    column->addWidget(title);
    column->addWidget(noteText(section.text, this));
}

// --- Screen

MatchPlanView::MatchPlanView(AppStore& store, QString eventID, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)) {
    setObjectName("matchPlanView");
    setProperty("navigationTitle", QStringLiteral("Match plan"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_toolbar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_toolbar);
    bar->setContentsMargins(20, 4, 20, 0);
    bar->addStretch(1);
    // The builder asks the store and not the last drawn model, so whether Unshare appears follows
    // the plan as it stands when the menu is filled. An event without an entry yields a default
    // one, hence the test of plan before sharedAt.
    m_actionsMenu = new BCRowMenu(QStringLiteral("Match plan actions"), [this](QMenu& menu) {
        const auto entry = m_store.matchPlans().value(m_eventID);
        connect(menuItem(menu, QStringLiteral("Edit match number"), QStringLiteral("number"),
                         QStringLiteral("editMatchNumber")),
                &QAction::triggered, this, [this] { editNumber(); });
        if (entry.plan && entry.plan->sharedAt)
            connect(menuItem(menu, QStringLiteral("Unshare"), QStringLiteral("lock"), QStringLiteral("unshareMatchPlan")),
                    &QAction::triggered, this, [this] { confirmUnshare(); });
        connect(menuItem(menu, QStringLiteral("Delete plan"), QStringLiteral("trash"), QStringLiteral("deleteMatchPlan"),
                         true),
                &QAction::triggered, this, [this] { confirmDelete(); });
    }, m_toolbar);
    m_actionsMenu->setObjectName("matchPlanActions");
    bar->addWidget(m_actionsMenu);
    outer->addWidget(m_toolbar);
    m_content = new ScreenContent(24, 600, false, {}, this);
    outer->addWidget(m_content, 1);

    // One loop can cover the four signals because their member pointers have the same type. No
    // event is filtered here: a change to another event's plan also asks for a refresh, and the
    // model comparison in apply() then finds nothing new to draw.
    for (auto signal : {&AppStore::matchPlansChanged, &AppStore::matchPlanErrorsChanged,
                        &AppStore::offlineMatchPlansChanged, &AppStore::matchPlanWritesChanged})
        connect(&m_store, signal, this, [this] { refresh(); });
    // A refresh asked for by the user goes to the shared keeper, while the first load below
    // belongs to the view's own tasks. Both use the same coroutine, which holds no pointer to the
    // view.
    BCRefresh::provide(this, [this] { matchViewTasks().keep(planLoad(&m_store, m_eventID)); });
    m_tasks = new BCViewTasks(this);
    m_tasks->task("load", [this](CancellationToken) { return planLoad(&m_store, m_eventID); });
    // Comes last because the redraw needs the toolbar, the menu and the content area to exist. It
    // gives the screen a body at once, from whatever the store already holds.
    apply();
}

// Gathers everything the redraw depends on into one comparable value. State that affects the
// drawing but is left out of the model would not cause a redraw when it changes.
MatchPlanView::Model MatchPlanView::compute() const {
    Model model;
    // The map is held in a local so that the found iterator and the end iterator belong to the
    // same container. A missing entry stays nullopt, which means not loaded yet; an entry without
    // a plan means there is none.
    const auto plans = m_store.matchPlans();
    if (const auto found = plans.constFind(m_eventID); found != plans.cend())
        model.entry = *found;
    const auto errors = m_store.matchPlanErrors();
    if (const auto found = errors.constFind(m_eventID); found != errors.cend())
        model.loadError = *found;
    const auto offline = m_store.offlineMatchPlans();
    if (const auto found = offline.constFind(m_eventID); found != offline.cend())
        model.offline = *found;
    model.writing = m_store.matchPlanWrites().contains(m_eventID);
    model.actionError = m_actionError;
    model.notices = m_notices;
    model.cardNotices = m_cardNotices;
    model.editingCard = m_editingCard;
    return model;
}

void MatchPlanView::refresh() {
    // Queued and coalesced: what asks is often a control that the redraw replaces.
    if (m_refreshQueued)
        return;
    // Four store signals in a row lead to one apply(): the first sets the flag and queues the
    // call, and the other three return early.
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before apply(), so a refresh requested during the redraw queues another pass and
        // is not lost.
        m_refreshQueued = false;
        apply();
    }, Qt::QueuedConnection);
}

void MatchPlanView::apply() {
    // A card another coach deleted while it was being edited ends the edit.
    if (m_editingCard && m_editingCard->card) {
        // A new card has no stored card to look up, so this check skips it. For an existing card a
        // missing plan counts like a missing card, because value() then returns an entry without a
        // plan.
        const auto entry = m_store.matchPlans().value(m_eventID);
        if (!entry.plan || !entry.plan->card(m_editingCard->card->id))
            m_editingCard.reset();
    }
    // Taken after the check above so that an edit which just ended is already absent from the
    // model. The first call always draws, since m_model is still empty then.
    const Model model = compute();
    if (m_model && *m_model == model)
        return;
    m_model = model;
    rebuild(model);
}

// Replaces the whole body in a fixed order: rescue or delete the card editor, delete the old body,
// build the new one, then drop an editor that found no place. Runs through apply(), which has just
// copied the members into the model, so helpers that read the members directly see the same state.
void MatchPlanView::rebuild(const Model& model) {
    // The card editor keeps its typing across redraws while it edits the same card.
    if (m_cardEditor) {
        // The editor is a descendant of the body, so it must lose its parent before the body is
        // deleted or it would go with it. Its editingID was stored when it was made; if that
        // differs from the current edit, the editor is for another card and is deleted.
        if (model.editingCard && m_cardEditor->property("editingID").toString() == model.editingCard->id())
            m_cardEditor->setParent(nullptr);
        else
            delete m_cardEditor.data();
    }
    // Deletes at once, not later, so no handler of a control inside the body may call this
    // directly. On the first draw the pointer is null and nothing happens.
    delete m_body;
    m_body = new QWidget;
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    m_content->addWidget(m_body);

    const std::optional<MatchPlan> plan = model.entry ? model.entry->plan : std::nullopt;
    const bool canManage = model.entry && model.entry->canManage;
    // The toolbar needs both a plan and the right to manage it. During a write it stays visible
    // with its menu disabled, so the layout does not jump.
    m_toolbar->setVisible(plan && canManage);
    m_actionsMenu->setEnabled(!model.writing);

    // An error does not hide a plan that is already there: the title then says refresh in place of
    // load, and the plan follows below. The retry holds the store and the id, not the view.
    if (model.loadError) {
        auto* recovery = new RecoveryView(plan ? QString::fromUtf8("Match plan couldn’t refresh")
                                               : QString::fromUtf8("Match plan couldn’t load"),
                                          *model.loadError,
                                          [store = &m_store, id = m_eventID] { return planLoad(store, id); }, m_body);
        recovery->setObjectName("matchPlanLoadError");
        column->addWidget(recovery);
    }
    if (model.offline && plan) {
        auto* offline = new BCBanner(
            QString::fromUtf8("You’re offline"),
            QStringLiteral("Showing the plan saved on this computer. Last updated ") +
                formatDateFields(*model.offline, "yMMMdjm", QTimeZone::systemTimeZone(), QLocale()) + u'.',
            BCBanner::Tone::info, {}, nullptr, m_body);
        offline->setObjectName("matchPlanOffline");
        column->addWidget(offline);
    }
    // No entry together with an error shows just the recovery view; the loading text would
    // contradict it.
    if (!model.entry) {
        if (!model.loadError) {
            auto* loading = new BCTextLabel(QString::fromUtf8("Loading match plan…"), [] { return BC::Typography::body(); },
                                            BC::Colors::muted, m_body);
            loading->setObjectName("matchPlanLoading");
            column->addWidget(loading, 0, Qt::AlignHCenter);
        }
    } else if (!plan) {
        auto* none = new BCBanner(QStringLiteral("No match plan"), QString::fromUtf8("There’s no plan for this match right now."),
                                  BCBanner::Tone::info, {}, nullptr, m_body);
        none->setObjectName("matchPlanNone");
        column->addWidget(none);
    } else {
        buildPlan(column, *plan, canManage, model.writing);
    }
    // The editor has a parent again only if cardEditorPanel() placed it during this draw. Besides
    // a missing plan, losing the right to manage leaves it without a place, because the reading
    // layout has no editor. Nothing else would delete a widget without a parent.
    if (m_cardEditor && !m_cardEditor->parent())
        delete m_cardEditor.data(); // its place is gone (no plan any more)
    column->addStretch(1);
    m_body->show();
}

// Header, share card and error banner come first; then the layout splits. Managers get all
// sections and the card list with actions, and return early. Readers get just what has content.
void MatchPlanView::buildPlan(QVBoxLayout* column, const MatchPlan& plan, bool canManage, bool writing) {
    column->addWidget(new MatchPlanHeaderCard(plan, canManage, m_body));
    if (canManage && !plan.sharedAt) {
        auto* card = new QWidget(m_body);
        auto* stack = new QVBoxLayout(card);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        // The local variable share hides the method of the same name, even inside its own
        // initializer, so the handler has to call it through this.
        auto* share = new BCButton(QStringLiteral("Share with team"), QStringLiteral("person.3"), BCButton::Variant::primary,
                                   BCButton::Size::medium, true, writing, [this] { this->share(); }, card);
        share->setObjectName("shareMatchPlan");
        stack->addWidget(share);
        stack->addWidget(plainLabel(
            QString::fromUtf8("Players see the plan once it’s shared. Later edits show up for them right away."),
            [] { return BC::Typography::footnote(); }, BC::Colors::muted, card));
        column->addWidget(card);
    }
    if (m_actionError) {
        // Dismissing clears the error and redraws, which deletes this very banner. Queuing lets
        // the banner's handler return first, and the call is dropped if the view is destroyed
        // before it runs.
        auto* banner = new BCBanner(QString::fromUtf8("That didn’t work"), *m_actionError, BCBanner::Tone::danger,
                                    [this] {
                                        QMetaObject::invokeMethod(this, [this] {
                                            m_actionError.reset();
                                            refresh();
                                        }, Qt::QueuedConnection);
                                    },
                                    nullptr, m_body);
        banner->setObjectName("matchPlanActionError");
        column->addWidget(banner);
    }
    if (canManage) {
        // Empty sections are included here because each one carries the button for adding its
        // text.
        for (const MatchPlan::Section& section : plan.sections)
            column->addWidget(editableSection(section, writing, m_body));
        column->addWidget(cardsSection(plan, writing, m_body));
        return;
    }
    const QList<MatchPlan::Section> filled = plan.filledSections();
    // The empty message needs both lists to be empty. A plan with one card and no text skips it
    // and shows the card under its heading.
    if (filled.isEmpty() && plan.cards.isEmpty()) {
        auto* nothing = plainLabel(QString::fromUtf8("Your Coach hasn’t written anything in this plan yet."),
                                   [] { return BC::Typography::callout(); }, BC::Colors::muted, m_body);
        nothing->setObjectName("matchPlanEmpty");
        column->addWidget(nothing);
        return;
    }
    for (const MatchPlan::Section& section : filled)
        column->addWidget(new MatchPlanSectionCard(section, m_body));
    if (!plan.cards.isEmpty()) {
        column->addWidget(new BCSectionHeader(QStringLiteral("Opponent players"), nullptr, m_body));
        for (const MatchPlan::Card& card : plan.cards)
            column->addWidget(new OpponentPlayerCardView(card, nullptr, m_body));
    }
}

QWidget* MatchPlanView::editableSection(const MatchPlan::Section& section, bool writing, QWidget* parent) {
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, parent);
    surface->setObjectName(QStringLiteral("matchPlanSection-") + MatchPlan::rawValue(section.key));
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto* first = new QHBoxLayout;
    const QString title = matchPlanSectionTitle(section.key);
    auto* heading = new BCTextLabel(title, [] { return BC::Typography::headline(); }, BC::Colors::ink, surface);
    BCAccessible::setHeading(heading);
    first->addWidget(heading, 0, Qt::AlignBaseline);
    first->addStretch(1);
    // Text made only of spaces counts as empty: "  " gives the Add button and the hint, not an
    // Edit button over a blank text.
    const bool filled = !section.text.trimmed().isEmpty();
    const QString buttonTitle = filled ? QStringLiteral("Edit") : QStringLiteral("Add");
    // The section is a reference into a plan that lives only as long as the redraw. The handlers
    // run later, so they capture the key by value.
    const MatchPlan::SectionKey key = section.key;
    auto* edit = new BCButton(buttonTitle, QString(), BCButton::Variant::secondary, BCButton::Size::small, false, false,
                              [this, key] { editSection(key); }, surface);
    edit->setObjectName(QStringLiteral("editMatchPlanSection-") + MatchPlan::rawValue(section.key));
    // Sections can all show a button reading just "Edit"; the title in the accessible name tells
    // them apart.
    edit->setAccessibleName(buttonTitle + u' ' + title);
    edit->setEnabled(!writing);
    first->addWidget(edit);
    column->addLayout(first);
    if (filled) {
        auto* text = noteText(section.text, surface);
        text->setObjectName("matchPlanSectionText");
        text->setAccessibleName(title);
        column->addWidget(text);
    } else {
        auto* empty = new BCTextLabel(QString::fromUtf8("Empty. Players won’t see this section."),
                                      [] { return BC::Typography::footnote(); }, BC::Colors::subtle, surface);
        empty->setObjectName("matchPlanSectionEmpty");
        column->addWidget(empty);
    }
    // The notices map uses int keys, so the section key is converted in the same way for insert,
    // lookup and removal. The notice sits below the text it is about.
    if (const auto found = m_notices.constFind(int(key)); found != m_notices.cend())
        column->addWidget(noticeBanner(*found, [this, key] {
            QMetaObject::invokeMethod(this, [this, key] {
                m_notices.remove(int(key));
                refresh();
            }, Qt::QueuedConnection);
        }, surface));
    return surface;
}

// Reuses the editor that survived the redraw or makes one, then hangs it into the given parent.
// m_editingCard must have a value, which both callers check first. The new-card place and the
// matching card's slot are alternatives, so one editor is enough.
QWidget* MatchPlanView::cardEditorPanel(QWidget* parent) {
    if (!m_cardEditor) {
        // The callbacks can run after m_editingCard was reset, so they keep their own copy of what
        // was being edited. The guarded pointer covers the case that the view is gone by then.
        const MatchPlanCardEditing editing = *m_editingCard;
        QPointer<MatchPlanView> self(this);
        m_cardEditor = new MatchPlanCardEditor(
            m_store, m_eventID, editing,
            [self, editing](std::optional<MatchPlan::Person> person) {
                if (self)
                    self->cardSaved(editing, std::move(person));
            },
            [self] {
                // Queued: the panel (and a question it shows) may be what called.
                if (self)
                    QMetaObject::invokeMethod(self, [self] {
                        if (self)
                            self->endEditingCard();
                    }, Qt::QueuedConnection);
            });
        // rebuild() compares this id with the current edit to decide whether the editor and its
        // typing are kept.
        m_cardEditor->setProperty("editingID", editing.id());
    }
    m_cardEditor->setParent(parent);
    // Changing a widget's parent hides it in Qt, so a reused editor would stay invisible without
    // this.
    m_cardEditor->show();
    return m_cardEditor;
}

QWidget* MatchPlanView::cardsSection(const MatchPlan& plan, bool writing, QWidget* parent) {
    auto* section = new QWidget(parent);
    section->setObjectName("matchPlanCards");
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(16);
    auto* add = new BCButton(QStringLiteral("Add card"), QStringLiteral("plus"), BCButton::Variant::secondary,
                             BCButton::Size::small, false, false,
                             [this] { startEditingCard(MatchPlanCardEditing::newCard()); });
    add->setObjectName("addMatchPlanCard");
    // One edit at a time: the button is off while any card is being edited, and startEditingCard()
    // refuses a second edit as well.
    add->setEnabled(!writing && !m_editingCard);
    column->addWidget(new BCSectionHeader(QStringLiteral("Opponent players"), add, section));
    // A new card has no slot in the list yet, so its editor stands above the existing cards.
    if (m_editingCard && m_editingCard->isNew())
        column->addWidget(cardEditorPanel(section));
    if (plan.cards.isEmpty() && !m_editingCard) {
        auto* hint = plainLabel(
            QStringLiteral("Add a card for each main attacker, or one for a group like all middle blockers."),
            [] { return BC::Typography::footnote(); }, BC::Colors::muted, section);
        hint->setObjectName("matchPlanCardsHint");
        column->addWidget(hint);
    }
    const qsizetype count = plan.cards.size();
    // Position and count are captured for the menu, which leaves out moves that lead outside the
    // list. With three cards the first offers only Move down, the second both and the third only
    // Move up; a single card offers neither.
    for (qsizetype i = 0; i < count; ++i) {
        const MatchPlan::Card& card = plan.cards[i];
        auto* slot = new QWidget(section);
        auto* stack = new QVBoxLayout(slot);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        // The editor takes the place of its card, so the order of the list does not change while
        // editing.
        if (m_editingCard && m_editingCard->id() == card.id) {
            stack->addWidget(cardEditorPanel(slot));
        } else {
            const QString id = card.id;
            // The menu outlives the plan this loop reads from, so it holds a full copy of the
            // card. When the plan changes, the redraw builds new menus with new copies.
            const MatchPlan::Card shown = card;
            auto* menu = new BCRowMenu(QStringLiteral("Card actions for ") + cardTitle(card),
                                       [this, shown, i, count](QMenu& m) {
                                           const QString cid = shown.id;
                                           connect(menuItem(m, QStringLiteral("Edit"), QStringLiteral("pencil"),
                                                            QStringLiteral("editMatchPlanCard-") + cid),
                                                   &QAction::triggered, this, [this, shown] {
                                                       startEditingCard(MatchPlanCardEditing::existing(shown));
                                                   });
                                           connect(menuItem(m, QStringLiteral("Duplicate"),
                                                            QStringLiteral("plus.square.on.square"),
                                                            QStringLiteral("duplicateMatchPlanCard-") + cid),
                                                   &QAction::triggered, this, [this, cid] { duplicateCard(cid); });
                                           if (i > 0)
                                               connect(menuItem(m, QStringLiteral("Move up"), QStringLiteral("arrow.up"),
                                                                QStringLiteral("moveMatchPlanCardUp-") + cid),
                                                       &QAction::triggered, this, [this, cid] { moveCard(cid, -1); });
                                           if (i < count - 1)
                                               connect(menuItem(m, QStringLiteral("Move down"),
                                                                QStringLiteral("arrow.down"),
                                                                QStringLiteral("moveMatchPlanCardDown-") + cid),
                                                       &QAction::triggered, this, [this, cid] { moveCard(cid, 1); });
                                           connect(menuItem(m, QStringLiteral("Delete"), QStringLiteral("trash"),
                                                            QStringLiteral("deleteMatchPlanCard-") + cid, true),
                                                   &QAction::triggered, this, [this, shown] { confirmDeleteCard(shown); });
                                       });
            menu->setObjectName(QStringLiteral("matchPlanCardActions-") + id);
            menu->setEnabled(!writing && !m_editingCard);
            stack->addWidget(new OpponentPlayerCardView(card, menu, slot));
        }
        if (const auto found = m_cardNotices.constFind(card.id); found != m_cardNotices.cend()) {
            const QString id = card.id;
            stack->addWidget(noticeBanner(*found, [this, id] {
                QMetaObject::invokeMethod(this, [this, id] {
                    m_cardNotices.remove(id);
                    refresh();
                }, Qt::QueuedConnection);
            }, slot));
        }
        column->addWidget(slot);
    }
    return section;
}

QString MatchPlanView::cardTitle(const MatchPlan::Card& card) {
    // Trimming decides only whether the label is blank; a usable label is returned with its
    // spaces. A label of "  " falls through to the summary of the players.
    if (card.label && !card.label->trimmed().isEmpty())
        return *card.label;
    return card.playerSummary();
}

// --- Actions

void MatchPlanView::runAction(Operation operation, std::function<void()> onSuccess) {
    // Clearing the error first takes an old banner away while the new operation runs. The task
    // then goes to the shared keeper, so an operation must capture the store and ids by value and
    // not the view.
    m_actionError.reset();
    refresh();
    matchViewTasks().keep(runOperation(QPointer(this), std::move(operation), std::move(onSuccess)));
}

// Static and with every parameter by value, because the view may be destroyed while the operation
// is awaited. The coroutine frame keeps the operation and its captures alive, and the guarded
// pointer shows afterwards whether there is still a screen.
QCoro::Task<void> MatchPlanView::runOperation(QPointer<MatchPlanView> self, Operation operation,
                                              std::function<void()> onSuccess) {
    std::exception_ptr failure;
    try {
        co_await operation();
    } catch (...) {
        // Stored and not handled here, so that the check for a closed screen comes before anything
        // touches the view, after success and failure alike.
        failure = std::current_exception();
    }
    // The store keeps what succeeded; a screen that is gone shows nothing.
    if (!self)
        co_return;
    if (!failure) {
        // An empty function is the default for onSuccess, and calling one would throw.
        if (onSuccess)
            onSuccess();
        co_return;
    }
    // A cancelled operation ends quietly: there is no banner, and onSuccess does not run either.
    if (storesupport::isCancelled(failure))
        co_return;
    self->m_actionError = APIError::userMessage(failure);
    self->refresh();
}

void MatchPlanView::share() {
    // The closure takes the store's address and a copy of the id, so it stays usable without the
    // view. The other actions follow the same pattern.
    runAction([store = &m_store, id = m_eventID] { return store->shareMatchPlan(id); });
}

void MatchPlanView::editSection(MatchPlan::SectionKey key) {
    const auto entry = m_store.matchPlans().value(m_eventID);
    // The guarded pointer turns null once the closed sheet is deleted, so this blocks a second
    // sheet only while one exists.
    if (!entry.plan || m_sectionSheet)
        return;
    // Read from the store at the moment of the click, so the sheet starts from the current text
    // and not from what the button was drawn with.
    const std::optional<MatchPlan::Section> section = entry.plan->section(key);
    if (!section)
        return;
    // Opening the section again counts as having seen the notice. If this save overwrites
    // someone's change too, sectionSaved() puts a new one in.
    m_notices.remove(int(key));
    refresh();
    QPointer<MatchPlanView> self(this);
    auto* sheet = new MatchPlanSectionSheet(m_store, m_eventID, *section,
                                            [self, key](std::optional<MatchPlan::Person> person) {
                                                if (self)
                                                    self->sectionSaved(key, std::move(person));
                                            },
                                            this);
    // Deleting on close is what clears m_sectionSheet and lets the next edit open.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sectionSheet = sheet;
    sheet->open();
}

// A person means that someone else changed the section in the meantime and was overwritten; none
// means a plain save, which also removes an older notice. The notices are part of the model, so
// the refresh draws the change.
void MatchPlanView::sectionSaved(MatchPlan::SectionKey key, std::optional<MatchPlan::Person> person) {
    if (person) {
        m_notices.insert(int(key), *person);
        BCAnnouncer::announce(changedByTitle(*person) + QStringLiteral(". Your version was saved."), this);
    } else {
        m_notices.remove(int(key));
    }
    refresh();
}

void MatchPlanView::editNumber() {
    if (m_numberSheet)
        return;
    // Without a plan the sheet still opens, with no number filled in, unlike editSection(), which
    // does nothing in that case.
    const auto entry = m_store.matchPlans().value(m_eventID);
    auto* sheet = new MatchPlanNumberSheet(m_store, m_eventID,
                                           entry.plan ? entry.plan->matchNumber : std::optional<QString>(), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_numberSheet = sheet;
    sheet->open();
}

// Takes over the box: it is either opened or deleted here, so callers set it up fully beforehand
// and do not touch it afterwards. All confirmations share one pointer, so a second question is
// dropped while the first is open.
void MatchPlanView::openConfirmation(QMessageBox* box) {
    if (m_confirmation) {
        delete box;
        return;
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_confirmation = box;
    // Unlike exec(), open() returns at once. The answer arrives through the button handlers, which
    // is why they check that the view still exists.
    box->open();
}

void MatchPlanView::confirmUnshare() {
    QMessageBox* box = BCAlert::make(
        this, QStringLiteral("Unshare this match plan?"), QString::fromUtf8("Players can’t open it until you share it again."),
        {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
         {QStringLiteral("Unshare"), BCAlert::Role::confirm, [self = QPointer(this)] {
              if (self)
                  self->runAction([store = &self->m_store, id = self->m_eventID] { return store->unshareMatchPlan(id); });
          }}});
    box->setObjectName("matchPlanUnshareConfirmation");
    openConfirmation(box);
}

void MatchPlanView::confirmDelete() {
    // The name is only for the question. If the plan disappeared in the meantime, the wording
    // falls back to "this opponent".
    const auto entry = m_store.matchPlans().value(m_eventID);
    const QString opponent = entry.plan ? entry.plan->opponent.name : QStringLiteral("this opponent");
    QMessageBox* box = BCAlert::make(
        this, QStringLiteral("Delete this match plan?"),
        QStringLiteral("The plan against ") + opponent +
            QStringLiteral(" is deleted for everyone. The opponent stays saved."),
        {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
         {QStringLiteral("Delete plan"), BCAlert::Role::destructive, [self = QPointer(this)] {
              if (!self)
                  return;
              // The screen asks to be closed only after the deletion succeeded. If it fails, the
              // screen stays open and shows the error banner.
              self->runAction([store = &self->m_store, id = self->m_eventID] { return store->deleteMatchPlan(id); },
                              [self] {
                                  if (self)
                                      emit self->dismissRequested();
                              });
          }}});
    box->setObjectName("matchPlanDeleteConfirmation");
    // The opponent's name is part of the message, so markup in it must appear as plain characters.
    box->setTextFormat(Qt::PlainText);
    openConfirmation(box);
}

void MatchPlanView::startEditingCard(MatchPlanCardEditing editing) {
    // Starting another edit over a running one would make the next redraw delete the editor along
    // with its typing.
    if (m_editingCard)
        return;
    // An existing card loses its old notice when it is edited again. A new card has no id, so
    // there is nothing to remove.
    if (editing.card)
        m_cardNotices.remove(editing.card->id);
    m_editingCard = std::move(editing);
    refresh();
}

void MatchPlanView::endEditingCard() {
    // The editor widget itself is not touched here. The queued redraw finds no current edit and
    // deletes it.
    m_editingCard.reset();
    refresh();
}

// Handles only the notice; ending the edit is left to the editor's other callback. A new card
// returns early, as nobody else can have changed a card that did not exist.
void MatchPlanView::cardSaved(const MatchPlanCardEditing& editing, std::optional<MatchPlan::Person> person) {
    if (!editing.card)
        return;
    if (person) {
        m_cardNotices.insert(editing.card->id, *person);
        BCAnnouncer::announce(changedByTitle(*person) + QStringLiteral(". Your version was saved."), this);
    } else {
        m_cardNotices.remove(editing.card->id);
    }
    refresh();
}

void MatchPlanView::duplicateCard(const QString& cardID) {
    runAction([store = &m_store, id = m_eventID, cardID] { return duplicate(store, id, cardID); });
}

QCoro::Task<void> MatchPlanView::duplicate(AppStore* store, QString eventID, QString cardID) {
    // Kept as a named local so that the function and its captured ids live in the coroutine frame
    // until the awaited write is finished.
    const std::function<QCoro::Task<AppStore::MatchPlanCardResult<MatchPlan::Card>>()> operation =
        [store, eventID, cardID] { return store->duplicateMatchPlanCard(eventID, cardID); };
    co_await store->writeMatchPlanCard(eventID, operation);
}

// Built like duplicate(), but its operation yields a plan change and not a single card result, so
// it goes through the store's other write function.
QCoro::Task<void> MatchPlanView::removeCard(AppStore* store, QString eventID, QString cardID) {
    const std::function<QCoro::Task<AppStore::MatchPlanChange>()> operation = [store, eventID, cardID] {
        return store->deleteMatchPlanCard(eventID, cardID);
    };
    co_await store->writeMatchPlanCards(eventID, operation);
}

// The offset counts places in the list: -1 moves the card one up and 1 one down.
void MatchPlanView::moveCard(const QString& cardID, int offset) {
    runAction([store = &m_store, id = m_eventID, cardID, offset] { return store->moveMatchPlanCard(id, cardID, offset); });
}

void MatchPlanView::confirmDeleteCard(const MatchPlan::Card& card) {
    // The card belongs to the menu that asked, and a redraw can delete that menu while the
    // question is open. The answer therefore works with a copied id.
    const QString cardID = card.id;
    QMessageBox* box = BCAlert::make(
        this, QStringLiteral("Delete this card?"),
        QStringLiteral("The card for ") + cardTitle(card) +
            QString::fromUtf8(" is deleted from this plan. The opponent’s players stay saved."),
        {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
         {QStringLiteral("Delete card"), BCAlert::Role::destructive, [self = QPointer(this), cardID] {
              if (!self)
                  return;
              self->runAction(
                  [store = &self->m_store, id = self->m_eventID, cardID] { return removeCard(store, id, cardID); });
          }}});
    box->setObjectName("matchPlanCardDeleteConfirmation");
    // Label and player names end up in the message, so it is shown without interpreting markup.
    box->setTextFormat(Qt::PlainText);
    openConfirmation(box);
}
