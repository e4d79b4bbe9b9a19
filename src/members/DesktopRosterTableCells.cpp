#include "members/DesktopRosterTableCells.h"

#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"
#include "design/views/AvatarView.h"
#include "members/DesktopRosterTable.h"
#include "members/DesktopRosterView.h"
#include "records/Positions.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// A position's pill: 18 px tall, or its text's height and a little room.
double rosterPillHeight(const QFont& caption) {
    return std::max(18.0, std::ceil(QFontMetricsF(caption).height()) + 2);
}

// The avatar beside a name: an AvatarView of 24 points, the smallest avatar, which grows with
// the text up to one and a half times.
double desktopRosterAvatarDiameter() {
    return BCAvatar::diameter(AvatarView::sizeStep(24), BC::typeScale(BCEnvironment::instance().typeSize()));
}

// Advances of texts in one font, each distinct text shaped once: a column's width is the widest
// of its cells, asked for every row at every change of the rows. A change of the font (the text
// size) starts afresh.
class DesktopRosterAdvances {
public:
    double of(const QFont& font, const QString& text) {
        if (font != m_font || m_advances.size() > 20000) {
            m_advances.clear();
            m_font = font;
        }
        if (const auto found = m_advances.constFind(text); found != m_advances.cend())
            return *found;
        const double advance = QFontMetricsF(font).horizontalAdvance(text);
        m_advances.insert(text, advance);
        return advance;
    }

    // An upper bound of the advance of `text` found without shaping it, where each of its
    // characters is a printing, spacing character of the Latin, Greek or Cyrillic blocks (or
    // ASCII) that `font` itself holds: their own advances and, for each, an eighth of the font's
    // size of room for kerning. None for any other text (marks, other scripts, a fallback font).
    std::optional<double> bound(const QFont& font, const QString& text) {
        if (font != m_boundFont || m_characters.empty()) {
            // Every character past the blocks has no bound: one slot for each up to their end.
            m_characters.assign(kBoundBlocksEnd, kUnmeasured);
            m_boundFont = font;
            m_kerning = QFontInfo(font).pixelSize() / 8.0;
        }
        double sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= kBoundBlocksEnd)
                return std::nullopt;
            double& advance = m_characters[u];
            if (advance == kUnmeasured) {
                const bool plain = ((u >= 0x20 && u <= 0x7e) || (u >= 0xa0 && u <= 0x2ff) || (u >= 0x370 && u <= 0x52f)) &&
                                   c.isPrint() && !c.isMark() && c.category() != QChar::Other_Format;
                const QFontMetricsF metrics(font);
                advance = plain && metrics.inFont(c) ? metrics.horizontalAdvance(c) : -1.0;
            }
            if (advance < 0)
                return std::nullopt;
            sum += advance + m_kerning;
        }
        return sum;
    }

private:
    QFont m_font;
    QHash<QString, double> m_advances;
    static constexpr char16_t kBoundBlocksEnd = 0x530;
    static constexpr double kUnmeasured = -2.0;
    QFont m_boundFont;
    double m_kerning = 0;
    std::vector<double> m_characters; // by character: its advance, -1 where it has no bound
};

QFont desktopRosterNameFont() {
    QFont font = BC::Typography::body();
    font.setWeight(QFont::Medium);
    return font;
}

QFont desktopRosterCodeFont() {
    QFont font = BC::Typography::caption();
    font.setWeight(QFont::DemiBold);
    return font;
}

// The name and positions cells: painted from the row's values, never built as widgets.
class DesktopRosterDelegate final : public DesktopRosterCells {
public:
    using DesktopRosterCells::DesktopRosterCells;

