/*
 * A sheet on which a coach picks the one Match Scout that counts for a match, or leaves the match
 * out. load fetches the candidates and preselects one; compute turns the state, selection, error
 * and saving flag into a Model, and apply shows it. The confirm and Leave Out buttons both end in
 * save, which sends the decision through sendSheetDecision. The asynchronous steps write only
 * those four properties, never a widget, and first check that the sheet still exists.
 */
#include "reports/ui/CountedMatchScoutSheet.h"
#include "base/Counted.h"
#include "base/DateFieldFormat.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "design/BCRefusal.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "reports/ReportTasks.h"
#include "reports/ui/SheetDecision.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Report;

namespace {

// Plain text keeps match titles and coach names from being read as markup. Wrapping is on by
// default, and one-line labels turn it off again.
BCTextLabel* sheetLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// One candidate: a radio mark, the title with its badge, and the summary.
class CandidateRow : public QToolButton {
public:
    // A row is fixed once built: mark, colours and texts are set here and have no update path, so
    // a changed selection needs new rows.
    CandidateRow(const CountedMatchScoutSheet::Row& row, QWidget* parent) : QToolButton(parent) {
        setObjectName(QStringLiteral("countedScout-") + coding::raw(row.ref.kind) + u'-' + row.ref.id);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(row.title);
        setAccessibleDescription(row.summary);
        BCKit::setSelected(this, row.selected);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 6, 8, 6);
        layout->setSpacing(12);
        layout->addWidget(new BCSymbolLabel(row.selected ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"),
                                            [] { return BC::Typography::title3(); },
                                            row.selected ? BC::Colors::accent : BC::Desktop::Colors::textSecondary, this),
                          0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* titleLine = new QHBoxLayout;
        titleLine->setSpacing(6);
        auto* title = sheetLabel(row.title, [] { return BC::Typography::body(); }, BC::Colors::ink, this);
        title->setWordWrap(false);
        title->setFontAdjustment([](QFont& font) { font.setWeight(QFont::DemiBold); });
        titleLine->addWidget(title);
        if (!row.badge.isEmpty()) {
            // The badge's wording selects icon and colour, so this string has to stay the same as
            // the one compute writes. Any other badge gets the video icon.
            const bool scouting = row.badge == QLatin1String("Scouting");
            const BCColor tone = scouting ? BC::Colors::warning : BC::Colors::accent;
            titleLine->addWidget(new BCSymbolLabel(scouting ? QStringLiteral("dot.radiowaves.left.and.right")
                                                            : QStringLiteral("video.fill"),
                                                   [] { return BC::Typography::caption(); }, tone, this));
            auto* badge = sheetLabel(row.badge, [] { return BC::Typography::caption(); }, tone, this);
            badge->setWordWrap(false);
            badge->setFontAdjustment([](QFont& font) { font.setWeight(QFont::DemiBold); });
            titleLine->addWidget(badge);
        }
        titleLine->addStretch(1);
        texts->addLayout(titleLine);
        texts->addWidget(sheetLabel(row.summary, [] { return BC::Typography::callout(); }, BC::Colors::muted, this));
        layout->addLayout(texts, 1);
        // The labels cover most of the button and would take its clicks, so they let mouse events
        // through. This has to come after the last child is created, or a later one would be
        // missed.
        for (QWidget* child : findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The button's own hint goes by its text and icon, which are not set here. With the fixed
    // vertical policy, the layout's hint decides the height of the row.
    QSize sizeHint() const override { return layout()->sizeHint(); }
};

} // namespace

QString CountedMatchScoutSheet::title(const Candidate& candidate) {
    switch (candidate.source) {
    case PlayerMatch::Source::vsm: return QStringLiteral("Imported from VolleyStation");
    case PlayerMatch::Source::dvw: return QStringLiteral("Imported from DataVolley");
    // Leaves the switch for the author-based title, which falls back to "A coach’s scout" when the
    // author has no name.
    case PlayerMatch::Source::app: break;
    }
    return candidate.author.name.value_or(QStringLiteral("A coach")) + QString::fromUtf8("’s scout");
}

// Builds the line from the parts that apply. Work in progress is tested first, so an unfinished
// scout shows its progress label in place of a date and number of sets, whatever its source. An
// import names who brought it in; a finished scout made in the app gives the day alone. Exact
// video times outrank a plain video link, so only the stronger of the two is mentioned.
QString CountedMatchScoutSheet::summary(const Candidate& candidate, const QLocale& locale) {
    QStringList parts;
    const QString day = dayMonthText(candidate.updatedAt, locale);
    const QString sets = counted(candidate.setScores.size(), QStringLiteral("set"), QStringLiteral("sets"));
    if (candidate.inProgress) {
        parts << QStringLiteral("Still being scouted, ") + candidate.progressLabel();
    } else if (candidate.source != PlayerMatch::Source::app) {
        parts << QStringLiteral("Imported ") + day + QStringLiteral(" by ") +
                     candidate.author.name.value_or(QStringLiteral("a coach"))
              << sets;
    } else {
        parts << QStringLiteral("Done ") + day << sets;
    }
    parts << counted(candidate.touchCount, QStringLiteral("Touch"), QStringLiteral("Touches"));
    parts << (candidate.hasExactVideoTimes ? QStringLiteral("timed to the video")
              : candidate.hasVideo         ? QStringLiteral("linked to a video")
                                           : QStringLiteral("no video"));
    return parts.join(QStringLiteral(" \u00b7 "));
}

// Works on its arguments alone. Before the candidates arrive, rows is empty and loaded is false,
// which apply reads as waiting unless there is an error. canCount needs a selection and no save
// under way.
CountedMatchScoutSheet::Model CountedMatchScoutSheet::compute(const std::optional<CountedScout>& state,
                                                              const std::optional<Ref>& selection,
                                                              const std::optional<QString>& error, bool saving) {
    Model model;
    model.loaded = state.has_value();
    model.error = error;
    model.saving = saving;
    model.canCount = selection.has_value() && !saving;
    if (state)
        for (const Candidate& candidate : state->candidates) {
            // A candidate is identified by kind and id together, and both must match the
            // selection.
            const Ref ref{candidate.kind, candidate.id};
            model.rows.append({ref, title(candidate), summary(candidate),
                               candidate.inProgress ? QStringLiteral("Scouting")
                               : candidate.hasVideo ? QStringLiteral("Video")
                                                    : QString(),
                               selection && *selection == ref});
        }
    return model;
}

// The base class is built first, so it reads the title before match is moved into m_match. The
// body uses m_match, because the parameter has been emptied by then.
CountedMatchScoutSheet::CountedMatchScoutSheet(std::shared_ptr<ReportStore> reports, Match match, QWidget* parent)
    : BCSheet(match.title, parent), m_reports(std::move(reports)), m_match(std::move(match)),
      m_render(this, [this] { return compute(m_state.value(), m_selection.value(), m_error.value(), m_saving.value()); },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("countedMatchScoutSheet"));
    resize(560, 380);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(8);
    auto* question = sheetLabel(QStringLiteral("Which Match Scout counts for ") + m_match.title + u'?',
                                [] { return BC::Typography::headline(); }, BC::Colors::ink, content);
    BCKit::setHeading(question);
    column->addWidget(question);
    column->addWidget(sheetLabel(shortWeekdayDayMonthText(m_match.date) +
                                     QStringLiteral(" \u00b7 Reports count one Match Scout per match."),
                                 [] { return BC::Typography::footnote(); }, BC::Colors::muted, content));
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(2);
    column->addLayout(m_rows);
    m_progress = new QProgressBar(content);
    // A range from 0 to 0 makes Qt show a busy bar without a percentage, as the length of the wait
    // is unknown.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(120);
    column->addWidget(m_progress, 0, Qt::AlignHCenter);
    column->addWidget(sheetLabel(QString::fromUtf8("Your choice counts for every Report of the team, players’ reports "
                                                   "too. You can change it any time."),
                                 [] { return BC::Typography::footnote(); }, BC::Colors::muted, content));
    m_errorLine = sheetLabel(QString(), [] { return BC::Typography::callout(); }, BC::Colors::danger, content);
    m_errorLine->setObjectName(QStringLiteral("countedScoutError"));
    column->addWidget(m_errorLine);
    column->addStretch(1);
    // An ordinary button, not the sheet's cancel action: Escape never leaves a match out.
    m_leaveOut = new BCButton(QStringLiteral("Leave Out"), QString(), BCButton::Variant::secondary,
                              BCButton::Size::medium, false, false, [this] { leaveOut(); }, content);
    m_leaveOut->setObjectName(QStringLiteral("countedScoutLeaveOut"));
    column->addWidget(m_leaveOut, 0, Qt::AlignLeft);
    setContent(content);
    setConfirm(QStringLiteral("Count This Scout"), [this] { countSelection(); });
    confirmButton()->setObjectName(QStringLiteral("countedScoutCount"));

