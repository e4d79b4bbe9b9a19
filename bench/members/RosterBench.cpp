// The coach's roster with 500 members: the search (case and diacritics ignored) against
// a plain case-insensitive QString::contains over the same names; and the time to the first
// frame of the roster screen and of the desktop roster table, each against its floor, the same
// pixels drawn with plain QPainter calls, the kit's paint helpers and the style's stock parts
// (teamfloor and rosterfloor below). Screen and floor go through the same steps in one loop: made
// (the screen's rows built and its columns measured, the floor's rows built), shown in a window
// of the same size, painted and grabbed. One frame of each is compared before the runs
// (SameFrame.h: a floor that draws otherwise fails the program). The ratios, cold (the first
// round) and warm (the later rounds), are printed after the run.
#include "members/DesktopRosterTable.h"
#include "members/DesktopRosterView.h"
#include "members/RosterModel.h"
#include "members/TeamRosterView.h"
#include "store/AppStore.h"
#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCSurface.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"
#include "design/BrindleTokens.h"
#include "records/Positions.h"

#include "../FloorScrollBar.h"
#include "../SameFrame.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QComboBox>
#include <QListView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int kMembers = 500;
const QSize kRosterWindow(900, 1000);
std::map<std::string, double> g_rosterMean; // seconds per iteration, by benchmark

QList<TeamMember> rosterMembers() {
    static const QList<TeamMember> members = [] {
        const QStringList first{"Åsa", "Björn", "Chloé", "Dario", "Elínborg", "Fynn", "Greta", "Hugo", "Inés", "Jonas"};
        const QStringList last{"Lind", "Müller", "Novák", "Olsen", "Petrović", "Quist", "Røed", "Søren"};
        QList<TeamMember> list;
        for (int i = 0; i < kMembers; ++i) {
            TeamMember m;
            m.id = QStringLiteral("m-%1").arg(i);
            m.userId = QStringLiteral("u-%1").arg(i);
            m.role = i % 25 == 0 ? QStringLiteral("COACH") : QStringLiteral("PLAYER");
            m.status = i % 11 == 0 ? QStringLiteral("ON_HOLD") : QStringLiteral("ACTIVE");
            m.position = QStringLiteral("SETTER");
            m.jerseyNumber = i % 99 + 1;
            m.user.id = m.userId;
            m.user.name = first.at(i % first.size()) + u' ' + last.at(i % last.size()) + u' ' + QString::number(i);
            m.user.email = QStringLiteral("player%1@example.test").arg(i);
            list.append(m);
        }
        return list;
    }();
    return members;
}

void BM_RosterSearch(benchmark::State& state) {
    const QList<TeamMember> members = rosterMembers();
    for (auto _ : state)
        benchmark::DoNotOptimize(roster::filtered(members, QStringLiteral("ALL"), QStringLiteral("novak")));
}

void BM_PlainContains(benchmark::State& state) {
    const QList<TeamMember> members = rosterMembers();
    for (auto _ : state) {
        QList<TeamMember> shown;
        for (const TeamMember& m : members)
            if (m.displayName().contains(QStringLiteral("novak"), Qt::CaseInsensitive) ||
                m.user.email->contains(QStringLiteral("novak"), Qt::CaseInsensitive))
                shown.append(m);
        benchmark::DoNotOptimize(shown);
    }
}

void BM_SearchVersusContains(benchmark::State& state) {
    const QList<TeamMember> members = rosterMembers();
    QElapsedTimer timer;
    qint64 ours = 0, plain = 0;
    for (auto _ : state) {
        timer.start();
        benchmark::DoNotOptimize(roster::filtered(members, QStringLiteral("ALL"), QStringLiteral("novak")));
        ours += timer.nsecsElapsed();
        timer.start();
        int found = 0;
        for (const TeamMember& m : members)
            found += m.displayName().contains(QStringLiteral("novak"), Qt::CaseInsensitive) ||
                     m.user.email->contains(QStringLiteral("novak"), Qt::CaseInsensitive);
        benchmark::DoNotOptimize(found);
        plain += timer.nsecsElapsed();
    }
    state.counters["search/contains"] = plain > 0 ? double(ours) / double(plain) : 0;
    g_rosterMean["search/contains"] = plain > 0 ? double(ours) / double(plain) : 0;
}

