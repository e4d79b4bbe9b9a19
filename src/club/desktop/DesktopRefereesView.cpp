#include "club/desktop/DesktopRefereesView.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "base/async/TaskKeeper.h"
#include "club/RefereeMerge.h"
#include "club/RefereeTexts.h"
#include "club/desktop/DesktopRefereeSheets.h"
#include "design/BCButton.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCWordFlow.h"
#include "design/BCAlert.h"
#include "design/BCClashQuestion.h"
#include "design/BCBadge.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCFillArea.h"
#include "design/BCDesktopTable.h"
#include "design/BCDivider.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCRows.h"
#include "design/BCSeparator.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>

namespace {

TaskKeeper& refereesTasks() {
    static TaskKeeper keeper;
    return keeper;
}

BCTextLabel* refereesText(const QString& text, BCTextLabel::FontFunction font, BCColor colour) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString refereesStateText(RefereeLicenceState state) {
    switch (state) {
    case RefereeLicenceState::valid:
        return QStringLiteral("Valid");
    case RefereeLicenceState::refresherDue:
        return QStringLiteral("Refresher due");
    case RefereeLicenceState::expired:
        return QStringLiteral("Expired");
    }
    return {};
}

BCBadge::Tone refereesStateTone(RefereeLicenceState state) {
    switch (state) {
    case RefereeLicenceState::valid:
        return BCBadge::Tone::success;
    case RefereeLicenceState::refresherDue:
        return BCBadge::Tone::warning;
    case RefereeLicenceState::expired:
        return BCBadge::Tone::danger;
    }
    return BCBadge::Tone::neutral;
}

// The register's level and state pills: callout text on a tinted rounded fill.
class RefereesBadge : public BCBadge {
public:
    RefereesBadge(const QString& text, Tone tone, QFont::Weight weight) : BCBadge(nullptr, true), m_weight(weight) {
        setColors(foreground(tone), background(tone));
        setTextOnly(text, false, 0);
        setAccessibleName(text);
    }

protected:
    QFont textFont() const override {
        QFont font = BC::Typography::callout();
        font.setWeight(m_weight);
        return font;
    }

private:
    QFont::Weight m_weight;
};

// A pill at the leading end of a register cell; the item under it keeps the text for
// assistive technology.
QWidget* refereesBadgeCell(const QString& text, BCBadge::Tone tone, QFont::Weight weight) {
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new RefereesBadge(text, tone, weight), 0, Qt::AlignVCenter);
    row->addStretch(1);
    return cell;
}

QTableWidgetItem* refereesBadgeItem(const QString& text) {
    auto* item = new QTableWidgetItem;
    item->setData(Qt::AccessibleTextRole, text);
    return item;
}

// A match row: double click edits (for those who may).
class RefereesMatchRow : public QWidget {
public:
    std::function<void()> open;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (open)
            open();
    }
};

// The sort values of the register's columns.
QVariant refereesSortValue(const RefereeLicences::Licence& licence, int column) {
    switch (column) {
    case 0:
        return Referees::holderName(licence);
    case 1:
        return Referees::levelRank(licence.level);
    case 2:
        return Referees::numberText(licence);
    case 3:
        return Referees::validUntilSortKey(licence);
    case 4:
        return coding::raw(licence.state);
    case 5:
        return licence.dutyCount;
    }
    return {};
}

// The duties pane beside the licences is 340 to 520 px at the normal text size, up to 1.3 times
// that with larger text, where its rows stack.
double refereesPaneGrowth() {
    return std::clamp(BC::typeScale(BCEnvironment::instance().typeSize()), 1.0, 1.3);
}

// A cell's text as it reads folded under the name: after its column's title, since the titles
// may have scrolled away with the page above the rows.
QTableWidgetItem* refereesLabelled(QTableWidgetItem* item, const QTableWidget* table, int column, const QString& text) {
    item->setData(BCDesktopTable::foldedTextRole, table->horizontalHeaderItem(column)->text() + QStringLiteral(": ") + text);
    return item;
}

bool refereesLess(const QVariant& a, const QVariant& b) {
    if (a.typeId() == QMetaType::QString)
        return a.toString().normalized(QString::NormalizationForm_C) < b.toString().normalized(QString::NormalizationForm_C);
    return a.toLongLong() < b.toLongLong();
}

} // namespace

// ---- Duties pane ------------------------------------------------------------------------

QString DesktopRefereeDutiesPane::dutyStatus(const RefereeDuties& board, const RefereeDuties::Duty& duty) {
    if (!board.canEdit || !duty.qualifiedFree)
        return tr("Open");
    if (*duty.qualifiedFree == 1)
        return tr("Open · 1 qualified free");
    return tr("Open · %1 qualified free").arg(*duty.qualifiedFree);
}

