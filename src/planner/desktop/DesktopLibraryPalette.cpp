/*
 * The modal sheet keeps its search state in one `m_search` value: each input handler changes that
 * value and calls `stateChanged()`, which mirrors the text into the field, hands the search task
 * its key and calls `refresh()`. `refresh()` redraws from `m_search` and the planner store, whose
 * change signal also leads there. Highlight, preview and options are computed afresh from those
 * two sources, so no widget holds the truth. Searching, loading categories and adding run as
 * static coroutines that hold a guarded pointer to the sheet and check it after waiting, because
 * the sheet can be destroyed meanwhile.
 */
#include "planner/desktop/DesktopLibraryPalette.h"

#include "base/DateFieldFormat.h"
#include "base/async/Sleep.h"
#include "design/BCCheckBox.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCDivider.h"
#include "design/BCIcon.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/desktop/PlannerTasks.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString paletteSourceLabel(LibrarySource source) {
    switch (source) {
    case LibrarySource::all: return QStringLiteral("All");
    case LibrarySource::mine: return QStringLiteral("Mine");
    case LibrarySource::team: return QStringLiteral("Team");
    case LibrarySource::club: return QStringLiteral("Club");
    }
    return {};
}

// The footer: the keys' hints beside the buttons where both fit its width; where they do not (a
// small window at the largest text), the hints give way and the buttons keep their whole labels.
class PaletteFooter : public QWidget {
public:
    using QWidget::QWidget;
    // Both lists hold plain pointers to widgets parented to the footer. Only widgets in these
    // lists count towards the width; the error label in the same row is in neither.
    QList<QWidget*> hints;
    QList<QWidget*> buttons;

protected:
    // Adds up the margins plus each listed widget's preferred width and one spacing. With margins
    // of 16 and spacing of 14, four hints of 80 and three buttons of 120 need 32 + 4 × 94 + 3 ×
    // 134 = 810, so they fit a width of 940. Hidden hints are counted too, so they can come back
    // when the footer grows. The layout must be a QHBoxLayout, as the cast is unchecked.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const auto* row = static_cast<QHBoxLayout*>(layout());
        const QMargins margins = row->contentsMargins();
        int needs = margins.left() + margins.right();
        for (const QList<QWidget*>* part : {&hints, &buttons})
            for (const QWidget* w : *part)
                needs += w->sizeHint().width() + row->spacing();
        const bool fits = needs <= width();
        for (QWidget* hint : hints)
            if (hint->isHidden() == fits)
                hint->setVisible(fits);
    }
};