// The time to a screen's first frame, as a user waits for it: the screen made (its rows built,
// its columns measured), sized, shown, its events processed (the window painted) and its frame
// grabbed. It is closed outside the time.
double firstPaint(const std::function<QWidget*()>& make) {
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QWidget> widget(make());
    widget->resize(kRosterWindow);
    widget->show();
    QApplication::processEvents();
    (void)widget->grab();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    widget.reset();
    return seconds;
}

// ---- The desktop roster's floor: the table's rows, avatars, pills and figures, its header,
// frame and scroll bar and the search field, drawn with plain QPainter calls and the style's
// stock parts at the places a built roster puts them (taken once, outside the runs).
namespace rosterfloor {

struct Section {
    DesktopRosterModel::Column column;
    int left = 0; // in the header
    int width = 0;
    QString title;
};

struct Places {
    QSize size;
    QRect search; // the search field, in the screen
    QString placeholder;
    QFont searchFont;
    QMargins searchMargins;
    bool searchFocused = false;
    QRect table;
    int frame = 0;
    QRect header;
    QFont headerFont;
    QList<Section> sections;
    int sortSection = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QRect viewport;
    int rowHeight = 34;
    QFont cellFont;
    QPalette palette; // the table's
    QRect scrollBar;
    int scrollMaximum = 0;
    int scrollPage = 0;
};

const Places& places(AppStore& store) {
    static const Places kept = [&] {
        Places p;
        DesktopRosterView view(store);
        view.resize(kRosterWindow);
        view.show();
        QApplication::processEvents();
        (void)view.grab();
        p.size = view.size();
        auto* search = view.findChild<QLineEdit*>(QStringLiteral("macRoster-search"));
        p.search = QRect(search->mapTo(&view, QPoint(0, 0)), search->size());
        p.placeholder = search->placeholderText();
        p.searchFont = search->font();
        p.searchMargins = search->textMargins();
        p.searchFocused = search->hasFocus();
        DesktopRosterTable* table = view.table();
        p.table = QRect(table->mapTo(&view, QPoint(0, 0)), table->size());
        p.frame = table->frameWidth();
        QWidget* header = table->header();
        p.header = QRect(header->mapTo(&view, QPoint(0, 0)), header->size());
        p.headerFont = header->font();
        for (int logical = 0; logical < view.tableModel()->columnCount(); ++logical)
            p.sections.append({view.tableModel()->columnAt(logical), table->cellRect(0, logical).left(),
                               table->columnWidth(logical),
                               view.tableModel()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString()});
        p.sortSection = table->sortColumn();
        p.sortOrder = table->sortOrder();
        p.viewport = QRect(table->viewport()->mapTo(&view, QPoint(0, 0)), table->viewport()->size());
        p.rowHeight = table->rowHeight();
        p.cellFont = table->font();
        p.palette = table->palette();
        QScrollBar* bar = table->verticalScrollBar();
        p.scrollBar = QRect(bar->mapTo(&view, QPoint(0, 0)), bar->size());
        p.scrollMaximum = bar->maximum();
        p.scrollPage = bar->pageStep();
        return p;
    }();
    return kept;
}

// One member's row, in the order the roster starts in: by name.
struct Line {
    QString jersey;
    QString name;
    bool coach = false;
    QString position;
    QStringList secondary;
};

QList<Line> lines(const QList<TeamMember>& members) {
    QList<Line> shown;
    for (const TeamMember& m : members)
        shown.append({m.jerseyNumber ? QString::number(*m.jerseyNumber) : QString(), desktoproster::rowName(m),
                      m.role == u"COACH", m.position.value_or(QString()), m.secondaryPositions.value_or(QList<QString>{})});
    std::stable_sort(shown.begin(), shown.end(), [](const Line& a, const Line& b) { return a.name < b.name; });
    return shown;
}

// A stock cell's text as the table's own delegate draws it.
void stockText(QPainter& painter, const Places& places, const QRect& rect, const QString& text, const QColor* ink) {
    QStyleOptionViewItem option;
    option.rect = rect;
    option.palette = places.palette;
    if (ink)
        option.palette.setColor(QPalette::Text, *ink);
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    option.font = places.cellFont;
    option.fontMetrics = QFontMetrics(places.cellFont);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    option.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    option.textElideMode = Qt::ElideRight;
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter);
}