DesktopRefereeDutiesPane::DesktopRefereeDutiesPane(AppStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    setObjectName(QStringLiteral("refereeDutiesPane"));
    fitWidth();
    BCKit::onTypeSizeChanged(this, [this] { fitWidth(); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QGridLayout;
    m_header = header;
    header->setContentsMargins(16, 12, 16, 12);
    header->setHorizontalSpacing(6);
    header->setVerticalSpacing(2);
    auto* title = refereesText(tr("Referee duties"), [] { return BC::Typography::headline(); }, BC::Desktop::Colors::text);
    auto* note = refereesText(QString(), [] { return BC::Typography::body(); },
                              BC::Desktop::Colors::textSecondary);
    note->setPrefersNaturalWidth(true);
    m_openBadge = refereesText(QString(), [] {
        QFont f = BC::Typography::callout();
        f.setWeight(QFont::DemiBold);
        return f;
    }, BC::Colors::danger);
    m_openBadge->setObjectName(QStringLiteral("refereeDuties-open"));
    // The note follows the title on its line; under the accessibility sizes it has a line of
    // its own below them, without the separator that joined it to the title.
    const auto arrangeHeader = [header, title, note, badge = m_openBadge] {
        for (QWidget* w : {title, note, badge})
            header->removeWidget(w);
        const bool below = BCKit::accessibilitySize();
        const QString text = tr("entered by hand, e.g. cup matches");
        note->setText(below ? text : QStringLiteral("\u00B7 ") + text);
        header->addWidget(title, 0, 0);
        header->addWidget(note, below ? 1 : 0, below ? 0 : 1, 1, below ? 3 : 1);
        header->addWidget(badge, 0, 2, Qt::AlignRight);
        header->setColumnStretch(1, below ? 0 : 1);
        header->setColumnStretch(2, below ? 1 : 0);
    };
    arrangeHeader();
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, arrangeHeader);
    // The rows stack their duties under the accessibility sizes: they are built again.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] { scheduleRefresh(); });
    outer->addLayout(header);
    outer->addWidget(new BCDivider);
    auto* scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    m_content = new QVBoxLayout(body);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    for (auto signal : {&AppStore::refereeDutiesChanged, &AppStore::refereeDutiesErrorChanged})
        connect(&m_store, signal, this, [this] { scheduleRefresh(); });
    AppStore* s = &m_store;
    // The store's load is the coalesced one under "refereeDuties"; it is called as it is.
    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("load"), [s](CancellationToken) -> QCoro::Task<void> { co_await s->loadRefereeDuties(); });
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
    refresh();
}

QSize DesktopRefereeDutiesPane::sizeHint() const {
    const QSize wanted = QWidget::sizeHint();
    return {std::min(wanted.width(), std::max(minimumWidth(), 520)), wanted.height()};
}

void DesktopRefereeDutiesPane::fitWidth() {
    if (!m_beside) {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    setMinimumWidth(besideWidth());
    setMaximumWidth(int(520 * refereesPaneGrowth()));
}

int DesktopRefereeDutiesPane::besideWidth() {
    return int(340 * refereesPaneGrowth());
}

void DesktopRefereeDutiesPane::setBeside(bool beside) {
    if (beside == m_beside)
        return;
    m_beside = beside;
    fitWidth();
}

int DesktopRefereeDutiesPane::wholeHeight(int width) const {
    const QWidget* body = m_scroll->widget();
    const int frame = 2 * m_scroll->frameWidth();
    const int rows = body->hasHeightForWidth() ? body->heightForWidth(width - frame) : body->sizeHint().height();
    const int header = m_header->hasHeightForWidth() ? m_header->heightForWidth(width) : m_header->sizeHint().height();
    // The header, the line under it and the rows.
    return header + 1 + rows + frame;
}

void DesktopRefereeDutiesPane::setWhole(bool whole) {
    m_scroll->setVerticalScrollBarPolicy(whole ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

QWidget* DesktopRefereeDutiesPane::rows() const {
    return m_scroll->widget();
}

void DesktopRefereeDutiesPane::scheduleRefresh() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        refresh();
    });
}

