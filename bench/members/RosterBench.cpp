// The coach's roster with 500 members: the search (case and diacritics ignored) against
// a plain case-insensitive QString::contains over the same names; the time to the first
// paint of the roster screen against the same rows as plain labels; and the first paint of
// the desktop roster table against its floor, the same pixels drawn with plain QPainter calls
// and the style's stock parts (rosterfloor below), compared with a frame of the table before
// the runs (SameFrame.h: a floor that draws otherwise fails the program). The ratios are
// printed after the run.
#include "members/DesktopRosterView.h"
#include "members/RosterModel.h"
#include "members/TeamRosterView.h"
#include "store/AppStore.h"
#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"
#include "records/Positions.h"

#include "../SameFrame.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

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

std::map<std::string, int> g_rosterRuns;

// The mean over every iteration: the first one pays for fonts and caches.
void record(benchmark::State& state, const std::string& name, double seconds) {
    state.SetIterationTime(seconds);
    const int runs = ++g_rosterRuns[name];
    g_rosterMean[name] += (seconds - g_rosterMean[name]) / runs;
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

double firstPaint(QWidget& widget) {
    QElapsedTimer timer;
    timer.start();
    widget.resize(kRosterWindow);
    widget.show();
    QApplication::processEvents();
    (void)widget.grab();
    return double(timer.nsecsElapsed()) / 1e9;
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
        QTableView* table = view.table();
        p.table = QRect(table->mapTo(&view, QPoint(0, 0)), table->size());
        p.frame = table->frameWidth();
        QHeaderView* header = table->horizontalHeader();
        p.header = QRect(header->mapTo(&view, QPoint(0, 0)), header->size());
        p.headerFont = header->font();
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            p.sections.append({view.tableModel()->columnAt(logical), header->sectionViewportPosition(logical),
                               header->sectionSize(logical),
                               view.tableModel()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString()});
        }
        p.sortSection = header->sortIndicatorSection();
        p.sortOrder = header->sortIndicatorOrder();
        p.viewport = QRect(table->viewport()->mapTo(&view, QPoint(0, 0)), table->viewport()->size());
        p.rowHeight = table->verticalHeader()->defaultSectionSize();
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

QImage paint(const Places& places, const QList<TeamMember>& members) {
    QStyle* style = QApplication::style();
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme();
    const QList<Line> rows = lines(members);
    QImage image(places.size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    const QPalette window = QApplication::palette();
    p.fillRect(image.rect(), window.window());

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
    QStyleOptionSlider bar;
    bar.rect = QRect(QPoint(0, 0), places.scrollBar.size());
    bar.palette = places.palette;
    bar.state = QStyle::State_Enabled | QStyle::State_Active;
    bar.orientation = Qt::Vertical;
    bar.minimum = 0;
    bar.maximum = places.scrollMaximum;
    bar.pageStep = places.scrollPage;
    bar.singleStep = 1;
    bar.subControls = QStyle::SC_All;
    bar.activeSubControls = QStyle::SC_None;
    p.save();
    p.setClipRect(places.scrollBar);
    p.translate(places.scrollBar.topLeft());
    style->drawComplexControl(QStyle::CC_ScrollBar, &bar, &p);
    p.restore();
    return image;
}

} // namespace rosterfloor

void BM_RosterFirstPaint(benchmark::State& state) {
    QTemporaryDir support;
    AppStore store(support.path());
    store.setTeamMembers(rosterMembers());
    store.setRosterLoaded(true);
    for (auto _ : state) {
        TeamRosterView view(store);
        record(state, "roster-first-paint", firstPaint(view));
    }
}

void BM_DesktopRosterFirstPaint(benchmark::State& state) {
    QTemporaryDir support;
    AppStore store(support.path());
    // Without a session the screen shows the team as a member sees it: the same 500 rows.
    store.setTeammates(rosterMembers());
    store.setTeammatesLoaded(true);
    for (auto _ : state) {
        DesktopRosterView view(store);
        record(state, "desktop-roster-first-paint", firstPaint(view));
    }
}

void BM_DesktopRosterFloorFirstPaint(benchmark::State& state) {
    QTemporaryDir support;
    AppStore store(support.path());
    store.setTeammates(rosterMembers());
    store.setTeammatesLoaded(true);
    const rosterfloor::Places& places = rosterfloor::places(store);
    const QList<TeamMember> members = rosterMembers();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(rosterfloor::paint(places, members));
        record(state, "desktop-roster-floor-first-paint", double(timer.nsecsElapsed()) / 1e9);
    }
}

void BM_PlainLabelsFirstPaint(benchmark::State& state) {
    const QList<TeamMember> members = rosterMembers();
    for (auto _ : state) {
        QScrollArea area;
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        for (const TeamMember& m : members)
            layout->addWidget(new QLabel(m.displayName() + QStringLiteral(" \u00b7 ") + roster::rowDetail(m)));
        area.setWidget(column);
        record(state, "labels-first-paint", firstPaint(area));
    }
}

BENCHMARK(BM_RosterSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainContains)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchVersusContains)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RosterFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopRosterFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopRosterFloorFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLabelsFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// One frame of the desktop roster table, first painted, against the floor's.
bool floorDrawsTheRoster() {
    QTemporaryDir support;
    AppStore store(support.path());
    store.setTeammates(rosterMembers());
    store.setTeammatesLoaded(true);
    const rosterfloor::Places& places = rosterfloor::places(store);
    DesktopRosterView view(store);
    firstPaint(view);
    return sameframe::check("desktop roster", view.grab().toImage(), rosterfloor::paint(places, rosterMembers()));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool same = floorDrawsTheRoster();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_rosterMean.count("search/contains"))
        std::printf("search of %d members: folded search / plain contains, ratio %.2f\n", kMembers,
                    g_rosterMean["search/contains"]);
    if (g_rosterMean.count("roster-first-paint") && g_rosterMean["labels-first-paint"] > 0)
        std::printf("first paint of %d members: roster %.1f ms, plain labels %.1f ms, ratio %.2f\n", kMembers,
                    g_rosterMean["roster-first-paint"] * 1e3, g_rosterMean["labels-first-paint"] * 1e3,
                    g_rosterMean["roster-first-paint"] / g_rosterMean["labels-first-paint"]);
    if (g_rosterMean.count("desktop-roster-first-paint") && g_rosterMean["desktop-roster-floor-first-paint"] > 0)
        std::printf("first paint of %d members: desktop roster table %.1f ms, its floor %.1f ms, ratio %.2f\n", kMembers,
                    g_rosterMean["desktop-roster-first-paint"] * 1e3, g_rosterMean["desktop-roster-floor-first-paint"] * 1e3,
                    g_rosterMean["desktop-roster-first-paint"] / g_rosterMean["desktop-roster-floor-first-paint"]);
    return same ? 0 : 1;
}
