#include "reports/desktop/DesktopReportsView.h"

#include "design/BCRowMenuBinder.h"
#include "base/async/Cancellation.h"
#include "design/BCComboBox.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCStockStyle.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "reports/ReportTasks.h"
#include "reports/desktop/DesktopReportDetail.h"
#include "reports/desktop/MyReportViews.h"
#include "scouting/library/MyReportsStore.h"
#include "store/AppStore.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QFrame>
#include <cmath>
#include <utility>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Report;

namespace {

constexpr double kSidebarWidth = 230;

// The sidebar's area asks the width its rows ask (their whole labels) and the scroll bar
// beside them; its least and widest widths are its view's to set.
class ReportsSidebarArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        QSize hint = QScrollArea::sizeHint();
        if (const QWidget* rows = widget())
            hint.setWidth(rows->sizeHint().width() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width());
        return hint;
    }
};

// The picker standing for the sidebar: a name longer than its room is elided, whole in its
// tool tip.
class ReportsPicker final : public BCComboBox {
public:
    explicit ReportsPicker(QWidget* parent) : BCComboBox(parent) {
        connect(this, &QComboBox::currentIndexChanged, this, [this] { showWholeName(); });
    }
    void showWholeName() {
        const QString tip = BCStockStyle::comboTextFits(this) ? QString() : currentText().toHtmlEscaped();
        if (toolTip() != tip)
            setToolTip(tip);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        BCComboBox::resizeEvent(event);
        showWholeName();
    }
    void changeEvent(QEvent* event) override {
        BCComboBox::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            showWholeName();
    }
};


} // namespace

QString DesktopReportsView::sharedTooltip(const MyReport& report) {
    QStringList parts;
    if (report.author && report.author->name && !report.author->name->isEmpty())
        parts << *report.author->name;
    if (report.sharedNote && !report.sharedNote->isEmpty())
        parts << *report.sharedNote;
    return parts.join(QStringLiteral(": "));
}

DesktopReportsView::Model DesktopReportsView::compute(const MyReportsStore* mine,
                                                      const std::optional<DesktopReportSelection>& selection) {
    Model model;
    model.selection = selection;
    if (mine) {
        const QList<MyReport> shared = mine->fromCoach();
        if (!shared.isEmpty()) {
            Section section{QStringLiteral("From your coach"), {}};
            for (const MyReport& report : shared)
                section.rows.append({QStringLiteral("sharedReport-") + report.name, report.name,
                                     systemImage(report.sentence.kind), sharedTooltip(report),
                                     DesktopReportSelection::fromCoach(report.id)});
            model.sections.append(section);
        }
        const QList<MyReport> own = mine->mine();
        if (!own.isEmpty()) {
            Section section{QStringLiteral("My reports"), {}};
            for (const MyReport& report : own)
                section.rows.append({QStringLiteral("myReport-") + report.name, report.name,
                                     report.sharedAt ? QStringLiteral("person.2") : systemImage(report.sentence.kind),
                                     report.summary(), DesktopReportSelection::mine(report.id)});
            model.sections.append(section);
        }
    }
    Section standard{QStringLiteral("Standard"), {}};
    for (Kind kind : allKinds)
        standard.rows.append({QStringLiteral("report-") + rawValue(kind), title(kind), systemImage(kind), QString(),
                              DesktopReportSelection::standard(kind)});
    model.sections.append(standard);
    return model;
}

