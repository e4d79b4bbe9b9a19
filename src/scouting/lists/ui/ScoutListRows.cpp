/*
 * Builds the rows of the scout lists and the small pieces around them: age wording, the divided
 * column and the failure label. A device draft becomes one large button whose click is the whole
 * row, while a team scout is a plain focusable widget that may hold an Edit button. Both take
 * their symbol from the same helper and rearrange themselves when the text size changes. The rows
 * open and edit nothing themselves; they report clicks, edit requests and context menu requests to
 * their owner. Ages are worded against a time passed in, so they stand still until the owner calls
 * showAge again.
 */
#include "scouting/lists/ui/ScoutListRows.h"

#include "design/BCDivider.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"
#include "scouting/lists/ScoutListTexts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace scoutlists {

// Picks the widest unit that fits and cuts off the rest: 7199 seconds ago reads "1 hour ago", 45
// days ago "1 month ago". Anything under a minute away in either direction is "now", and so is an
// invalid date, for which secsTo gives 0.
QString relativeDateText(const QDateTime& date, const QDateTime& now) {
    const qint64 seconds = date.secsTo(now);
    const bool past = seconds >= 0;
    const qint64 span = past ? seconds : -seconds;
    if (span < 60)
        return QStringLiteral("now");
    const auto phrase = [past](qint64 count, const char* one, const char* many) {
        const QString unit = QString::number(count) + u' ' + QLatin1String(count == 1 ? one : many);
        return past ? unit + QStringLiteral(" ago") : QStringLiteral("in ") + unit;
    };
    if (span < 3600)
        return phrase(span / 60, "minute", "minutes");
    if (span < 86400)
        return phrase(span / 3600, "hour", "hours");
    // Days are spans of 24 hours, not calendar days: 25 hours ago is "yesterday", but 23 hours ago
    // stays "23 hours ago" even across midnight.
    const qint64 days = span / 86400;
    if (days == 1)
        return past ? QStringLiteral("yesterday") : QStringLiteral("tomorrow");
    if (days < 7)
        return phrase(days, "day", "days");
    if (days < 30)
        return phrase(days / 7, "week", "weeks");
    // A month counts as 30 days and a year as 365, so 360 to 364 days read "12 months" before "1
    // year" takes over.
    if (days < 365)
        return phrase(days / 30, "month", "months");
    return phrase(days / 365, "year", "years");
}

// The rows pass to the column through its layout, so the caller no longer owns them. An empty list
// gives a surface with no rows and no divider.
QWidget* rowList(const QList<QWidget*>& rows, QWidget* parent) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bool first = true;
    for (QWidget* row : rows) {
        if (!first) {
            layout->addWidget(new BCDivider(column, 16));
        }
        first = false;
        layout->addWidget(row);
    }
    StudioSurface* surface = studioSurface(column);
    surface->setParent(parent);
    return surface;
}

// Starts empty and hidden; the caller sets the text and shows it when something fails.
BCTextLabel* failureLine(const QString& identifier, QWidget* parent) {
    auto* label = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Assets::notGoing, parent);
    label->setObjectName(identifier);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->hide();
    return label;
}

} // namespace scoutlists

namespace {

// The switch has no default, so a compiler can warn when a status is added. The return after it
// covers a value outside the enumeration.
QString draftRowSymbol(MatchScoutDraft::Status status) {
    switch (status) {
    case MatchScoutDraft::Status::draft:
        return QStringLiteral("pencil.circle");
    case MatchScoutDraft::Status::queued:
        return QStringLiteral("icloud.slash");
    case MatchScoutDraft::Status::synced:
        return QStringLiteral("checkmark.icloud");
    }
    return QStringLiteral("pencil.circle");
}

// One slot width of 28 for both kinds of row, so that their texts start at the same place whatever
// the symbol.
QWidget* draftRowSymbolBox(const QString& symbol, BCColor color, QWidget* parent) {
    auto* mark = new BCSymbolLabel(symbol, [] { return BC::Typography::title3(); }, color, parent);
    mark->setSlot(QSizeF(28, 0));
    return mark;
}

} // namespace