    // What paint() draws, so that a column is made as wide as its cells. Each text is measured
    // once (the stock hint of these cells, which shaped the text a second time, is not asked).
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* model = static_cast<const DesktopRosterModel*>(index.model());
        const DesktopRosterModel::Column column = model->columnAt(index.column());
        if (column == DesktopRosterModel::name) {
            const QFont font = desktopRosterNameFont();
            const double d = desktopRosterAvatarDiameter();
            double width = 6 + d + 6 + 10 + m_names.of(font, index.data(Qt::DisplayRole).toString()) + 6;
            if (index.data(DesktopRosterModel::coachRole).toBool())
                width += m_captions.of(BC::Typography::caption(), QStringLiteral("Coach")) + 10;
            return QSize(int(std::ceil(width)), int(std::ceil(std::max(d, QFontMetricsF(font).height()))));
        }
        if (column == DesktopRosterModel::positions) {
            const QFont font = desktopRosterCodeFont();
            const double width = positionsWidth(font, index.data(DesktopRosterModel::positionRole).toString(),
                                                index.data(DesktopRosterModel::secondaryRole).toStringList());
            return QSize(int(std::ceil(width)), int(std::ceil(std::max(rosterPillHeight(font), QFontMetricsF(font).height()))));
        }
        if (column == DesktopRosterModel::account) {
            // The label and its symbol follow from the label alone: one stock hint per label.
            const QString label = index.data(Qt::DisplayRole).toString();
            if (option.font != m_accountFont || option.decorationSize != m_accountDecoration) {
                m_accountHints.clear();
                m_accountFont = option.font;
                m_accountDecoration = option.decorationSize;
            }
            if (const auto found = m_accountHints.constFind(label); found != m_accountHints.cend())
                return *found;
            const QSize hint = QStyledItemDelegate::sizeHint(option, index);
            m_accountHints.insert(label, hint);
            return hint;
        }
        return QStyledItemDelegate::sizeHint(option, index);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* model = static_cast<const DesktopRosterModel*>(index.model());
        const DesktopRosterModel::Column column = model->columnAt(index.column());
        if (column != DesktopRosterModel::name && column != DesktopRosterModel::positions) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        base.text.clear();
        base.icon = QIcon();
        const QWidget* widget = option.widget;
        // The stock item panel shows a selection, a focus frame, a cell's own background or a
        // check box, none of which a plain cell has: it is drawn where it could show something.
        const bool plain = !(base.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver)) &&
                           base.backgroundBrush.style() == Qt::NoBrush &&
                           !(base.features & QStyleOptionViewItem::HasCheckIndicator);
        if (!plain)
            widget->style()->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(widget);
        const bool selected = option.state & QStyle::State_Selected;
        const QColor text = selected ? option.palette.color(QPalette::HighlightedText)
                                     : BC::Desktop::Colors::text.resolve(scheme);
        const QColor secondary = BCDesktopTable::readable(option, BC::Desktop::Colors::textSecondary.resolve(scheme));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QRectF area = QRectF(option.rect).adjusted(6, 0, -6, 0);
        if (column == DesktopRosterModel::name) {
            // Narrow, the name and its avatar stand over the folded lines at the cell's foot.
            const auto* table = qobject_cast<const DesktopRosterTable*>(widget);
            if (const QStringList lines = table ? table->foldedLines(index.row()) : QStringList{}; !lines.isEmpty()) {
                const QFont caption = BC::Typography::caption();
                const QFontMetrics metrics(caption);
                const int margin = DesktopRosterTable::foldedMargin(widget);
                QRect line(option.rect.left() + margin, 0, option.rect.width() - 2 * margin, metrics.lineSpacing());
                line.moveBottom(option.rect.bottom() - 4 - int(lines.size() - 1) * metrics.lineSpacing());
                area.setBottom(line.top());
                painter->setFont(caption);
                painter->setPen(secondary);
                const Qt::Alignment start = QStyle::visualAlignment(option.direction, Qt::AlignLeft);
                for (const QString& text : lines) {
                    painter->drawText(line, int(start | Qt::AlignVCenter),
                                      metrics.elidedText(text, Qt::ElideRight, line.width()));
                    line.translate(0, metrics.lineSpacing());
                }
            }
            const double d = desktopRosterAvatarDiameter();
            const bool own = index.data(DesktopRosterModel::ownRole).toBool();
            const QRectF square(area.left() + (own ? 3 : 0), area.center().y() - d / 2, d, d);
            BC::paintInitials(*painter, square, index.data(Qt::DisplayRole).toString(), d * 0.36, scheme);
            if (own)
                BC::strokeInside(*painter, square.adjusted(-3, -3, 3, 3), BC::Radius::full,
                                 BC::Colors::actionSolid.resolve(scheme), 2);
            area.setLeft(square.right() + (own ? 3 : 0) + 10);
            const QFont font = desktopRosterNameFont();
            painter->setFont(font);
            painter->setPen(text);
            const bool coach = index.data(DesktopRosterModel::coachRole).toBool();
            const QString coachText = QStringLiteral("Coach");
            const QFont caption = BC::Typography::caption();
            const double coachWidth = coach ? m_captions.of(caption, coachText) + 10 : 0;
            // A name that fits (its advance is known from the column's width) is drawn whole
            // without being shaped once more to find where it would end.
            const QString whole = index.data(Qt::DisplayRole).toString();
            const double room = std::max(0.0, area.width() - coachWidth);
            const bool fits = !whole.contains(QChar(0x9c)) && m_names.of(font, whole) <= room;
            const QString name = fits ? whole : QFontMetricsF(font).elidedText(whole, Qt::ElideRight, room);
            painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, name);
            if (coach) {
                const double used = m_names.of(font, name) + 10;
                painter->setFont(caption);
                painter->setPen(secondary);
                painter->drawText(area.adjusted(used, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, coachText);
            }
        } else {
            const QString code = index.data(DesktopRosterModel::positionRole).toString();
            const QFont font = desktopRosterCodeFont();
            painter->setFont(font);
            if (!code.isEmpty()) {
                const auto [fg, bg] = BCPositionBadge::colors(code);
                const QString abbreviation = positionAbbreviation(code);
                const double w = std::max(22.0, m_codes.of(font, abbreviation) + 12);
                const double h = rosterPillHeight(font);
                const QRectF pill(area.left(), area.center().y() - h / 2, w, h);
                painter->fillPath(BC::roundedRect(pill, BC::Radius::full), bg.resolve(scheme));
                painter->setPen(fg.resolve(scheme));
                painter->drawText(pill, Qt::AlignCenter, abbreviation);
                area.setLeft(pill.right() + 4);
            }
            painter->setPen(secondary);
            for (const QString& secondaryCode : index.data(DesktopRosterModel::secondaryRole).toStringList()) {
                painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, secondaryCode);
                area.setLeft(area.left() + m_codes.of(font, secondaryCode) + 4);
            }
        }
        painter->restore();
    }

    // The width of the widest positions cell, at least `least`: what the column's size hint finds
    // over every row, read from the rows themselves (no index, no font, no height asked per row).
    int positionsColumnWidth(const DesktopRosterModel& model, int least, bool grid) const override {
        const QFont font = desktopRosterCodeFont();
        int widest = 0;
        for (const desktoproster::Row& row : model.rows()) {
            const TeamMember& member = row.member();
            const double width = positionsWidth(font, desktoproster::positionCode(member),
                                                member.secondaryPositions.value_or(QList<QString>{}));
            widest = std::max(widest, int(std::ceil(width)));
        }
        return std::max(least, widest + (grid ? 1 : 0));
    }

    // The width of the widest name cell, at least `least`: what the column's size hint finds over
    // every row, each name shaped only where it could make the column wider. A name's bound
    // (DesktopRosterAdvances::bound) decides that; the rows at the top, which the first frame
    // shows, are always shaped, and should one of them exceed its bound, every row is.
    int nameColumnWidth(const DesktopRosterModel& model, int least, bool grid) const override {
        const QFont font = desktopRosterNameFont();
        const double room = 6 + desktopRosterAvatarDiameter() + 6 + 10 + 6;
        const double coach = m_captions.of(BC::Typography::caption(), QStringLiteral("Coach")) + 10;
        const QList<desktoproster::Row>& rows = model.rows();
        const auto cell = [&](qsizetype row, double advance) {
            return int(std::ceil(room + advance + (rows.at(row).member().role == u"COACH" ? coach : 0)));
        };
        constexpr qsizetype shapedFirst = 40;
        const int line = grid ? 1 : 0; // a cell gives its grid line
        int widest = least - line;
        bool bounds = true;
        for (qsizetype row = 0; row < rows.size(); ++row) {
            const QString name = desktoproster::rowName(rows.at(row).member());
            const std::optional<double> bound = bounds ? m_names.bound(font, name) : std::nullopt;
            if (row >= shapedFirst && bound && cell(row, *bound) <= widest)
                continue;
            const double advance = m_names.of(font, name);
            if (bound && advance > *bound) {
                bounds = false;
                row = -1; // every row again, shaped
                continue;
            }
            widest = std::max(widest, cell(row, advance));
        }
        return std::max(least, widest + line);
    }

