#include "matches/ui/DesktopMatchList.h"

#include "base/DateFieldFormat.h"
#include "design/BCComboBox.h"
#include "design/BCComponentKit.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCSeparator.h"
#include "design/BCTextLabel.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace desktopmatches {

namespace {

QList<Event> gamesOf(const QList<Event>& events) {
    QList<Event> games;
    for (const Event& event : events)
        if (event.type == u"GAME")
            games.append(event);
    return games;
}

} // namespace

QList<Event> upcomingMatches(const QList<Event>& events) {
    QList<Event> games = gamesOf(events);
    std::stable_sort(games.begin(), games.end(), [](const Event& a, const Event& b) { return a.date < b.date; });
    return games;
}

QList<Event> playedMatches(const QList<Event>& pastEvents) {
    QList<Event> games = gamesOf(pastEvents);
    std::stable_sort(games.begin(), games.end(), [](const Event& a, const Event& b) { return a.date > b.date; });
    return games;
}

std::optional<QString> defaultSelection(const QList<Event>& upcoming, const QList<Event>& played) {
    if (!upcoming.isEmpty())
        return upcoming.first().id;
    if (!played.isEmpty())
        return played.first().id;
    return std::nullopt;
}

QString rowDate(const QDateTime& date, const char* skeleton, const QLocale& locale) {
    return formatDateFields(date, skeleton, QTimeZone::systemTimeZone(), locale);
}

int leastBeside(const QWidget* detail) {
    int least = std::max(detail->minimumSizeHint().width(), detail->minimumWidth());
    for (const QScrollArea* area : detail->findChildren<QScrollArea*>()) {
        const QWidget* page = area->widget();
        if (!page || !area->widgetResizable() || !area->isVisible() ||
            (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && area->horizontalScrollBar()->maximum() > 0))
            continue;
        const int bar = area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                            ? 0
                            : area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
        const int pageLeast = std::max(page->minimumSizeHint().width(), page->minimumWidth());
        const int round = std::max(0, detail->width() - area->width());
        least = std::max(least, pageLeast + bar + 2 * area->frameWidth() + round);
    }
    return least;
}

} // namespace desktopmatches

namespace {

enum DesktopMatchListRole { desktopMatchIDRole = Qt::UserRole + 1 };

// A row's texts stand this far from its sides.
constexpr int desktopMatchRowInset = 8;

QFont desktopMatchTitleFont() {
    QFont font = BC::Typography::body();
    font.setWeight(QFont::Medium);
    return font;
}

QWidget* desktopMatchRowWidget(const DesktopMatchList::Row& row) {
    auto* widget = new QWidget;
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(desktopMatchRowInset, 2, desktopMatchRowInset, 2);
    column->setSpacing(2);
    auto* title = new BCTextLabel(row.title, desktopMatchTitleFont, BC::Colors::ink, widget);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    column->addWidget(title);
    QString detail = row.dateText;
    if (row.status)
        detail += QStringLiteral("  · ") + *row.status;
    auto* line = new BCTextLabel(detail, [] { return BC::Typography::caption(); }, BC::Colors::muted, widget);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setObjectName(QStringLiteral("matchRowDetail"));
    column->addWidget(line);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return widget;
}

} // namespace

void DesktopMatchList::setListName(const QString& name) { m_list->setAccessibleName(name); }

DesktopMatchList::DesktopMatchList(const QString& rowPrefix, int width, QWidget* parent, double maximumGrowth)
    : QWidget(parent), m_prefix(rowPrefix), m_width(width), m_maximumGrowth(maximumGrowth) {
    if (parent)
        parent->installEventFilter(this);
    fitWidth();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->viewport()->setAutoFillBackground(false);
    // Rows and headers wrap to the list's width rather than scroll sideways.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setWordWrap(true);
    // The rows draw their own coloured texts (muted dates), unreadable on the solid highlight.
    BCKit::useSoftSelection(m_list);
    // Each section starts with its header: Home and the page keys go past them.
    BCKit::skipHeadersOnJumps(m_list);
    column->addWidget(m_list, 1);
    connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, this, &DesktopMatchList::colourHeaders);
    BCKit::onTypeSizeChanged(this, [this] {
        fitWidth();
        if (m_picker)
            fillPicker();
        // The headers' fonts were set at the old size; the rows' widgets take their new fonts
        // from the same change, so they are measured once they have.
        fontHeaders();
        fitRows();
        QMetaObject::invokeMethod(this, [this] {
            fontHeaders();
            fitRows();
            fitBeside();
        }, Qt::QueuedConnection);
    });
    m_empty = new BCTextLabel(tr("No matches yet."), [] { return BC::Typography::body(); }, BC::Colors::muted, this);
    m_empty->setObjectName(QStringLiteral("matchListEmpty"));
    m_empty->setContentsMargins(12, 12, 12, 12);
    column->addWidget(m_empty);
    column->addStretch(0);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_syncing)
            return;
        const QList<QListWidgetItem*> chosen = m_list->selectedItems();
        std::optional<QString> id;
        if (!chosen.isEmpty())
            id = chosen.first()->data(desktopMatchIDRole).toString();
        if (id == m_selection)
            return;
        m_selection = id;
        syncPicker();
        emit selectionChanged(m_selection);
    });
}