DesktopReportsView::DesktopReportsView(AppStore& store, std::optional<DesktopReportSelection> initial, QWidget* parent)
    : QWidget(parent), m_store(store), m_selection(DesktopReportSelection::standard(Kind::boxScore)), m_initial(initial),
      m_render(this, [this] { return compute(m_mineShown.value().get(), m_selection.value()); },
               [this](const Model& model) { applySidebar(model); }) {
    setObjectName(QStringLiteral("macReports"));
    setWindowTitle(QStringLiteral("Reports"));
    setProperty("navigationTitle", QStringLiteral("Reports"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* scroll = new ReportsSidebarArea(this);
    scroll->setObjectName(QStringLiteral("macReports-sidebar"));
    m_sidebarArea = scroll;
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    m_sidebar = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_sidebar);
    m_rowsLayout->setContentsMargins(10, 10, 10, 10);
    m_rowsLayout->setSpacing(2);
    scroll->setWidget(m_sidebar);
    layout->addWidget(scroll);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    layout->addWidget(divider);
    m_divider = divider;

    m_detailArea = new QWidget(this);
    auto* detailLayout = new QVBoxLayout(m_detailArea);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    // Over the report, the picker that stands for the sidebar where it has no room: made
    // before the report, it takes the sidebar's place in the keyboard's order too.
    m_pickerBar = new QWidget(m_detailArea);
    m_pickerBar->setObjectName(QStringLiteral("macReports-pickerBar"));
    auto* pickerRow = new QHBoxLayout(m_pickerBar);
    pickerRow->setContentsMargins(20, 12, 20, 4);
    m_picker = new ReportsPicker(m_pickerBar);
    m_picker->setObjectName(QStringLiteral("macReports-picker"));
    m_picker->setAccessibleName(QStringLiteral("Report"));
    // As wide as its longest name asks where the bar has room, a long name elided where not.
    m_picker->setMinimumContentsLength(8);
    m_picker->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    pickerRow->addWidget(m_picker, 1, Qt::AlignLeading);
    connect(m_picker, &QComboBox::activated, this, &DesktopReportsView::pickerChosen);
    // An own saved report's menu, as its row in the sidebar has it.
    BCRowMenuBinder::install(m_picker, [this](QWidget*) -> QMenu* {
        const auto chosen = m_selection.value();
        return chosen && chosen->kind == DesktopReportSelection::Case::mine ? contextMenuFor(chosen->id) : nullptr;
    });
    m_pickerBar->hide();
    detailLayout->addWidget(m_pickerBar);
    m_waiting = new QWidget(m_detailArea);
    m_waiting->setObjectName(QStringLiteral("macReports-progress"));
    auto* waiting = new QVBoxLayout(m_waiting);
    auto* busy = new QProgressBar(m_waiting);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(160);
    waiting->addStretch(1);
    waiting->addWidget(busy, 0, Qt::AlignHCenter);
    waiting->addStretch(1);
    detailLayout->addWidget(m_waiting);
    layout->addWidget(m_detailArea, 1);

    fitSidebar();
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] { fitSidebar(); });
    // A report whose least width changes (another kind, its body built) may leave the sidebar
    // room again, or take it.
    m_detailArea->installEventFilter(this);

    m_tasks = new BCViewTasks(this);
    const auto teamKey = [this] {
        const auto team = m_store.activeTeam();
        return QVariant(team ? team->id : QString());
    };
    m_tasks->task(QStringLiteral("team"), [this](CancellationToken token) { return makeStores(std::move(token)); },
                  teamKey());
    connect(&m_store, &AppStore::activeTeamChanged, this, [this, teamKey] { m_tasks->setKey(QStringLiteral("team"), teamKey()); });
    // The window's Refresh: the chosen report and the saved ones again, as they stand.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("team")); });
}

DesktopReportsView::~DesktopReportsView() = default;

void DesktopReportsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitSidebar();
}

bool DesktopReportsView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_detailArea && event->type() == QEvent::LayoutRequest && BCKit::accessibilitySize())
        fitSidebar();
    return QWidget::eventFilter(watched, event);
}

std::optional<MyReport> DesktopReportsView::savedReport() const {
    const auto selection = m_selection.value();
    if (!m_mine || !selection || selection->kind != DesktopReportSelection::Case::mine)
        return std::nullopt;
    for (const MyReport& report : m_mine->mine())
        if (report.id == selection->id)
            return report;
    return std::nullopt;
}

std::optional<MyReport> DesktopReportsView::coachReport() const {
    const auto selection = m_selection.value();
    if (!m_mine || !selection || selection->kind != DesktopReportSelection::Case::fromCoach)
        return std::nullopt;
    for (const MyReport& report : m_mine->fromCoach())
        if (report.id == selection->id)
            return report;
    return std::nullopt;
}