void paint(QPainter& p, const Places& places, const QList<Line>& rows) {
    QStyle* style = QApplication::style();
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme();
    const QPalette window = QApplication::palette();
    p.fillRect(QRect(QPoint(0, 0), places.size), window.window());

    // The search field: its panel and its placeholder (and the caret where it has the focus).
    {
        QStyleOptionFrame panel;
        panel.rect = places.search;
        panel.palette = window;
        panel.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Sunken |
                      (places.searchFocused ? QStyle::State_HasFocus : QStyle::State_None);
        panel.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel);
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p);
        QRect text = style->subElementRect(QStyle::SE_LineEditContents, &panel).marginsRemoved(places.searchMargins);
        text.adjust(2, 1, -2, -1); // the line edit's own margins
        p.setFont(places.searchFont);
        p.setPen(window.color(QPalette::PlaceholderText));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, places.placeholder);
        if (places.searchFocused)
            p.fillRect(QRect(text.left(), text.center().y() - QFontMetrics(places.searchFont).height() / 2, 1,
                             QFontMetrics(places.searchFont).height()),
                       window.text());
    }

    // The table's frame.
    QStyleOptionFrame frame;
    frame.rect = places.table;
    frame.palette = places.palette;
    frame.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Sunken;
    frame.frameShape = QFrame::StyledPanel;
    frame.lineWidth = places.frame;
    style->drawControl(QStyle::CE_ShapedFrame, &frame, &p);

    // The header.
    p.save();
    p.setClipRect(places.header);
    p.setFont(places.headerFont);
    for (int i = 0; i < places.sections.size(); ++i) {
        const Section& section = places.sections[i];
        QStyleOptionHeaderV2 option;
        option.rect = QRect(places.header.left() + section.left, places.header.top(), section.width, places.header.height());
        option.palette = places.palette;
        option.fontMetrics = QFontMetrics(places.headerFont);
        option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Raised | QStyle::State_Horizontal;
        option.orientation = Qt::Horizontal;
        option.section = i;
        option.text = section.title;
        option.textAlignment = Qt::AlignCenter;
        option.position = places.sections.size() == 1 ? QStyleOptionHeader::OnlyOneSection
                          : i == 0                     ? QStyleOptionHeader::Beginning
                          : i == places.sections.size() - 1 ? QStyleOptionHeader::End
                                                            : QStyleOptionHeader::Middle;
        option.selectedPosition = QStyleOptionHeader::NotAdjacent;
        if (i == places.sortSection)
            option.sortIndicator =
                places.sortOrder == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
        option.textElideMode = Qt::ElideRight;
        style->drawControl(QStyle::CE_Header, &option, &p);
    }
    p.restore();

    // The rows in view.
    p.save();
    p.setClipRect(places.viewport);
    p.fillRect(places.viewport, places.palette.base());
    const QColor text = BC::Desktop::Colors::text.resolve(scheme);
    QStyleOptionViewItem plain;
    plain.palette = places.palette;
    const QColor secondary = BCDesktopTable::readable(plain, BC::Desktop::Colors::textSecondary.resolve(scheme));
    const QColor jerseyInk = BC::Desktop::Colors::textSecondary.resolve(scheme);
    QFont nameFont = BC::Typography::body();
    nameFont.setWeight(QFont::Medium);
    const QFontMetricsF nameMetrics(nameFont);
    const QFont caption = BC::Typography::caption();
    QFont pillFont = caption;
    pillFont.setWeight(QFont::DemiBold);
    const QFontMetricsF pillMetrics(pillFont);
    const double pillHeight = std::max(18.0, std::ceil(pillMetrics.height()) + 2);
    const QString dash = QStringLiteral("\u2013");
    for (int r = 0; r < rows.size() && r * places.rowHeight < places.viewport.height(); ++r) {
        const Line& row = rows[r];
        const int top = places.viewport.top() + r * places.rowHeight;
        if (r % 2 == 1)
            p.fillRect(QRect(places.viewport.left(), top, places.viewport.width(), places.rowHeight),
                       places.palette.alternateBase());
        for (const Section& section : places.sections) {
            const QRect cell(places.viewport.left() + section.left, top, section.width, places.rowHeight);
            switch (section.column) {
            case DesktopRosterModel::jersey:
                stockText(p, places, cell, row.jersey, &jerseyInk);
                break;
            case DesktopRosterModel::sessions:
            case DesktopRosterModel::points:
                stockText(p, places, cell, dash, nullptr);
                break;
            case DesktopRosterModel::name: {
                p.save();
                p.setRenderHint(QPainter::Antialiasing);
                QRectF area = QRectF(cell).adjusted(6, 0, -6, 0);
                const QRectF square(area.left(), area.center().y() - 12, 24, 24);
                BC::paintInitials(p, square, row.name, 24 * 0.36, scheme);
                area.setLeft(square.right() + 10);
                p.setFont(nameFont);
                p.setPen(text);
                const double coachWidth = row.coach ? QFontMetricsF(caption).horizontalAdvance(QStringLiteral("Coach")) + 10 : 0;
                const QString name = nameMetrics.elidedText(row.name, Qt::ElideRight, std::max(0.0, area.width() - coachWidth));
                p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, name);
                if (row.coach) {
                    p.setFont(caption);
                    p.setPen(secondary);
                    p.drawText(area.adjusted(nameMetrics.horizontalAdvance(name) + 10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                               QStringLiteral("Coach"));
                }
                p.restore();
                break;
            }
            case DesktopRosterModel::positions: {
                p.save();
                p.setRenderHint(QPainter::Antialiasing);
                QRectF area = QRectF(cell).adjusted(6, 0, -6, 0);
                p.setFont(pillFont);
                if (!row.position.isEmpty()) {
                    const auto [fg, bg] = BCPositionBadge::colors(row.position);
                    const QString abbreviation = positionAbbreviation(row.position);
                    const double w = std::max(22.0, pillMetrics.horizontalAdvance(abbreviation) + 12);
                    const QRectF pill(area.left(), area.center().y() - pillHeight / 2, w, pillHeight);
                    p.fillPath(BC::roundedRect(pill, BC::Radius::full), bg.resolve(scheme));
                    p.setPen(fg.resolve(scheme));
                    p.drawText(pill, Qt::AlignCenter, abbreviation);
                    area.setLeft(pill.right() + 4);
                }
                p.setPen(secondary);
                for (const QString& code : row.secondary) {
                    p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, code);
                    area.setLeft(area.left() + pillMetrics.horizontalAdvance(code) + 4);
                }
                p.restore();
                break;
            }
            case DesktopRosterModel::account:
                break;
            }
        }
    }
    p.restore();

    // The scroll bar.
    benchfloor::paintVerticalScrollBar(p, style,
        {places.scrollBar, places.palette, places.scrollMaximum, places.scrollPage, 1}, true);
}

