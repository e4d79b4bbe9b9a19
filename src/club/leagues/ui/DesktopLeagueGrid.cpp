/*
 * Draws league matches for the desktop: one match as a row of labels, and the whole league as a
 * square grid of home teams against away teams. The grid turns the league, the selected team and
 * the highlighted matchday into plain headers and cells first; measuring, painting and tooltips
 * then read those lists. A change of selection or highlight therefore has to rebuild the lists
 * before the repaint. Painting, tooltips and hit tests share one cell geometry, which depends on
 * the sizes last measured.
 */
#include "club/leagues/ui/DesktopLeagueGrid.h"

#include "base/DateFieldFormat.h"
#include "club/leagues/LeagueDates.h"
#include "club/leagues/ui/LeagueComponents.h"
#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BCInnerFocusRing.h"
#include "design/BCPaint.h"
#include "design/BCShapeStamps.h"
#include "design/BCTextLabel.h"
#include "design/BCTextLines.h"

#include <QBoxLayout>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>
#include <memory>

namespace {

// Padding and spacing stay the same at every text size, while the name width and the header height
// are lower bounds that measure() may raise.
constexpr int kGridPadding = 12;
constexpr int kGridSpacing = 3;
constexpr int kGridNameWidth = 150;
constexpr int kGridHeaderHeight = 24;

// The date helper takes a Fixture, so the match is turned to the home team's side, one that it
// surely has.
QString desktopGridLongDate(const TeamLeague::Match& match) {
    return leagueLongDateText(match.fixture(match.home.uuid));
}

// All three members decide where a name is cut: the same name in DemiBold may lose more letters
// than in Normal, so the two need separate entries.
struct DesktopGridElidedKey {
    QFont font;
    QString text;
    int width;
    bool operator==(const DesktopGridElidedKey&) const = default;
};
// Hashes the same members that operator== compares; a member added to the key belongs in both.
size_t qHash(const DesktopGridElidedKey& key, size_t seed) { return qHashMulti(seed, key.font, key.text, key.width); }

} // namespace

// The grid's laid-out texts and elided names, kept from paint to paint: laying a text out
// shapes it each time. Only the fonts of one text size come into use at a time: emptied when
// the size changes.
struct DesktopResultsGrid::Texts {
    BCTextLines lines;
    QHash<DesktopGridElidedKey, QString> elided;
    // The cells' fills and borders: a few sizes, looks and opacities for the whole grid.
    BCShapeStamps shapes{1024};

    // One line of plain text (no breaks, tabs or mnemonics) into `r`, centred or at the left
    // and centred vertically, with the same pixels as QPainter::drawText(r, flags, text).
    void draw(QPainter& p, const QRectF& r, Qt::Alignment flags, const QString& text) { lines.draw(p, r, flags, text); }

