#include "members/DesktopRosterView.h"
#include "base/Counted.h"

#include "api/AccountRecords.h"
#include "base/async/TaskKeeper.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCPanes.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCAvatar.h"
#include "design/views/AvatarView.h"
#include "design/BCBadge.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "members/AddPlayerSheet.h"
#include "design/views/DesktopStatePages.h"
#include "members/TeamMemberView.h"
#include "records/Positions.h"
#include "design/BCWordFlow.h"
#include "store/AppStore.h"

#include <QBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

namespace desktoproster {

namespace {

// Whether `text` holds anything but white space (as trimming it would leave), read in place.
bool rosterHasText(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
}

} // namespace

QString rowName(const TeamMember& member) {
    if (member.user.name && rosterHasText(*member.user.name))
        return *member.user.name;
    if (member.user.email && rosterHasText(*member.user.email))
        return *member.user.email;
    return QStringLiteral("Team member");
}

qint64 jerseyOrder(const TeamMember& member) {
    return member.jerseyNumber ? *member.jerseyNumber : std::numeric_limits<qint64>::max();
}

QString positionCode(const TeamMember& member) {
    return member.position.value_or(QString());
}

QString accountLabel(const TeamMember& member) {
    if (member.user.isGuest)
        return QStringLiteral("Guest");
    if (!member.user.isUnclaimed)
        return QStringLiteral("Claimed");
    if (member.qrStatus() || member.claimStatus())
        return QStringLiteral("Invite sent");
    return QStringLiteral("Unclaimed");
}

const TeamMember& Row::member() const {
    static const TeamMember none;
    return m_at >= 0 && m_at < m_members.size() ? m_members.at(m_at) : none;
}

QList<SortComparator> sortedBy(QList<SortComparator> order, SortKey key) {
    if (!order.isEmpty() && order.first().key == key) {
        order.first().ascending = !order.first().ascending;
        return order;
    }
    order.removeIf([key](const SortComparator& c) { return c.key == key; });
    order.prepend(SortComparator{key, true});
    return order;
}

namespace {

// Texts compare by their code points after canonical composition: not localised, case decisive.
std::u32string rosterPlainKey(const QString& text) {
    const QList<uint> points = text.normalized(QString::NormalizationForm_C).toUcs4();
    return std::u32string(points.begin(), points.end());
}

// Only the keys the order compares by are built.
struct RosterSortKeys {
    qint64 jersey = 0;
    // The composed name. Its UTF-16 units order as its code points unless some name holds a
    // unit from U+D800 up (a surrogate sorts below U+E000..U+FFFF): then by code point (wideName).
    QString name;
    std::u32string wideName;
    std::u32string position;
    std::u32string account;
};

int rosterCompare(const RosterSortKeys& a, const RosterSortKeys& b, SortKey key, bool wideNames) {
    auto three = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (key) {
    case SortKey::jersey:
        return three(a.jersey, b.jersey);
    case SortKey::name:
        return wideNames ? a.wideName.compare(b.wideName) : a.name.compare(b.name, Qt::CaseSensitive);
    case SortKey::positions:
        return three(a.position, b.position);
    case SortKey::account:
        return three(a.account, b.account);
    }
    return 0;
}

} // namespace

QList<Row> rows(const QList<TeamMember>& members, const std::optional<Leaderboard>& leaderboard,
                const QString& search, const QList<SortComparator>& order) {
    QHash<QString, const Leaderboard::Entry*> entries;
    if (leaderboard)
        for (const Leaderboard::Entry& entry : leaderboard->leaderboard)
            if (!entries.contains(entry.id))
                entries.insert(entry.id, &entry);
    bool byJersey = false, byName = false, byPosition = false, byAccount = false;
    for (const SortComparator& c : order) {
        byJersey = byJersey || c.key == SortKey::jersey;
        byName = byName || c.key == SortKey::name;
        byPosition = byPosition || c.key == SortKey::positions;
        byAccount = byAccount || c.key == SortKey::account;
    }
    // The kept members (by their place in the list) and their keys.
    QList<qsizetype> kept;
    QList<RosterSortKeys> keys;
    bool wideNames = false;
    kept.reserve(members.size());
    keys.reserve(members.size());
    // Marks count: a name stored with a combining mark ("e" + U+0308) is compared in its
    // composed form, so "zoe" finds neither way of writing "Zoë".
    const QString wanted = search.normalized(QString::NormalizationForm_C);
    for (qsizetype i = 0; i < members.size(); ++i) {
        const TeamMember& member = members.at(i);
        const QString name = rowName(member);
        QString composed;
        if (!wanted.isEmpty() || byName)
            composed = name.normalized(QString::NormalizationForm_C);
        if (!wanted.isEmpty() && !composed.contains(wanted, Qt::CaseInsensitive))
            continue;
        kept.append(i);
        RosterSortKeys key;
        if (byJersey)
            key.jersey = jerseyOrder(member);
        if (byName) {
            wideNames = wideNames || std::any_of(composed.cbegin(), composed.cend(),
                                                 [](QChar c) { return c.unicode() >= 0xd800; });
            key.name = composed;
        }
        if (byPosition)
            key.position = rosterPlainKey(positionCode(member));
        if (byAccount)
            key.account = rosterPlainKey(accountLabel(member));
        keys.append(std::move(key));
    }
    if (wideNames)
        for (RosterSortKeys& key : keys) {
            const QList<uint> points = key.name.toUcs4();
            key.wideName.assign(points.begin(), points.end());
        }
    QList<qsizetype> indices(kept.size());
    std::iota(indices.begin(), indices.end(), 0);
    std::stable_sort(indices.begin(), indices.end(), [&](qsizetype a, qsizetype b) {
        for (const SortComparator& c : order) {
            const int result = rosterCompare(keys.at(a), keys.at(b), c.key, wideNames);
            if (result != 0)
                return c.ascending ? result < 0 : result > 0;
        }
        return false;
    });
    QList<Row> sorted;
    sorted.reserve(kept.size());
    for (qsizetype i : indices) {
        const qsizetype at = kept.at(i);
        Row row(members, at, std::nullopt, std::nullopt);
        if (const Leaderboard::Entry* entry = entries.value(members.at(at).userId)) {
            row.points = entry->totalPoints;
            row.attendance = entry->sessionsAttended.value_or(entry->monthlyAttendance);
        }
        sorted.append(std::move(row));
    }
    return sorted;
}

QString subtitle(const QList<TeamMember>& members, bool coach) {
    qsizetype active = 0, unclaimed = 0;
    for (const TeamMember& member : members) {
        if (member.status != u"ACTIVE" || member.user.isGuest)
            continue;
        ++active;
        if (member.user.isUnclaimed)
            ++unclaimed;
    }
    if (coach && unclaimed > 0)
        return counted(active, QStringLiteral("member"), QStringLiteral("members")) +
               QStringLiteral(" \u00b7 %1 not claimed yet").arg(unclaimed);
    return counted(active, QStringLiteral("member"), QStringLiteral("members"));
}

} // namespace desktoproster