// The floor as a window of its own: the rows built (and sorted) when it is made, everything
// drawn in one paint over the whole window.
class Floor : public QWidget {
public:
    Floor(const Places& places, const QList<TeamMember>& members) : m_places(places), m_rows(lines(members)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paint(p, m_places, m_rows);
    }

private:
    const Places& m_places;
    QList<Line> m_rows;
};

} // namespace rosterfloor

// ---- The roster screen's floor: the search field with its body and focus ring, the section's
// title, the membership picker, the raised surface with its shadows, the rows in view (initials,
// name, detail, position badges, chevron and dividers) and the page's scroll bar, drawn with
// plain QPainter calls, the kit's paint helpers and the style's stock parts at the places a
// built screen puts them (taken once, outside the runs).
namespace teamfloor {

struct Places {
    QSize size;
    QBrush window;
    QRectF fieldBody;
    double fieldRadius = 0;
    bool fieldFocused = false;
    QRect line; // the search's line edit
    QPalette linePalette;
    QFont lineFont;
    QString placeholder;
    QMargins lineMargins;
    bool lineFrame = false;
    QRect title;
    QString titleText;
    QFont titleFont;
    QColor titleInk;
    Qt::Alignment titleAlignment;
    QRect picker;
    QStyleOptionComboBox pickerOption;
    QFont pickerFont;
    QColor pickerInk;
    QRectF surface;
    double surfaceRadius = 0;
    QRect rows; // the list's rows in the window (the list shows them all; its page scrolls)
    int rowHeight = 64;
    QRect scrollBar;
    QPalette scrollPalette;
    int scrollMaximum = 0;
    int scrollPage = 0;
    int scrollStep = 1;
};

// The picker's own option, as its paint takes it.
class PickerOption : public QComboBox {
public:
    static QStyleOptionComboBox of(const QComboBox* picker) {
        QStyleOptionComboBox option;
        static_cast<const PickerOption*>(picker)->initStyleOption(&option);
        return option;
    }
};

QRect in(const QWidget* widget, const QWidget* screen) { return QRect(widget->mapTo(screen, QPoint(0, 0)), widget->size()); }

const Places& places(AppStore& store) {
    static const Places kept = [&] {
        Places p;
        TeamRosterView view(store);
        view.resize(kRosterWindow);
        view.show();
        QApplication::processEvents();
        (void)view.grab();
        p.size = view.size();
        p.window = view.palette().window();
        auto* field = view.findChild<BCTextField*>(QStringLiteral("roster-search"));
        auto* body = field->findChild<BCFieldBody*>();
        p.fieldBody = QRectF(in(body, &view));
        p.fieldRadius = body->radius();
        auto* line = field->findChild<QLineEdit*>();
        p.fieldFocused = line->hasFocus();
        p.line = in(line, &view);
        p.linePalette = line->palette();
        p.lineFont = line->font();
        p.placeholder = line->placeholderText();
        p.lineMargins = line->textMargins();
        p.lineFrame = line->hasFrame();
        auto* section = view.findChild<SurfaceSection*>(QStringLiteral("roster-section"));
        BCTextLabel* title = section->header()->titleLabel();
        p.title = in(title, &view).marginsRemoved(QMargins(title->margin(), title->margin(), title->margin(), title->margin()));
        p.titleText = title->text();
        p.titleFont = title->font();
        p.titleInk = title->palette().color(QPalette::WindowText);
        p.titleAlignment = title->alignment();
        auto* picker = view.findChild<QComboBox*>(QStringLiteral("roster-filter"));
        p.picker = in(picker, &view);
        p.pickerOption = PickerOption::of(picker);
        p.pickerFont = picker->font();
        p.pickerInk = picker->palette().color(QPalette::Text);
        QListView* list = view.list();
        auto* surface = qobject_cast<BCSurface*>(list->parentWidget());
        p.surface = QRectF(in(surface, &view));
        p.surfaceRadius = surface->radius();
        p.rows = in(list->viewport(), &view).intersected(view.rect());
        p.rowHeight = list->visualRect(list->model()->index(0, 0)).height();
        // The page's bar: the list is as tall as its rows, and the page round it scrolls.
        QScrollArea* page = nullptr;
        for (QWidget* up = list->parentWidget(); up && !page; up = up->parentWidget())
            page = qobject_cast<QScrollArea*>(up);
        QScrollBar* bar = page->verticalScrollBar();
        p.scrollBar = in(bar, &view);
        p.scrollPalette = bar->palette();
        p.scrollMaximum = bar->maximum();
        p.scrollPage = bar->pageStep();
        p.scrollStep = bar->singleStep();
        return p;
    }();
    return kept;
}

struct Line {
    QString name;
    QStringList positions;
    QString detail;
};

void paintRow(QPainter& painter, const QRectF& area, const Line& row, bool first, BCColorScheme scheme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!first)
        painter.fillRect(QRectF(area.left() + 16, area.top(), area.width() - 16, 1), BC::Colors::line.resolve(scheme));
    const double d = BCAvatar::diameter(BCAvatar::Size::md, BC::typeScale(BCEnvironment::instance().typeSize()));
    const QRectF circle(area.left() + 16, area.center().y() - d / 2, d, d);
    BC::paintInitials(painter, circle, row.name, d * 0.36, scheme);
    double right = area.right() - 16;
    const double chevronPx = BC::scaled(11);
    const double chevron = std::max(12.0, BCIcon::boxSize(chevronPx));
    BCIcon::paint(painter, QRectF(right - chevron, area.center().y() - chevron / 2, chevron, chevron),
                  QStringLiteral("chevron.right"), BC::Colors::muted.resolve(scheme), chevronPx);
    right -= chevron + 8;
    QFont badgeFont = BC::Typography::caption();
    badgeFont.setWeight(QFont::DemiBold);
    const QFontMetricsF badgeMetrics(badgeFont);
    const double badgeHeight = std::max(20.0, std::ceil(badgeMetrics.height()) + 4);
    painter.setFont(badgeFont);
    for (auto it = row.positions.crbegin(); it != row.positions.crend(); ++it) {
        const QString text = positionAbbreviation(*it);
        const double w = std::max(22.0, badgeMetrics.horizontalAdvance(text) + 12);
        const QRectF pill(right - w, area.center().y() - badgeHeight / 2, w, badgeHeight);
        const auto [fg, bg] = BCPositionBadge::colors(*it);
        painter.fillPath(BC::roundedRect(pill, BC::Radius::full), bg.resolve(scheme));
        painter.setPen(fg.resolve(scheme));
        painter.drawText(pill, Qt::AlignCenter, text);
        right = pill.left() - 4;
    }
    const QRectF text(circle.right() + 12, area.top() + 10, std::max(0.0, right - 8 - circle.right() - 12), area.height() - 20);
    const QFont nameFont = BC::Typography::headline();
    painter.setFont(nameFont);
    painter.setPen(BC::Colors::ink.resolve(scheme));
    painter.drawText(QRectF(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(nameFont).elidedText(row.name, Qt::ElideRight, text.width()));
    const QFont detailFont = BC::Typography::footnote();
    painter.setFont(detailFont);
    painter.setPen(BC::Colors::muted.resolve(scheme));
    painter.drawText(QRectF(text.left(), text.center().y(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(detailFont).elidedText(row.detail, Qt::ElideRight, text.width()));
    painter.restore();
}

void paint(QPainter& p, const Places& places, const QList<Line>& rows) {
    QStyle* style = QApplication::style();
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme();
    p.fillRect(QRect(QPoint(0, 0), places.size), places.window);

    // The search field: its ring, its body, its placeholder and the caret.
    BC::paintFieldChrome(p, places.fieldBody, places.fieldFocused, false, true, places.fieldRadius, scheme, true);
    {
        p.save();
        p.translate(places.line.topLeft());
        QStyleOptionFrame panel;
        panel.rect = QRect(QPoint(0, 0), places.line.size());
        panel.palette = places.linePalette;
        panel.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Sunken |
                      (places.fieldFocused ? QStyle::State_HasFocus : QStyle::State_None);
        panel.lineWidth = places.lineFrame ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel) : 0;
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p);
        QRect text = style->subElementRect(QStyle::SE_LineEditContents, &panel).marginsRemoved(places.lineMargins);
        text.adjust(2, 1, -2, -1); // the line edit's own margins
        const QFontMetrics metrics(places.lineFont);
        p.setFont(places.lineFont);
        QColor placeholder = places.linePalette.color(QPalette::PlaceholderText);
        p.setPen(placeholder);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, places.placeholder);
        if (places.fieldFocused)
            p.fillRect(QRect(text.left(), text.center().y() - metrics.height() / 2, 1, metrics.height()),
                       places.linePalette.text());
        p.restore();
    }

