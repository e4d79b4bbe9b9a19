/*
 * Shows the attendance filters as a single replaceable child widget, either a combo box or a strip
 * of chips, and reports the user's choice. Each setter ignores an equal value and otherwise stores
 * the new one and calls rebuild(), which deletes the old child and creates the next from the
 * current members. A user's choice goes through choose(), the one path that emits
 * selectionChanged.
 */
#include "events/ui/AttendanceFilters.h"

#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCSidewaysStrip.h"
#include "design/BrindleTokens.h"
#include "design/BCComboBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

AttendanceFilters::AttendanceFilters(QList<AttendanceEntry> entries, bool showsNoResponse, AttendanceFilter selection,
                                     QWidget* parent)
    : QWidget(parent), m_entries(std::move(entries)), m_showsNoResponse(showsNoResponse), m_selection(selection) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The text size decides between menu and chips, so a change needs a full rebuild and not just
    // new fonts.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] { rebuild(); });
    rebuild();
}

void AttendanceFilters::setEntries(QList<AttendanceEntry> entries) {
    // A parent may pass the same entries on every render; returning here keeps the existing
    // widgets, and with them keyboard focus and scroll position.
    if (entries == m_entries)
        return;
    m_entries = std::move(entries);
    rebuild();
}

void AttendanceFilters::setShowsNoResponse(bool shows) {
    if (shows == m_showsNoResponse)
        return;
    m_showsNoResponse = shows;
    rebuild();
}

void AttendanceFilters::setSelection(AttendanceFilter selection) {
    if (selection == m_selection)
        return;
    // No signal is emitted here, so a selectionChanged handler can call this without starting a
    // loop.
    m_selection = selection;
    rebuild();
}

QList<AttendanceFilter> AttendanceFilters::visibleChoices() const {
    QList<AttendanceFilter> choices;
    for (AttendanceFilter f : attendance::allFilters)
        if (f != AttendanceFilter::noResponse || m_showsNoResponse)
            choices.append(f);
    return choices;
}

int AttendanceFilters::count(AttendanceFilter filter, const QList<AttendanceEntry>& entries) {
    int n = 0;
    for (const AttendanceEntry& entry : entries)
        n += attendance::matches(filter, entry) ? 1 : 0;
    return n;
}

QString AttendanceFilters::label(AttendanceFilter filter) const {
    // The count covers the entries given, whichever filter is selected: 3 matches among 8 entries
    // end the label with " 3".
    return attendance::rawValue(filter) + QLatin1Char(' ') + QString::number(count(filter, m_entries));
}

void AttendanceFilters::choose(AttendanceFilter filter) {
    // Choosing the selected chip sets it again; it never toggles back to All.
    const bool changed = filter != m_selection;
    // The selection is stored before the signal goes out, so a handler that passes it back through
    // setSelection() returns at once.
    m_selection = filter;
    if (changed)
        rebuild();
    emit selectionChanged(filter);
}

void AttendanceFilters::rebuild() {
    // The deletion is immediate, and also takes the widget out of the layout. A handler running
    // inside one of its children must therefore queue its call to choose().
    delete m_content;
    m_content = nullptr;
    if (BCEnvironment::instance().isAccessibilitySize()) {
        auto* picker = new BCComboBox(this);
        picker->setAccessibleName(QStringLiteral("Response"));
        picker->setMinimumHeight(44);
        for (AttendanceFilter f : visibleChoices())
            picker->addItem(label(f), int(f));
        // findData() gives -1 when the selection is not among the visible choices, such as
        // noResponse while it is hidden; the menu then shows no current item.
        picker->setCurrentIndex(picker->findData(int(m_selection)));
        // The activated signal comes only from the user's own choice, so setting the index above
        // does not trigger it. The call is queued because choose() may delete this picker.
        connect(picker, &QComboBox::activated, this, [this, picker](int index) {
            const auto filter = AttendanceFilter(picker->itemData(index).toInt());
            QMetaObject::invokeMethod(this, [this, filter] { choose(filter); }, Qt::QueuedConnection);
        });
        m_content = picker;
    } else {
        // The chips keep their whole titles: a row wider than the screen scrolls across.
        auto* scroll = new BCSidewaysStrip(this);
        auto* row = new QWidget(scroll);
        auto* chips = new QHBoxLayout(row);
        // Room inside the scrolling row for a focused chip's ring.
        const int ring = BC::focusRingReach + 1;
        chips->setContentsMargins(ring, ring, ring, ring);
        chips->setSpacing(8);
        for (AttendanceFilter f : visibleChoices()) {
            auto* chip = new QPushButton(label(f), row);
            chip->setObjectName(QStringLiteral("attendance-filter-") + attendance::rawValue(f));
            chip->setFlat(true);
            chip->setMinimumHeight(44);
            chip->setFont(BC::Typography::subheadline());
            // A fixed width keeps the layout from squeezing a chip below its label.
            chip->setSizePolicy(QSizePolicy::Fixed, chip->sizePolicy().verticalPolicy());
            const bool selected = f == m_selection;
            BCAccessible::setSelected(chip, selected);
            QPalette palette = chip->palette();
            palette.setColor(QPalette::ButtonText, (selected ? BC::Colors::accent : BC::Colors::ink).resolve());
            palette.setColor(QPalette::Button, (selected ? BC::Colors::selected : BC::Colors::inset).resolve());
            chip->setPalette(palette);
            chip->setAutoFillBackground(true);
            chip->setContentsMargins(14, 0, 14, 0);
            connect(chip, &QPushButton::clicked, this, [this, f] {
                // Queued: the chip that was clicked is rebuilt by the choice.
                QMetaObject::invokeMethod(this, [this, f] { choose(f); }, Qt::QueuedConnection);
            });
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        scroll->setWidget(row);
        m_content = scroll;
    }
    layout()->addWidget(m_content);
}