// ---- The table model -------------------------------------------------------------------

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
class DesktopRosterDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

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
    int positionsColumnWidth(const DesktopRosterModel& model, int least, bool grid) const {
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
    int nameColumnWidth(const DesktopRosterModel& model, int least, bool grid) const {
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

QString rosterNumber(const std::optional<qint64>& value) {
    return value ? QLocale().toString(*value) : QStringLiteral("\u2013");
}

} // namespace

DesktopRosterModel::DesktopRosterModel(QObject* parent) : QAbstractTableModel(parent) {}

void DesktopRosterModel::setRows(QList<desktoproster::Row> rows, bool coach, const QString& ownUserID) {
    const bool sameShape = coach == m_coach && rows.size() == m_rows.size() &&
                           std::equal(rows.begin(), rows.end(), m_rows.begin(), [](const auto& a, const auto& b) {
                               return a.member().id == b.member().id;
                           });
    if (!sameShape) {
        beginResetModel();
        m_rows = std::move(rows);
        m_coach = coach;
        m_ownUserID = ownUserID;
        endResetModel();
        return;
    }
    m_rows = std::move(rows);
    m_ownUserID = ownUserID;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

DesktopRosterModel::Column DesktopRosterModel::columnAt(int section) const {
    if (!m_coach && section >= account)
        return Column(section + 1);
    return Column(section);
}

int DesktopRosterModel::sectionOf(Column column) const {
    if (!m_coach && column == account)
        return -1;
    return !m_coach && column > account ? int(column) - 1 : int(column);
}

int DesktopRosterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DesktopRosterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : (m_coach ? 6 : 5);
}

QVariant DesktopRosterModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const desktoproster::Row& row = m_rows.at(index.row());
    const TeamMember& member = row.member();
    const Column column = columnAt(index.column());
    switch (role) {
    case idRole:
        return member.id;
    case userIdRole:
        return member.userId;
    case coachRole:
        return member.role == u"COACH";
    case ownRole:
        return !m_ownUserID.isEmpty() && member.userId == m_ownUserID;
    case positionRole:
        return desktoproster::positionCode(member);
    case secondaryRole:
        return QStringList(member.secondaryPositions.value_or(QList<QString>{}));
    case Qt::DisplayRole:
        switch (column) {
        case jersey:
            return member.jerseyNumber ? QString::number(*member.jerseyNumber) : QString();
        case name:
            return desktoproster::rowName(member);
        case positions: {
            QStringList codes;
            if (member.position)
                codes << *member.position;
            codes << member.secondaryPositions.value_or(QList<QString>{});
            return codes.join(QLatin1Char(' '));
        }
        case account:
            return desktoproster::accountLabel(member);
        case sessions:
            return rosterNumber(row.attendance);
        case points:
            return rosterNumber(row.points);
        }
        return {};
    case Qt::DecorationRole:
        if (column == account) {
            const QString label = desktoproster::accountLabel(member);
            const QString symbol = label == u"Claimed"       ? QStringLiteral("person.crop.circle.badge.checkmark")
                                   : label == u"Invite sent" ? QStringLiteral("envelope")
                                   : label == u"Guest"       ? QStringLiteral("person.crop.circle.dashed")
                                                             : QStringLiteral("person.crop.circle.badge.questionmark");
            return BCIcon::icon(symbol, 14, label == u"Claimed" ? BC::Desktop::Colors::textSecondary
                                                                : BC::Desktop::Colors::text);
        }
        return {};
    case Qt::ForegroundRole:
        if (column == jersey || (column == account && desktoproster::accountLabel(member) == u"Claimed"))
            return BC::Desktop::Colors::textSecondary.resolve(BCEnvironment::instance().colorScheme());
        return {};
    case Qt::TextAlignmentRole:
        if (column == sessions || column == points || column == jersey)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::AccessibleTextRole:
        return data(index, Qt::DisplayRole);
    case Qt::ToolTipRole:
        // The name elides where the column gives up room; its tool tip holds it whole.
        return column == name ? data(index, Qt::DisplayRole) : QVariant();
    default:
        return {};
    }
}