    // The section's title and the picker.
    p.setFont(places.titleFont);
    p.setPen(places.titleInk);
    p.drawText(places.title, int(places.titleAlignment), places.titleText);
    p.save();
    p.translate(places.picker.topLeft());
    p.setFont(places.pickerFont);
    p.setPen(places.pickerInk);
    style->drawComplexControl(QStyle::CC_ComboBox, &places.pickerOption, &p);
    style->drawControl(QStyle::CE_ComboBoxLabel, &places.pickerOption, &p);
    p.restore();

    // The surface: its shadows, its fill, the rows in view, the scroll bar and its rim.
    const QList<BC::ShadowLayer>& shadow = BC::surfaceShadow(BCElevation::raised, scheme);
    BC::paintDropShadows(p, places.surface, places.surfaceRadius, shadow);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(BC::surfaceFill(BCElevation::raised).resolve(scheme));
    p.drawPath(BC::roundedRect(places.surface, places.surfaceRadius));
    p.restore();
    p.save();
    p.setClipRect(places.rows);
    for (int r = 0; r < rows.size() && r * places.rowHeight < places.rows.height(); ++r)
        paintRow(p, QRectF(places.rows.left(), places.rows.top() + r * places.rowHeight, places.rows.width(), places.rowHeight),
                 rows[r], r == 0, scheme);
    p.restore();
    benchfloor::paintVerticalScrollBar(p, style,
        {places.scrollBar, places.scrollPalette, places.scrollMaximum, places.scrollPage, places.scrollStep}, true);
    p.save();
    BC::paintShadowOverlays(p, places.surface, places.surfaceRadius, shadow);
    if (const auto rim = BC::surfaceRim(BCSurfaceStyle::quiet, BCElevation::raised))
        BC::strokeInside(p, places.surface, places.surfaceRadius, rim->resolve(scheme));
    p.restore();
}