QWidget* DesktopRefereeDutiesPane::matchRow(const RefereeDuties& board, const RefereeDuties::Match& match) {
    auto* row = new RefereesMatchRow;
    row->setObjectName(QStringLiteral("refereed-match-") + match.id);
    if (board.canEdit)
        row->open = [this, match] { emit editRequested(match); };
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(12);
    const Referees::DayBadge badge = Referees::dayBadgeParts(match.date);
    auto* badgeColumn = new QVBoxLayout;
    badgeColumn->setSpacing(2);
    for (const auto& [text, large] : {std::pair{badge.weekday, false}, std::pair{badge.day, true}, std::pair{badge.month, false}}) {
        const bool big = large;
        auto* part = refereesText(text, [big] { return big ? BC::Typography::title2() : BC::Typography::caption(); },
                                  big ? BC::Desktop::Colors::text : BC::Desktop::Colors::textSecondary);
        part->setAlignment(Qt::AlignHCenter);
        // A weekday never breaks; the column is 44 px or what a larger text needs.
        part->setWordWrap(false);
        badgeColumn->addWidget(part);
    }
    badgeColumn->addItem(new QSpacerItem(44, 0, QSizePolicy::Fixed, QSizePolicy::Expanding));
    line->addLayout(badgeColumn);
    auto* details = new QVBoxLayout;
    details->setSpacing(6);
    auto* title = refereesText(match.title, [] {
        QFont f = BC::Typography::body();
        f.setWeight(QFont::DemiBold);
        return f;
    }, BC::Desktop::Colors::text);
    details->addWidget(title);
    // Wrapped, a line breaks after a separator, never before it.
    details->addWidget(refereesText(BCSeparator::kept(Referees::detailLine(match)), [] { return BC::Typography::callout(); },
                                    BC::Desktop::Colors::textSecondary));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    // At least 84 px, and never narrower than a role's longest word.
    grid->setColumnMinimumWidth(0, 84);
    // Under the accessibility sizes who takes a duty has a line of its own below its role,
    // so that the row fits the pane.
    const bool stacked = BCKit::accessibilitySize();
    for (int i = 0; i < match.duties.size(); ++i) {
        const RefereeDuties::Duty& duty = match.duties[i];
        const int at = stacked ? 2 * i : i;
        auto* role = refereesText(Referees::label(duty.role), [] { return BC::Typography::body(); },
                                  BC::Desktop::Colors::textSecondary);
        grid->addWidget(role, at, 0);
        grid->addWidget(refereesText(duty.minLevel ? Referees::label(*duty.minLevel) + u'+' : QString(),
                                     [] { return BC::Typography::caption(); }, BC::Colors::accent),
                        at, 1);
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        if (duty.assignee) {
            cell->addWidget(refereesText(Referees::initials(duty.assignee->name) + QStringLiteral("  ") +
                                             (duty.assignee->name && !duty.assignee->name->trimmed().isEmpty()
                                                  ? *duty.assignee->name
                                                  : QStringLiteral("Unnamed")),
                                         [] { return BC::Typography::body(); }, BC::Desktop::Colors::text));
            const QList<QString> warnings = Referees::warningTexts(duty.warnings, duty.busy);
            if (!warnings.isEmpty())
                cell->addWidget(refereesText(warnings.join(QStringLiteral(", ")), [] { return BC::Typography::caption(); },
                                             BC::Colors::warning));
        } else {
            auto* open = refereesText(BCSeparator::kept(dutyStatus(board, duty)), [] { return BC::Typography::body(); },
                                      BC::Colors::danger);
            open->setObjectName(QStringLiteral("duty-open-") + duty.id);
            cell->addWidget(open);
        }
        if (stacked)
            grid->addLayout(cell, at + 1, 0, 1, 2);
        else
            grid->addLayout(cell, at, 2);
    }
    details->addLayout(grid);
    line->addLayout(details, 1);
    if (board.canEdit) {
        auto* menu = new BCRowMenu(tr("Actions for %1").arg(match.title), [this, match](QMenu& menu) {
            QAction* edit = menu.addAction(tr("Edit Match…"));
            edit->setObjectName(QStringLiteral("match-edit"));
            connect(edit, &QAction::triggered, this, [this, match] { emit editRequested(match); });
            menu.addSeparator();
            QAction* remove = menu.addAction(BCIcon::icon(QStringLiteral("trash"), 14, BC::Colors::danger), tr("Remove Match"));
            remove->setObjectName(QStringLiteral("match-remove"));
            connect(remove, &QAction::triggered, this, [this, match] { confirmRemove(match); });
        });
        menu->setObjectName(QStringLiteral("refereed-match-actions-") + match.id);
        line->addWidget(menu, 0, Qt::AlignTop);
    }
    return row;
}