    // Measures and cuts a text on first use and answers from the hash afterwards. The reference
    // points into the hash, so use it before the next call, as an insertion may move the entries.
    const QString& elide(const QFont& font, const QString& text, int width) {
        const DesktopGridElidedKey key{font, text, width};
        auto it = elided.constFind(key);
        if (it == elided.cend())
            it = elided.insert(key, QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
        return *it;
    }
};


// ---- Match row -------------------------------------------------------------------------

QString DesktopMatchRow::detailText(const TeamLeague::Match& match) {
    // A played match shows its set scores alone, such as "25:21  25:18"; day, time and venue
    // appear while there is no result.
    if (match.result)
        return match.result->sets.join(QStringLiteral("  "));
    QString text = leagueDayText(match.startsAt);
    // Without `hasTime` just the date of `startsAt` counts, so its clock time must not be shown.
    if (match.hasTime)
        text += QStringLiteral(", ") + leagueTimeText(match.startsAt);
    if (match.venue)
        text += QStringLiteral(" · ") + *match.venue;
    return text;
}

// Gives the row as one sentence, for example "A 3, B 1. Sets 25:21, 20:25, 25:19, 25:22", or the
// two teams and the long date while there is no result.
QString DesktopMatchRow::spokenLabel(const TeamLeague::Match& match) {
    if (match.result)
        return match.home.name + QLatin1Char(' ') + QString::number(match.result->setsHome) + QStringLiteral(", ") +
               match.away.name + QLatin1Char(' ') + QString::number(match.result->setsAway) + QStringLiteral(". Sets ") +
               match.result->sets.join(QStringLiteral(", "));
    return match.home.name + QStringLiteral(" against ") + match.away.name + QStringLiteral(", ") + desktopGridLongDate(match);
}

DesktopMatchRow::DesktopMatchRow(const TeamLeague::Match& match, const std::optional<TeamLeague::TeamRef>& own,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("league-desktop-match-") + match.id);
    // Stays empty without a result, which is different from false: false makes the away team the
    // winner, empty gives neither line a winner's weight.
    const std::optional<bool> homeWon =
        match.result ? std::optional<bool>(match.result->setsHome > match.result->setsAway) : std::nullopt;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    const auto teamLine = [&](const TeamLeague::TeamRef& team, bool home) {
        const bool mine = own && own->uuid == team.uuid;
        // Compares the outcome with the side of this line. At 1:3 `homeWon` is false, so the home
        // line (true) does not match and the away line (false) does.
        const bool won = homeWon && *homeWon == home;
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        auto* name = LeagueUI::text(team.name, BC::Typography::body, mine ? BC::Colors::accent : BC::Colors::ink, false);
        QFont font = BC::Typography::body();
        font.setWeight(mine || won ? QFont::DemiBold : QFont::Normal);
        name->setFontFunction([font] { return font; });
        name->setObjectName(home ? QStringLiteral("league-desktop-match-home") : QStringLiteral("league-desktop-match-away"));
        line->addWidget(name);
        if (mine) {
            auto* you = LeagueUI::text(tr("You"), BC::Typography::caption, BC::Colors::muted, false);
            you->setObjectName(QStringLiteral("league-desktop-match-you"));
            line->addWidget(you);
        }
        // Takes up the spare width, so that the name and the "You" mark stay together at the left.
        line->addStretch(1);
        left->addLayout(line);
    };
    teamLine(match.home, true);
    teamLine(match.away, false);
    auto* detail = LeagueUI::text(detailText(match), BC::Typography::caption, BC::Colors::muted);
    detail->setObjectName(QStringLiteral("league-desktop-match-detail"));
    left->addWidget(detail);
    row->addLayout(left, 1);
    // The counts get their own column at the right, home above away, in the order of the two team
    // lines. Without a result the column is left out and the texts get its width.
    if (match.result) {
        auto* counts = new QVBoxLayout;
        counts->setSpacing(2);
        // Takes both counts because the look of one depends on the other: the larger is bold and
        // in ink, the smaller muted. The two calls below swap the arguments.
        const auto count = [&](qint64 value, qint64 other) {
            const bool more = value > other;
            auto* label = LeagueUI::text(QString::number(value), BC::Typography::body, more ? BC::Colors::ink : BC::Colors::muted, false);
            QFont font = BC::Typography::body();
            font.setBold(more);
            label->setFontFunction([font] { return font; });
            label->setAlignment(Qt::AlignRight);
            counts->addWidget(label);
        };
        count(match.result->setsHome, match.result->setsAway);
        count(match.result->setsAway, match.result->setsHome);
        row->addLayout(counts);
    }
    BCAccessible::setCombined(this);
    // The separate labels do not tell which count belongs to which team, so the row as a whole
    // carries the full sentence.
    setAccessibleName(spokenLabel(match));
}

// ---- Results grid ----------------------------------------------------------------------

QString DesktopResultsGrid::matchText(const TeamLeague::Match& match) {
    // This text becomes the cell's label, which the tooltip shows, for example "A against B,
    // matchday 4: 3:0, sets 25:21, 25:18, 25:20". Without a result the long date follows the
    // matchday.
    QString text = match.home.name + QStringLiteral(" against ") + match.away.name + QStringLiteral(", matchday ") +
                   QString::number(match.matchday);
    if (match.result)
        return text + QStringLiteral(": ") + QString::number(match.result->setsHome) + QLatin1Char(':') +
               QString::number(match.result->setsAway) + QStringLiteral(", sets ") + match.result->sets.join(QStringLiteral(", "));
    return text + QStringLiteral(", ") + desktopGridLongDate(match);
}

// One header per table row, in table order. The same list labels the columns and the rows, so
// index i here must mean the same team as row i and column i of cells().
QList<DesktopResultsGrid::Header> DesktopResultsGrid::headers(const TeamLeague& league, const std::optional<QString>& selected) {
    const auto own = league.ownTeamUuid();
    QList<Header> list;
    for (const TeamLeague::Row& row : league.table)
        list << Header{TeamLeague::badgeText(row.team.name, row.team.shortName), row.team.name,
                       own && *own == row.team.uuid, selected && *selected == row.team.uuid};
    return list;
}