std::shared_ptr<ReportStore> DesktopReportsView::makeReports(Kind kind) const {
    const auto team = m_store.activeTeam();
    QPointer<AppStore> central(&m_store);
    return std::make_shared<ReportStore>(team ? team->id : QString(), &m_store.api(), kind,
                                         [central](std::exception_ptr error) {
                                             if (central)
                                                 central->handleSessionExpiry(error);
                                         });
}

QCoro::Task<void> DesktopReportsView::makeStores(CancellationToken token) {
    const auto team = m_store.activeTeam();
    if (!team)
        co_return;
    QPointer<DesktopReportsView> self(this);
    // Shown again for the same team (back from a video review opened from it, say): the report
    // stays as chosen, its kind, scope and set, and loads afresh.
    if (m_reports && m_mine && m_reports->teamID() == team->id && !m_initial) {
        const std::shared_ptr<ReportStore> reports = m_reports;
        const std::shared_ptr<MyReportsStore> mine = m_mine;
        co_await reports->load();
        if (!self || token.isCancelled())
            co_return;
        co_await mine->load();
        co_return;
    }
    // The first team opens the report asked for; a team change starts again at the box
    // score, and a saved-report selection stays.
    const std::optional<DesktopReportSelection> initial = std::exchange(m_initial, std::nullopt);
    const Kind first = initial && initial->kind == DesktopReportSelection::Case::standard ? initial->report
                                                                                          : Kind::boxScore;
    auto mine = std::make_shared<MyReportsStore>(team->id, &m_store.api());
    auto reports = makeReports(first);
    m_mine = mine;
    m_mineShown = mine;
    if (const auto selection = m_selection.value(); selection && selection->kind == DesktopReportSelection::Case::standard)
        m_selection = DesktopReportSelection::standard(first);
    replaceReports(reports);
    co_await reports->load();
    if (!self || token.isCancelled())
        co_return;
    co_await mine->load();
    if (!self || token.isCancelled())
        co_return;
    if (initial && initial->kind != DesktopReportSelection::Case::standard)
        select(*initial);
}

void DesktopReportsView::replaceReports(std::shared_ptr<ReportStore> reports) {
    if (m_reports)
        disconnect(m_kindConnection);
    m_reports = std::move(reports);
    if (m_reports)
        m_kindConnection = connect(m_reports.get(), &ReportStore::kindChanged, this, &DesktopReportsView::kindChanged,
                                   Qt::QueuedConnection);
    replaceDetail();
    kindChanged();
}

void DesktopReportsView::replaceDetail() {
    if (m_detail) {
        m_detail->hide();
        m_detail->setParent(nullptr);
        m_detail->deleteLater();
    }
    if (!m_reports || !m_mine) {
        m_waiting->show();
        return;
    }
    m_waiting->hide();
    QPointer<DesktopReportsView> self(this);
    m_detail = new DesktopReportDetail(m_reports, m_mine, savedReport(), coachReport(),
                                       [self](const MyReport& saved) {
                                           if (self)
                                               self->select(DesktopReportSelection::mine(saved.id));
                                       },
                                       &m_store, m_detailArea);
    connect(m_detail, &DesktopReportDetail::destinationRequested, this, &DesktopReportsView::destinationRequested);
    m_detailArea->layout()->addWidget(m_detail);
    m_detail->show();
}

void DesktopReportsView::kindChanged() {
    if (!m_reports)
        return;
    const auto selection = m_selection.value();
    if (selection && selection->kind == DesktopReportSelection::Case::standard && selection->report != m_reports->kind())
        select(DesktopReportSelection::standard(m_reports->kind()));
}

void DesktopReportsView::select(const DesktopReportSelection& selection) {
    if (m_selection.value() == selection) {
        m_render.flush();
        return; // the row already chosen changes nothing
    }
    m_selection = selection;
    selectionChanged();
}

