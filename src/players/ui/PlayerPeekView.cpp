/*
 * Shows a short look at the player behind a leaderboard entry and lets a coach convert a guest to
 * a team member. runLoad() and convert() write their progress to properties, compute() folds those
 * and the selection into a Model, and apply() rebuilds the whole column from it. Work that waits
 * is handed to playerViewTasks() with a QPointer to the peek, so it can find out that the peek is
 * gone. Navigation leaves through signals: the peek asks for a page, a screen or its own closing
 * and does none of these itself.
 */
#include "players/ui/PlayerPeekView.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "design/views/AvatarView.h"
#include "players/ui/PlayerViewTasks.h"
#include "records/Positions.h"
#include "reports/desktop/DesktopPlayerPeek.h"
#include "store/AppStore.h"

#include <QBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>

namespace {

// Plain text keeps a name or server message that looks like markup from being rendered as rich
// text. The object name is set just when an id is given.
BCTextLabel* playerPeekText(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent,
                            const QString& id = {}) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!id.isEmpty())
        label->setObjectName(id);
    return label;
}

// A labelled row: the label at the leading edge, the value at the trailing one.
QWidget* playerPeekValueRow(const QString& label, const QString& value, const QString& id, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the spare width to the label, which pushes the value to the trailing
    // edge.
    line->addWidget(playerPeekText(label, [] { return BC::Typography::body(); }, BC::Colors::ink, row), 1);
    line->addWidget(playerPeekText(value, [] { return BC::Typography::body(); }, BC::Colors::muted, row, id));
    return row;
}

// A task that is already finished. It lets the load task return the same type whether or not there
// is something to load.
QCoro::Task<void> playerPeekNothing() {
    co_return;
}

} // namespace

// Has no side effects: everything shown is derived from the arguments. The order of the tests
// decides the part: loading hides an error or insights, an error hides insights, and with none of
// them the part is empty.
PlayerPeekView::Model PlayerPeekView::compute(const AppStore& store, const PlayerPeekSelection& selection,
                                              const std::optional<PlayerInsights>& insights,
                                              const std::optional<QString>& error, bool loading,
                                              const std::optional<QString>& conversionError) {
    Model model;
    model.name = selection.entry.name;
    QStringList subtitle;
    // The position is known once the insights are there, so until then the subtitle is the team
    // name alone. Joining a list avoids a stray separator in that case.
    if (insights && insights->player.position)
        subtitle << positionName(*insights->player.position);
    subtitle << selection.teamName;
    model.subtitle = subtitle.join(QStringLiteral(" \u00B7 "));
    if (loading) {
        model.part = Model::Part::loading;
    } else if (error) {
        model.part = Model::Part::failed;
        model.error = *error;
    } else if (insights) {
        model.part = Model::Part::loaded;
        const PlayerInsights::Player& player = insights->player;
        // The default locale groups the digits: 1234 becomes "1,234" in US English.
        model.totalPoints = QLocale().toString(player.totalPoints);
        model.attendance = counted(player.monthlyAttendance, QStringLiteral("session"), QStringLiteral("sessions"));
        model.streak = counted(player.currentStreak, QStringLiteral("session"), QStringLiteral("sessions"));
        // A missing guest flag counts as "not a guest". Conversion is offered when the entry is a
        // guest and the signed-in user is a coach.
        model.convertible = selection.entry.isGuest.value_or(false) && store.isCoach();
        model.conversionError = conversionError;
        if (const auto& comparison = insights->positionComparison) {
            // The first line is the comparison itself, which apply() sets as a headline; the
            // ranking basis and the optional remark on ties follow as footnotes. That makes two
            // lines, or three when tied.
            model.comparison = Model::Comparison::shown;
            model.comparisonLines = {comparison->text(), QStringLiteral("Ranked by total points among active ") +
                                                             positionName(comparison->position).toLower() + u's'};
            if (comparison->tied)
                model.comparisonLines << QStringLiteral("Tied players share a rank.");
        } else if (player.totalPoints > 0 && player.position) {
            // A player with points and a position could be expected to have a comparison, so its
            // absence is stated. With 0 points or no position the value stays none and apply()
            // leaves the section out.
            model.comparison = Model::Comparison::unavailable;
        }
    } else {
        model.part = Model::Part::empty;
    }
    return model;
}

