/*
 * Shows one report with its sentence bar, notices, tables and zone maps. start() creates the store
 * once, builds the fixed content and then publishes the store in m_reports, which the render
 * reads. From there compute() turns the store's state into a Body value, and apply() has
 * rebuildBody() replace the widgets when that value differs from the one shown. User actions
 * either change the store and reload it, or set a property such as m_openCell that a sheet is
 * bound to. The title, Save menu and coach's note stay outside the Body and follow
 * refreshSavedParts().
 */
#include "reports/ui/ReportView.h"
#include "design/BCRefresh.h"
#include "base/Counted.h"

#include "design/BCButton.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "reports/ReportTasks.h"
#include "reports/desktop/DefenseZones.h"
#include "reports/desktop/MyReportViews.h"
#include "reports/desktop/ZoneHeatMaps.h"
#include "reports/ui/CountedMatchScoutSheet.h"
#include "reports/ui/PhonePointDifferential.h"
#include "reports/ui/ReportSeasonSheet.h"
#include "reports/ui/ReportSentenceBar.h"
#include "reports/ui/ReportTouchesSheet.h"
#include "scouting/library/MyReportsStore.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Report;
using ReportScreen::Notice;

namespace {

// With `fill` the bar sits in the middle of the page, between two stretches; without it, it sits
// 40 below the top, for use inside the report's body.
QWidget* reportViewSpinner(QWidget* parent, bool fill) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, fill ? 0 : 40, 0, 0);
    auto* busy = new QProgressBar(page);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(160);
    busy->setAccessibleName(QString::fromUtf8("Loading…"));
    if (fill)
        layout->addStretch(1);
    layout->addWidget(busy, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

// A panel on the quiet raised surface (radius 16), padded 16 on every side.
QWidget* reportViewPanel(QWidget* content, QWidget* parent) {
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, parent);
    auto* layout = new QVBoxLayout(surface);
    layout->setContentsMargins(16, 16, 16, 16);
    // The callers in rebuildBody() pass no parent, so this is where the content gets its owner.
    content->setParent(surface);
    layout->addWidget(content);
    return surface;
}

// Awaits a load of `reports` (the retry of a failed load); the store lives until it ends.
QCoro::Task<void> reportViewReload(std::shared_ptr<ReportStore> reports) {
    // Null when the screen is gone by the time of the retry; the task then ends at once.
    if (reports)
        co_await reports->load();
}

BCTextLabel* reportViewLegend(const char* text, QWidget* parent) {
    auto* legend = new BCTextLabel(QString::fromUtf8(text), [] { return BC::Typography::footnote(); }, BC::Colors::muted,
                                   parent);
    legend->setTextFormat(Qt::PlainText);
    legend->setWordWrap(true);
    return legend;
}

} // namespace