void DesktopRefereeDutiesPane::refresh() {
    while (QLayoutItem* item = m_content->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto board = m_store.refereeDuties();
    m_openBadge->setVisible(board && board->openCount > 0);
    if (board)
        m_openBadge->setText(tr("%1 open").arg(board->openCount));
    AppStore* s = &m_store;
    if (board && !board->matches.isEmpty()) {
        for (const RefereeDuties::Match& match : board->matches) {
            m_content->addWidget(matchRow(*board, match));
            m_content->addWidget(new BCDivider);
        }
    } else if (board) {
        auto* title = refereesText(tr("No referee duties"), [] { return BC::Typography::title3(); }, BC::Desktop::Colors::text);
        title->setObjectName(QStringLiteral("refereeDuties-empty"));
        m_content->addWidget(title);
        m_content->addWidget(refereesText(board->canEdit ? tr("Add a match the club provides referees for with Add match.")
                                                         : tr("Your club’s administrators enter referee duties here."),
                                          [] { return BC::Typography::body(); }, BC::Desktop::Colors::textSecondary));
    } else if (const auto error = m_store.refereeDutiesError()) {
        m_content->addWidget(refereesText(tr("Duties couldn’t load"), [] { return BC::Typography::title3(); },
                                          BC::Desktop::Colors::text));
        m_content->addWidget(refereesText(*error, [] { return BC::Typography::body(); }, BC::Desktop::Colors::textSecondary));
        auto* retry = new BCButton(tr("Try again"), QStringLiteral("arrow.clockwise"), BCButton::Variant::secondary,
                                   BCButton::Size::medium);
        connect(retry, &QAbstractButton::clicked, this, [s] { refereesTasks().keep(s->loadRefereeDuties()); });
        m_content->addWidget(retry, 0, Qt::AlignLeft);
    } else {
        m_content->addWidget(new BCProgressBar(tr("Loading duties…"), std::nullopt));
    }
    m_content->addStretch(1);
}

void DesktopRefereeDutiesPane::confirmRemove(const RefereeDuties::Match& match) {
    AppStore* s = &m_store;
    QPointer<DesktopRefereeDutiesPane> self(this);
    const QString id = match.id;
    QMessageBox* box = BCAlert::make(
        this, tr("Remove %1?").arg(match.title), tr("The match and all its referee duties go away. Nobody is told."),
        {{tr("Remove"), BCAlert::Role::destructive,
          [self, s, id] {
              refereesTasks().keep([](QPointer<DesktopRefereeDutiesPane> self, AppStore* s, QString id) -> QCoro::Task<void> {
                  std::exception_ptr failure;
                  try {
                      co_await s->deleteRefereedMatch(id);
                  } catch (...) {
                      failure = std::current_exception();
                  }
                  if (failure && self && !storesupport::isCancelled(failure))
                      emit self->failed(APIError::userMessage(failure));
              }(self, s, id));
          }},
         {tr("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("refereed-match-remove"));
    box->open();
}

// ---- Screen -----------------------------------------------------------------------------

DesktopRefereesView::~DesktopRefereesView() {
    // The table's headers still resize their sections as the page goes.
    BCKit::disconnectDescendants(this);
}

DesktopRefereesView::DesktopRefereesView(AppStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    setObjectName(QStringLiteral("refereesView"));
    setProperty("navigationTitle", tr("Referees"));
    setWindowTitle(tr("Referees"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The toolbar stands above the page at every size: the page scrolls under it.
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("referees-toolbar"));
    auto* toolbarRow = new QHBoxLayout(m_toolbar);
    toolbarRow->setContentsMargins(20, 8, 20, 8);
    // The subtitle is the window's, which the stack shows under the title.
    toolbarRow->addStretch(1);
    // Where the tools do not fit on one line beside the search (a large text size in a small
    // window), the actions go into a menu after it, so that the toolbar keeps one line; what
    // is narrower still wraps rather than asking more than the window has.
    auto* tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("referees-tools"));
    auto* toolbar = new BCWordFlow(6, tools);
    toolbar->setSpacingGrowsWithText(true);
    toolbarRow->addWidget(tools);
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("referees-search"));
    m_searchField->setAccessibleName(tr("Search the referees"));
    m_searchField->setPlaceholderText(tr("Search people"));
    m_searchField->setMaximumWidth(240);
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) { setSearch(text); });
    toolbar->addWidget(m_searchField);
    // The duties done for the active team, to thank members for them (coaches only).
    m_dutyRewards = new BCButton(tr("Duty rewards"), QStringLiteral("gift"), BCButton::Variant::ghost, BCButton::Size::small,
                                 false, false, {}, this);
    m_dutyRewards->setObjectName(QStringLiteral("referees-dutyRewards"));
    connect(m_dutyRewards, &QAbstractButton::clicked, this,
            [this] { emit destinationRequested(QStringLiteral("dutyRewards"), QString()); });
    toolbar->addWidget(m_dutyRewards);
    m_addMatch = new BCButton(tr("Add match"), QStringLiteral("plus"), BCButton::Variant::secondary, BCButton::Size::small,
                              false, false, {}, this);
    m_addMatch->setObjectName(QStringLiteral("referees-addMatch"));
    connect(m_addMatch, &QAbstractButton::clicked, this, [this] { openMatchSheet(std::nullopt); });
    toolbar->addWidget(m_addMatch);
    m_addLicence = new BCButton(tr("Add licence"), QStringLiteral("plus"), BCButton::Variant::primary, BCButton::Size::small,
                                false, false, {}, this);
    m_addLicence->setObjectName(QStringLiteral("referees-addLicence"));
    connect(m_addLicence, &QAbstractButton::clicked, this, [this] { openLicenceSheet(std::nullopt); });
    toolbar->addWidget(m_addLicence);
    // The folded actions: the buttons' own, by their names, each as it is offered now.
    m_moreTools = new BCRowMenu(tr("More actions"), [this](QMenu& menu) {
        for (BCButton* button : {m_dutyRewards, m_addMatch, m_addLicence}) {
            if (!button->property("offered").toBool())
                continue;
            QAction* action = menu.addAction(button->icon(), button->text());
            action->setObjectName(button->objectName() + QStringLiteral("-action"));
            connect(action, &QAction::triggered, button, &QAbstractButton::click);
        }
    }, this);
    m_moreTools->setObjectName(QStringLiteral("referees-moreActions"));
    m_moreTools->hide();
    toolbar->addWidget(m_moreTools);
    outer->addWidget(m_toolbar);

    // The duties and the licences side by side, or one above the other where the screen is too
    // narrow for both: then the page scrolls down from the duties to the licences.
    // It takes the height the toolbar leaves and scrolls its content within it.
    m_page = new BCFillArea(this);
    m_page->setObjectName(QStringLiteral("referees-page"));
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    m_pageColumn = new QVBoxLayout(page);
    m_pageColumn->setContentsMargins(0, 0, 0, 0);
    m_pageColumn->setSpacing(0);
    m_body = new QBoxLayout(QBoxLayout::LeftToRight);
    m_body->setSpacing(0);
    m_pageColumn->addLayout(m_body, 1);
    auto* body = m_body;
    m_pane = new DesktopRefereeDutiesPane(m_store, page);
    auto* pane = m_pane;
    connect(pane, &DesktopRefereeDutiesPane::editRequested, this,
            [this](const RefereeDuties::Match& match) { openMatchSheet(match); });
    connect(pane, &DesktopRefereeDutiesPane::failed, this, [this](const QString& text) { showError(text); });
    body->addWidget(pane, 0);
    body->addWidget(new BCDivider);
    auto* area = new QVBoxLayout;
    m_area = area;
    area->setContentsMargins(12, 12, 12, 12);
    m_table = new QTableWidget(0, 6, this);
    m_table->setObjectName(QStringLiteral("referees-licences"));
    m_table->setAccessibleName(tr("Licences"));
    m_table->setHorizontalHeaderLabels({tr("Name"), tr("Licence"), tr("Number"), tr("Valid until"), tr("State"), tr("Duties")});
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    // Two-line names; the pills sit in rows that grow with the text.
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setMinimumSectionSize(60);
    m_tableKit = BCDesktopTable::install(m_table, {.rowLines = 2,
                                                   .fitRowsToContents = true,
                                                   .columnWidths = {{1, 70}, {2, 120}, {3, 120}, {4, 120}, {5, 60}},
                                                   // The names stay where the rest scrolls sideways.
                                                   .keptColumns = 1,
                                                   // Where even so the columns outgrow the table (the
                                                   // largest text in a small window), every other column
                                                   // stands under the name, each line after its title.
                                                   .narrowFolds = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}},
                                                   .sortColumn = m_sortColumn,
                                                   .sortOrder = m_sortOrder});
    m_table->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Fixed);
    // The names alone take what the other columns leave (a stretched last column shared that
    // room with them and kept at least a default width, past the counts' own); at the
    // accessibility sizes the names are fitted to the room (fitNames): stretched, "Name" was
    // squeezed and cut.
    const auto fitLarge = [this] {
        QHeaderView* header = m_table->horizontalHeader();
        const bool large = BCEnvironment::instance().isAccessibilitySize();
        header->setSectionResizeMode(0, large ? QHeaderView::Interactive : QHeaderView::Stretch);
        header->setStretchLastSection(large);
        m_namesFitted = -1;
        fitNames();
        m_tableKit->fitRows();
    };
    fitLarge();
    BCKit::onTypeSizeChanged(m_table, fitLarge);
    // Narrow, the names take the table's width (the header stretches them over it); wide
    // again, they are fitted to the room at once, before that width counts as theirs.
    connect(m_tableKit, &BCDesktopTable::narrowChanged, this, [this](bool narrow) {
        m_namesFitted = -1;
        if (narrow)
            m_tableKit->setHostWideWidth(namesLeast());
        else
            fitNames();
        scheduleFit();
    });
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        sortBy(column, column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    const auto licenceAt = [this](int row) -> std::optional<RefereeLicences::Licence> {
        const auto reg = m_store.refereeLicences();
        if (!reg || row < 0 || !m_table->item(row, 0))
            return std::nullopt;
        return Referees::licence(*reg, m_table->item(row, 0)->data(Qt::UserRole).toString());
    };
    // Narrow, the licences show every row and scroll not by themselves: the page brings the row
    // the keyboard moves to into view.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row < 0 || !m_table->hasFocus() || !m_tableKit->isNarrow())
            return;
        const int half = m_table->rowHeight(row) / 2;
        const QPoint middle = m_table->viewport()->mapTo(m_page->widget(), QPoint(0, m_table->rowViewportPosition(row) + half));
        m_page->ensureVisible(middle.x(), middle.y(), 0, half);
    });
    // A double-click and Return on the current row give one answer (the view's activation).
    connect(m_table, &QTableWidget::activated, this, [this, licenceAt](const QModelIndex& index) {
        const int row = index.row();
        const auto reg = m_store.refereeLicences();
        if (const auto licence = licenceAt(row); licence && reg && reg->canEdit)
            openLicenceSheet(licence);
    });
    BCRowMenuBinder::install(m_table, [this, licenceAt](const QModelIndex& index, QWidget*) -> QMenu* {
        const auto reg = m_store.refereeLicences();
        const auto licence = licenceAt(index.row());
        auto* menu = new QMenu(this);
        if (!licence || !reg || !reg->canEdit)
            return menu;
        connect(menu->addAction(tr("Edit Licence…")), &QAction::triggered, this, [this, licence] { openLicenceSheet(licence); });
        menu->addSeparator();
        connect(menu->addAction(tr("Remove Licence")), &QAction::triggered, this, [this, licence] { confirmRemove(*licence); });
        return menu;
    });
    area->addWidget(m_table, 1);
    m_state = refereesText(QString(), [] { return BC::Typography::body(); }, BC::Desktop::Colors::textSecondary);
    m_state->setObjectName(QStringLiteral("referees-state"));
    m_state->setAlignment(Qt::AlignCenter);
    area->addWidget(m_state);
    m_retry = new BCButton(tr("Try again"), QStringLiteral("arrow.clockwise"), BCButton::Variant::secondary,
                           BCButton::Size::medium, false, false, {}, this);
    AppStore* s = &m_store;
    connect(m_retry, &QAbstractButton::clicked, this, [s] { refereesTasks().keep(s->loadRefereeLicences()); });
    area->addWidget(m_retry, 0, Qt::AlignHCenter);
    body->addLayout(area, 1);
    m_page->setWidget(page);
    outer->addWidget(m_page, 1);
    // Stacked, each is as tall as its rows, up to the page's view: they are fitted again as the
    // view, the rows or the columns change.
    m_pageView = m_page->viewport();
    m_pageView->installEventFilter(this);
    m_paneRows = pane->rows();
    m_paneRows->installEventFilter(this);
    connect(m_table->verticalHeader(), &QHeaderView::sectionResized, this, [this] { scheduleFit(); });
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { scheduleFit(); });
    // After the fonts and the columns have followed the new size.
    BCKit::onTypeSizeChanged(this, [this] { QMetaObject::invokeMethod(this, [this] { arrange(); }, Qt::QueuedConnection); });

    for (auto signal : {&AppStore::refereeLicencesChanged, &AppStore::refereeLicencesErrorChanged,
                        &AppStore::refereeDutiesChanged, &AppStore::clubChanged, &AppStore::bootstrapChanged,
                        &AppStore::activeTeamChanged})
        connect(&m_store, signal, this, [this] { scheduleRefresh(); });
    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("load"), [s](CancellationToken) -> QCoro::Task<void> { co_await s->loadRefereeLicences(); });
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
    refresh();
    arrange();
}