// The symbol is chosen once, from the status the draft has now. Since showAge renews only the
// text, a draft whose status changed needs a new row.
ScoutDraftRow::ScoutDraftRow(const MatchScoutDraft& draft, const QDateTime& now, QWidget* parent)
    : QAbstractButton(parent), m_draft(draft), m_symbol(draftRowSymbol(draft.status)) {
    setObjectName(QStringLiteral("scoutDraft"));
    setCursor(Qt::PointingHandCursor);
    const QString title = draft.record.homeName + QStringLiteral(" vs ") + draft.record.awayName;
    setAccessibleName(title);
    setAccessibleDescription(QStringLiteral("Opens the scout"));
    // Qt then emits customContextMenuRequested instead of building a menu here; the owner of the
    // row supplies it.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setMinimumHeight(44);
    // A button keeps to its one-line width by default; the row narrows with its list, its
    // texts wrapping, so that the list fits its pane at a large text size.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* mark = draftRowSymbolBox(m_symbol, BC::Assets::rallyBlue, this);
    mark->setObjectName(QStringLiteral("scoutDraftSymbol"));
    // At the accessibility sizes the grown symbol goes above the texts: beside them it left
    // the status too narrow for its longest word in a narrow pane.
    auto* lead = new QBoxLayout(QBoxLayout::LeftToRight);
    lead->setSpacing(12);
    lead->addWidget(mark, 0, Qt::AlignVCenter);
    row->addLayout(lead, 1);
    // Captures plain pointers to children of the row. The connection below has the row as its
    // context, so it ends with the row and the lambda does not run on deleted children.
    const auto arrange = [lead, mark] {
        const bool stacked = BCEnvironment::instance().isAccessibilitySize();
        lead->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        lead->setSpacing(stacked ? 6 : 12);
        lead->setAlignment(mark, stacked ? Qt::AlignLeft : Qt::AlignVCenter);
    };
    arrange();
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, arrange);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new BCTextLabel(title, [] { return BC::Typography::body(); }, BC::Assets::primaryText, this);
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("scoutDraftTitle"));
    texts->addWidget(name);
    m_status = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Assets::secondaryText, this);
    // Needs m_status, so it cannot move above the line that creates the label.
    showAge(now);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setObjectName(QStringLiteral("scoutDraftStatus"));
    m_status->setWordWrap(true);
    texts->addWidget(m_status);
    lead->addLayout(texts, 1);
    row->addSpacing(4);
    auto* chevron = new BCSymbolLabel(QStringLiteral("chevron.right"), [] { return BC::Typography::footnote(); },
                                      BC::Desktop::Colors::textTertiary, this);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    // Lets presses on the labels and symbols fall through to the button, which would otherwise
    // miss them. It covers only children that exist by now, so new ones belong above this loop.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString ScoutDraftRow::statusLine() const {
    return m_status->text();
}

// Joins the sync status and the age, as in "… · 15 minutes ago" for a change 900 seconds before
// now. The draft itself is left as it is.
void ScoutDraftRow::showAge(const QDateTime& now) {
    m_status->setText(scoutlists::statusText(m_draft) + QString::fromUtf8(" · ") +
                      scoutlists::relativeDateText(m_draft.updatedAt, now));
}

QString ScoutDraftRow::symbol() const {
    return m_symbol;
}

// QAbstractButton draws nothing of its own and requires this override. Only the pressed state
// needs paint; the labels are child widgets and draw themselves above the fill.
void ScoutDraftRow::paintEvent(QPaintEvent*) {
    if (!isDown())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), BC::Assets::selectedSurface.resolve(BCEnvironment::instance().colorScheme()));
}

// Not a button: a click on the row only gives it focus, and editing is asked for through the Edit
// button or the keyboard.
TeamScoutRow::TeamScoutRow(const PlayerMatch::Scout& scout, QWidget* parent) : QWidget(parent), m_scout(scout) {
    setObjectName(QStringLiteral("scoutTeamScout"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(44);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    // Decides both the symbol and whether there is an Edit button. For other sources m_edit stays
    // null, which editButton passes on to its callers.
    const bool app = scout.source == PlayerMatch::Source::app;
    row->addWidget(draftRowSymbolBox(app ? QStringLiteral("icloud.and.arrow.down") : QStringLiteral("doc.text"),
                                     BC::Assets::secondaryText, this),
                   0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new BCTextLabel(scout.teams.home + QStringLiteral(" vs ") + scout.teams.away,
                                 [] { return BC::Typography::body(); }, BC::Assets::primaryText, this);

    setAccessibleName(name->text());
    name->setTextFormat(Qt::PlainText);
    // The row narrows with its pane, its texts wrapping, at a large text size.
    name->setWordWrap(true);
    name->setObjectName(QStringLiteral("scoutTeamScoutTitle"));
    texts->addWidget(name);
    m_detail = new BCTextLabel(scoutlists::teamScoutDetail(scout), [] { return BC::Typography::footnote(); },
                               BC::Assets::secondaryText, this);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    m_detail->setObjectName(QStringLiteral("scoutTeamScoutDetail"));
    texts->addWidget(m_detail);
    // At the accessibility sizes the Edit button goes under the texts, so the row still fits
    // a narrow pane beside its grown symbol.
    auto* body = new QBoxLayout(QBoxLayout::LeftToRight);
    body->setSpacing(16);
    body->addLayout(texts, 1);
    row->addLayout(body, 1);
    if (app) {
        m_edit = new BCButton(QStringLiteral("Edit"), QString(), BCButton::Variant::outline, BCButton::Size::small,
                              false, false, [this] { emit editRequested(); }, this);
        m_edit->setObjectName(QStringLiteral("scoutEditTeamScout"));
        body->addWidget(m_edit, 0, Qt::AlignVCenter);
        // The button pointer is copied into the lambda under its own name, because a member cannot
        // be captured without capturing this.
        const auto arrange = [body, edit = m_edit] {
            const bool stacked = BCEnvironment::instance().isAccessibilitySize();
            body->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
            body->setSpacing(stacked ? 8 : 16);
            body->setAlignment(edit, stacked ? Qt::AlignLeft : Qt::AlignVCenter);
        };
        arrange();
        connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, arrange);
    }
}

// The shadow painter sees each event first; the normal handling then runs regardless and alone
// decides the result.
bool TeamScoutRow::event(QEvent* event) {
    BCShadowPainter::follow(this, event);
    return QWidget::event(event);
}

void TeamScoutRow::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, so that one is masked out, while Ctrl+Return
    // and the like are not taken. Without an enabled Edit button the key goes to the base class,
    // which leaves it to the parent.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_edit && m_edit->isEnabled()) {
        emit editRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString TeamScoutRow::detailLine() const {
    return m_detail->text();
}