void DesktopMatchList::setContent(const Content& content) {
    m_empty->setVisible(content.showsEmptyText);
    if (content == m_content && m_list->count() > 0)
        return;
    m_content = content;
    m_syncing = true;
    m_list->clear();
    const auto addSection = [this](const QString& title, const QList<Row>& rows) {
        if (rows.isEmpty())
            return;
        auto* header = new QListWidgetItem(title, m_list);
        header->setFlags(Qt::NoItemFlags);
        for (const Row& row : rows) {
            auto* item = new QListWidgetItem(m_list);
            item->setData(desktopMatchIDRole, row.id);
            item->setData(Qt::AccessibleTextRole, row.title);
            QWidget* widget = desktopMatchRowWidget(row);
            widget->setObjectName(m_prefix + row.id);
            m_list->setItemWidget(item, widget);
        }
    };
    for (const Section& section : content.sections)
        addSection(section.title, section.rows);
    fontHeaders();
    fitRows();
    colourHeaders();
    m_syncing = false;
    syncSelection();
    if (m_picker) {
        fillPicker();
        fitBeside();
    }
}

void DesktopMatchList::setWidth(int width, std::optional<double> maximumGrowth) {
    m_width = width;
    if (maximumGrowth)
        m_maximumGrowth = *maximumGrowth;
    fitWidth();
}

// The given width holds the normal text size; larger text widens the list up to its growth,
// and up to two fifths of the parent's width.
void DesktopMatchList::fitWidth() {
    double grown = std::clamp(BC::scaled(m_width), double(m_width), m_maximumGrowth * m_width);
    if (const QWidget* parent = parentWidget(); parent && parent->width() > 0)
        grown = std::min(grown, std::max(double(m_width), parent->width() * 0.4));
    m_fitted = int(std::ceil(grown));
    if (m_picker)
        fitBeside();
    else
        setFixedWidth(m_fitted);
}

QWidget* DesktopMatchList::giveWayBeside(QWidget* detail, QWidget* divider, std::function<int()> detailLeast) {
    m_detail = detail;
    m_divider = divider;
    m_detailLeast = std::move(detailLeast);
    m_pickerBar = new QWidget(parentWidget());
    m_pickerBar->setObjectName(objectName() + QStringLiteral("PickerBar"));
    auto* column = new QVBoxLayout(m_pickerBar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 8, 16, 8);
    m_picker = new BCComboBox(m_pickerBar);
    m_picker->setObjectName(objectName() + QStringLiteral("Picker"));
    m_picker->setAccessibleName(tr("Match"));
    m_picker->setPlaceholderText(tr("Choose a match"));
    // As wide as the bar, whatever the titles: a long one ends in "…" (its whole text in the tip).
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_picker->setMinimumContentsLength(8);
    m_picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_picker);
    column->addLayout(row);
    column->addWidget(new BCDivider(m_pickerBar));
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_picker->itemData(index);
        if (!id.isValid())
            return;
        if (std::optional<QString>(id.toString()) == m_selection)
            return;
        // Chosen as a row is: the owner may keep the match shown (setSelection puts it back).
        m_selection = id.toString();
        syncSelection();
        emit selectionChanged(m_selection);
    });
    detail->installEventFilter(this);
    fillPicker();
    fitBeside();
    return m_pickerBar;
}

void DesktopMatchList::refitLater() {
    if (m_picker)
        QMetaObject::invokeMethod(this, &DesktopMatchList::fitBeside, Qt::QueuedConnection);
}

QSize DesktopMatchList::sizeHint() const {
    const QSize hint = QWidget::sizeHint();
    return m_picker ? QSize(m_besideWidth, hint.height()) : hint;
}

void DesktopMatchList::setAside(bool aside) {
    m_aside = aside;
    if (m_picker)
        fitBeside();
    else
        setVisible(!aside);
}

int DesktopMatchList::twoWordsWidth() const {
    const QFontMetricsF metrics(desktopMatchTitleFont());
    double widest = 0;
    for (const Section& section : m_content.sections)
        for (const Row& row : section.rows) {
            const QStringList words = row.title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < words.size(); ++i)
                widest = std::max(widest, metrics.horizontalAdvance(
                                              i + 1 < words.size() ? words.at(i) + QLatin1Char(' ') + words.at(i + 1)
                                                                   : words.at(i)));
        }
    if (widest <= 0)
        return 0;
    // The rows leave room for the list's bar (fitRows); a pixel for rounding.
    const int bar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    return int(std::ceil(widest)) + 2 * desktopMatchRowInset + bar + 2 * m_list->frameWidth() + 1;
}