bool DesktopRefereesView::besideFits(int width) const {
    // The licences keep every column in view beside the duties, the names (which take what the
    // others leave) at a dozen letters: where they cannot, the duties go above them, before a
    // state or a count scrolls away sideways.
    const QMargins margins = m_area->contentsMargins();
    return width >= DesktopRefereeDutiesPane::besideWidth() + 1 + margins.left() + margins.right() + licencesLeast();
}

int DesktopRefereesView::licencesLeast() const {
    const QHeaderView* header = m_table->horizontalHeader();
    const int names = std::max(12 * QFontMetrics(m_table->font()).averageCharWidth(), header->sectionSizeHint(0));
    return m_tableKit->figuresWidth() - m_tableKit->wideWidth(0) + names;
}

void DesktopRefereesView::arrange() {
    foldTools();
    const bool beside = besideFits(width());
    if (beside != m_pane->isBeside()) {
        m_pane->setBeside(beside);
        m_body->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        // Below the duties the licences' line under them parts the two: the rows keep the
        // height a margin would take.
        m_area->setContentsMargins(12, beside ? 12 : 4, 12, beside ? 12 : 4);
    }
    // Beside, the duties narrow (to their least) before the licences do below their columns.
    m_table->setMinimumWidth(beside ? licencesLeast() : 0);
    // Narrow, the names count at their least wide as the table measures whether the columns fit
    // again: at the text size now.
    m_tableKit->setHostWideWidth(namesLeast());
    fitNames();
    fitHeights();
}