// Rows are home teams and columns away teams, both in table order. Two teams thus share two cells,
// one for each home side, and the result is square, or empty for an empty table.
QList<QList<DesktopResultsGrid::Cell>> DesktopResultsGrid::cells(const TeamLeague& league, const std::optional<QString>& selected,
                                                                 std::optional<qint64> highlight) {
    const auto own = league.ownTeamUuid();
    QList<QList<Cell>> grid;
    for (const TeamLeague::Row& home : league.table) {
        QList<Cell> line;
        for (const TeamLeague::Row& away : league.table) {
            Cell cell;
            // A team does not meet itself. The cell keeps an empty text and label, so it is
            // painted as a plain fill and shows no tooltip.
            if (home.team.uuid == away.team.uuid) {
                cell.kind = Cell::Kind::diagonal;
                cell.fill = Cell::Fill::own;
                line << cell;
                continue;
            }
            // True in the row and in the column of the selected team, so its home and away matches
            // both stand out. With no selection every cell counts as in focus.
            const bool onSelectedLine = selected && (*selected == home.team.uuid || *selected == away.team.uuid);
            const bool inFocus = !selected || onSelectedLine;
            // The order of the arguments matters: the return match, with the sides swapped,
            // belongs to the mirrored cell.
            const auto match = league.match(home.team.uuid, away.team.uuid);
            if (!match) {
                cell.kind = Cell::Kind::unscheduled;
                cell.text = QStringLiteral("–");
                cell.label = home.team.name + QStringLiteral(" against ") + away.team.name + QStringLiteral(", not scheduled");
                cell.fill = Cell::Fill::open;
                cell.opacity = inFocus ? 1 : 0.55;
                line << cell;
                continue;
            }
            cell.kind = Cell::Kind::match;
            const bool ownMatch = own && match->involves(*own);
            const bool highlighted = highlight && *highlight == match->matchday;
            if (match->result) {
                const bool homeWon = match->result->setsHome > match->result->setsAway;
                cell.text = QString::number(match->result->setsHome) + QLatin1Char(':') + QString::number(match->result->setsAway);
                cell.fill = homeWon ? Cell::Fill::won : Cell::Fill::lost;
                cell.bold = ownMatch || onSelectedLine;
            } else {
                // The zone is passed along because a start near midnight falls on different days
                // in different zones.
                cell.text = formatDateFields(match->startsAt, "dMM", leagueShownZone(), QLocale());
                cell.fill = Cell::Fill::open;
            }
            // The highlighted matchday wins over the selection, and its cells stay at full
            // opacity. With team A selected and matchday 4 highlighted, B against C on matchday 4
            // gets the highlight border and opacity 1; on matchday 5 it gets no border and 0.55.
            cell.border = highlighted ? Cell::Border::highlight : onSelectedLine ? Cell::Border::selection : Cell::Border::none;
            cell.opacity = highlighted || inFocus ? 1 : 0.55;
            cell.label = matchText(*match);
            line << cell;
        }
        grid << line;
    }
    return grid;
}

// The headers and cells are built from the members, not from the parameters, since `selected` has
// been moved from by then. Members are initialised in the order of their declaration, so the
// league, selection and highlight must be declared before both lists.
DesktopResultsGrid::DesktopResultsGrid(const TeamLeague& league, std::optional<QString> selected,
                                       std::optional<qint64> highlight, QSize cell, QWidget* parent)
    : QWidget(parent), m_league(league), m_selected(std::move(selected)), m_highlight(highlight), m_minimumCell(cell), m_cell(cell),
      m_headers(headers(m_league, m_selected)), m_cells(cells(m_league, m_selected, m_highlight)),
      m_texts(std::make_unique<Texts>()) {
    setObjectName(QStringLiteral("league-results-grid"));
    setMouseTracking(true);
    setAccessibleName(tr("Results grid"));
    setFocusPolicy(Qt::StrongFocus);
    measure();
    // The headers and cells can stay as they are: they hold texts and flags, no fonts or sizes.
    // Only the cached texts and the measurements depend on the text size.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] {
        m_texts->lines.clear();
        m_texts->elided.clear();
        measure();
    });
}

// Defined here because the unique_ptr needs the complete type Texts to delete it.
DesktopResultsGrid::~DesktopResultsGrid() = default;