namespace ReportScreen {

// A saved report goes by its own name, others by the title of their kind.
QString title(const std::optional<MyReport>& saved, Kind kind) {
    return saved ? saved->name : Report::title(kind);
}

QString headerTitle(const Frame& frame) {
    if (frame.scope == Scope::season) {
        const qsizetype counted = frame.countedMatches().size();
        // The leading :: is needed because the local variable of the same name hides the function.
        // Twelve matches read "12 matches counted".
        return ::counted(counted, QStringLiteral("match"), QStringLiteral("matches")) + QStringLiteral(" counted");
    }
    // With match scope the first match of the frame is the one shown. Scores of 25:21 and 19:25
    // read "Sets 25:21, 19:25", our points first; a match without counted numbers falls through to
    // "This match".
    if (!frame.matches.isEmpty() && frame.matches.first().counted) {
        QStringList sets;
        for (const SetScore& score : frame.matches.first().counted->setScores)
            sets.append(QString::number(score.own) + u':' + QString::number(score.opponent));
        return QStringLiteral("Sets ") + sets.join(QStringLiteral(", "));
    }
    return QStringLiteral("This match");
}

// An empty result means no picker. That is the case for a season, for a match that is not counted,
// and for one with fewer than two sets, where a choice would change nothing.
QList<qint64> setOptions(const Frame& frame) {
    if (frame.scope != Scope::match || frame.matches.isEmpty())
        return {};
    const Match& first = frame.matches.first();
    if (first.status != Match::Status::counted || !first.counted || first.counted->setScores.size() < 2)
        return {};
    // 0 stands for the whole match and comes first. Sets 1 to 3 give 0, 1, 2, 3, titled "Match",
    // "1", "2", "3". compute() and chooseSet() translate between this 0 and the store's empty set
    // number.
    QList<qint64> out{0};
    for (const SetScore& score : first.counted->setScores)
        out.append(score.setNumber);
    return out;
}

QString setOptionTitle(qint64 option) {
    return option == 0 ? QStringLiteral("Match") : QString::number(option);
}

// The order is the order on screen: matches that need a choice, then those that can't be counted,
// then those still being scouted.
QList<Notice> notices(const Frame& frame) {
    QList<Notice> out;
    for (const Match& match : frame.matchesNeedingChoice()) {
        const QString count = QString::number(match.candidateCount);
        out.append({BCBanner::Tone::warning, match.title + QStringLiteral(" is left out"),
                    QStringLiteral("It has ") + count +
                        (frame.canChooseScouts ? QStringLiteral(" Match Scouts. Choose the one that counts.")
                                               : QStringLiteral(" Match Scouts. A coach chooses the one that counts.")),
                    frame.canChooseScouts, match});
    }
    for (const Match& match : frame.matches) {
        // Only these two statuses are handled here; the loops before and after cover their matches
        // through the frame's own lists.
        if (match.status != Match::Status::unreadable && match.status != Match::Status::ownSideUnknown)
            continue;
        out.append({BCBanner::Tone::warning, match.title + QStringLiteral(" is left out"),
                    match.status == Match::Status::unreadable
                        ? QString::fromUtf8("Its Match Scout couldn’t be read.")
                        : QString::fromUtf8("Its imported Match Scout doesn’t say which team is yours."),
                    false, match});
    }
    for (const Match& match : frame.matchesStillBeingScouted())
        out.append({BCBanner::Tone::info, match.title + QStringLiteral(" is still being scouted"),
                    QStringLiteral("Counted to ") + (match.counted ? match.counted->progressLabel() : QString()) +
                        QStringLiteral(". Numbers grow as the scout goes on."),
                    false, match});
    return out;
}

// Looks at the report that belongs to the store's kind; one that is missing counts as empty.
// compute() relies on this: past the check, the report for the current kind exists and has
// something to draw.
bool isEmpty(const ReportStore& reports) {
    switch (reports.kind()) {
    case Kind::boxScore: {
        const auto box = reports.boxScore();
        return !box || box->players.isEmpty();
    }
    case Kind::serve:
    case Kind::reception:
    case Kind::attack:
        // A skill kind has two possible sources: the skill report for a plain sentence, the
        // sentence report once the sentence is narrowed or regrouped. compute() makes the same
        // distinction, and the two must stay in step.
        if (reports.sentence().isPlain()) {
            const auto skill = reports.skillReport();
            return !skill || skill->players.isEmpty();
        } else {
            const auto sentence = reports.sentenceReport();
            return !sentence || sentence->rows.isEmpty();
        }
    case Kind::defense: {
        const auto defense = reports.defense();
        // The defense report can exist without a single attack, so its total decides, not its
        // presence.
        return !defense || defense->total.attacks == 0;
    }
    case Kind::pointDifferential: {
        const auto points = reports.pointDifferential();
        return !points || points->columns.isEmpty();
    }
    case Kind::sideOut: {
        const auto sideOut = reports.sideOut();
        // Both halves count: a team that only served, or only received, still has a report.
        return !sideOut || sideOut->total.received + sideOut->total.served == 0;
    }
    }
    return true;
}

QString failureTitle(Kind kind) {
    return QStringLiteral("The ") + Report::title(kind).toLower() + QString::fromUtf8(" report couldn’t load");
}

QString emptyText(const Frame& frame) {
    // "Above" refers to the notices, which rebuildBody() adds to the column before the empty
    // state.
    if (!frame.matches.isEmpty())
        return QStringLiteral("The matches above are left out until they can be counted.");
    return QStringLiteral("Once a match of Season ") + frame.season.name +
           QStringLiteral(" is scouted, its numbers appear here.");
}

// Heading of the first column of a sentence report, which names what the rows are grouped by.
QString nameTitle(Sentence::Group group) {
    switch (group) {
    case Sentence::Group::player: return QStringLiteral("Player");
    case Sentence::Group::match: return QStringLiteral("Match");
    case Sentence::Group::set: return QStringLiteral("Set");
    case Sentence::Group::rotation: return QStringLiteral("Rotation");
    case Sentence::Group::startZone:
    case Sentence::Group::endZone: return QStringLiteral("Zone");
    }
    return QStringLiteral("Player");
}

// Empty until the bootstrap has arrived. compute() passes the id on to the box score, skill,
// sentence and point tables.
std::optional<QString> viewerID(const AppStore& store) {
    const auto boot = store.bootstrap();
    if (!boot)
        return std::nullopt;
    return boot->user.id;
}

} // namespace ReportScreen