QVariant DesktopRosterModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A title stands where its column's cells stand.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
        const int column = columnAt(section);
        return column == sessions || column == points || column == jersey ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                                           : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (columnAt(section)) {
    case jersey:
        return QStringLiteral("#");
    case name:
        return QStringLiteral("Name");
    case positions:
        return QStringLiteral("Positions");
    case account:
        return QStringLiteral("Account");
    case sessions:
        return QStringLiteral("Sessions");
    case points:
        return QStringLiteral("Points");
    }
    return {};
}

// ---- The screen ------------------------------------------------------------------------

namespace {

TaskKeeper& desktopRosterTasks() {
    static TaskKeeper keeper;
    return keeper;
}

QCoro::Task<void> desktopRosterListLoad(AppStore* store) {
    if (store->isCoach())
        co_await store->loadRoster();
    else
        co_await store->loadTeammates();
}

QCoro::Task<void> desktopRosterLoads(AppStore* store) {
    // Both start at once; the screen waits for the two of them.
    QCoro::Task<void> list = desktopRosterListLoad(store);
    QCoro::Task<void> ranks = store->loadLeaderboard();
    co_await std::move(list);
    co_await std::move(ranks);
}

// A state page as the roster shows it: the loading indicator or the failed state, centred.
QWidget* desktopRosterPage(int kind, std::function<void()> retry, BCProgressBar** loading, BCEmptyState** failed) {
    const QString prefix = QStringLiteral("macRoster");
    if (kind == 0) {
        BCProgressBar* indicator = DesktopStatePages::loadingIndicator(QStringLiteral("Loading roster\u2026"), prefix);
        if (loading)
            *loading = indicator;
        return DesktopStatePages::centred(indicator);
    }
    BCEmptyState* state = DesktopStatePages::failedState(QStringLiteral("Roster couldn\u2019t load"), prefix, std::move(retry));
    if (failed)
        *failed = state;
    return DesktopStatePages::centred(state, {});
}

// The table's stack. Its least size and size hint are those of all its pages, as though the
// loading and failed pages were there before they are first shown: a roster that never loads
// slowly or fails lays out as one that did. Their sizes are measured once for the program at
// each text size, font, style and direction.
class DesktopRosterStack : public QStackedWidget {
public:
    enum Kind { loading, failed };