void DesktopReportsView::selectionChanged() {
    const auto selection = m_selection.value();
    if (!selection || !m_store.activeTeam())
        return;
    if (selection->kind == DesktopReportSelection::Case::standard) {
        const Sentence plain(selection->report);
        if (m_reports && !m_reports->savedID()) {
            reportTasks().keep([](std::shared_ptr<ReportStore> store, Sentence next) -> QCoro::Task<void> {
                co_await store->setSentence(std::move(next));
            }(m_reports, plain));
            return;
        }
        auto reports = makeReports(selection->report);
        replaceReports(reports);
        reloadReport(reports);
        return;
    }
    if (m_reports && m_reports->savedID() == selection->id)
        return;
    if (!m_mine)
        return;
    std::optional<MyReport> found;
    for (const MyReport& report : m_mine->mine())
        if (!found && report.id == selection->id)
            found = report;
    for (const MyReport& report : m_mine->fromCoach())
        if (!found && report.id == selection->id)
            found = report;
    if (!found)
        return;
    auto reports = MyReportStores::withSavedReport(makeReports(found->sentence.kind), *found);
    replaceReports(reports);
    reloadReport(reports);
}

QMenu* DesktopReportsView::contextMenuFor(const QString& reportID) {
    if (!m_mine)
        return nullptr;
    for (const MyReport& report : m_mine->mine())
        if (report.id == reportID)
            return MyReportActions::menu(m_store, m_mine, report, this);
    return nullptr;
}

namespace {

// A sidebar row whose label wraps between words onto up to three lines where the sidebar is
// narrower than it (a long saved report's name at the largest text), a word or a last line
// that still does not fit elided, its whole label in its tool tip when it has none of its own.
class ReportsSidebarButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    void setLabel(const QString& label, const QString& tooltip) {
        m_label = label;
        m_tooltip = tooltip;
        elide();
    }
    QSize sizeHint() const override {
        // As wide as the whole label on one line asks, as tall as the lines shown now.
        QSize size = QToolButton::sizeHint();
        size.rwidth() += fontMetrics().horizontalAdvance(m_label) - shownWidth();
        return size;
    }
    QSize minimumSizeHint() const override {
        QSize size = QToolButton::minimumSizeHint();
        size.setWidth(std::min(size.width(), chrome() + fontMetrics().horizontalAdvance(QStringLiteral("…"))));
        return size;
    }
    // The width that shows the label's longest word whole.
    int widestWordNeed() const {
        int widest = 0;
        for (const QString& word : m_label.split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, fontMetrics().horizontalAdvance(word));
        return chrome() + widest;
    }
    // The width that shows the label at least two words a line: each word beside the next.
    int pairedWordsNeed() const {
        const QStringList words = m_label.split(u' ', Qt::SkipEmptyParts);
        int widest = 0;
        for (qsizetype i = 0; i < words.size(); ++i)
            widest = std::max(widest, fontMetrics().horizontalAdvance(
                                          i + 1 < words.size() ? words.at(i) + u' ' + words.at(i + 1) : words.at(i)));
        return chrome() + widest;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QToolButton::resizeEvent(event);
        elide();
    }
    void changeEvent(QEvent* event) override {
        QToolButton::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            elide();
    }

private:
    QString shown() const { return QString(text()).replace(QStringLiteral("&&"), QStringLiteral("&")); }
    int shownWidth() const {
        int widest = 0;
        for (const QString& line : shown().split(u'\n'))
            widest = std::max(widest, fontMetrics().horizontalAdvance(line));
        return widest;
    }
    // What the button takes beside its label: its icon, padding and frame.
    int chrome() const { return QToolButton::sizeHint().width() - shownWidth(); }
    // `m_label` in lines of at most `room` wide, broken between words.
    QString wrapped(int room) const {
        constexpr int mostLines = 3;
        const QFontMetrics metrics = fontMetrics();
        // Elided in the middle: names that start alike ("Receptions last match", "Reception")
        // keep their ends apart.
        if (metrics.horizontalAdvance(m_label) <= room)
            return m_label;
        QStringList lines;
        QString line;
        const QStringList words = m_label.split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString longer = line.isEmpty() ? words.at(i) : line + u' ' + words.at(i);
            if (line.isEmpty() || metrics.horizontalAdvance(longer) <= room) {
                line = longer;
                continue;
            }
            lines.append(line);
            line = words.at(i);
            if (lines.size() == mostLines - 1) {
                line = words.mid(i).join(u' ');
                break;
            }
        }
        lines.append(line);
        for (QString& shownLine : lines)
            shownLine = metrics.elidedText(shownLine, lines.size() == 1 ? Qt::ElideMiddle : Qt::ElideRight, room);
        return lines.join(u'\n');
    }
    void elide() {
        const QString label = wrapped(std::max(0, width() - chrome()));
        const QString escaped = QString(label).replace(u'&', QStringLiteral("&&"));
        if (text() != escaped) {
            const bool taller = text().count(u'\n') != escaped.count(u'\n');
            setText(escaped);
            if (taller)
                updateGeometry();
        }
        const bool whole = QString(label).replace(u'\n', u' ') == m_label;
        const QString tip = !m_tooltip.isEmpty() ? m_tooltip.toHtmlEscaped() : !whole ? m_label.toHtmlEscaped() : QString();
        if (toolTip() != tip)
            setToolTip(tip);
    }

    QString m_label;
    QString m_tooltip;
};

} // namespace