// Works on the store's state and its arguments alone and touches no widget, so equal input gives
// an equal Body and apply() can skip the rebuild.
ReportView::Body ReportView::compute(const ReportStore* reports, const std::optional<QString>& viewerID,
                                     Kind initialKind, BC::DynamicTypeSize typeSize) {
    Body body;
    body.viewerID = viewerID;
    if (!reports)
        return body;
    const Kind kind = reports ? reports->kind() : initialKind;
    const std::optional<Frame> frame = reports->frame();
    // Without a frame, an error decides between failure and progress. Once there is a frame the
    // error is not read, so the report stays on screen instead of a failure page.
    if (!frame) {
        if (const auto error = reports->error()) {
            body.state = State::failure;
            body.failureTitle = ReportScreen::failureTitle(kind);
            body.failureText = *error;
        } else {
            body.state = State::progress;
        }
        return body;
    }
    body.state = State::frame;
    // Sets and notices are filled before the check for an empty report, so a set without numbers
    // still shows the picker and the user can go back to another one.
    body.sets = ReportScreen::setOptions(*frame);
    body.shownSet = reports->setNumber().value_or(0);
    body.notices = ReportScreen::notices(*frame);
    if (ReportScreen::isEmpty(*reports)) {
        body.empty = true;
        // No match at all is worded differently from matches that exist but could not be counted;
        // emptyText() makes the same split.
        body.emptyTitle = frame->matches.isEmpty() ? QStringLiteral("No scouted matches in this Season")
                                                   : QStringLiteral("Nothing counted yet");
        body.emptyText = ReportScreen::emptyText(*frame);
        body.emptySymbol = systemImage(kind);
        return body;
    }
    body.header = ReportScreen::headerTitle(*frame);
    const Sentence sentence = reports->sentence();
    const bool skillKind = kind == Kind::serve || kind == Kind::reception || kind == Kind::attack;
    // These branches ask for the kind as well as the data, so a report of another kind is not
    // drawn under the current title.
    if (const auto box = reports->boxScore(); box && kind == Kind::boxScore) {
        body.table = Table::boxScore;
        body.drawn = PhoneReportTable::drawn(PhoneBoxScoreTable::table(*box, viewerID), typeSize);
    } else if (const auto points = reports->pointDifferential(); points && kind == Kind::pointDifferential) {
        body.table = Table::pointDifferential;
        body.points = points;
    } else if (const auto sideOut = reports->sideOut(); sideOut && kind == Kind::sideOut) {
        body.table = Table::sideOut;
        body.drawn = PhoneReportTable::drawn(PhoneSideOutTable::table(*sideOut), typeSize);
    } else if (const auto defense = reports->defense(); defense && kind == Kind::defense) {
        body.table = Table::defense;
        body.defense = defense;
    } else if (const auto rows = reports->sentenceReport(); skillKind && !sentence.isPlain() && rows) {
        body.table = Table::sentence;
        // Built by hand because the rows may be matches, sets, rotations or zones as well as
        // players; the columns are those of the skill table for the same kind.
        PhoneReportTable::Table<SkillNumbers> table;
        table.identifier = QStringLiteral("sentenceReport");
        table.lines = rows->rows;
        table.total = rows->total;
        table.viewerID = viewerID;
        table.columns = PhoneSkillTable::columns(kind);
        // The numbers of a sentence report stand for the sentence's touches, which no cell's
        // query can name: none of them opens.
        for (auto& column : table.columns)
            column.cell = {};
        table.spoken = [kind](const SkillNumbers& n) { return skillRowAccessibilityText(n, kind); };
        table.nameTitle = ReportScreen::nameTitle(sentence.groupBy);
        // Names are shortened only for players; the other groups keep their full title.
        table.shortNames = sentence.groupBy == Sentence::Group::player;
        body.drawn = PhoneReportTable::drawn(table, typeSize);
        body.zoneMap = reports->showsZoneMap();
        // The zone maps get players only when the rows are players. With another grouping the list
        // stays empty, since a set or a zone is no person.
        if (sentence.groupBy == Sentence::Group::player)
            for (const auto& row : rows->rows)
                body.zonePlayers.append(Cell::Person(row));
    } else if (const auto skill = reports->skillReport()) {
        body.table = Table::skill;
        // Reached only by a plain serve, reception or attack sentence: isEmpty() has sent away
        // missing reports, and the branches above took the other kinds and the narrowed sentences.
        body.drawn = PhoneReportTable::drawn(PhoneSkillTable::table(*skill, viewerID), typeSize);
        body.zoneMap = reports->showsZoneMap();
        for (const auto& player : skill->players)
            body.zonePlayers.append(Cell::Person(player));
    }
    return body;
}

