#include "design/BCPaintedTable.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QRegion>
#include <QStyle>

#include <algorithm>
#include <unordered_map>

namespace BCPaintedTable {

Header::Header(QWidget* table, std::function<void(QPainter&)> paint, std::function<bool(QEvent*)> handle)
    : QWidget(table), m_paint(std::move(paint)), m_handle(std::move(handle)) {
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void Header::release() {
    m_paint = nullptr;
    m_handle = nullptr;
}

void Header::paintEvent(QPaintEvent*) {
    if (!m_paint)
        return;
    QPainter painter(this);
    m_paint(painter);
}

bool Header::event(QEvent* event) { return (m_handle && m_handle(event)) || QWidget::event(event); }

int chosenRow(int key, int at, int rows, int page) {
    switch (key) {
    case Qt::Key_Up:
        return at < 0 ? 0 : std::max(0, at - 1);
    case Qt::Key_Down:
        return at < 0 ? 0 : std::min(rows - 1, at + 1);
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return rows - 1;
    case Qt::Key_PageUp:
        return at < 0 ? 0 : std::max(0, at - page);
    case Qt::Key_PageDown:
        return at < 0 ? std::min(page, rows - 1) : std::min(rows - 1, at + page);
    default:
        return -1;
    }
}

QStyleOptionViewItem cellOption(const QWidget* table) {
    QStyleOptionViewItem option;
    option.initFrom(table);
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (!table->hasFocus())
        option.state &= ~QStyle::State_Active;
    option.font = table->font();
    option.fontMetrics = table->fontMetrics();
    option.locale = table->locale();
    option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    option.widget = table;
    const int icon = table->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, table);
    option.decorationSize = QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = Qt::ElideRight;
    option.showDecorationSelected = table->style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, table);
    option.features = QStyleOptionViewItem::None;
    return option;
}

QStyleOptionHeaderV2 sectionOption(const QWidget* table, const QWidget* header, const QAbstractItemModel& model,
                                   int column, const QRect& rect, const HeaderState& state) {
    QStyle* style = table->style();
    const int columns = model.columnCount();
    QStyleOptionHeaderV2 option;
    option.initFrom(header);
    option.state = QStyle::State_Raised | QStyle::State_Horizontal;
    if (column == state.pressed)
        option.state |= QStyle::State_Sunken;
    if (table->isEnabled())
        option.state |= QStyle::State_Enabled;
    if (table->window()->isActiveWindow())
        option.state |= QStyle::State_Active;
    option.orientation = Qt::Horizontal;
    option.textElideMode = Qt::ElideRight;
    option.section = column;
    option.rect = rect;
    const QVariant alignment = model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    option.textAlignment = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : Qt::AlignLeading | Qt::AlignVCenter;
    option.iconAlignment = Qt::AlignVCenter;
    option.text = model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (column == state.sortColumn)
        option.sortIndicator =
            state.sortOrder == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
    int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const auto arrow = Qt::Alignment(style->styleHint(QStyle::SH_Header_ArrowAlignment, nullptr, header));
    if (column == state.sortColumn && (arrow & Qt::AlignVCenter))
        margin += style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    const QRect label = style->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    option.text = elidedTitle(option.text, header->font(), option.fontMetrics, label.width() - margin);
    const bool rtl = table->isRightToLeft();
    const auto beginning = rtl ? QStyleOptionHeader::End : QStyleOptionHeader::Beginning;
    const auto end = rtl ? QStyleOptionHeader::Beginning : QStyleOptionHeader::End;
    option.position = columns == 1             ? QStyleOptionHeader::OnlyOneSection
                      : column == 0             ? beginning
                      : column == columns - 1   ? end
                                                : QStyleOptionHeader::Middle;
    option.selectedPosition = QStyleOptionHeader::NotAdjacent;
    return option;
}

QString elidedTitle(const QString& text, const QFont& font, const QFontMetrics& metrics, int width) {
    struct Key {
        QString text;
        QFont font;
        int width;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const { return qHashMulti(0, key.text, key.font, key.width); }
    };
    static std::unordered_map<Key, QString, KeyHash> elided;
    Key key{text, font, width};
    if (const auto found = elided.find(key); found != elided.end())
        return found->second;
    QString shown = metrics.elidedText(text, Qt::ElideRight, width);
    if (elided.size() >= 1024)
        elided.clear();
    elided.emplace(std::move(key), shown);
    return shown;
}

void paintHeader(QPainter& painter, const QWidget* table, const QWidget* header, int columns,
                 const std::function<QRect(int)>& sectionRect,
                 const std::function<void(int, const QRect&)>& paintSection) {
    QRegion empty(header->rect());
    for (int column = 0; column < columns; ++column)
        empty -= sectionRect(column);
    for (const QRect& rest : empty) {
        QStyleOption option;
        option.initFrom(header);
        option.rect = rest;
        option.state |= QStyle::State_Horizontal;
        table->style()->drawControl(QStyle::CE_HeaderEmptyArea, &option, &painter, header);
    }
    for (int column = 0; column < columns; ++column)
        paintSection(column, sectionRect(column));
}

} // namespace BCPaintedTable