BCTextLabel* paletteLabel(const QString& text, BC::TextStyle style, QFont::Weight weight, BCColor color,
                          QWidget* parent) {
    auto* label = new BCTextLabel(text, [style, weight] { return BC::font(style, weight); }, color, parent);
    // Labels and error messages from the store are shown literally; with automatic detection, text
    // that looks like markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

DesktopLibraryPalette::DesktopLibraryPalette(std::shared_ptr<TrainingPlannerStore> planner, QDateTime addingAt,
                                             OnAdded onAdded, QWidget* parent)
    : QDialog(parent), m_planner(std::move(planner)), m_addingAt(std::move(addingAt)), m_onAdded(std::move(onAdded)),
      m_sleep([](std::chrono::milliseconds duration, CancellationToken token) {
          return sleepFor(duration, std::move(token));
      }) {
    setObjectName(QStringLiteral("macLibraryPalette"));
    setWindowTitle(tr("Drill library"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(940, 620);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Search row: tokens, the field and the start time.
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 12, 16, 12);
    searchRow->setSpacing(8);
    searchRow->addWidget(new BCSymbolLabel(QStringLiteral("magnifyingglass"),
                                           [] { return BC::font(BC::TextStyle::title3, QFont::Normal); },
                                           BC::Desktop::Colors::textSecondary, this));
    m_tokenRow = new QHBoxLayout;
    m_tokenRow->setSpacing(8);
    searchRow->addLayout(m_tokenRow);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("macLibrarySearchField"));
    m_field->setFrame(false);
    m_field->setFont(BC::font(BC::TextStyle::title2, QFont::Normal));
    // The filter sees key presses before the line edit does, which lets the arrows and Backspace
    // act on the list and the tokens while the focus stays in the field.
    m_field->installEventFilter(this);
    // `textEdited` fires for the user's typing but not for `setText()`, so when `stateChanged()`
    // writes the field it does not come back in here.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { setText(text); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { activate(false); });
    searchRow->addWidget(m_field, 1);
    searchRow->addWidget(paletteLabel(QStringLiteral("Adding at ") + timeText(m_addingAt), BC::TextStyle::callout,
                                      QFont::Normal, BC::Desktop::Colors::textSecondary, this));
    column->addLayout(searchRow);
    column->addWidget(new BCDivider(this));

    // Scope row: the source, its shortcuts and the fits-only switch.
    auto* scopeRow = new QHBoxLayout;
    scopeRow->setContentsMargins(16, 8, 16, 8);
    scopeRow->setSpacing(10);
    // The segments carry positions in `allCases()`, not the sources themselves. The label, the
    // selection handler and `refresh()` all convert through that same list, so its order must be
    // the same for each of them.
    QList<int> sourceIndexes;
    for (int i = 0; i < librarysource::allCases().size(); ++i)
        sourceIndexes << i;
    m_scope = BCSegmentedControl::create<int>(
        QStringLiteral("Source"), sourceIndexes, 0,
        [](const int& index) { return paletteSourceLabel(librarysource::allCases().value(index)); }, this);
    m_scope->setObjectName(QStringLiteral("macLibraryScope"));
    connect(m_scope, &BCSegmentedControl::selectionChanged, this, [this](const QVariant& selection) {
        setScope(librarysource::allCases().value(selection.toInt()));
    });
    scopeRow->addWidget(m_scope);
    for (int i = 0; i < librarysource::allCases().size(); ++i) {
        const LibrarySource source = librarysource::allCases()[i];
        // Digit key codes are consecutive, so the source at index 2 gets Ctrl+3. This holds for at
        // most nine sources, and the footer's hint names the range 1–4, so a further source needs
        // that text changed too.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, source] { setScope(source); });
    }
    scopeRow->addStretch(1);
    m_fitsOnly = new BCCheckBox(QString(), this);
    m_fitsOnly->setObjectName(QStringLiteral("macLibraryFitsOnly"));
    m_fitsOnly->setOneLine(true);
    connect(m_fitsOnly, &QAbstractButton::toggled, this, [this](bool on) { setFitsOnly(on); });
    scopeRow->addWidget(m_fitsOnly);
    column->addLayout(scopeRow);
    column->addWidget(new BCDivider(this));

    // Middle: results, then the preview.
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    QWidget* results = makeResultsPane();
    results->setFixedWidth(380);
    middle->addWidget(results);
    auto* line = new QWidget(this);
    line->setFixedWidth(1);
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::Mid);
    middle->addWidget(line);
    m_preview = new QScrollArea(this);
    m_preview->setObjectName(QStringLiteral("macLibraryPreviewPane"));
    m_preview->setWidgetResizable(true);
    m_preview->setFrameShape(QFrame::NoFrame);
    middle->addWidget(m_preview, 1);
    column->addLayout(middle, 1);
    column->addWidget(new BCDivider(this));
    column->addWidget(makeFooter());

    // Qt tells the main Return key from the keypad's Enter, so each needs its own shortcut.
    auto* addAndOpen = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    auto* addAndOpenEnter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    for (QShortcut* shortcut : {addAndOpen, addAndOpenEnter})
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (canAdd())
                activate(true);
        });

    m_tasks = new BCViewTasks(this);
    // The tasks capture this guarded pointer instead of `this`: it turns null when the sheet is
    // destroyed, which a suspended coroutine can test.
    const QPointer<DesktopLibraryPalette> self(this);
    m_tasks->task(QStringLiteral("categories"),
                  [self](CancellationToken token) { return runCategories(self, std::move(token)); });
    // The task starts with the key of the initial query; `stateChanged()` later sets the key under
    // the same name, so the two strings must match.
    m_tasks->task(
        QStringLiteral("search"), [self](CancellationToken token) { return runSearch(self, std::move(token)); },
        m_search.libraryQuery().queryString());
    // Several store changes in one turn of the event loop cause one redraw: the first sets the
    // flag and queues `refresh()`, the others return early. As the sheet is the context object,
    // the queued call is dropped if the sheet is destroyed first.
    connect(m_planner.get(), &TrainingPlannerStore::changed, this, [this] {
        if (m_refreshQueued)
            return;
        m_refreshQueued = true;
        QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    // Has to come after all the widgets are made, because it uses them without null checks. It
    // also gives the placeholder, the checkbox label and the buttons their first state.
    refresh();
}

DesktopLibraryPalette::~DesktopLibraryPalette() = default;

QString DesktopLibraryPalette::timeText(const QDateTime& time) { return shortTimeText(time); }

// --- State ----------------------------------------------------------------------------------

QList<PlannerContracts::LibrarySearch::Section> DesktopLibraryPalette::filteredSections() const {
    // Filters the store's latest result on each call and caches nothing, so callers see a store
    // change even before the queued redraw has run.
    return m_search.filter(m_planner->librarySearch());
}

QList<PlannerContracts::DrillCategory> DesktopLibraryPalette::offeredCategories() const {
    return m_search.matchingCategories(m_planner->categories());
}

QList<DesktopLibraryPalette::Option> DesktopLibraryPalette::options() const {
    // This combined list gives `activeIndex` its meaning: the highlight, `select()` and the arrow
    // keys all count positions in it.
    return LibrarySearchState::options(filteredSections(), offeredCategories());
}

std::optional<DesktopLibraryPalette::Option> DesktopLibraryPalette::activeOption() const {
    const QList<Option> all = options();
    // The stored index can be out of step with a list that has since changed, so the state is
    // asked for the index that holds for the current size. No index means there is nothing to act
    // on.
    const std::optional<int> index = m_search.highlighted(int(all.size()));
    if (!index)
        return std::nullopt;
    return all[*index];
}

// Follows the highlighted drill, or falls back to the first drill listed when a category or
// nothing is highlighted. With drills A and B, highlighting B previews B, while highlighting a
// category previews A. Without drills there is no preview.
std::optional<PlannerContracts::LibraryDrill> DesktopLibraryPalette::previewDrill() const {
    const QList<PlannerContracts::LibrarySearch::Section> sections = filteredSections();
    std::optional<QString> wanted;
    if (const std::optional<Option> active = activeOption())
        if (const auto* drill = std::get_if<LibrarySearchState::DrillOption>(&active->value))
            wanted = drill->drillID;
    for (const auto& section : sections)
        for (const auto& drill : section.drills)
            if (!wanted || drill.id == *wanted)
                return drill;
    return std::nullopt;
}

// This asks for a drill to preview, not for a highlighted drill. With a category highlighted above
// some drills it is true, and `activate()` then makes the category a token.
bool DesktopLibraryPalette::canAdd() const { return !m_adding && m_planner->canEdit() && previewDrill().has_value(); }

// --- What the coach does ------------------------------------------------------------------

void DesktopLibraryPalette::setText(const QString& text) {
    m_search.text = text;
    // New text gives a new list of options, in which the old position would point at an unrelated
    // row, so the highlight returns to the top. The scope, fits-only and token handlers do the
    // same.
    m_search.activeIndex = 0;
    stateChanged();
}

void DesktopLibraryPalette::setScope(LibrarySource scope) {
    m_search.scope = scope;
    m_search.activeIndex = 0;
    stateChanged();
}

void DesktopLibraryPalette::setFitsOnly(bool on) {
    m_search.fitsOnly = on;
    m_search.activeIndex = 0;
    stateChanged();
}

void DesktopLibraryPalette::moveActive(int by) {
    // The options are counted at the moment of the key press, so the move is measured against what
    // the store holds now.
    m_search.moveActive(by, int(options().size()));
    stateChanged();
}

bool DesktopLibraryPalette::removeLastToken() {
    const bool removed = m_search.removeLastToken();
    if (removed)
        stateChanged();
    return removed;
}

void DesktopLibraryPalette::removeToken(const QString& categoryID) {
    m_search.tokens.removeIf([&](const PlannerContracts::DrillCategory& token) { return token.id == categoryID; });
    m_search.activeIndex = 0;
    stateChanged();
}

void DesktopLibraryPalette::chooseCategory(const PlannerContracts::DrillCategory& category) {
    if (m_search.tokens.contains(category))
        return;
    m_search.tokens.append(category);
    // The typed words served to find the category; left in place, they would go on narrowing the
    // search beside the new token.
    m_search.text.clear();
    m_search.activeIndex = 0;
    stateChanged();
}

void DesktopLibraryPalette::select(const Option& option) {
    const qsizetype index = options().indexOf(option);
    // A negative index means the option has left the list since its row was built. Selecting the
    // highlighted option again is ignored too, which spares a redraw.
    if (index < 0 || index == m_search.activeIndex)
        return;
    m_search.activeIndex = int(index);
    stateChanged();
}

void DesktopLibraryPalette::activate(bool openCourt) {
    const std::optional<Option> active = activeOption();
    if (!active)
        return;
    // The option carries only an id, so the whole category is looked up in the store. An id the
    // store no longer knows does nothing, and `openCourt` has no effect on a category.
    if (const auto* category = std::get_if<LibrarySearchState::CategoryOption>(&active->value)) {
        for (const PlannerContracts::DrillCategory& known : m_planner->categories())
            if (known.id == category->categoryID) {
                chooseCategory(known);
                return;
            }
        return;
    }
    add(std::get<LibrarySearchState::DrillOption>(active->value).drillID, openCourt);
}

void DesktopLibraryPalette::add(const QString& drillID, bool openCourt) {
    // Checked here as well as in `canAdd()`, because Return in the field reaches this method
    // without going through a button's enabled state.
    if (m_adding || !m_planner->canEdit())
        return;
    // Set before the coroutine starts, so a second Return during the add is turned away, and
    // before `refresh()`, so the buttons are disabled at once.
    m_adding = true;
    refresh();
    // The task is kept outside the sheet, and it gets its own references to the store and the
    // callback, so closing the sheet does not end the add.
    plannerTasks().keep(runAdd(QPointer<DesktopLibraryPalette>(this), m_planner, drillID, openCourt, m_onAdded));
}

QCoro::Task<void> DesktopLibraryPalette::runAdd(QPointer<DesktopLibraryPalette> self,
                                                std::shared_ptr<TrainingPlannerStore> planner, QString drillID,
                                                bool openCourt, OnAdded onAdded) {
    // The parameters are taken by value because they live in the coroutine's frame; references
    // could dangle once this wait suspends and `add()` returns.
    const bool added = co_await planner->addBlockFromLibrary(drillID);
    if (self) {
        // Cleared after failure as well as success, so that after a failed add the buttons can be
        // enabled again and the coach can retry.
        self->m_adding = false;
        self->refresh();
    }
    // The add reports only success or failure, so the block's id is read from the store's
    // selection afterwards. Without a selection the sheet stays open and the host is not called.
    const std::optional<QString> blockID = planner->selectedBlockID();
    if (!added || !blockID)
        co_return;
    // The sheet may be gone (closed with Cancel while the add ran): the host still hears.
    if (self)
        self->done(QDialog::Accepted);
    // Uses the coroutine's own copy of the callback, not the sheet's member, which may no longer
    // exist. Calling an empty `std::function` would throw, hence the test.
    if (onAdded)
        onAdded(*blockID, openCourt);
}

// --- Tasks ------------------------------------------------------------------------------------

QCoro::Task<void> DesktopLibraryPalette::runSearch(QPointer<DesktopLibraryPalette> self, CancellationToken token) {
    if (!self)
        co_return;
    // A shared copy keeps the store alive through the waits below, even if the sheet and its
    // reference go away.
    const std::shared_ptr<TrainingPlannerStore> planner = self->m_planner;
    const PlannerContracts::LibraryQuery query = self->m_search.libraryQuery();
    // `m_loaded` turns true only when a search has finished uncancelled, so a query changed while
    // the very first search is still running also goes out without the delay.
    if (self->m_loaded) {
        // Copied to a local so that the function object outlives the wait, even if the sheet is
        // destroyed or `setSleeper()` replaces it meanwhile.
        const Sleeper sleep = self->m_sleep;
        co_await sleep(searchDelay, token);
        // A search cancelled during the delay ends here and never reaches the store, which is how
        // quick typing is held back.
        if (token.isCancelled() || !self)
            co_return;
    }
    co_await planner->searchLibrary(query);
    // A cancelled search must not mark the sheet as loaded or redraw it.
    if (token.isCancelled() || !self)
        co_return;
    // Set after a failed search too; `refresh()` tells failure from success by the store's error
    // and result.
    self->m_loaded = true;
    self->refresh();
}

QCoro::Task<void> DesktopLibraryPalette::runCategories(QPointer<DesktopLibraryPalette> self, CancellationToken token) {
    // Categories already in the store are reused, so opening the sheet again does not load them a
    // second time.
    if (!self || !self->m_planner->categories().isEmpty())
        co_return;
    const std::shared_ptr<TrainingPlannerStore> planner = self->m_planner;
    co_await planner->loadCategories();
    if (!token.isCancelled() && self)
        self->refresh();
}

// --- Keys and showing ---------------------------------------------------------------------------

bool DesktopLibraryPalette::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true keeps the arrows from the line edit, where they would have no use for the
        // list.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            moveActive(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        // Backspace takes a token only when there is no text to delete. With no token left the
        // result is false, and the key goes on to the field as usual.
        if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier && m_field->text().isEmpty())
            return removeLastToken();
    }
    return QDialog::eventFilter(watched, event);
}