ReportView::ReportView(AppStore& store, Kind initialKind, QWidget* parent)
    : ReportView(store, MyReport{}, true, parent) {
    // The shared constructor has run with an empty MyReport. Its kind, saved report and title are
    // replaced here, and start() needs the first two to be right, because it builds the store from
    // them.
    m_initialKind = initialKind;
    m_saved.reset();
    setProperty("navigationTitle", ReportScreen::title(m_saved, m_initialKind));
}

// m_initialKind is read from `saved` and m_saved is moved from it, so the kind has to be
// initialised first. C++ follows the order of the member declarations, not of this list.
ReportView::ReportView(AppStore& store, MyReport saved, bool owned, QWidget* parent)
    : QWidget(parent), m_store(store), m_initialKind(saved.sentence.kind), m_saved(std::move(saved)), m_owned(owned),
      m_render(this,
               [this] {
                   // The render reads m_reports, which start() sets last. Event handlers and
                   // sheets use m_reportsHeld, a plain pointer to the same store that is set
                   // before the content is built.
                   const std::shared_ptr<ReportStore> reports = m_reports.value();
                   return compute(reports.get(), ReportScreen::viewerID(m_store), m_initialKind,
                                  PhoneReportTable::typeSizeNow());
               },
               [this](const Body& body) { apply(body); }),
      m_choosingSheet(this, QBindable<std::optional<Match>>(&m_choosing),
                      [this](const Match& match) { return new CountedMatchScoutSheet(m_reportsHeld, match); }),
      m_seasonSheet(this, QBindable<bool>(&m_editingSeason), [this] { return new ReportSeasonSheet(m_reportsHeld); }),
      m_touchesSheet(this, QBindable<std::optional<Cell>>(&m_openCell), [this](const Cell& cell) {
          // The callback runs after the sheet has closed, when this screen may be gone too, so it
          // holds a QPointer instead of `this`.
          QPointer<ReportView> self(this);
          return new ReportTouchesSheet(m_reportsHeld, cell, [self](const VideoReview& review) {
              if (self)
                  emit self->destinationRequested(QStringLiteral("videoReview"), review.id);
          });
      }) {
    setObjectName(QStringLiteral("reportView"));
    setProperty("navigationTitle", ReportScreen::title(m_saved, m_initialKind));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pages = new QStackedWidget(this);
    m_spinner = reportViewSpinner(m_pages, true);
    m_spinner->setObjectName(QStringLiteral("reportProgress"));
    m_pages->addWidget(m_spinner);
    layout->addWidget(m_pages, 1);

    // The refresh action: reloads the report.
    BCRefresh::provide(this, [this] { reload(); });

    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("start"), [this](CancellationToken token) { return start(token); });
}