    // A page made when first shown: shown at its place; before the roster shows, laid out once,
    // as the roster shows.
    void addPage(Kind kind, QWidget* page) {
        m_made[kind] = true;
        BCKit::withoutEarlyLayout(page, [this, page] { addWidget(page); });
    }

    QSize minimumSizeHint() const override { return withUnmade(QStackedWidget::minimumSizeHint(), true); }
    QSize sizeHint() const override { return withUnmade(QStackedWidget::sizeHint(), false); }

private:
    struct Measured {
        QSize least;
        QSize hint;
    };

    QSize withUnmade(QSize size, bool least) const {
        for (const Kind kind : {loading, failed})
            if (!m_made[kind]) {
                const Measured measured = measure(kind);
                size = size.expandedTo(least ? measured.least : measured.hint);
            }
        return size;
    }

    Measured measure(Kind kind) const {
        struct Key {
            int kind;
            int typeSize;
            QFont font;
            QString style;
            Qt::LayoutDirection direction;
            bool operator==(const Key&) const = default;
        };
        static QList<std::pair<Key, Measured>> measured;
        const Key key{kind, int(BCEnvironment::instance().typeSize()), font(), style()->name(), layoutDirection()};
        for (const auto& [at, sizes] : std::as_const(measured))
            if (at == key)
                return sizes;
        // As a page of this stack: in a stack of its own, with this stack's font and direction.
        QStackedWidget stack;
        stack.setFont(font());
        stack.setLayoutDirection(layoutDirection());
        stack.addWidget(desktopRosterPage(kind, [] {}, nullptr, nullptr));
        stack.ensurePolished();
        const Measured sizes{stack.minimumSizeHint(), stack.sizeHint()};
        if (measured.size() >= 64)
            measured.clear();
        measured.append({key, sizes});
        return sizes;
    }

    bool m_made[2] = {false, false};
};

void desktopRosterShowPage(QStackedWidget* stack, QWidget* page) {
    if (stack->currentWidget() != page)
        BCKit::withoutEarlyLayout(page, [stack, page] { stack->setCurrentWidget(page); });
}

} // namespace