private:
    // A positions cell's width as paint() lays it out: the main position's pill, then the codes.
    double positionsWidth(const QFont& font, const QString& code, const QList<QString>& secondary) const {
        double width = 12;
        if (!code.isEmpty())
            width += std::max(22.0, m_codes.of(font, positionAbbreviation(code)) + 12) + 4;
        for (const QString& secondaryCode : secondary)
            width += m_codes.of(font, secondaryCode) + 4;
        return width;
    }

    // The advances are the fonts' and the texts', not one table's: every roster table made in
    // the program shares them, so a table made again shapes only the texts none has measured.
    struct SharedAdvances {
        DesktopRosterAdvances names;
        DesktopRosterAdvances captions;
        DesktopRosterAdvances codes;
    };
    static SharedAdvances& shared() {
        static SharedAdvances advances;
        return advances;
    }
    DesktopRosterAdvances& m_names = shared().names;
    DesktopRosterAdvances& m_captions = shared().captions;
    DesktopRosterAdvances& m_codes = shared().codes;
    mutable QHash<QString, QSize> m_accountHints;
    mutable QFont m_accountFont;
    mutable QSize m_accountDecoration;
};

} // namespace

DesktopRosterCells* DesktopRosterCells::make(QObject* parent) {
    return new DesktopRosterDelegate(parent);
}