ReportView::~ReportView() = default;

Kind ReportView::currentKind() const {
    // The store's kind wins once there is a store, because the sentence can be changed after
    // opening; until then it is the kind the screen was opened with.
    return m_reportsHeld ? m_reportsHeld->kind() : m_initialKind;
}

QCoro::Task<void> ReportView::start(CancellationToken token) {
    if (m_reportsHeld)
        co_return; // the screen keeps its store across appearances
    const auto team = m_store.activeTeam();
    // Without an active team nothing is created and the spinner stays. m_reportsHeld is still
    // null, so a later run of the task tries again.
    if (!team)
        co_return;
    // The store is shared and can outlive this screen, for instance during a retry, so its error
    // handler guards the AppStore pointer and does not capture `this`.
    QPointer<AppStore> central(&m_store);
    auto reports = std::make_shared<ReportStore>(team->id, &m_store.api(), m_initialKind,
                                                 [central](std::exception_ptr error) {
                                                     if (central)
                                                         central->handleSessionExpiry(error);
                                                 });
    // Handed over before the first load() below, so that load already runs on a store set up for
    // the saved report.
    if (m_saved)
        MyReportStores::withSavedReport(reports, *m_saved);
    m_mine = std::make_shared<MyReportsStore>(team->id, &m_store.api());
    // The order matters. makeContent() passes m_reportsHeld to the sentence bar and the Save menu,
    // so it must be set first; m_reports comes after the content, so that apply() finds a page to
    // fill when the render reacts.
    m_reportsHeld = reports;
    makeContent();
    m_reports = reports;
    (void)token; // the load runs to its end; the screen keeps its store
    co_await reports->load();
}

// Called once, from start(). The column runs from toolbar to coach's note, sentence bar and body;
// toolbar, note and body are hosts, so what they hold can be replaced later without losing its
// place.
void ReportView::makeContent() {
    m_content = new ScreenContent(20, 600, false, {}, m_pages);
    m_content->setObjectName(QStringLiteral("reportContent"));

    m_toolbar = new QWidget(m_content);
    auto* toolbar = new QHBoxLayout(m_toolbar);
    toolbar->setContentsMargins(0, 0, 0, 0);
    toolbar->addStretch(1);
    m_content->addWidget(m_toolbar);
    m_noteHost = new QWidget(m_content);
    auto* note = new QVBoxLayout(m_noteHost);
    note->setContentsMargins(0, 0, 0, 0);
    m_content->addWidget(m_noteHost);

    m_bar = new ReportSentenceBar(m_reportsHeld, [this] { editSeason(); }, m_content);
    m_content->addWidget(m_bar);
    m_bodyHost = new QWidget(m_content);
    m_bodyLayout = new QVBoxLayout(m_bodyHost);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_content->addWidget(m_bodyHost);
    // Needs the toolbar and the note's host made above, as it puts the Save menu and the coach's
    // note into them.
    refreshSavedParts();
    m_pages->addWidget(m_content);
    m_pages->setCurrentWidget(m_content);
}