DesktopRosterView::Model DesktopRosterView::compute(const AppStore& store, const State& state, RowsMemo* memo) {
    Model model;
    model.coach = store.isCoach();
    const QList<TeamMember> members = model.coach ? store.teamMembers() : store.teammates();
    const std::optional<QString> error = model.coach ? store.rosterError() : store.teammatesError();
    const bool loaded = model.coach ? store.rosterLoaded() : store.teammatesLoaded();
    if (error && members.isEmpty()) {
        model.content = Content::failed;
        model.error = *error;
    } else if (loaded) {
        model.content = Content::loaded;
    }
    if (memo && memo->subtitled && memo->countedForCoach == model.coach && memo->counted == members) {
        model.subtitle = memo->subtitle;
    } else {
        model.subtitle = desktoproster::subtitle(members, model.coach);
        if (memo) {
            memo->counted = members;
            memo->countedForCoach = model.coach;
            memo->subtitle = model.subtitle;
            memo->subtitled = true;
        }
    }
    if (model.content == Content::loaded) {
        const std::optional<Leaderboard> leaderboard = store.leaderboard();
        if (memo && memo->built && memo->members == members && memo->leaderboard == leaderboard &&
            memo->search == state.search && memo->order == state.sortOrder) {
            model.rows = memo->rows;
        } else {
            model.rows = desktoproster::rows(members, leaderboard, state.search, state.sortOrder);
            if (memo) {
                memo->members = members;
                memo->leaderboard = leaderboard;
                memo->search = state.search;
                memo->order = state.sortOrder;
                memo->rows = model.rows;
                memo->built = true;
            }
        }
    }
    if (const auto boot = store.bootstrap())
        model.ownUserID = boot->user.id;
    model.inspectorShown = model.coach && state.inspector;
    if (model.inspectorShown && state.selection) {
        const QList<TeamMember> roster = store.teamMembers();
        const auto found = std::find_if(roster.begin(), roster.end(),
                                        [&](const TeamMember& m) { return m.id == *state.selection; });
        if (found != roster.end())
            model.inspected = found->id;
    }
    return model;
}

DesktopRosterView::DesktopRosterView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_tasks(new BCViewTasks(this)),
      m_render(this,
               [this] {
                   return compute(m_store,
                                  State{m_selection.value(), m_inspectorWanted.value(), m_search.value(),
                                        m_sortOrder.value()},
                                  &m_rowsMemo);
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("macRoster"));
    setProperty("navigationTitle", QStringLiteral("Roster"));
    setWindowTitle(QStringLiteral("Roster"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The title and the subtitle are the window's, which the stack shows. The controls keep to
    // the trailing end and flow onto a second line where the pane is narrower than their one
    // line (a small window, the largest text size), so the page keeps the pane's width.
    auto* toolbar = new QWidget;
    auto* bar = new BCWordFlow(8, toolbar);
    bar->setTrailing(true);
    bar->setContentsMargins(16, 12, 16, 12);
    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("macRoster-search"));
    m_searchField->setPlaceholderText(QStringLiteral("Find a member"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMinimumWidth(200);
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) { m_search = text; });
    bar->addWidget(m_searchField);
    // The screen's primary action in the kit's one primary look.
    m_add = new BCButton(QStringLiteral("Add member"), QStringLiteral("plus"), BCButton::Variant::primary,
                         BCButton::Size::small);
    m_add->setObjectName(QStringLiteral("macRoster-add"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { addMember(); });
    bar->addWidget(m_add);
    // The pane's toggle in the kit's plain toolbar look, beside the kit's primary button.
    m_inspectorButton = new BCButton(QStringLiteral("Member"), QStringLiteral("sidebar.trailing"), BCButton::Variant::ghost,
                                     BCButton::Size::small);
    m_inspectorButton->setObjectName(QStringLiteral("macRoster-inspector"));
    connect(m_inspectorButton, &QAbstractButton::clicked, this, [this] { toggleInspector(); });
    bar->addWidget(m_inspectorButton);
    outer->addWidget(toolbar);

    m_split = new QSplitter(Qt::Horizontal);
    m_split->setChildrenCollapsible(false);
    outer->addWidget(m_split, 1);
    // The table is the stack's first page; the loading and failed pages are made when first
    // shown, the stack keeping the least size they give it all the same.
    m_content = new DesktopRosterStack;
    m_split->addWidget(m_content);

    m_model = new DesktopRosterModel(this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("macRoster-table"));
    // The kit's header before the model, so that no stock header sets its sections up first.
    BCDesktopTable::useHeader(m_table);
    m_table->setModel(m_model);
    m_table->setItemDelegate(new DesktopRosterDelegate(m_table));
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    // The avatar needs 34 points; the order starts by name, ascending. The names keep their
    // width: where the table is narrower than its columns, the figures scroll sideways.
    BCDesktopTable::install(m_table, {.minimumRowHeight = 34,
                                      // The number and the name stay where the figures scroll.
                                      .keptColumns = 2,
                                      .sortColumn = m_model->sectionOf(DesktopRosterModel::name),
                                      .sortOrder = Qt::AscendingOrder,
                                      .idRole = DesktopRosterModel::idRole});
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        switch (m_model->columnAt(section)) {
        case DesktopRosterModel::jersey:
            sortBy(desktoproster::SortKey::jersey);
            break;
        case DesktopRosterModel::name:
            sortBy(desktoproster::SortKey::name);
            break;
        case DesktopRosterModel::positions:
            sortBy(desktoproster::SortKey::positions);
            break;
        case DesktopRosterModel::account:
            sortBy(desktoproster::SortKey::account);
            break;
        default:
            // Sessions and points do not sort: keep the indicator where the order is.
            apply(m_render.model());
            break;
        }
    });
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
        if (m_syncingSelection)
            return;
        select(index.isValid() ? std::optional<QString>(index.data(DesktopRosterModel::idRole).toString())
                               : std::nullopt);
    });
    connect(m_table, &QTableView::activated, this,
            [this](const QModelIndex& index) { openMember(index.data(DesktopRosterModel::idRole).toString()); });
    BCRowMenuBinder::install(m_table, [this](const QModelIndex& index, QWidget*) {
        return contextMenuFor(index.data(DesktopRosterModel::idRole).toString(), this);
    });
    m_content->addWidget(m_table);
    m_content->setCurrentWidget(m_table);

    // The inspector is a coach's: made when first shown.
    m_split->setStretchFactor(0, 1);
    // The column widths and the text size decide whether the inspector has room beside them.
    const auto refit = [this] {
        m_narrow = tooNarrowForInspector();
        showInspector(m_render.model());
    };
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, refit, Qt::QueuedConnection);
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, refit, Qt::QueuedConnection);

    AppStore* s = &m_store;
    m_tasks->task(QStringLiteral("load"), [s](CancellationToken) -> QCoro::Task<void> {
        co_await desktopRosterLoads(s);
    });
    // The window's Refresh: the roster again (a guest made a member, a new number).
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
    m_render.flush();
}