class Floor : public QWidget {
public:
    Floor(const Places& places, const QList<TeamMember>& members) : m_places(places) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        for (const TeamMember& m : members)
            m_rows.append({m.displayName(), roster::rowPositions(m), roster::rowDetail(m)});
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paint(p, m_places, m_rows);
    }

private:
    const Places& m_places;
    QList<Line> m_rows;
};

} // namespace teamfloor

// The first paint of a screen and of its floor in one loop, so that both meet the same machine
// state; the first round is the process's first of each (cold: a new screen, nothing of it
// kept; the fonts loaded by the frame check before the runs), the later rounds warm. The one
// painted first in a round finds colder what both use (the toolkit's painting paths, the
// glyphs of the same texts): the screen goes first, or the floor with
// BRINDLECOT_BENCH_FLOOR_FIRST=1, so that a reader can run both orders and take the mean.
struct FirstPaintRounds {
    std::vector<double> view;
    std::vector<double> floor;
};
std::map<std::string, FirstPaintRounds> g_firstPaintRounds;

void interleaved(benchmark::State& state, const std::string& name, const std::function<QWidget*()>& view,
                 const std::function<QWidget*()>& floor) {
    FirstPaintRounds& rounds = g_firstPaintRounds[name];
    static const bool floorFirst = qEnvironmentVariableIntValue("BRINDLECOT_BENCH_FLOOR_FIRST") == 1;
    for (auto _ : state) {
        const double floorBefore = floorFirst ? firstPaint(floor) : 0;
        const double viewSeconds = firstPaint(view);
        const double floorSeconds = floorFirst ? floorBefore : firstPaint(floor);
        rounds.view.push_back(viewSeconds);
        rounds.floor.push_back(floorSeconds);
        state.SetIterationTime(viewSeconds);
    }
    const double views = std::accumulate(rounds.view.begin(), rounds.view.end(), 0.0);
    const double floors = std::accumulate(rounds.floor.begin(), rounds.floor.end(), 0.0);
    state.counters["view/floor"] = floors > 0 ? views / floors : 0;
}