// The title, the "Save" menu and the coach's note follow the saved report and its owner.
void ReportView::refreshSavedParts() {
    setProperty("navigationTitle", ReportScreen::title(m_saved, currentKind()));
    if (!m_content)
        return;
    // The menu gets its saved report when it is constructed, so a change means a new menu. The old
    // one is hidden now and deleted from the event loop, since it may still have calls running.
    if (m_saveMenu) {
        m_saveMenu->hide();
        m_saveMenu->deleteLater();
    }
    QPointer<ReportView> self(this);
    // A report of somebody else is passed as none, so the menu does not receive it as the viewer's
    // own saved report.
    m_saveMenu = new SaveMyReportMenu(m_store, m_reportsHeld, m_mine, m_owned ? m_saved : std::nullopt,
                                      [self](const MyReport& stored) {
                                          if (!self)
                                              return;
                                          // Once stored, the report is the viewer's own, which
                                          // also makes the coach's note disappear at the next
                                          // refresh.
                                          self->m_saved = stored;
                                          self->m_owned = true;
                                          // Queued because the menu itself makes this call and
                                          // refreshSavedParts() replaces that menu; the callback
                                          // returns first. `self` is tested again since the screen
                                          // may close in between.
                                          QMetaObject::invokeMethod(self, [self] {
                                              if (self)
                                                  self->refreshSavedParts();
                                          }, Qt::QueuedConnection);
                                      },
                                      m_toolbar);
    m_toolbar->layout()->addWidget(m_saveMenu);

    // The note is for a report that was shared and belongs to someone else; a private one or the
    // viewer's own shows none.
    const bool note = m_saved && m_saved->sharedAt && !m_owned;
    m_noteHost->setVisible(note);
    if (note && !m_coachNote) {
        m_coachNote = CoachNote::make(*m_saved, m_noteHost);
        m_coachNote->setObjectName(QStringLiteral("coachNote"));
        m_noteHost->layout()->addWidget(m_coachNote);
    } else if (!note && m_coachNote) {
        m_coachNote->hide();
        m_coachNote->deleteLater();
        m_coachNote = nullptr;
    }
}

void ReportView::apply(const Body& body) {
    // No store yet, so there is no content either and the spinner page stays in front.
    if (body.state == State::noStore) {
        m_pages->setCurrentWidget(m_spinner);
        return;
    }
    if (m_content)
        m_pages->setCurrentWidget(m_content);
    // Set again on each render, because a report that is not saved takes its title from the
    // store's kind, which can have changed.
    setProperty("navigationTitle", ReportScreen::title(m_saved, currentKind()));
    // An unchanged Body leaves the widgets alone, so the table and the picker are not replaced
    // under the user's hands.
    if (!m_shownBody || *m_shownBody != body) {
        rebuildBody(body);
        m_shownBody = body;
    }
}