// The fonts the cells, headers and names are painted in.
namespace {
// measure() and paintEvent() both take their fonts from these functions; a font changed in just
// one place would no longer fit the measured cells.
QFont desktopGridHeaderFont() {
    QFont caption = BC::Typography::caption();
    caption.setBold(true);
    return caption;
}
QFont desktopGridResultFont(bool bold) {
    QFont callout = BC::Typography::callout();
    callout.setWeight(bold ? QFont::Bold : QFont::Medium);
    return callout;
}
} // namespace

// Finds one cell size for the whole grid. It starts from `m_minimumCell`, not from the last
// `m_cell`, so the cells can shrink again when the text size goes down.
void DesktopResultsGrid::measure() {
    // The given sizes hold the normal text size; a larger one widens the cells, headers and
    // names to what their texts need.
    QSize cell = m_minimumCell;
    // Leaves 4 points on each side of the text and grows width and height separately. A cell of 44
    // by 28 with a text of 50 by 18 becomes 58 by 28.
    const auto fit = [&cell](const QFont& font, const QString& text) {
        const QFontMetrics metrics(font);
        cell = cell.expandedTo(QSize(metrics.horizontalAdvance(text) + 8, metrics.height() + 8));
    };
    const QFont header = desktopGridHeaderFont();
    for (const Header& h : m_headers)
        fit(header, h.badge);
    // Picks the font for each cell by the same rule as paintEvent(): the result font for won and
    // lost, the caption for dates and unscheduled cells. Diagonal cells have no text to fit.
    for (const QList<Cell>& line : m_cells)
        for (const Cell& c : line)
            if (c.kind == Cell::Kind::match && (c.fill == Cell::Fill::won || c.fill == Cell::Fill::lost))
                fit(desktopGridResultFont(c.bold), c.text);
            else if (c.kind != Cell::Kind::diagonal)
                fit(BC::Typography::caption(), c.text);
    m_cell = cell;
    m_headerHeight = std::max(kGridHeaderHeight, QFontMetrics(header).height() + 8);
    // Follows the text size between 150 and 1.6 times that, 240: a scaled width of 130 gives 150,
    // 200 stays 200, and 300 is held at 240. Longer names are elided.
    m_nameWidth = std::max(kGridNameWidth, int(std::ceil(std::min(BC::scaled(kGridNameWidth), 1.6 * kGridNameWidth))));
    // sizeHint() reads the three members set above, so this has to come after them. The size may
    // come out unchanged while the cells are new, hence the explicit update().
    setFixedSize(sizeHint());
    update();
}

// Headers do not depend on the highlight, so just the cells are rebuilt. An unchanged value
// returns early and saves the rebuild and the measuring.
void DesktopResultsGrid::setHighlight(std::optional<qint64> highlight) {
    if (highlight == m_highlight)
        return;
    m_highlight = highlight;
    m_cells = cells(m_league, m_selected, m_highlight);
    measure();
}

// Counts one gap before each cell. Ten teams with cells of 44 by 28, names of 150 and a header of
// 24 give 24 + 150 + 10 * 47 = 644 by 24 + 24 + 10 * 31 = 358.
QSize DesktopResultsGrid::sizeHint() const {
    const int n = int(m_headers.size());
    const int width = 2 * kGridPadding + m_nameWidth + n * (m_cell.width() + kGridSpacing);
    const int height = 2 * kGridPadding + m_headerHeight + n * (m_cell.height() + kGridSpacing);
    return {width, height};
}

// Must agree with sizeHint(): in that example the last column starts at 12 + 150 + 3 + 9 * 47 =
// 588, ends at 632 and leaves the padding of 12. Header boxes take their x from here and name
// boxes their y. The indices are not checked.
QRect DesktopResultsGrid::cellRect(int row, int column) const {
    const int x = kGridPadding + m_nameWidth + kGridSpacing + column * (m_cell.width() + kGridSpacing);
    const int y = kGridPadding + m_headerHeight + kGridSpacing + row * (m_cell.height() + kGridSpacing);
    return {x, y, m_cell.width(), m_cell.height()};
}

// Points in the gaps, the headers, the names or the padding give none. The pair is row, then
// column.
std::optional<std::pair<int, int>> DesktopResultsGrid::cellAt(const QPoint& point) const {
    for (int r = 0; r < m_cells.size(); ++r)
        for (int c = 0; c < m_cells.at(r).size(); ++c)
            if (cellRect(r, c).contains(point))
                return std::pair{r, c};
    return std::nullopt;
}