// At an accessibility size a title a word a line reads as a column of words: the list widens
// to two words a line where the detail keeps its least width beside it, else the picker over
// the detail stands in its place.
void DesktopMatchList::fitBeside() {
    if (!m_picker)
        return;
    int width = m_fitted;
    bool picker = false;
    const QWidget* parent = parentWidget();
    if (BCKit::accessibilitySize() && parent && parent->width() > 0) {
        if (const int needs = twoWordsWidth(); needs > width) {
            const int divider = m_divider ? m_divider->sizeHint().width() : 0;
            if (needs <= parent->width() - divider - m_detailLeast())
                width = needs;
            else
                picker = true;
        }
    }
    // It asks its width but takes less while the window narrows (and is fitted again): as a
    // fixed width it would hold the window as wide as it and the detail beside it.
    m_besideWidth = width;
    setMinimumWidth(std::min(m_width, width));
    setMaximumWidth(width);
    updateGeometry();
    m_showsPicker = picker;
    const bool list = !m_aside && !picker;
    if (isHidden() == list)
        setVisible(list);
    if (m_divider && m_divider->isHidden() == list)
        m_divider->setVisible(list);
    const bool bar = !m_aside && picker;
    if (m_pickerBar->isHidden() == bar) {
        m_pickerBar->setVisible(bar);
        // The picker takes the list's place in the Tab order.
        if (bar)
            QWidget::setTabOrder(m_list, m_picker);
    }
}

void DesktopMatchList::fillPicker() {
    const QSignalBlocker block(m_picker);
    m_picker->clear();
    for (const Section& section : m_content.sections) {
        if (section.rows.isEmpty())
            continue;
        if (m_picker->count() > 0)
            m_picker->insertSeparator(m_picker->count());
        for (const Row& row : section.rows)
            m_picker->addItem(BCSeparator::joined({row.title, row.dateText}), row.id);
    }
    syncPicker();
}

void DesktopMatchList::syncPicker() {
    if (!m_picker)
        return;
    const QSignalBlocker block(m_picker);
    m_picker->setCurrentIndex(m_selection ? m_picker->findData(*m_selection) : -1);
    m_picker->setToolTip(m_picker->currentText());
}

bool DesktopMatchList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitWidth();
    // The detail shows other parts (a match's page built, a state changed): they may need more.
    else if (watched == m_detail && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
        fitBeside();
    return QWidget::eventFilter(watched, event);
}

void DesktopMatchList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitRows();
}

// Each row and header as tall as its wrapped text at the list's width, less a vertical
// scroll bar.
void DesktopMatchList::fitRows() {
    const int room = width() - m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if (QWidget* widget = m_list->itemWidget(item)) {
            item->setSizeHint(QSize(room, widget->heightForWidth(room)));
        } else {
            const QFontMetrics metrics(item->font());
            const QRect text = metrics.boundingRect(QRect(0, 0, room - 8, 100000), Qt::TextWordWrap, item->text());
            item->setSizeHint(QSize(room, text.height() + 6));
        }
    }
}

// The section headers in bold at the list's font, at the text size in effect.
void DesktopMatchList::fontHeaders() {
    QFont font = m_list->font();
    font.setBold(true);
    for (int i = 0; i < m_list->count(); ++i)
        if (QListWidgetItem* item = m_list->item(i); item->flags() == Qt::NoItemFlags)
            item->setFont(font);
}

// The section headers take no selection, so the view would draw them in the disabled colour;
// they are content and take the secondary text colour of the appearance in effect.
void DesktopMatchList::colourHeaders() {
    const QBrush secondary(BCKit::color(m_list, BC::Desktop::Colors::textSecondary));
    for (int i = 0; i < m_list->count(); ++i)
        if (QListWidgetItem* item = m_list->item(i); item->flags() == Qt::NoItemFlags)
            item->setForeground(secondary);
}

void DesktopMatchList::setSelection(const std::optional<QString>& id) {
    if (id == m_selection)
        return;
    m_selection = id;
    syncSelection();
    emit selectionChanged(m_selection);
}

QList<QString> DesktopMatchList::rowIDs() const {
    QList<QString> ids;
    for (int i = 0; i < m_list->count(); ++i)
        if (const QVariant id = m_list->item(i)->data(desktopMatchIDRole); id.isValid())
            ids.append(id.toString());
    return ids;
}

void DesktopMatchList::syncSelection() {
    m_syncing = true;
    m_list->clearSelection();
    for (int i = 0; i < m_list->count(); ++i)
        if (m_selection && m_list->item(i)->data(desktopMatchIDRole).toString() == *m_selection)
            m_list->item(i)->setSelected(true);
    m_syncing = false;
    syncPicker();
}