int DesktopRefereesView::namesLeast() const {
    return std::max(200, m_table->horizontalHeader()->sectionSizeHint(0));
}

void DesktopRefereesView::fitNames() {
    // Narrow, the kit gives the names what the folded columns leave: the whole table.
    if (!BCEnvironment::instance().isAccessibilitySize() || m_tableKit->isNarrow())
        return;
    QHeaderView* header = m_table->horizontalHeader();
    const int current = header->sectionSize(0);
    if (m_namesFitted >= 0 && current != m_namesFitted)
        return; // the width the person dragged the column to
    // A name and its teams on a line each where the column is as wide as the longer of the
    // two: at the largest text a narrower column broke the name too, and a row of three or
    // four lines let the smallest window show one licence at a time. The names keep the width
    // of their title and at least 200 points; with every column in view they take what the
    // others leave, up to their lines' width (the last column fills the rest); where the
    // columns scroll sideways anyway, their lines' width, up to the table's view.
    const int least = namesLeast();
    const int lines = std::max(least, static_cast<QAbstractItemView*>(m_table)->sizeHintForColumn(0));
    const int room = m_table->width() - (m_tableKit->figuresWidth() - current);
    int view = m_table->width() - 2 * m_table->frameWidth();
    if (m_table->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        view -= m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table);
    const int names = room >= least ? std::min(room, lines) : std::max(least, std::min(lines, view));
    if (names != current)
        header->resizeSection(0, names);
    m_namesFitted = names;
}

void DesktopRefereesView::foldTools() {
    // Until the view has a width of its own (shown, or resized), the tools stand on one line:
    // a view shown at its size hint is then wide enough for them.
    if (!testAttribute(Qt::WA_Resized) && !isVisible())
        return;
    const QList<BCButton*> offered = [this] {
        QList<BCButton*> buttons;
        for (BCButton* button : {m_dutyRewards, m_addMatch, m_addLicence})
            if (button->property("offered").toBool())
                buttons.append(button);
        return buttons;
    }();
    const auto* flow = static_cast<BCWordFlow*>(m_searchField->parentWidget()->layout());
    const int gap = flow->gap();
    const QMargins margins = m_toolbar->layout()->contentsMargins();
    const QMargins inner = flow->contentsMargins();
    int line = margins.left() + margins.right() + std::max(0, m_toolbar->layout()->spacing()) + inner.left() +
               inner.right() + m_searchField->sizeHint().boundedTo(m_searchField->maximumSize()).width();
    for (const BCButton* button : offered)
        line += gap + button->sizeHint().width();
    const bool folded = !offered.isEmpty() && line > width();
    if (folded == m_toolsFolded)
        return;
    m_toolsFolded = folded;
    showTools();
}

void DesktopRefereesView::showTools() {
    // What has the focus among the tools that fold keeps the keyboard on the toolbar.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    bool offeredAny = false;
    for (BCButton* button : {m_dutyRewards, m_addMatch, m_addLicence}) {
        const bool offered = button->property("offered").toBool();
        offeredAny = offeredAny || offered;
        button->setVisible(offered && !m_toolsFolded);
    }
    m_moreTools->setVisible(offeredAny && m_toolsFolded);
    // Folded, the toolbar's line is as tall as its largest text: it keeps less room around it.
    const int around = m_toolsFolded ? 4 : 8;
    m_toolbar->layout()->setContentsMargins(20, around, 20, around);
    if (focused && !focused->isVisible() && m_toolbar->isAncestorOf(focused))
        (m_moreTools->isVisible() ? static_cast<QWidget*>(m_moreTools) : m_searchField)->setFocus(Qt::OtherFocusReason);
}