void printRounds(const std::string& name, const char* what) {
    const auto found = g_firstPaintRounds.find(name);
    if (found == g_firstPaintRounds.end() || found->second.view.empty())
        return;
    const FirstPaintRounds& r = found->second;
    std::printf("first paint of %d members, %s: cold (first round) %.1f ms, its floor %.1f ms, ratio %.2f", kMembers, what,
                r.view.front() * 1e3, r.floor.front() * 1e3, r.view.front() / r.floor.front());
    if (r.view.size() > 1) {
        const double views = std::accumulate(r.view.begin() + 1, r.view.end(), 0.0);
        const double floors = std::accumulate(r.floor.begin() + 1, r.floor.end(), 0.0);
        const double rounds = double(r.view.size() - 1);
        std::printf("; warm (%zu rounds) %.1f ms, its floor %.1f ms, ratio %.2f", r.view.size() - 1, views / rounds * 1e3,
                    floors / rounds * 1e3, views / floors);
    }
    std::printf("\n");
}

AppStore& teammatesStore() {
    static QTemporaryDir support;
    static AppStore store(support.path());
    static const bool filled = [] {
        // Without a session the screen shows the team as a member sees it: the same 500 rows.
        store.setTeammates(rosterMembers());
        store.setTeammatesLoaded(true);
        return true;
    }();
    (void)filled;
    return store;
}

