#include "playercards/ui/BenchmarkBoardViews.h"

#include "design/BCAccessible.h"
#include "design/BCAvatar.h"
#include "design/BCBadge.h"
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

QColor boardColor(BCColor token, const QWidget* widget) {
    return token.resolve(BCEnvironment::instance().colorScheme(widget));
}

// The 30-point rank circle: filled for the leader, tinted for places two and three.
class BoardRankBadge : public QWidget {
public:
    explicit BoardRankBadge(std::optional<qint64> rank, QWidget* parent = nullptr) : QWidget(parent), m_rank(rank) {
        setFixedSize(30, 30);
        setAccessibleName(BoardText::rankAccessibility(rank));
    }
    std::optional<qint64> rank() const { return m_rank; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont font = BC::Typography::subheadline();
        font.setWeight(QFont::Bold);
        p.setFont(font);
        BCColor text = BC::Colors::muted;
        if (m_rank && *m_rank == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(boardColor(BC::Colors::actionSolid, this));
            p.drawEllipse(QRectF(rect()));
            text = BC::Colors::onAction;
        } else if (m_rank && (*m_rank == 2 || *m_rank == 3)) {
            p.setPen(Qt::NoPen);
            p.setBrush(boardColor(BC::Colors::selected, this));
            p.drawEllipse(QRectF(rect()));
            text = BC::Colors::accent;
        }
        p.setPen(boardColor(text, this));
        p.drawText(rect(), Qt::AlignCenter, m_rank ? QString::number(*m_rank) : QStringLiteral("–"));
    }

private:
    std::optional<qint64> m_rank;
};

} // namespace

// ---- Icon tile ---------------------------------------------------------------------------

BenchmarkIconTile::BenchmarkIconTile(QString symbol, double side, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_side(side) {
    setFixedSize(sizeHint());
    BCAccessible::setHidden(this);
}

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
    BCAccessible::setSelected(this, selected);
}

void BenchmarkChip::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    BCAccessible::setSelected(this, selected);
    update();
}

QSize BenchmarkChip::sizeHint() const {
    const QFont font = BC::Typography::labelSm();
    const QFontMetrics metrics(font);
    const int iconWidth = int(std::ceil(BCIcon::boxSize(font.pixelSize()))) + 6;
    return {28 + iconWidth + metrics.horizontalAdvance(text()), std::max(36, metrics.height() + 16)};
}

void BenchmarkChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(boardColor(m_selected ? BC::Colors::actionSolid : BC::Colors::surface, this));
    p.setPen(m_selected ? QPen(Qt::NoPen) : QPen(boardColor(BC::Colors::line, this), 1));
    p.drawPath(BC::roundedRect(body, body.height() / 2));
    const QColor ink = boardColor(m_selected ? BC::Colors::onAction : BC::Colors::ink, this);
    const QFont font = BC::Typography::labelSm();
    const double box = BCIcon::boxSize(font.pixelSize());
    BCIcon::paint(p, QRectF(14, (height() - box) / 2, box, box), m_symbol, ink, font.pixelSize());
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(14 + box + 6, 0, width() - 28 - box - 6, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// ---- Row ---------------------------------------------------------------------------------

BenchmarkBoardRow::BenchmarkBoardRow(const Board::Entry& entry, const Benchmark& benchmark, QWidget* parent)
    : QWidget(parent), m_isYou(entry.isYou) {
    setObjectName(QStringLiteral("board-row-") + entry.member.id);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    m_rank = new BoardRankBadge(entry.rank);
    row->addWidget(m_rank, 0, Qt::AlignVCenter);
    row->addWidget(new BCAvatar(entry.member.name, std::nullopt, BCAvatar::Size::sm, entry.isYou), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    auto* name = new BCTextLabel(entry.member.name, [] { return BC::Typography::headline(); }, BC::Colors::ink);
    name->setWordWrap(false);
    nameRow->addWidget(name);
    QStringList spoken{m_rank->accessibleName(), entry.member.name};
    if (entry.isYou) {
        m_you = new BCBadge(QStringLiteral("You"), QString(), BCBadge::Tone::accent, true);
        nameRow->addWidget(m_you);
        spoken << QStringLiteral("You");
    }
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    if (const auto detail = BoardText::detailLine(entry)) {
        m_detail = new BCTextLabel(*detail, [] { return BC::Typography::footnote(); }, BC::Colors::muted);
        texts->addWidget(m_detail);
        spoken << *detail;
    }
    row->addLayout(texts, 1);

    auto* values = new QVBoxLayout;
    values->setSpacing(2);
    if (entry.value) {
        m_value = new BCTextLabel(formatValue(*entry.value, benchmark.unit), [] { return BC::Typography::headline(); },
                                  BC::Colors::ink);
    } else {
        m_value = new BCTextLabel(QStringLiteral("No result yet"), [] { return BC::Typography::footnote(); },
                                  BC::Colors::muted);
    }
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    values->addWidget(m_value, 0, Qt::AlignRight);
    spoken << m_value->text();
    if (const auto change = BoardText::change(entry, benchmark)) {
        const BCColor tone = change->tone == BoardText::Tone::better  ? BC::Colors::success
                             : change->tone == BoardText::Tone::worse ? BC::Colors::danger
                                                                      : BC::Colors::muted;
        m_change = new BCTextLabel(change->text,
                                   [] {
                                       QFont font = BC::Typography::footnote();
                                       font.setWeight(QFont::DemiBold);
                                       return font;
                                   },
                                   tone);
        m_change->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values->addWidget(m_change, 0, Qt::AlignRight);
        spoken << change->text;
    }
    row->addLayout(values);
    BCAccessible::setCombined(this);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

void BenchmarkBoardRow::paintEvent(QPaintEvent*) {
    if (!m_isYou)
        return;
    QPainter p(this);
    p.fillRect(rect(), boardColor(BC::Colors::selected, this));
}

// ---- List --------------------------------------------------------------------------------

BenchmarkBoardList::BenchmarkBoardList(const Board& board, std::optional<qsizetype> limit, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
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
    for (const Board::Entry& entry : BoardText::visibleEntries(board.entries, limit)) {
        auto* row = new BenchmarkBoardRow(entry, board.benchmark);
        m_rows.append(row);
        list->addRow(row);
    }
    layout->addWidget(list);
}