bool DesktopResultsGrid::event(QEvent* event) {
    // The focus ring helper gets to see each event first, before the tooltip branch can return.
    BCInnerFocusRing::follow(this, event);
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString tip;
        if (const auto hit = cellAt(help->pos()))
            tip = m_cells.at(hit->first).at(hit->second).label;
        for (int c = 0; c < m_headers.size() && tip.isEmpty(); ++c) {
            // The same box as the column header in paintEvent(); the two must change together. It
            // gives the full name behind the short badge.
            const QRect header(cellRect(0, c).x(), kGridPadding, m_cell.width(), m_headerHeight);
            if (header.contains(help->pos()))
                tip = m_headers.at(c).name;
        }
        // An empty tip hides the one still showing, so that no text from the last cell stays over
        // a gap or a diagonal cell.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

// Moves the selection through the teams in table order; up and left do the same, as do down and
// right. Keys with Ctrl, Alt or Meta go to the base class, which leaves them to the parent widget.
void DesktopResultsGrid::keyPressEvent(QKeyEvent* event) {
    const QList<TeamLeague::Row>& table = m_league.table;
    if (table.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Stays -1 without a selection, and also when the selected team is not in the table.
    qsizetype at = -1;
    for (qsizetype i = 0; i < table.size(); ++i)
        if (m_selected && table.at(i).team.uuid == *m_selected)
            at = i;
    qsizetype next = at;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        // With no selection, up starts at the last team and down at the first. Otherwise the move
        // stops at the ends: in a table of ten, down from 9 gives min(9, 10) = 9.
        next = at < 0 ? table.size() - 1 : std::max<qsizetype>(0, at - 1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        next = at < 0 ? 0 : std::min(table.size() - 1, at + 1);
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = table.size() - 1;
        break;
    case Qt::Key_Escape:
        // Escape clears a selection first. With none to clear it is passed on, so that a
        // surrounding widget can react to it.
        if (at < 0) {
            QWidget::keyPressEvent(event);
            return;
        }
        next = -1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // At the end of the table nothing changes, so there is no rebuild and no signal; the key still
    // counts as handled.
    if (next == at)
        return;
    m_selected = next < 0 ? std::nullopt : std::optional(table.at(next).team.uuid);
    // Both lists carry the selection, the headers as a flag and the cells as border, weight and
    // opacity, so they are rebuilt together.
    m_headers = headers(m_league, m_selected);
    m_cells = cells(m_league, m_selected, m_highlight);
    update();
    // Sent last, so a receiver that calls back into the grid finds the new selection in place. An
    // empty value means that the selection was cleared.
    emit teamChosen(m_selected);
}

void DesktopResultsGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto scheme = BCEnvironment::instance().colorScheme(this);
    const QColor ink = BC::Colors::ink.resolve(scheme);
    const auto tinted = [&ink](double alpha) {
        QColor c = ink;
        c.setAlphaF(alpha);
        return c;
    };
    // Frame.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The frame is pulled in by half the pen's width, so the whole line lies inside the widget and
    // is not clipped at its edge.
    p.setPen(QPen(BC::Colors::line.resolve(scheme), 1));
    p.setBrush(BC::Colors::surface.resolve(scheme));
    p.drawPath(BC::roundedRect(frame, 12));

    const QFont caption = desktopGridHeaderFont();
    // Column headers.
    for (int c = 0; c < m_headers.size(); ++c) {
        const Header& h = m_headers.at(c);
        const QRect box(cellRect(0, c).x(), kGridPadding, m_cell.width(), m_headerHeight);
        if (h.selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(BC::Colors::selected.resolve(scheme));
            p.drawPath(BC::roundedRect(QRectF(box), 6));
        }
        p.setFont(caption);
        p.setPen((h.own ? BC::Colors::accent : BC::Colors::muted).resolve(scheme));
        m_texts->draw(p, box, Qt::AlignCenter, h.badge);
    }
    // Rows: the home team's name, then its cells.
    const QFont body = BC::Typography::body();
    const QFont smallCaption = BC::Typography::caption();
    // Indexed by `cell.bold`, so the normal font must come first and the bold one second.
    const QFont resultFonts[2] = {desktopGridResultFont(false), desktopGridResultFont(true)};
    for (int r = 0; r < m_cells.size(); ++r) {
        // Reuses the column headers for the rows; this holds because both lists are built from the
        // same table.
        const Header& h = m_headers.at(r);
        const QRect nameBox(kGridPadding, cellRect(r, 0).y(), m_nameWidth, m_cell.height());
        if (h.selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(BC::Colors::selected.resolve(scheme));
            p.drawPath(BC::roundedRect(QRectF(nameBox), 6));
        }
        QFont nameFont = body;
        nameFont.setWeight(h.own || h.selected ? QFont::DemiBold : QFont::Normal);
        p.setFont(nameFont);
        p.setPen(h.own ? BC::Colors::accent.resolve(scheme) : ink);
        // The name is elided to this inner width, 138 of 150 points, so it keeps 6 points free on
        // both sides of the backdrop.
        const QRect nameText = nameBox.adjusted(6, 0, -6, 0);
        m_texts->draw(p, nameText, Qt::AlignLeft | Qt::AlignVCenter, m_texts->elide(nameFont, h.name, nameText.width()));
        for (int c = 0; c < m_cells.at(r).size(); ++c) {
            const Cell& cell = m_cells.at(r).at(c);
            const QRectF box = QRectF(cellRect(r, c));
            QColor fill;
            switch (cell.fill) {
            case Cell::Fill::own:
                fill = tinted(0.08);
                break;
            case Cell::Fill::won:
                fill = BC::Colors::successSurface.resolve(scheme);
                break;
            case Cell::Fill::lost:
                fill = BC::Colors::dangerSurface.resolve(scheme);
                break;
            case Cell::Fill::open:
                fill = tinted(0.03);
                break;
            // Leaves `fill` as an invalid colour, which the check below takes as nothing to paint.
            case Cell::Fill::none:
                break;
            }
            // A fill, or a 2-point stroke (which the pen makes one fill of), stamped on nothing.
            p.setOpacity(cell.opacity);
            if (fill.isValid())
                m_texts->shapes.paint(p, box, {BCShapeStamps::name('f', fill)}, [&box, &fill](QPainter& to) {
                    to.setPen(Qt::NoPen);
                    to.setBrush(fill);
                    to.drawPath(BC::roundedRect(box, 6));
                });
            // The border comes after the fill and before the text, since each is painted over the
            // one before.
            if (cell.border == Cell::Border::highlight) {
                const QColor line = BC::Colors::actionSolid.resolve(scheme);
                // The letter keeps the border's stamp apart from a fill of the same colour. Pulled
                // in by 1, the 2-point pen covers just the outer 2 points of the cell, and the
                // radius of 5 plus half the pen matches the fill's 6.
                m_texts->shapes.paint(p, box, {BCShapeStamps::name('h', line)}, [&box, &line](QPainter& to) {
                    to.setPen(QPen(line, 2));
                    to.setBrush(Qt::NoBrush);
                    to.drawPath(BC::roundedRect(box.adjusted(1, 1, -1, -1), 5));
                });
            } else if (cell.border == Cell::Border::selection) {
                // A thin line is drawn as segments that may cover a pixel twice: not from a picture.
                p.setOpacity(cell.opacity);
                p.setPen(QPen(BC::Colors::accent.withOpacity(0.5).resolve(scheme), 1));
                p.setBrush(Qt::NoBrush);
                p.drawPath(BC::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5.5));
            }
            p.setOpacity(cell.opacity);
            if (cell.kind == Cell::Kind::unscheduled) {
                p.setFont(smallCaption);
                p.setPen(BC::Colors::subtle.resolve(scheme));
                m_texts->draw(p, box, Qt::AlignCenter, cell.text);
            } else if (cell.kind == Cell::Kind::match) {
                if (cell.fill == Cell::Fill::won || cell.fill == Cell::Fill::lost) {
                    p.setFont(resultFonts[cell.bold]);
                    p.setPen((cell.fill == Cell::Fill::won ? BC::Colors::success : BC::Colors::danger).resolve(scheme));
                } else {
                    p.setFont(smallCaption);
                    p.setPen(BC::Colors::muted.resolve(scheme));
                }
                m_texts->draw(p, box, Qt::AlignCenter, cell.text);
            }
            // Opacity stays set on the painter, so without this the next row's name and backdrop,
            // or the focus ring, would come out faded after a dimmed cell.
            p.setOpacity(1);
        }
    }
    // Painted after the cells so that nothing covers the ring.
    BCInnerFocusRing::paint(p, this, 11);
}