PlayerPeekView::PlayerPeekView(AppStore& store, PlayerPeekSelection selection, QWidget* parent)
    : QWidget(parent), m_store(store), m_selection(std::move(selection)),
      m_render(this,
               [this] {
                   // All the state that can change is read from properties here; m_selection is
                   // set once by the constructor.
                   return compute(m_store, m_selection, m_insights.value(), m_error.value(), m_loading.value(),
                                  m_conversionError.value());
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("player-peek"));
    setProperty("navigationTitle", QStringLiteral("Player peek"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    // The column belongs to the widget inside the scroll area. apply() empties and refills it, so
    // nothing else should be added to it here.
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 6, 16, 16);
    m_column->setSpacing(16);
    scroll->setWidget(content);
    m_tasks = new BCViewTasks(this);
    // Loads when first shown; shown again (back from a page inside the sheet) it keeps what it has.
    m_tasks->task(QStringLiteral("insights"), [this](CancellationToken) {
        // A stored error also counts as "has something", so showing the peek again does not repeat
        // a failed load by itself; that takes "Try again" or a refresh.
        if (m_insights.value() || m_error.value())
            return playerPeekNothing();
        return runLoad();
    });
    // The window's Refresh: the figures again, even when the peek has them.
    BCRefresh::provide(this, [this] {
        // The peek is passed as a parameter and not captured: parameters are copied into the
        // coroutine frame, while the captures of this temporary lambda would be gone after the
        // first suspension.
        playerViewTasks().keep([](QPointer<PlayerPeekView> peek) -> QCoro::Task<void> {
            if (peek)
                co_await peek->runLoad(true);
        }(QPointer<PlayerPeekView>(this)));
    });
}

PlayerPeekView::~PlayerPeekView() = default;

// Starts a load and returns at once; the retry button uses it. It does not ask to keep old
// figures, so the peek goes back to its loading part.
void PlayerPeekView::load() {
    playerViewTasks().keep([](QPointer<PlayerPeekView> peek) -> QCoro::Task<void> {
        if (peek)
            co_await peek->runLoad();
    }(QPointer<PlayerPeekView>(this)));
}

QCoro::Task<void> PlayerPeekView::runLoad(bool again) {
    // The selection belongs to one team. If that team is no longer the active one, the peek asks
    // to be closed instead of loading figures for the wrong team.
    const auto team = m_store.activeTeam();
    if (!team || team->id != m_selection.teamID) {
        emit closeRequested();
        co_return;
    }
    QPointer<PlayerPeekView> self(this);
    const QUuid scope = m_store.scope();
    // Loaded again, the figures shown stay (and the peek where it was scrolled) until the answer.
    const bool keepShown = again && m_insights.value();
    // A refresh with nothing to keep, for instance after a failure, behaves like a first load: the
    // error is cleared and the progress bar appears.
    if (!keepShown) {
        m_loading = true;
        m_insights = std::nullopt;
        m_error = std::nullopt;
    }
    const std::optional<PlayerPeekLoad> outcome = co_await loadPlayerPeek(&m_store, m_selection);
    // The peek may have been deleted while waiting, so self is tested before any member is used.
    // Without an outcome there is nothing to store.
    if (!self || !outcome)
        co_return;
    if (outcome->insights) {
        // The error is cleared before the insights are set because compute() looks at the error
        // first; old error text could otherwise still cover the new figures.
        m_error = std::nullopt;
        m_insights = outcome->insights;
    } else {
        // This also applies to a refresh that kept its figures: when it fails, they give way to
        // the error.
        m_insights = std::nullopt;
        m_error = outcome->error;
    }
    // m_loading is cleared last. Clearing it before the outcome is stored would let compute() see
    // neither loading, error nor insights and report the empty part for a moment.
    if (m_store.scope() == scope)
        m_loading = false;
}

void PlayerPeekView::confirmConversion() {
    // open() returns immediately and the answer comes later, so the button's handler checks that
    // the peek still exists. Cancel has an empty handler, as there is nothing to undo.
    QPointer<PlayerPeekView> self(this);
    QMessageBox* box = BCAlert::make(
        this, QStringLiteral("Convert ") + m_selection.entry.name + QStringLiteral(" to team member?"),
        QStringLiteral("Adds them to the team roster as an unclaimed member. Their points and attendance history "
                       "will be preserved."),
        {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
         {QStringLiteral("Convert"), BCAlert::Role::confirm, [self] {
              if (self)
                  self->convert();
          }}});
    box->setObjectName(QStringLiteral("convert-guest-alert"));
    box->open();
}

void PlayerPeekView::convert() {
    // One conversion at a time: a second confirmation while the first is running is ignored. The
    // flag is set before the task starts, and the task resets it when the call has ended.
    if (m_converting)
        return;
    m_converting = true;
    // The message of an earlier attempt goes away as soon as a new one starts.
    m_conversionError = std::nullopt;
    // The entry is copied into the task, so the conversion can finish even if the peek is closed
    // meanwhile. The store is a plain pointer and has to outlive the task.
    playerViewTasks().keep([](QPointer<PlayerPeekView> peek, AppStore* store, Leaderboard::Entry entry) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await store->convertGuest(entry.id, entry.name, std::nullopt, QString());
        } catch (...) {
            // Storing the exception lets the code below check the peek once for both outcomes.
            failure = std::current_exception();
        }
        if (!peek)
            co_return;
        // Reset before the outcomes part ways, so that after a failure the user can try again.
        peek->m_converting = false;
        // Done, or overtaken by a team switch: the peek closes either way.
        if (!failure || isCancellation(failure)) {
            // A receiver may delete the peek in response to this signal, so nothing of it is used
            // afterwards.
            emit peek->closeRequested();
            co_return;
        }
        // Setting the property is enough to show the message: compute() copies it to the model and
        // apply() puts it under the convert button.
        peek->m_conversionError = APIError::userMessage(failure);
    }(QPointer<PlayerPeekView>(this), &m_store, m_selection.entry));
}