DesktopRosterView::~DesktopRosterView() = default;

void DesktopRosterView::setSearch(const QString& text) {
    if (m_searchField->text() != text)
        m_searchField->setText(text);
    m_search = text;
}

void DesktopRosterView::sortBy(desktoproster::SortKey key) {
    m_sortOrder = desktoproster::sortedBy(m_sortOrder.value(), key);
}

void DesktopRosterView::select(const std::optional<QString>& memberID) {
    m_selection = memberID;
}

void DesktopRosterView::toggleInspector() {
    m_inspectorWanted = !m_inspectorWanted.value();
}

void DesktopRosterView::addMember() {
    if (m_sheet || !m_store.isCoach())
        return;
    auto* sheet = new AddPlayerSheet(m_store, this, m_add->text());
    sheet->setMinimumSize(460, 520);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    sheet->open();
}

void DesktopRosterView::retry() {
    desktopRosterTasks().keep(desktopRosterListLoad(&m_store));
}

std::optional<TeamMember> DesktopRosterView::findMember(const QString& memberID) const {
    const QList<TeamMember> members = m_store.isCoach() ? m_store.teamMembers() : m_store.teammates();
    for (const TeamMember& m : members)
        if (m.id == memberID)
            return m;
    return std::nullopt;
}

QMenu* DesktopRosterView::contextMenuFor(const QString& memberID, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("macRoster-menu"));
    const std::optional<TeamMember> member = findMember(memberID);
    if (member && member->status == u"ACTIVE") {
        const QString userID = member->userId;
        QAction* open = menu->addAction(QStringLiteral("Open player page"));
        open->setObjectName(QStringLiteral("macRoster-openPlayerPage"));
        connect(open, &QAction::triggered, this,
                [this, userID] { emit destinationRequested(QStringLiteral("playerPage"), userID); });
    }
    return menu;
}