void DesktopLibraryPalette::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The field takes the focus at every showing, so the coach can type and use the arrows without
    // clicking first.
    m_field->setFocus();
}

void DesktopLibraryPalette::stateChanged() {
    // `setText()` moves the cursor to the end. While the user types, the two texts are already
    // equal and the cursor stays put; the write happens for changes from code, such as clearing
    // the text after a category is chosen.
    if (m_field->text() != m_search.text)
        m_field->setText(m_search.text);
    m_tasks->setKey(QStringLiteral("search"), m_search.libraryQuery().queryString());
    refresh();
}

void DesktopLibraryPalette::refresh() {
    // Cleared first, so that a store change arriving during this redraw queues another one and is
    // not lost.
    m_refreshQueued = false;
    m_field->setPlaceholderText(m_search.tokens.isEmpty() ? QStringLiteral("Search drills or categories")
                                                          : QStringLiteral("Add words or another category"));
    rebuildTokens();
    const int scopeIndex = int(librarysource::allCases().indexOf(m_search.scope));
    // Setting the selection only when it differs stops the round trip from the control through
    // `setScope()` and back.
    if (m_scope->selection().toInt() != scopeIndex)
        m_scope->setSelection(scopeIndex);
    {
        // Without the blocker, `setChecked()` would emit `toggled`, which calls `setFitsOnly()`,
        // resets the highlight and enters `refresh()` again.
        const QSignalBlocker blocker(m_fitsOnly);
        m_fitsOnly->setChecked(m_search.fitsOnly);
    }
    m_fitsOnly->setText(QStringLiteral("Fits ") + QString::number(m_planner->participants().size()) +
                        QStringLiteral(" going"));

    const auto sections = filteredSections();
    const auto categories = offeredCategories();
    const auto error = m_planner->librarySearchError();
    const bool hasSearch = m_planner->librarySearch().has_value();
    // The order of these cases matters. An error takes over the pane only when there is no result
    // to show: a failed first search gives the error page, while a failed later one leaves the
    // earlier result on screen. Loading shows until a search has finished, and only then can an
    // empty list mean that nothing matched.
    if (error && !hasSearch) {
        m_errorText->setText(*error);
        m_results->setCurrentWidget(m_errorPage);
    } else if (!m_loaded && !hasSearch) {
        m_results->setCurrentWidget(m_loadingPage);
    } else if (!LibrarySearchState::options(sections, categories).isEmpty()) {
        m_results->setCurrentWidget(m_resultsList);
    } else {
        m_results->setCurrentWidget(m_emptyPage);
    }
    // Rows are rebuilt only when their content differs, so moving the highlight keeps the existing
    // widgets. `m_rowsBuilt` forces the first build, since empty lists would otherwise equal the
    // empty remembered ones.
    if (!m_rowsBuilt || sections != m_shownSections || categories != m_shownCategories)
        rebuildResults(sections, categories);
    // Runs even when the rows were kept, because the highlight can move without any change of
    // content.
    applyHighlight();

    const std::optional<PlannerContracts::LibraryDrill> drill = previewDrill();
    const QList<PlannerContracts::Participant> participants = m_planner->participants();
    // The participants are compared as well as the drill: the preview shows how a drill suits the
    // players, so a change among them makes it stale even for the same drill.
    if (!m_previewBuilt || drill != m_shownPreview || participants != m_shownParticipants) {
        m_shownParticipants = participants;
        rebuildPreview(drill);
    }

    const std::optional<QString> operationError = m_planner->operationError();
    m_operationError->setVisible(operationError.has_value());
    m_operationError->setText(operationError.value_or(QString()));
    const bool enabled = canAdd();
    m_addAndOpen->setEnabled(enabled);
    m_add->setEnabled(enabled);
}