void PlayerPeekView::apply(const Model& model) {
    // Taking an item out of a layout deletes neither the item nor its widget, so both are deleted
    // here. The stretch at the end has no widget, and deleting null does nothing. Add just widgets
    // or stretches directly to m_column: for a nested layout widget() is null, and the widgets
    // inside it would be left behind.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* parent = m_column->parentWidget();
    const Leaderboard::Entry& entry = m_selection.entry;

    // The header is the same for every part, so the name is visible during loading and after a
    // failure too.
    auto* header = new QWidget(parent);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 6, 0, 6);
    headerRow->setSpacing(14);
    headerRow->addWidget(new AvatarView(&m_store, entry.name, entry.image, entry.id, false, 54, header));
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* name = playerPeekText(model.name, [] { return BC::Typography::title3(); }, BC::Colors::ink, header,
                                QStringLiteral("peek-name"));
    name->setFontAdjustment([](QFont& f) { f.setWeight(QFont::Bold); });
    names->addWidget(name);
    names->addWidget(playerPeekText(model.subtitle, [] { return BC::Typography::subheadline(); }, BC::Colors::muted,
                                    header, QStringLiteral("peek-subtitle")));
    headerRow->addLayout(names, 1);
    m_column->addWidget(header);

    switch (model.part) {
    case Model::Part::loading: {
        auto* progress = new BCProgressBar(QString::fromUtf8("Loading player insights…"), std::nullopt);
        progress->setObjectName(QStringLiteral("peek-loading"));
        // The progress bar is created without a parent; adding it to the column gives it one.
        m_column->addWidget(progress);
        break;
    }
    case Model::Part::failed: {
        auto* empty = new BCEmptyState(QStringLiteral("Player insights unavailable"), model.error,
                                       QStringLiteral("person.crop.circle.badge.exclamationmark"), nullptr, parent);
        empty->setObjectName(QStringLiteral("peek-unavailable"));
        m_column->addWidget(empty);
        auto* retry = new BCButton(QStringLiteral("Try again"), QString(), BCButton::Variant::secondary,
                                   BCButton::Size::small, false, false, [this] { load(); }, parent);
        retry->setObjectName(QStringLiteral("peek-retry"));
        m_column->addWidget(retry, 0, Qt::AlignHCenter);
        break;
    }
    // Neither loading, error nor insights, as before the first load: the header stands alone.
    case Model::Part::empty: break;
    case Model::Part::loaded: {
        auto* totals = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised, parent);
        auto* figure = new QWidget;
        auto* figureColumn = new QVBoxLayout(figure);
        figureColumn->setContentsMargins(16, 8, 16, 8);
        figureColumn->setSpacing(4);
        auto* points = playerPeekText(model.totalPoints, [] { return BC::font(BC::TextStyle::largeTitle, QFont::Bold); }, BC::Colors::accent,
                                      figure, QStringLiteral("peek-total-points"));
        points->setFontAdjustment([](QFont& f) { f.setWeight(QFont::Bold); });
        points->setAlignment(Qt::AlignHCenter);
        figureColumn->addWidget(points);
        auto* caption = playerPeekText(QStringLiteral("Total points \u00B7 leaderboard"),
                                       [] { return BC::Typography::subheadline(); }, BC::Colors::muted, figure);
        caption->setAlignment(Qt::AlignHCenter);
        figureColumn->addWidget(caption);
        totals->addRow(figure);
        auto* attendance = playerPeekValueRow(QStringLiteral("Monthly attendance"), model.attendance,
                                              QStringLiteral("peek-attendance"), nullptr);
        // playerPeekValueRow() sets no margins, so the inset is given here. The 16 at the sides
        // lines the rows up with the figure above.
        attendance->layout()->setContentsMargins(16, 12, 16, 12);
        totals->addRow(attendance);
        auto* streak = playerPeekValueRow(QStringLiteral("Current streak"), model.streak, QStringLiteral("peek-streak"),
                                          nullptr);
        streak->layout()->setContentsMargins(16, 12, 16, 12);
        totals->addRow(streak);
        // The button captures a copy of the id and just emits a signal, leaving it to the receiver
        // to open the page.
        const QString id = entry.id;
        auto* open = new BCButton(QStringLiteral("Open player page"), QStringLiteral("person.crop.rectangle"),
                                  BCButton::Variant::ghost, BCButton::Size::medium, true, false,
                                  [this, id] { emit destinationRequested(QStringLiteral("playerPage"), id); });
        open->setObjectName(QStringLiteral("peekOpenPlayerPage"));
        totals->addRow(open);
        auto* history = new BCButton(QStringLiteral("Scoring history"), QStringLiteral("chart.line.uptrend.xyaxis"),
                                     BCButton::Variant::ghost, BCButton::Size::medium, true, false,
                                     [this] { emit screenRequested(QStringLiteral("history")); });
        history->setObjectName(QStringLiteral("peekScoringHistory"));
        totals->addRow(history);
        m_column->addWidget(totals);

        // The conversion error is shown inside this block, so it appears together with the button
        // it refers to.
        if (model.convertible) {
            auto* convertButton = new BCButton(QStringLiteral("Convert to team member"), QString(),
                                               BCButton::Variant::secondary, BCButton::Size::medium, true, false,
                                               [this] { confirmConversion(); }, parent);
            convertButton->setObjectName(QStringLiteral("convert-guest-button"));
            m_column->addWidget(convertButton);
            if (model.conversionError)
                m_column->addWidget(playerPeekText(*model.conversionError, [] { return BC::Typography::caption(); },
                                                   BC::Colors::danger, parent, QStringLiteral("peek-convert-error")));
        }

        if (model.comparison != Model::Comparison::none) {
            auto* section = new QWidget(parent);
            section->setObjectName(QStringLiteral("peek-comparison"));
            auto* column = new QVBoxLayout(section);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(12);
            column->addWidget(new BCSectionHeader(QStringLiteral("Compared with teammates"), nullptr, section));
            auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised, section);
            auto* texts = new QWidget;
            auto* lines = new QVBoxLayout(texts);
            lines->setContentsMargins(16, 12, 16, 12);
            lines->setSpacing(4);
            if (model.comparison == Model::Comparison::shown) {
                // The first line gets the headline look, the others are footnotes. The two lambdas
                // have different types, so both are turned into a FontFunction to give the
                // conditional one common type. The index goes into the object name: the first line
                // is "peek-comparison-line-0".
                for (qsizetype i = 0; i < model.comparisonLines.size(); ++i)
                    lines->addWidget(playerPeekText(
                        model.comparisonLines.at(i),
                        i == 0 ? BCTextLabel::FontFunction([] { return BC::Typography::headline(); })
                               : BCTextLabel::FontFunction([] { return BC::Typography::footnote(); }),
                        i == 0 ? BC::Colors::ink : BC::Colors::muted, texts,
                        QStringLiteral("peek-comparison-line-") + QString::number(i)));
                list->addRow(texts);
                // Offered just here, because without a comparison there would be nothing to open.
                auto* compare = new BCButton(QStringLiteral("Compare"), QString(), BCButton::Variant::ghost,
                                             BCButton::Size::medium, true, false,
                                             [this] { emit screenRequested(QStringLiteral("comparison")); });
                compare->setObjectName(QStringLiteral("peekCompare"));
                list->addRow(compare);
            } else {
                // One muted line stands in for the comparison, and there is no Compare button.
                lines->addWidget(playerPeekText(QStringLiteral("Position comparison unavailable"),
                                                [] { return BC::Typography::body(); }, BC::Colors::muted, texts,
                                                QStringLiteral("peek-comparison-unavailable")));
                list->addRow(texts);
            }
            column->addWidget(list);
            m_column->addWidget(section);
        }
        break;
    }
    }
    // Takes up the height left over so that the content stays at the top. It is an item of the
    // column like the others and is removed on the next apply().
    m_column->addStretch(1);
}