    // Owned by the sheet; it starts load and supplies the token that tells load when it is
    // cancelled.
    auto* tasks = new BCViewTasks(this);
    tasks->task(QStringLiteral("load"), [this](CancellationToken token) { return load(std::move(token)); });
}

CountedMatchScoutSheet::~CountedMatchScoutSheet() = default;

QCoro::Task<void> CountedMatchScoutSheet::load(CancellationToken token) {
    // The sheet can be closed while the answer is awaited. The store and event id are copied so
    // the request doesn't depend on the sheet, and self shows afterwards whether it is still
    // there.
    QPointer<CountedMatchScoutSheet> self(this);
    std::shared_ptr<ReportStore> reports = m_reports;
    const QString eventId = m_match.eventId;
    std::exception_ptr failure;
    std::optional<CountedScout> answer;
    try {
        answer = co_await reports->countedScout(eventId);
    } catch (...) {
        // The failure is kept and not handled here, so that success and failure both pass the
        // check below before a member is written.
        failure = std::current_exception();
    }
    if (!self || token.isCancelled())
        co_return;
    if (failure) {
        // A cancelled request ends silently. Any other failure becomes the error text while
        // m_state stays empty, so the busy bar gives way to the message.
        if (!isCancellation(failure))
            m_error = APIError::userMessage(failure);
        co_return;
    }
    m_state = answer;
    // Preselects the scout that counts already, otherwise the first candidate, so confirming works
    // right away. With no candidates the selection stays empty and the confirm button keeps its
    // hint.
    if (answer->counted)
        m_selection = answer->counted;
    else if (!answer->candidates.isEmpty())
        m_selection = Ref{answer->candidates.first().kind, answer->candidates.first().id};
}

void CountedMatchScoutSheet::select(const Ref& ref) {
    m_selection = ref;
}

void CountedMatchScoutSheet::countSelection() {
    // The saving flag is tested here as well as in the button's state, so a second press can't
    // send the choice twice.
    if (const auto ref = m_selection.value(); ref && !m_saving.value())
        save(ref);
}

// An empty reference is how save says that no scout counts. It needs no selection, so a match can
// be left out even if it has no candidates.
void CountedMatchScoutSheet::leaveOut() {
    if (!m_saving.value())
        save(std::nullopt);
}

void CountedMatchScoutSheet::save(std::optional<Ref> ref) {
    // Set before anything is sent, so that countSelection and leaveOut both turn away further
    // presses until the answer is in.
    m_saving = true;
    QPointer<CountedMatchScoutSheet> self(this);
    std::shared_ptr<ReportStore> reports = m_reports;
    const QString eventId = m_match.eventId;
    sendSheetDecision(
        QPointer<QDialog>(this),
        [reports, ref, eventId]() -> QCoro::Task<void> { co_await reports->chooseCountedScout(ref, eventId); },
        [self](std::optional<QString> failure) {
            if (!self)
                return;
            if (failure)
                self->m_error = *failure;
            // Lowered after success and failure alike, so after an error the buttons work again
            // and the choice can be retried.
            self->m_saving = false;
        });
}

void CountedMatchScoutSheet::apply(const Model& model) {
    // Rows are rebuilt only when they differ from those on screen, so a change of error or saving
    // alone leaves the buttons in place. Selection is part of a row, so picking another candidate
    // does rebuild them. m_shownRows starts empty, which makes the first render always count as a
    // change.
    if (!m_shownRows || *m_shownRows != model.rows) {
        while (QLayoutItem* item = m_rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const Row& row : model.rows) {
            auto* button = new CandidateRow(row, content());
            // Copied because row refers into this render's model, while the click comes later.
            const Ref ref = row.ref;
            connect(button, &QToolButton::clicked, this, [this, ref] { select(ref); });
            m_rows->addWidget(button);
        }
        m_shownRows = model.rows;
    }
    // Waiting ends with either an answer or an error, so a failed load doesn't leave the bar
    // running.
    m_progress->setVisible(!model.loaded && !model.error);
    m_errorLine->setVisible(model.error.has_value());
    m_errorLine->setText(model.error.value_or(QString()));
    m_leaveOut->setEnabled(!model.saving);
    // Nothing is wrong before a scout is picked: the button says what to do first.
    const std::optional<QString> hint = model.saving || model.canCount
                                            ? std::nullopt
                                            : std::optional(QStringLiteral("Choose a Match Scout first."));
    setConfirmRefusal(hint, model.saving);
    if (confirmButton())
        confirmButton()->setToolTip(hint.value_or(QString()));
    cancelButton()->hide();
}