// What the sidebar's area takes beside its rows: its frame, its bar and the rows' margins.
static int sidebarChrome(const QWidget* sidebarArea, const QLayout* rows) {
    int chrome = rows->contentsMargins().left() + rows->contentsMargins().right();
    if (const auto* area = qobject_cast<const QScrollArea*>(sidebarArea))
        chrome += 2 * area->frameWidth() + area->verticalScrollBar()->sizeHint().width();
    return chrome;
}

int DesktopReportsView::pairedWordsWidth() const {
    int paired = 0;
    for (const ReportsSidebarButton* row : m_sidebar->findChildren<ReportsSidebarButton*>())
        paired = std::max(paired, row->pairedWordsNeed());
    return paired > 0 ? paired + sidebarChrome(m_sidebarArea, m_rowsLayout) : 0;
}

void DesktopReportsView::fitSidebar() {
    // The names are as long at every text size: the column grows with its text as far as its
    // rows ask, but leaves the report most of the view (where a row's longest word would not
    // fit, as much as half of it), and never asks the view more than the normal size's width.
    int words = 0;
    for (const ReportsSidebarButton* row : m_sidebar->findChildren<ReportsSidebarButton*>())
        words = std::max(words, row->widestWordNeed());
    if (words > 0)
        words += sidebarChrome(m_sidebarArea, m_rowsLayout);
    const double grown = std::ceil(BC::scaled(kSidebarWidth));
    const double most = std::max(width() * 2.0 / 5.0, std::min(width() / 2.0, double(words)));
    int widest = int(std::max(kSidebarWidth, std::min(grown, most)));
    int least = int(kSidebarWidth);
    // At the accessibility sizes a name a word a line reads as a column of words: the sidebar
    // takes what two words a line need where the report keeps its least width beside it, and
    // gives way to the picker where it cannot.
    bool picker = false;
    int viewLeast = 0;
    if (BCKit::accessibilitySize()) {
        const int paired = pairedWordsWidth();
        const int report = (m_detail ? static_cast<QWidget*>(m_detail) : m_waiting)->minimumSizeHint().width();
        picker = paired > 0 && width() < paired + m_divider->sizeHint().width() + report;
        if (!picker) {
            widest = std::max(widest, paired);
            least = std::max(least, paired);
        }
        // The sidebar's least width is no least of the view: in less room the picker stands
        // for it, and the view needs the report's least width with the picker over it.
        viewLeast = std::max(report, m_pickerBar->minimumSizeHint().width());
    }
    if (minimumWidth() != viewLeast)
        setMinimumWidth(viewLeast);
    if (picker != m_pickerBar->isVisibleTo(this)) {
        // The keyboard stays in the reports' list as one gives way to the other.
        QWidget* focus = QApplication::focusWidget();
        const bool inList = focus && (picker ? m_sidebarArea->isAncestorOf(focus) : focus == m_picker);
        m_sidebarArea->setVisible(!picker);
        m_divider->setVisible(!picker);
        m_pickerBar->setVisible(picker);
        if (inList) {
            QWidget* chosen = nullptr;
            if (!picker)
                for (QToolButton* row : std::as_const(m_rows))
                    if (row->isChecked())
                        chosen = row;
            if (QWidget* to = picker ? static_cast<QWidget*>(m_picker) : chosen)
                to->setFocus(Qt::OtherFocusReason);
        }
    }
    if (m_sidebarArea->minimumWidth() != least)
        m_sidebarArea->setMinimumWidth(least);
    m_sidebarArea->updateGeometry();
    if (m_sidebarArea->maximumWidth() != widest)
        m_sidebarArea->setMaximumWidth(widest);
}