void DesktopLibraryPalette::rebuildTokens() {
    // All chips are dropped and made anew at each refresh, so nothing may keep a pointer to a chip
    // between refreshes.
    diagramwidgets::discardItems(m_tokenRow);
    for (const PlannerContracts::DrillCategory& token : m_search.tokens) {
        auto* chip = new QWidget(this);
        chip->setObjectName(QStringLiteral("macLibraryToken-") + token.id);
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(8, 2, 8, 2);
        row->setSpacing(4);
        row->addWidget(paletteLabel(token.label, BC::TextStyle::title3, QFont::Medium, BC::Colors::accent, chip));
        auto* remove = BCButton::iconOnly(QStringLiteral("xmark"), QStringLiteral("Remove ") + token.label,
                                          BCButton::Variant::ghost, BCButton::Size::small, chip);
        remove->setObjectName(QStringLiteral("macLibraryTokenRemove"));
        // The click handler holds its own copy of the id, since the token list may have changed by
        // the time it runs.
        const QString id = token.id;
        connect(remove, &QAbstractButton::clicked, this, [this, id] { removeToken(id); });
        row->addWidget(remove);
        // A plain QWidget does not paint its palette's window colour unless this is on; without it
        // the tint set below would not show.
        chip->setAutoFillBackground(true);
        BCKit::setPaletteColor(chip, QPalette::Window, BC::Colors::accent.withOpacity(0.12));
        m_tokenRow->addWidget(chip);
    }
}