void DesktopRosterView::openMember(const QString& memberID) {
    if (const std::optional<TeamMember> member = findMember(memberID))
        emit destinationRequested(QStringLiteral("playerPage"), member->userId);
}

void DesktopRosterView::showPage(const std::optional<QString>& memberID) {
    if (m_pageMemberID == memberID && (m_page || !memberID))
        return;
    delete m_page;
    m_pageMemberID = memberID;
    m_noSelection->setVisible(!memberID);
    if (!memberID)
        return;
    // The member page looks its member up by user id.
    QString userID;
    for (const TeamMember& m : m_store.teamMembers())
        if (m.id == *memberID) {
            userID = m.userId;
            break;
        }
    auto* page = new TeamMemberView(m_store, userID);
    connect(page, &TeamMemberView::dismissRequested, this, [this] { select(std::nullopt); });
    m_page = page;
    m_inspector->layout()->addWidget(page);
}

QWidget* DesktopRosterView::loadingPage() {
    if (!m_loadingPage) {
        m_loadingPage = desktopRosterPage(DesktopRosterStack::loading, [this] { retry(); }, &m_loading, nullptr);
        static_cast<DesktopRosterStack*>(m_content)->addPage(DesktopRosterStack::loading, m_loadingPage);
    }
    return m_loadingPage;
}

QWidget* DesktopRosterView::failedPage() {
    if (!m_failed) {
        m_failed = desktopRosterPage(DesktopRosterStack::failed, [this] { retry(); }, nullptr, &m_failedState);
        static_cast<DesktopRosterStack*>(m_content)->addPage(DesktopRosterStack::failed, m_failed);
    }
    return m_failed;
}