void DesktopReportsView::applySidebar(const Model& model) {
    if (!m_shownSections || *m_shownSections != model.sections) {
        // Old rows leave the sidebar at once and are deleted after this turn of the loop.
        m_rows.clear();
        while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
            if (QWidget* old = item->widget()) {
                old->hide();
                old->setParent(nullptr);
                old->deleteLater();
            }
            delete item;
        }
        for (const Section& section : model.sections) {
            auto* title = new BCTextLabel(section.title, [] { return BC::Typography::caption(); },
                                          BC::Desktop::Colors::textSecondary, m_sidebar);
            title->setTextFormat(Qt::PlainText);
            title->setContentsMargins(8, 10, 8, 2);
            BCKit::setHeading(title);
            m_rowsLayout->addWidget(title);
            for (const Row& row : section.rows) {
                auto* button = new ReportsSidebarButton(m_sidebar);
                button->setObjectName(row.identifier);
                button->setCheckable(true);
                button->setAutoRaise(true);
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                button->setIcon(BCIcon::icon(row.symbol, 14, BC::Colors::accent));
                button->setLabel(row.label, row.tooltip);
                button->setAccessibleName(row.label);
                const DesktopReportSelection value = row.value;
                connect(button, &QToolButton::clicked, this, [this, value] { select(value); });
                if (value.kind == DesktopReportSelection::Case::mine) {
                    BCRowMenuBinder::install(button,
                                             [this, id = value.id](QWidget*) { return contextMenuFor(id); });
                }
                m_rowsLayout->addWidget(button);
                m_rows.insert(row.identifier, button);
            }
        }
        m_rowsLayout->addStretch(1);
        m_shownSections = model.sections;
        fitSidebar();
    }
    for (const Section& section : model.sections)
        for (const Row& row : section.rows)
            if (QToolButton* button = m_rows.value(row.identifier)) {
                const bool chosen = model.selection && *model.selection == row.value;
                button->setChecked(chosen);
                BCKit::setSelected(button, chosen);
            }
    applyPicker(model);
}

void DesktopReportsView::applyPicker(const Model& model) {
    const QSignalBlocker block(m_picker);
    if (!m_pickerSections || *m_pickerSections != model.sections) {
        // The sidebar's groups, each under its heading (which is no choice), a line between them.
        m_picker->clear();
        m_pickerValues.clear();
        auto* items = qobject_cast<QStandardItemModel*>(m_picker->model());
        for (const Section& section : model.sections) {
            if (!m_pickerValues.isEmpty()) {
                m_picker->insertSeparator(m_picker->count());
                m_pickerValues.append(std::nullopt);
            }
            m_picker->addItem(section.title);
            if (items)
                items->item(m_picker->count() - 1)->setFlags(Qt::NoItemFlags);
            m_pickerValues.append(std::nullopt);
            for (const Row& row : section.rows) {
                m_picker->addItem(row.label);
                // The author and note of a shared report, the summary of an own one, as its row has them.
                if (!row.tooltip.isEmpty())
                    m_picker->setItemData(m_picker->count() - 1, row.tooltip.toHtmlEscaped(), Qt::ToolTipRole);
                m_pickerValues.append(row.value);
            }
        }
        m_pickerSections = model.sections;
    }
    int chosen = -1;
    if (model.selection)
        for (qsizetype i = 0; i < m_pickerValues.size() && chosen < 0; ++i)
            if (m_pickerValues.at(i) == model.selection)
                chosen = int(i);
    m_picker->setCurrentIndex(chosen);
    static_cast<ReportsPicker*>(m_picker)->showWholeName();
}

void DesktopReportsView::pickerChosen(int index) {
    if (index >= 0 && index < m_pickerValues.size())
        if (const std::optional<DesktopReportSelection> value = m_pickerValues.at(index))
            select(*value);
}
