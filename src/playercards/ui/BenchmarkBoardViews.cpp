/*
 * Paints the symbol tile, the chip and the ranked row of benchmark boards, and builds the list
 * that holds the rows. Colours are kept as tokens and resolved while painting, and fonts are asked
 * for at each use, so a repaint picks up the current scheme and text size. The row turns its entry
 * into texts once, in its constructor; sizeHint() and paintEvent() then work out heights from the
 * same fonts and gaps and have to stay in step. The list creates its rows from a board once and
 * has no way to update them, so a changed board needs a new list.
 */
#include "playercards/ui/BenchmarkBoardViews.h"

#include "design/BCAccessible.h"
#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"

#include <QBoxLayout>
#include <QPainter>

using namespace PlayerCards;

namespace {

// Resolves a token for the scheme the widget has now. Call it while painting and do not store the
// result, or the colour would stay behind when the scheme changes.
QColor boardColor(BCColor token, const QWidget* widget) {
    return token.resolve(BCEnvironment::instance().colorScheme(widget));
}

} // namespace

// ---- Icon tile ---------------------------------------------------------------------------

BenchmarkIconTile::BenchmarkIconTile(QString symbol, double side, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_side(side) {
    // A fixed size keeps a layout from stretching or squeezing the square.
    setFixedSize(sizeHint());
    // The side grows with the text size, also when it changes while the tile shows.
    BCKit::onTypeSizeChanged(this, [this] { setFixedSize(sizeHint()); });
    BCAccessible::setHidden(this);
}

// Rounds the scaled side up to whole pixels: a side of 40 at a scale of 1.18 is 47.2 and gives a
// 48 by 48 tile.
QSize BenchmarkIconTile::sizeHint() const {
    const int side = int(std::ceil(m_side * BC::typeScale(BCEnvironment::instance().typeSize())));
    return {side, side};
}

void BenchmarkIconTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(boardColor(BC::Colors::selected, this));
    p.drawPath(BC::roundedRect(QRectF(rect()), 12));
    BCIcon::paint(p, QRectF(rect()), m_symbol, boardColor(BC::Colors::accent, this),
                  BC::Typography::headline().pixelSize());
}

// ---- Chip --------------------------------------------------------------------------------

BenchmarkChip::BenchmarkChip(const Benchmark& benchmark, bool selected, QWidget* parent)
    : QAbstractButton(parent), m_symbol(PlayerCards::symbol(benchmark.catalogKey, benchmark.section)),
      m_selected(selected) {
    setText(benchmark.name);
    setAccessibleName(benchmark.name);
    setObjectName(QStringLiteral("benchmark-chip-") + benchmark.id);
    setCursor(Qt::PointingHandCursor);
    // The strip scrolls rather than squeezing a chip below its name.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The selection is otherwise shown by colour alone, so it is also passed to accessibility,
    // here and in setSelected().
    BCAccessible::setSelected(this, selected);
}

// Changes the look only and emits nothing. An unchanged value returns early, without a repaint or
// an accessibility update.
void BenchmarkChip::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    BCAccessible::setSelected(this, selected);
    update();
}

QSize BenchmarkChip::sizeHint() const {
    const QFont font = BC::Typography::labelSm();
    const QFontMetricsF metrics(font);
    // The name's advance is fractional: rounded down, its last letter was cut.
    const double box = BCIcon::boxSize(font.pixelSize());
    // 28 is the 14 pixel padding on both sides and 6 the gap between symbol and name. With a 16
    // pixel symbol box and a name 50.3 wide the sum is 100.3, so the chip is 101 wide.
    // paintEvent() uses the same numbers and must change with them.
    const int width = int(std::ceil(28 + box + 6 + metrics.horizontalAdvance(text())));
    // At least 36 high; a larger text takes over once its height plus 16 is more, so a 24 pixel
    // line gives 40.
    return {width, std::max(36, int(std::ceil(metrics.height())) + 16)};
}

QSize BenchmarkChip::minimumSizeHint() const {
    return sizeHint();
}

void BenchmarkChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that the one pixel outline falls on whole pixels and is not cut
    // at the widget's edge.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(boardColor(m_selected ? BC::Colors::actionSolid : BC::Colors::surface, this));
    // A selected chip is told by its fill and has no outline.
    p.setPen(m_selected ? QPen(Qt::NoPen) : QPen(boardColor(BC::Colors::line, this), 1));
    p.drawPath(BC::roundedRect(body, body.height() / 2));
    const QColor ink = boardColor(m_selected ? BC::Colors::onAction : BC::Colors::ink, this);
    const QFont font = BC::Typography::labelSm();
    const double box = BCIcon::boxSize(font.pixelSize());
    BCIcon::paint(p, QRectF(14, (height() - box) / 2, box, box), m_symbol, ink, font.pixelSize());
    p.setFont(font);
    p.setPen(ink);
    // What is left of the width after both paddings, the symbol and the gap: for the chip of 101
    // above, 101 - 28 - 16 - 6 = 51, enough for a name of 50.3.
    p.drawText(QRectF(14 + box + 6, 0, width() - 28 - box - 6, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// ---- Row ---------------------------------------------------------------------------------

namespace {

constexpr int kBoardRowPadX = 16;
constexpr int kBoardRowPadY = 8;
constexpr int kBoardRowGap = 12;
constexpr int kBoardRankSide = 30;

QFont boardRowFont(QFont font, QFont::Weight weight) {
    font.setWeight(weight);
    return font;
}

// sizeHint() and paintEvent() both take the font from here, so the height reserved for the value
// is the height it is drawn with. The text that stands in for a missing value is set smaller.
QFont boardValueFont(bool hasValue) {
    return hasValue ? BC::Typography::headline() : BC::Typography::footnote();
}

QFont boardChangeFont() {
    return boardRowFont(BC::Typography::footnote(), QFont::DemiBold);
}

QFont boardYouFont() {
    return boardRowFont(BC::Typography::caption(), QFont::DemiBold);
}

// Follows the text size, so it is worked out at each use and not stored.
double boardAvatarSide() {
    return BCAvatar::diameter(BCAvatar::Size::sm, BC::typeScale(BCEnvironment::instance().typeSize()));
}

} // namespace

// Prepares each text with its colour token and collects the spoken name along the way. Nothing
// changes these texts afterwards, so a row shows the entry it was made with until it is replaced.
BenchmarkBoardRow::BenchmarkBoardRow(const Board::Entry& entry, const Benchmark& benchmark, QWidget* parent)
    : QWidget(parent), m_isYou(entry.isYou), m_rankValue(entry.rank), m_name(entry.member.name) {
    setObjectName(QStringLiteral("board-row-") + entry.member.id);
    // An entry without a rank shows a dash, which says little when read aloud, so the rank carries
    // a separate spoken text.
    m_rank = {entry.rank ? QString::number(*entry.rank) : QStringLiteral("–"), BC::Colors::muted,
              BoardText::rankAccessibility(entry.rank)};
    // Gathered in reading order: rank, name, "You", detail, value, change. Parts the entry lacks
    // are left out, so the joined name has no empty places between its commas.
    QStringList spoken{m_rank.accessibleName(), entry.member.name};
    if (entry.isYou) {
        m_you = BenchmarkBoardRowText{QStringLiteral("You"), BCBadge::foreground(BCBadge::Tone::accent), {}};
        spoken << QStringLiteral("You");
    }
    if (const auto detail = BoardText::detailLine(entry)) {
        m_detail = BenchmarkBoardRowText{*detail, BC::Colors::muted, {}};
        spoken << *detail;
    }
    m_hasValue = entry.value.has_value();
    m_value = m_hasValue ? BenchmarkBoardRowText{formatValue(*entry.value, benchmark.unit), BC::Colors::ink, {}}
                         : BenchmarkBoardRowText{QStringLiteral("No result yet"), BC::Colors::muted, {}};
    spoken << m_value.text();
    if (const auto change = BoardText::change(entry, benchmark)) {
        // The tone says whether the change is good or bad, not whether the number rose; whatever
        // is neither better nor worse is muted.
        const BCColor tone = change->tone == BoardText::Tone::better  ? BC::Colors::success
                             : change->tone == BoardText::Tone::worse ? BC::Colors::danger
                                                                      : BC::Colors::muted;
        m_change = BenchmarkBoardRowText{change->text, tone, {}};
        spoken << change->text;
    }
    // The row has no child widgets, so its one accessible name must hold everything that is
    // painted.
    BCAccessible::setCombined(this);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    // The height comes from sizeHint() and the layout may only change the width; paintEvent()
    // shortens the name and the detail to fit.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The tallest of the rank circle, the avatar, the name block and the value block decides the
// height. With a name of 22, a detail of 16 and a gap of 2, the name block is 40; if that is the
// tallest, the row is 40 + 2 * 8 = 56.
QSize BenchmarkBoardRow::sizeHint() const {
    const QFontMetrics name(BC::Typography::headline());
    const QFontMetrics small(BC::Typography::footnote());
    const int texts = name.height() + (m_detail ? 2 + small.height() : 0);
    const int values = QFontMetrics(boardValueFont(m_hasValue)).height() + (m_change ? 2 + small.height() : 0);
    const int content = std::max({kBoardRankSide, int(std::ceil(boardAvatarSide())), texts, values});
    return {320, content + 2 * kBoardRowPadY};
}

QSize BenchmarkBoardRow::minimumSizeHint() const {
    return {160, sizeHint().height()};
}

// The hint depends on font heights, so the layout has to ask for it again after a font or style
// change.
void BenchmarkBoardRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

// Works inwards from both edges: rank and avatar from the left, value and change from the right at
// their full width, then name and detail in the space between. A long name is therefore cut before
// a value is. Each block is centred on the same middle line.
void BenchmarkBoardRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    if (m_isYou)
        p.fillRect(rect(), BC::Colors::selected.resolve(scheme));
    const QRect area = rect().adjusted(kBoardRowPadX, kBoardRowPadY, -kBoardRowPadX, -kBoardRowPadY);
    const int middle = area.center().y();

    // Rank circle: filled for the leader, tinted for places two and three.
    const QRectF rank(area.left(), middle - kBoardRankSide / 2.0, kBoardRankSide, kBoardRankSide);
    BCColor rankText = BC::Colors::muted;
    // The rank decides the look, not the row's place in the list. An entry without a rank gets no
    // circle, only its muted dash.
    if (m_rankValue && *m_rankValue == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(BC::Colors::actionSolid.resolve(scheme));
        p.drawEllipse(rank);
        rankText = BC::Colors::onAction;
    } else if (m_rankValue && (*m_rankValue == 2 || *m_rankValue == 3)) {
        p.setPen(Qt::NoPen);
        p.setBrush(BC::Colors::selected.resolve(scheme));
        p.drawEllipse(rank);
        rankText = BC::Colors::accent;
    }
    p.setFont(boardRowFont(BC::Typography::subheadline(), QFont::Bold));
    p.setPen(rankText.resolve(scheme));
    p.drawText(rank, Qt::AlignCenter, m_rank.text());

    const double avatar = boardAvatarSide();
    // In a QRectF right() is left plus width, so the circle spans 16 to 46 and the avatar begins
    // at 58.
    const double avatarX = rank.right() + kBoardRowGap;
    // The initials keep to the avatar, which grows less than the text (as every avatar's do).
    BC::paintInitials(p, QRectF(avatarX, middle - avatar / 2, avatar, avatar), m_name,
                      std::min<double>(BC::Typography::caption().pixelSize(), avatar * 0.36), scheme);

    // Value and change on the trailing edge.
    const QFont valueFont = boardValueFont(m_hasValue);
    const QFontMetrics valueMetrics(valueFont);
    const QFontMetrics smallMetrics(BC::Typography::footnote());
    // The value and the change share one column as wide as the wider of the two, and both are
    // aligned to its right.
    const int valueWidth = std::max(valueMetrics.horizontalAdvance(m_value.text()),
                                    m_change ? QFontMetrics(boardChangeFont()).horizontalAdvance(m_change->text()) : 0);
    const int valuesHeight = valueMetrics.height() + (m_change ? 2 + smallMetrics.height() : 0);
    int y = middle - valuesHeight / 2;
    const QRect valueRect(area.right() - valueWidth, y, valueWidth, valueMetrics.height());
    p.setFont(valueFont);
    p.setPen(m_value.colorToken().resolve(scheme));
    p.drawText(valueRect, Qt::AlignRight | Qt::AlignVCenter, m_value.text());
    if (m_change) {
        p.setFont(boardChangeFont());
        p.setPen(m_change->colorToken().resolve(scheme));
        // In a QRect bottom() is the last pixel inside, so adding 3 leaves the 2 pixel gap counted
        // in valuesHeight: from y 10 and height 20, bottom() is 29 and the change starts at 32.
        p.drawText(QRect(valueRect.left(), valueRect.bottom() + 3, valueWidth, smallMetrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, m_change->text());
    }

    // Name with "You", and the detail line, between the initials and the values.
    const int textLeft = int(std::ceil(avatarX + avatar)) + kBoardRowGap;
    const int textRight = valueRect.left() - kBoardRowGap;
    const QFont nameFont = BC::Typography::headline();
    const QFontMetrics nameMetrics(nameFont);
    const int textsHeight = nameMetrics.height() + (m_detail ? 2 + smallMetrics.height() : 0);
    y = middle - textsHeight / 2;
    int youWidth = 0;
    const QFontMetrics youMetrics(boardYouFont());
    if (m_you)
        youWidth = youMetrics.horizontalAdvance(m_you->text()) + 12 + 6;
    // Room for the pill is set aside before the name is shortened. With textLeft 102, textRight
    // 231 and a youWidth of 40, the name gets 89; a name that fills it puts the pill at 197 with a
    // width of 34, ending exactly at 231. In a very narrow row the space stops at zero.
    const int nameSpace = std::max(0, textRight - textLeft - youWidth);
    const QString name = nameMetrics.elidedText(m_name, Qt::ElideRight, nameSpace);
    p.setFont(nameFont);
    p.setPen(BC::Colors::ink.resolve(scheme));
    p.drawText(QRect(textLeft, y, nameSpace, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    if (m_you) {
        // Placed after the shortened name as drawn, so the pill follows a short name closely and
        // does not sit at the far edge.
        const int x = textLeft + nameMetrics.horizontalAdvance(name) + 6;
        const QRectF pill(x, y + (nameMetrics.height() - youMetrics.height() - 4) / 2.0, youWidth - 6,
                          youMetrics.height() + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(BCBadge::background(BCBadge::Tone::accent).resolve(scheme));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        p.setFont(boardYouFont());
        p.setPen(m_you->colorToken().resolve(scheme));
        p.drawText(pill, Qt::AlignCenter, m_you->text());
    }
    if (m_detail) {
        p.setFont(BC::Typography::footnote());
        p.setPen(m_detail->colorToken().resolve(scheme));
        // The detail may use the whole width up to the values, since the pill stands only on the
        // name's line.
        p.drawText(QRect(textLeft, y + nameMetrics.height() + 2, std::max(0, textRight - textLeft), smallMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   smallMetrics.elidedText(m_detail->text(), Qt::ElideRight, std::max(0, textRight - textLeft)));
    }
}

// ---- List --------------------------------------------------------------------------------

BenchmarkBoardList::BenchmarkBoardList(const Board& board, std::optional<qsizetype> limit, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Tested on the whole board, before the limit is applied. In this case rows() stays empty and
    // emptyText() is set; otherwise emptyText() is null.
    if (board.entries.isEmpty()) {
        auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
        auto* inner = new QVBoxLayout(surface);
        inner->setContentsMargins(16, 12, 16, 12);
        m_empty = new BCTextLabel(
            QStringLiteral("Nobody shows on this board yet. Results stay private until a player opts in."),
            [] { return BC::Typography::callout(); }, BC::Colors::muted);
        m_empty->setWordWrap(true);
        inner->addWidget(m_empty);
        layout->addWidget(surface);
        return;
    }
    auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
    list->setObjectName(QStringLiteral("benchmark-board"));
    // The cut is made by visibleEntries(), so the rows here follow its result one for one and in
    // its order.
    for (const Board::Entry& entry : BoardText::visibleEntries(board.entries, limit)) {
        auto* row = new BenchmarkBoardRow(entry, board.benchmark);
        m_rows.append(row);
        list->addRow(row);
    }
    layout->addWidget(list);
}