void DesktopRosterView::apply(const Model& model) {
    setProperty("navigationSubtitle", model.subtitle);
    m_add->setVisible(model.coach);
    m_inspectorButton->setVisible(model.coach);
    switch (model.content) {
    case Content::loading:
        desktopRosterShowPage(m_content, loadingPage());
        break;
    case Content::failed:
        failedPage();
        m_failedState->messageLabel()->setText(model.error);
        m_failedState->messageLabel()->setVisible(true);
        desktopRosterShowPage(m_content, m_failed);
        break;
    case Content::loaded:
        desktopRosterShowPage(m_content, m_table);
        break;
    }
    m_syncingSelection = true;
    m_model->setRows(model.rows, model.coach, model.ownUserID);
    const std::optional<QString> selection = m_selection.value();
    int selectedRow = -1;
    if (selection)
        for (int i = 0; i < model.rows.size(); ++i)
            if (model.rows.at(i).member().id == *selection) {
                selectedRow = i;
                break;
            }
    if (selectedRow >= 0)
        m_table->selectRow(selectedRow);
    else
        m_table->clearSelection();
    m_syncingSelection = false;
    const desktoproster::SortComparator first = m_sortOrder.value().value(0);
    const DesktopRosterModel::Column sortColumn = first.key == desktoproster::SortKey::jersey ? DesktopRosterModel::jersey
                                                  : first.key == desktoproster::SortKey::name ? DesktopRosterModel::name
                                                  : first.key == desktoproster::SortKey::positions
                                                      ? DesktopRosterModel::positions
                                                      : DesktopRosterModel::account;
    m_table->horizontalHeader()->setSortIndicator(m_model->sectionOf(sortColumn),
                                                  first.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    QHeaderView* header = m_table->horizontalHeader();
    QList<std::pair<int, int>> widths;
    const auto width = [&](DesktopRosterModel::Column column, int size, bool fixed) {
        const int section = m_model->sectionOf(column);
        if (section < 0)
            return;
        header->setSectionResizeMode(section, fixed ? QHeaderView::Fixed : QHeaderView::Interactive);
        // A column the user may widen starts as wide as its widest cell.
        const auto* delegate = static_cast<const DesktopRosterDelegate*>(m_table->itemDelegate());
        // The table's own hint reads every row while there are no more than its precision asks.
        const int precision = header->resizeContentsPrecision();
        if (column == DesktopRosterModel::name)
            size = delegate->nameColumnWidth(*m_model, size, m_table->showGrid());
        else if (column == DesktopRosterModel::positions &&
                 (precision < 0 || (precision > 0 && m_model->rowCount() <= precision)))
            size = delegate->positionsColumnWidth(*m_model, size, m_table->showGrid());
        else if (!fixed)
            size = std::max(size, static_cast<QAbstractItemView*>(m_table)->sizeHintForColumn(section));
        widths.append({section, size});
    };
    width(DesktopRosterModel::jersey, 36, true);
    width(DesktopRosterModel::name, 240, false);
    width(DesktopRosterModel::positions, 120, false);
    width(DesktopRosterModel::account, 140, false);
    width(DesktopRosterModel::sessions, 70, true);
    width(DesktopRosterModel::points, 70, true);
    // At a larger text size the table widens them further as their texts need.
    BCDesktopTable::of(m_table)->setColumnWidths(std::move(widths));
    m_narrow = tooNarrowForInspector();
    showInspector(model);
}

void DesktopRosterView::makeInspector() {
    m_inspector = new QWidget;
    m_inspector->setObjectName(QStringLiteral("macRoster-inspectorPane"));
    m_inspector->setMinimumWidth(320);
    m_inspector->setMaximumWidth(440);
    QPalette tinted = m_inspector->palette();
    tinted.setColor(QPalette::Highlight, BC::Colors::accent.resolve(BCEnvironment::instance().colorScheme()));
    tinted.setColor(QPalette::Link, BC::Colors::accent.resolve(BCEnvironment::instance().colorScheme()));
    m_inspector->setPalette(tinted);
    auto* inspectorLayout = new QVBoxLayout(m_inspector);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    m_noSelection = new BCEmptyState(QStringLiteral("No member selected"), std::nullopt,
                                     QStringLiteral("person.crop.circle"));
    m_noSelection->setObjectName(QStringLiteral("macRoster-noSelection"));
    inspectorLayout->addWidget(m_noSelection);
    m_split->addWidget(m_inspector);
    BCPanes::mark(m_inspector);
    m_split->setSizes({600, 360});
}

int DesktopRosterView::inspectorIdeal() {
    return std::clamp(int(std::lround(BC::scaled(360))), 360, 440);
}

bool DesktopRosterView::tooNarrowForInspector() const {
    if (!isVisible())
        return false;
    // An empty inspector keeps its room only where every column of the table still shows whole
    // beside it: the positions, accounts and figures come before a pane with nobody in it.
    const BCDesktopTable* kit = BCDesktopTable::of(m_table);
    return kit && m_split->width() < kit->figuresWidth() + m_split->handleWidth() + inspectorIdeal();
}

void DesktopRosterView::showInspector(const Model& model) {
    // Where the view leaves the table too little room for all its columns beside the
    // inspector, an inspector with nobody to show gives way; choosing a member brings it back
    // with that member's page, and the table scrolls sideways beside it.
    if (!model.inspectorShown && !m_inspector)
        return; // a teammate's roster has none
    if (!m_inspector)
        makeInspector();
    const bool shown = model.inspectorShown && (model.inspected || !m_narrow);
    if (shown && (m_inspector->isHidden() || m_inspectorSizedAt != BCEnvironment::instance().typeSize()))
        sizeInspector();
    m_inspector->setVisible(shown);
    showPage(shown ? model.inspected : std::nullopt);
}

void DesktopRosterView::sizeInspector() {
    // The inspector's column starts at its ideal width, which grows with the text; the user's
    // drag of the divider holds until the text size changes.
    const int whole = m_split->width() - m_split->handleWidth();
    if (!isVisible() || whole <= 0)
        return;
    m_inspectorSizedAt = BCEnvironment::instance().typeSize();
    m_split->setSizes({std::max(0, whole - inspectorIdeal()), inspectorIdeal()});
}

void DesktopRosterView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_narrow = tooNarrowForInspector();
    showInspector(m_render.model());
}