// Builds the whole body anew under one widget and swaps it in at the end. Whatever the widgets
// need must therefore come from the Body or the store; state held only in a widget is lost.
void ReportView::rebuildBody(const Body& body) {
    auto* shown = new QWidget(m_bodyHost);
    shown->setObjectName(QStringLiteral("reportBody"));
    auto* column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    QPointer<ReportView> self(this);
    const ReportGridView::OpenCell openCell = [self](const Cell& cell) {
        if (self)
            self->open(cell);
    };

    if (body.state == State::progress) {
        column->addWidget(reportViewSpinner(shown, false));
    } else if (body.state == State::failure) {
        // The retry returns the task of the load, so the recovery view can wait for it. If the
        // screen is gone it gets a null store and ends at once.
        auto* recovery = new RecoveryView(body.failureTitle, body.failureText, [self] {
            return reportViewReload(self ? self->m_reportsHeld : nullptr);
        }, shown);
        recovery->setObjectName(QStringLiteral("reportFailure"));
        column->addWidget(recovery);
    } else {
        if (!body.sets.isEmpty()) {
            auto* picker = BCSegmentedControl::create<qint64>(QStringLiteral("Set"), body.sets, body.shownSet,
                                                              &ReportScreen::setOptionTitle, shown);
            picker->setObjectName(QStringLiteral("reportSet"));
            // The picker reports the option's number, with 0 for the whole match, and chooseSet()
            // turns it into the store's form.
            connect(picker, &BCSegmentedControl::selectionChanged, this,
                    [this](const QVariant& value) { chooseSet(value.value<qint64>()); });
            column->addWidget(picker);
        }
        for (const Notice& notice : body.notices) {
            QWidget* action = nullptr;
            if (notice.choose) {
                // Copied because the button's handler runs long after this loop, when the notice
                // in `body` may no longer exist.
                const Match match = notice.match;
                action = new BCButton(QStringLiteral("Choose"), QString(), BCButton::Variant::secondary,
                                      BCButton::Size::small, false, false, [this, match] { choose(match); });
                action->setObjectName(QStringLiteral("reportNoticeChoose-") + match.eventId);
                action->setAccessibleName(QStringLiteral("Choose this match"));
            }
            auto* banner = new BCBanner(notice.title, notice.message, notice.tone, {}, action, shown);
            banner->setObjectName(QStringLiteral("reportNotice-") + notice.match.eventId);
            column->addWidget(banner);
        }
        if (body.empty) {
            auto* empty = new BCEmptyState(body.emptyTitle, body.emptyText, body.emptySymbol, nullptr, shown);
            empty->setObjectName(QStringLiteral("reportEmpty"));
            column->addWidget(empty);
        } else {
            auto* report = new QVBoxLayout;
            report->setSpacing(12);
            auto* header = new BCSectionHeader(body.header, nullptr, shown);
            header->setObjectName(QStringLiteral("reportHeader"));
            report->addWidget(header);
            // Box score, side-out, skill and sentence tables arrive ready in `drawn`; point
            // differential and defense have views of their own and take the report itself.
            if (body.drawn) {
                // A sentence table gets an empty OpenCell, matching the cell queries that
                // compute() cleared from its columns.
                auto* table = new PhoneReportTableView(*body.drawn, body.table == Table::sentence ? ReportGridView::OpenCell()
                                                                                                  : openCell,
                                                       shown);
                report->addWidget(table);
                if (body.table == Table::boxScore)
                    report->addWidget(reportViewLegend(PhoneBoxScoreTable::legend, shown));
                if (body.table == Table::sideOut)
                    report->addWidget(reportViewLegend(PhoneSideOutTable::legend, shown));
            } else if (body.points) {
                report->addWidget(new PhonePointDifferentialView(*body.points, body.viewerID, openCell, shown));
            } else if (body.defense) {
                report->addWidget(reportViewPanel(new DefenseZonesView(*body.defense, false, openCell), shown));
            }
            // Set by compute() for the skill and sentence tables only. The maps receive the store
            // itself along with the players to offer.
            if (body.zoneMap) {
                report->addSpacing(12);
                report->addWidget(
                    reportViewPanel(new ZoneHeatMaps(m_reportsHeld, body.zonePlayers, false, openCell), shown));
            }
            column->addLayout(report);
        }
    }
    // The old body goes last and through deleteLater(), because the rebuild may have been started
    // by one of its own controls, such as the set picker. Hiding it first keeps both from being
    // seen together.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = shown;
    m_bodyLayout->addWidget(shown);
}

void ReportView::open(const Cell& cell) {
    // Setting the property is enough: m_touchesSheet is bound to it and makes the sheet for this
    // cell.
    m_openCell = cell;
}

void ReportView::choose(const Match& match) {
    m_choosing = match;
}

void ReportView::chooseSet(qint64 number) {
    // A season has no set to choose, so the number is ignored there, as it is before start() has
    // made the store.
    if (!m_reportsHeld || m_reportsHeld->scope().isSeason())
        return;
    // 0 becomes an empty set number, the whole match; 2 is passed on as set 2. The store is
    // changed before the reload, which then asks for the new choice.
    m_reportsHeld->setSetNumber(number == 0 ? std::nullopt : std::optional<qint64>(number));
    reloadReport(m_reportsHeld);
}

void ReportView::reload() {
    // The refresh action is offered from the constructor on, when there may be no store yet; it
    // then does nothing.
    if (m_reportsHeld)
        reloadReport(m_reportsHeld);
}

// Handed to the sentence bar as its season-dates action; m_seasonSheet is bound to this flag.
void ReportView::editSeason() {
    m_editingSeason = true;
}