void DesktopRefereesView::fitHeights() {
    if (m_fitting)
        return;
    m_fitting = true;
    if (m_pane->isBeside()) {
        m_pane->setWhole(false);
        m_pane->setMinimumHeight(0);
        m_pane->setMaximumHeight(QWIDGETSIZE_MAX);
        m_table->setMinimumHeight(0);
    } else {
        // The duties as tall as their rows and the licences as tall as theirs, each at most the
        // page's view: a long list scrolls within its own part once the page has brought it in.
        // Where the licences go narrow (the largest text in a small window), both show every row
        // and the page alone scrolls, by one bar: a licence's lines are labelled, so their titles
        // may go up with the page.
        const QWidget* view = m_page->viewport();
        const bool whole = m_tableKit->isNarrow();
        m_pane->setWhole(whole);
        const int duties = m_pane->wholeHeight(view->width());
        m_pane->setFixedHeight(whole ? duties : std::min(duties, view->height()));
        const QMargins margins = m_area->contentsMargins();
        const int frame = 2 * m_table->frameWidth();
        const QHeaderView* columns = m_table->horizontalHeader();
        const bool sideways = columns->length() > view->width() - margins.left() - margins.right() - frame;
        const int rows = frame + columns->sizeHint().height() + m_table->verticalHeader()->length() +
                         (sideways ? m_table->horizontalScrollBar()->sizeHint().height() : 0);
        m_table->setMinimumHeight(whole ? rows : std::min(rows, view->height() - margins.top() - margins.bottom()));
    }
    m_fitting = false;
}

void DesktopRefereesView::scheduleFit() {
    if (m_fitScheduled)
        return;
    m_fitScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_fitScheduled = false;
        // The columns may have grown with their rows: the duties go above them where they no
        // longer fit beside.
        arrange();
    });
}

void DesktopRefereesView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        arrange();
}

bool DesktopRefereesView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pageView && event->type() == QEvent::Resize)
        fitHeights();
    else if (watched == m_paneRows && event->type() == QEvent::LayoutRequest)
        scheduleFit();
    return QWidget::eventFilter(watched, event);
}

QString DesktopRefereesView::subtitle() const {
    const auto reg = m_store.refereeLicences();
    if (!reg)
        return m_store.clubName();
    QStringList parts{m_store.clubName()};
    const qsizetype count = reg->licences.size();
    parts << counted(count, tr("licence"), tr("licences"));
    if (const qint64 expired = Referees::expiredCount(*reg); expired > 0)
        parts << tr("%1 expired").arg(expired);
    if (const qint64 due = Referees::refresherDueCount(*reg); due > 0)
        parts << tr("%1 refresher due").arg(due);
    if (const auto board = m_store.refereeDuties(); board && board->openCount > 0)
        parts << tr("%1 open").arg(board->openCount);
    if (!reg->canEdit)
        parts << tr("View only");
    return parts.join(QStringLiteral(" · "));
}

QList<RefereeLicences::Licence> DesktopRefereesView::visibleLicences() const {
    const auto reg = m_store.refereeLicences();
    if (!reg)
        return {};
    const QString needle = m_search.trimmed();
    QList<RefereeLicences::Licence> kept;
    for (const RefereeLicences::Licence& licence : reg->licences) {
        bool found = needle.isEmpty() || Referees::holderName(licence).contains(needle, Qt::CaseInsensitive);
        for (const QString& team : licence.teams)
            found = found || team.contains(needle, Qt::CaseInsensitive);
        if (found)
            kept.append(licence);
    }
    if (m_sortColumn >= 0) {
        const int column = m_sortColumn;
        const bool ascending = m_sortOrder == Qt::AscendingOrder;
        std::stable_sort(kept.begin(), kept.end(), [column, ascending](const auto& a, const auto& b) {
            const QVariant va = refereesSortValue(a, column);
            const QVariant vb = refereesSortValue(b, column);
            return ascending ? refereesLess(va, vb) : refereesLess(vb, va);
        });
    }
    return kept;
}

void DesktopRefereesView::setSearch(const QString& text) {
    m_search = text;
    if (m_searchField->text() != text)
        m_searchField->setText(text);
    scheduleRefresh();
}

void DesktopRefereesView::sortBy(int column, Qt::SortOrder order) {
    m_sortColumn = column;
    m_sortOrder = order;
    m_table->horizontalHeader()->setSortIndicator(column, order);
    scheduleRefresh();
}

void DesktopRefereesView::scheduleRefresh() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        refresh();
    });
}