void BM_DesktopRosterVersusFloor(benchmark::State& state) {
    AppStore& store = teammatesStore();
    const rosterfloor::Places& places = rosterfloor::places(store);
    const QList<TeamMember> members = rosterMembers();
    interleaved(
        state, "desktop-roster", [&] { return new DesktopRosterView(store); },
        [&] { return new rosterfloor::Floor(places, members); });
}

AppStore& rosterStore() {
    static QTemporaryDir support;
    static AppStore store(support.path());
    static const bool filled = [] {
        store.setTeamMembers(rosterMembers());
        store.setRosterLoaded(true);
        return true;
    }();
    (void)filled;
    return store;
}

void BM_RosterScreenVersusFloor(benchmark::State& state) {
    AppStore& store = rosterStore();
    const teamfloor::Places& places = teamfloor::places(store);
    const QList<TeamMember> members = rosterMembers();
    interleaved(
        state, "roster-screen", [&] { return new TeamRosterView(store); },
        [&] { return new teamfloor::Floor(places, members); });
}

BENCHMARK(BM_RosterSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainContains)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchVersusContains)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RosterScreenVersusFloor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopRosterVersusFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

QImage frameOf(QWidget* made) {
    std::unique_ptr<QWidget> widget(made);
    widget->resize(kRosterWindow);
    widget->show();
    QApplication::processEvents();
    return widget->grab().toImage();
}

// One frame of the desktop roster table, first painted, against the floor's.
bool floorDrawsTheRoster() {
    AppStore& store = teammatesStore();
    const rosterfloor::Places& places = rosterfloor::places(store);
    return sameframe::check("desktop roster", frameOf(new DesktopRosterView(store)),
                            frameOf(new rosterfloor::Floor(places, rosterMembers())));
}

// One frame of the roster screen, first painted, against the floor's.
bool floorDrawsTheRosterScreen() {
    AppStore& store = rosterStore();
    const teamfloor::Places& places = teamfloor::places(store);
    return sameframe::check("roster screen", frameOf(new TeamRosterView(store)),
                            frameOf(new teamfloor::Floor(places, rosterMembers())));
}

} // namespace

int main(int argc, char** argv) {
    // The window images (900 x 1000, 3.6 MB each, the view's and its floor's alike) come from the
    // heap and stay there once freed, as a running program keeps its backing store. Left to
    // glibc, which moves its mmap and trim thresholds as the program frees big blocks, an image
    // was at times mapped afresh (its pages faulted in on first touch) and at times reused, and
    // whole runs, floors included, moved by up to twice. Fixed here for both sides, as
    // MALLOC_MMAP_THRESHOLD_=16777216 MALLOC_TRIM_THRESHOLD_=67108864 would fix them.
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    QApplication app(argc, argv);
    const bool same = floorDrawsTheRosterScreen() & floorDrawsTheRoster();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_rosterMean.count("search/contains"))
        std::printf("search of %d members: folded search / plain contains, ratio %.2f\n", kMembers,
                    g_rosterMean["search/contains"]);
    printRounds("roster-screen", "roster screen");
    printRounds("desktop-roster", "desktop roster table");
    return same ? 0 : 1;
}