QWidget* DesktopLibraryPalette::makeFooter() {
    auto* footer = new PaletteFooter(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(14);
    for (const QString& hint : {QStringLiteral("\u2191\u2193 Choose"), QStringLiteral("\u23CE Add"),
                                QStringLiteral("Ctrl+\u23CE Add and open court"), QStringLiteral("Ctrl+1\u20134 Source")}) {
        // Each hint goes into the list as well as the row; one missing from the list would be
        // neither measured nor hidden in a narrow footer.
        footer->hints << paletteLabel(hint, BC::TextStyle::caption, QFont::Normal, BC::Desktop::Colors::textSecondary,
                                      footer);
        row->addWidget(footer->hints.last());
    }
    m_operationError = paletteLabel(QString(), BC::TextStyle::caption, QFont::Normal, BC::Colors::warning, footer);
    m_operationError->setObjectName(QStringLiteral("macLibraryOperationError"));
    m_operationError->setWordWrap(true);
    // Limits the wrapped message to two lines so that a long error cannot make the footer taller
    // at the expense of the results. A line spacing of 15 gives 15 × 2 + 2 = 32.
    m_operationError->setMaximumHeight(QFontMetrics(BC::font(BC::TextStyle::caption, QFont::Normal)).lineSpacing() * 2 + 2);
    m_operationError->hide();
    row->addWidget(m_operationError, 1);
    // While the error label is hidden, this stretch alone pushes the buttons to the right; when it
    // is shown, the two share the free width.
    row->addStretch(1);
    m_cancel = new BCButton(tr("Cancel"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, false, false,
                            {}, footer);
    m_cancel->setObjectName(QStringLiteral("macLibraryCancel"));
    // Rejecting closes the sheet but does not cancel an add that is already running.
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    row->addWidget(m_cancel);
    m_addAndOpen = new BCButton(tr("Add and open court"), QString(), BCButton::Variant::secondary, BCButton::Size::medium,
                                false, false, {}, footer);
    m_addAndOpen->setObjectName(QStringLiteral("macLibraryAddAndOpen"));
    connect(m_addAndOpen, &QAbstractButton::clicked, this, [this] { activate(true); });
    row->addWidget(m_addAndOpen);
    // The time is fixed when the sheet is made, so this label is never updated in `refresh()`.
    m_add = new BCButton(QStringLiteral("Add at ") + timeText(m_addingAt), QStringLiteral("square.and.arrow.down"),
                         BCButton::Variant::primary, BCButton::Size::medium, false, false, {}, footer);
    m_add->setObjectName(QStringLiteral("macLibraryAdd"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { activate(false); });
    row->addWidget(m_add);
    // Filled in once the buttons exist and before the footer is first laid out, so the first
    // resize already measures them.
    footer->buttons = {m_cancel, m_addAndOpen, m_add};
    return footer;
}