void DesktopRefereesView::refresh() {
    const auto reg = m_store.refereeLicences();
    const auto board = m_store.refereeDuties();
    setProperty("navigationSubtitle", subtitle());
    m_dutyRewards->setProperty("offered", m_store.isCoach());
    m_addMatch->setProperty("offered", board && board->canEdit);
    m_addLicence->setProperty("offered", reg && reg->canEdit);
    // Which tools are offered changes how wide they are on one line.
    foldTools();
    showTools();
    m_table->setVisible(reg.has_value());
    m_retry->setVisible(!reg && m_store.refereeLicencesError());
    const QList<RefereeLicences::Licence> rows = visibleLicences();
    const BCDesktopTable::Reload keep(m_tableKit);
    m_table->setRowCount(int(rows.size()));
    const QColor secondary = BCKit::color(this, BC::Colors::muted);
    for (int i = 0; i < rows.size(); ++i) {
        const RefereeLicences::Licence& licence = rows[i];
        QString teams = licence.teams.join(QStringLiteral(", "));
        if (licence.teams.isEmpty())
            teams = licence.holder.userId ? tr("No team") : tr("No account");
        auto* name = new QTableWidgetItem(Referees::holderName(licence) + u'\n' + teams);
        name->setData(Qt::UserRole, licence.id);
        m_table->setItem(i, 0, name);
        const QString level = Referees::label(licence.level);
        m_table->setItem(i, 1, refereesLabelled(refereesBadgeItem(level), m_table, 1, level));
        m_table->setCellWidget(i, 1, refereesBadgeCell(level, BCBadge::Tone::accent, QFont::DemiBold));
        auto* number = new QTableWidgetItem(Referees::numberText(licence));
        if (!licence.number)
            number->setForeground(secondary);
        m_table->setItem(i, 2, refereesLabelled(number, m_table, 2, number->text()));
        const auto until = Referees::dayDate(licence.validUntil);
        auto* validUntil = new QTableWidgetItem(until ? abbreviatedDateText(*until) : QString::fromUtf8("—"));
        if (!licence.validUntil)
            validUntil->setForeground(secondary);
        m_table->setItem(i, 3, refereesLabelled(validUntil, m_table, 3, validUntil->text()));
        const QString state = refereesStateText(licence.state);
        m_table->setItem(i, 4, refereesLabelled(refereesBadgeItem(state), m_table, 4, state));
        m_table->setCellWidget(i, 4, refereesBadgeCell(state, refereesStateTone(licence.state), QFont::Medium));
        auto* duties = new QTableWidgetItem(QLocale().toString(licence.dutyCount));
        duties->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(i, 5, refereesLabelled(duties, m_table, 5, duties->text()));
    }
    QString state;
    if (reg && reg->licences.isEmpty())
        state = tr("No licences yet") + u'\n' +
                (reg->canEdit ? tr("Add the club’s first referee licence with Add licence.")
                              : tr("Your club’s administrators add its referee licences."));
    else if (reg && rows.isEmpty())
        state = tr("No results for “%1”").arg(m_search.trimmed());
    else if (!reg && m_store.refereeLicencesError())
        state = tr("Licences couldn’t load") + u'\n' + *m_store.refereeLicencesError();
    else if (!reg)
        state = tr("Loading licences…");
    m_state->setVisible(!state.isEmpty());
    m_state->setText(state);
    scheduleFit();
}

void DesktopRefereesView::present(QWidget* sheet) {
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_presented = sheet;
    if (auto* dialog = qobject_cast<QDialog*>(sheet))
        dialog->open();
}

void DesktopRefereesView::openMatchSheet(std::optional<RefereeDuties::Match> match) {
    const auto board = m_store.refereeDuties();
    present(new DesktopRefereedMatchSheet(m_store, std::move(match), board ? board->matchEvents : QList<RefereeDuties::MatchEvent>{},
                                          board && board->teams ? *board->teams : QList<RefereeDuties::TeamRef>{}, this));
}

void DesktopRefereesView::openLicenceSheet(std::optional<RefereeLicences::Licence> licence) {
    const auto reg = m_store.refereeLicences();
    AppStore* s = &m_store;
    const std::optional<QString> id = licence ? std::optional(licence->id) : std::nullopt;
    const std::optional<RefereeLicenceInput> opened =
        licence ? std::optional(Referees::inputOf(*licence)) : std::nullopt;
    // The sheet asks about a clash over itself.
    auto sheet = std::make_shared<QPointer<QWidget>>();
    auto* made = new DesktopLicenceSheet(std::move(licence), reg ? reg->people : QList<RefereeLicences::Person>{},
                                         [s, id, opened, sheet](RefereeLicenceInput input) -> QCoro::Task<void> {
                                             if (id) {
                                                 fieldmerge::Asker ask = BCClashQuestion::asker(*sheet, QStringLiteral("licence"));
                                                 co_await s->saveRefereeLicenceEdits(*id, *opened, input, std::move(ask));
                                             } else {
                                                 co_await s->createRefereeLicence(input);
                                             }
                                         },
                                         this);
    *sheet = made;
    present(made);
}

void DesktopRefereesView::confirmRemove(const RefereeLicences::Licence& licence) {
    AppStore* s = &m_store;
    QPointer<DesktopRefereesView> self(this);
    const QString id = licence.id;
    QMessageBox* box = BCAlert::make(
        this, tr("Remove %1’s licence?").arg(Referees::holderName(licence)),
        tr("The licence and its expiry reminder go away; its referee duties open again."),
        {{tr("Remove"), BCAlert::Role::destructive,
          [self, s, id] {
              if (self)
                  self->m_actionError.reset();
              refereesTasks().keep([](QPointer<DesktopRefereesView> self, AppStore* s, QString id) -> QCoro::Task<void> {
                  std::exception_ptr failure;
                  try {
                      co_await s->deleteRefereeLicence(id);
                  } catch (...) {
                      failure = std::current_exception();
                  }
                  if (failure && self && !storesupport::isCancelled(failure))
                      self->showError(APIError::userMessage(failure));
              }(self, s, id));
          }},
         {tr("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("licence-remove"));
    m_presented = box;
    box->open();
}

void DesktopRefereesView::showError(const QString& text) {
    m_actionError = text;
    QPointer<DesktopRefereesView> self(this);
    QMessageBox* box = BCAlert::make(this, tr("Couldn’t save"), text, {{tr("OK"), BCAlert::Role::cancel, [self] {
                                                                            if (self)
                                                                                self->m_actionError.reset();
                                                                        }}});
    box->setObjectName(QStringLiteral("referees-actionError"));
    m_presented = box;
    box->open();
}
