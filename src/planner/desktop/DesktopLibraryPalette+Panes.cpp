// The palette's results list and its preview of the highlighted drill.
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"
#include "planner/data/DrillPlacement.h"
#include "planner/desktop/DesktopLibraryPalette.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/desktop/DrillCastList.h"
#include "planner/desktop/DrillDiagram.h"
#include "planner/desktop/FitBadge.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The font goes in as a function rather than a value, so the label can ask for it again. Plain
// text format keeps a drill or category name holding characters such as "<b>" from being read as
// markup.
BCTextLabel* paneLabel(const QString& text, BC::TextStyle style, QFont::Weight weight, BCColor color, QWidget* parent) {
    auto* label = new BCTextLabel(text, [style, weight] { return BC::font(style, weight); }, color, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Builds a section heading: the title in capitals at the left and, when a count is given, the
// number at the right edge. A count of 0 still shows, since the test is whether the optional holds
// a value.
QWidget* paneHeader(const QString& title, std::optional<int> count, QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 10, 8, 4);
    row->addWidget(paneLabel(title.toUpper(), BC::TextStyle::caption, QFont::DemiBold,
                             BC::Desktop::Colors::textSecondary, header));
    row->addStretch(1);
    if (count)
        row->addWidget(paneLabel(QString::number(*count), BC::TextStyle::caption, QFont::Normal,
                                 BC::Desktop::Colors::textSecondary, header));
    header->setProperty("bc.a11y.header", true);
    // The accessible name keeps the title's own case; the capitals are for the eye.
    header->setAccessibleName(title);
    return header;
}

} // namespace

// One drill or category of the results: highlighted in the action colour, hovering
// highlights it, a click adds the drill (Ctrl: and opens its court) or takes the category.
class DesktopLibraryPalette::ResultRow : public QWidget {
public:
    ResultRow(DesktopLibraryPalette& palette, Option option, std::function<void()> click, QWidget* parent)
        : QWidget(parent), m_palette(palette), m_option(std::move(option)), m_click(std::move(click)) {
        setAttribute(Qt::WA_Hover);
    }
    const Option& option() const { return m_option; }
    bool highlighted() const { return m_highlighted; }
    // Recolours the row's text labels and repaints its background. The early return makes it cheap
    // for applyHighlight to call this on every row when one or two change.
    void setHighlighted(bool on) {
        if (on == m_highlighted)
            return;
        m_highlighted = on;
        for (BCTextLabel* label : findChildren<BCTextLabel*>()) {
            // A label without the "restColor" property reads as 0 and counts as primary text;
            // rebuildResults sets 1 on the detail line. A secondary label turns white at 0.85
            // opacity when highlighted and goes back to the secondary colour afterwards.
            const bool secondary = label->property("restColor").toInt() == 1;
            if (on)
                label->setColorToken(BCColor::fixed(0xFFFFFF, secondary ? 0.85 : 1));
            else
                label->setColorToken(secondary ? BC::Desktop::Colors::textSecondary : BC::Desktop::Colors::text);
        }
        setProperty("bc.a11y.selected", on);
        // The fill is drawn in paintEvent from m_highlighted, so a change of state needs a repaint
        // of its own.
        update();
    }

protected:
    // Entering the row does not colour it here: the option goes to the palette's select, and the
    // row's look changes through setHighlighted.
    void enterEvent(QEnterEvent* event) override {
        QWidget::enterEvent(event);
        m_palette.select(m_option);
    }
    // Acts on release and only with the pointer still inside the row, so pressing, dragging off
    // and letting go cancels the click. The row touches none of its members after m_click returns.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_click();
    }
    // QWidget ignores a press by default and passes it to the parent. Accepting it makes this row
    // the one that receives the matching release.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void paintEvent(QPaintEvent*) override {
        if (!m_highlighted)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(BC::roundedRect(QRectF(rect()), 8), BC::Colors::actionSolid.resolve());
    }

private:
    DesktopLibraryPalette& m_palette;
    // The row keeps its own copy of the option, which applyHighlight compares with the active one.
    Option m_option;
    std::function<void()> m_click;
    bool m_highlighted = false;
};

// Builds the four pages of the results stack and keeps pointers to them. It has to run before
// resultsState, rebuildResults and applyHighlight, which use m_results, m_resultsList and
// m_resultRows without a null check.
QWidget* DesktopLibraryPalette::makeResultsPane() {
    m_results = new QStackedWidget(this);
    m_results->setObjectName(QStringLiteral("macLibraryResultsPane"));
    m_errorPage = new QWidget(m_results);
    {
        auto* column = new QVBoxLayout(m_errorPage);
        auto* state = new BCEmptyState(QStringLiteral("The library couldn\u2019t be searched"), QString(" "),
                                       QStringLiteral("exclamationmark.triangle"), nullptr, m_errorPage);
        state->setObjectName(QStringLiteral("macLibraryError"));
        // The message starts as a single space; the label is kept in m_errorText so its text can
        // be reached after the page is built.
        m_errorText = state->messageLabel();
        column->addWidget(state, 1);
    }
    m_loadingPage = new QWidget(m_results);
    {
        auto* column = new QVBoxLayout(m_loadingPage);
        auto* progress = new BCProgressBar(QStringLiteral("Finding drills\u2026"), std::nullopt, std::nullopt,
                                           m_loadingPage);
        progress->setObjectName(QStringLiteral("macLibraryLoading"));
        column->addStretch(1);
        column->addWidget(progress);
        column->addStretch(1);
    }
    m_emptyPage = new BCEmptyState(QStringLiteral("No drills match"),
                                   QStringLiteral("Try another word, category or source."),
                                   QStringLiteral("books.vertical"), nullptr, m_results);
    m_emptyPage->setObjectName(QStringLiteral("macLibraryEmpty"));
    m_resultsList = new QScrollArea(m_results);
    m_resultsList->setObjectName(QStringLiteral("macLibraryResults"));
    // The content follows the viewport's width and never scrolls sideways, so long text in a row
    // has to wrap to stay visible.
    m_resultsList->setWidgetResizable(true);
    m_resultsList->setFrameShape(QFrame::NoFrame);
    m_resultsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(m_resultsList);
    m_resultRows = new QVBoxLayout(content);
    m_resultRows->setContentsMargins(8, 8, 8, 8);
    m_resultRows->setSpacing(2);
    m_resultRows->addStretch(1);
    m_resultsList->setWidget(content);
    // A stacked widget shows the first page added until another is chosen, so the order here
    // matters. The cast gives all the list's entries one pointer type, which the braces need.
    for (QWidget* page : {m_errorPage, m_loadingPage, m_emptyPage, static_cast<QWidget*>(m_resultsList)})
        m_results->addWidget(page);
    return m_results;
}

// Names the page now showing by comparing pointers. Whatever is not the error, loading or list
// page answers "empty".
QString DesktopLibraryPalette::resultsState() const {
    QWidget* current = m_results->currentWidget();
    if (current == m_errorPage)
        return QStringLiteral("error");
    if (current == m_loadingPage)
        return QStringLiteral("loading");
    if (current == m_resultsList)
        return QStringLiteral("list");
    return QStringLiteral("empty");
}

// Gives null for an option that has no row in the list.
QWidget* DesktopLibraryPalette::resultRow(const QString& optionID) const { return m_rowsByOption.value(optionID); }

// Replaces the whole list: one headed group per section, then the categories, if there are any.
// The sections and categories shown are remembered. New rows start without a highlight, so
// applyHighlight has to follow to mark the active one.
void DesktopLibraryPalette::rebuildResults(const QList<PlannerContracts::LibrarySearch::Section>& sections,
                                           const QList<PlannerContracts::DrillCategory>& categories) {
    m_rowsBuilt = true;
    m_shownSections = sections;
    m_shownCategories = categories;
    // Forgetting the last active option makes the next applyHighlight scroll to the active row
    // again, even when the option itself is the same as before.
    m_lastActive.reset();
    // The map holds plain pointers to the rows, so it is emptied before the rows are discarded.
    m_rowsByOption.clear();
    diagramwidgets::discardItems(m_resultRows);
    QWidget* content = m_resultsList->widget();
    for (const auto& section : sections) {
        m_resultRows->addWidget(paneHeader(section.title(), int(section.drills.size()), content));
        for (const PlannerContracts::LibraryDrill& drill : section.drills) {
            const Option option = Option::drill(drill.id, section.kind);
            const QString drillID = drill.id;
            auto* row = new ResultRow(
                *this, option,
                [this, option] {
                    // Select comes first because activate is told just whether Ctrl is held, not
                    // which option was clicked.
                    select(option);
                    activate(QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
                },
                content);
            row->setObjectName(QStringLiteral("macLibraryResult-") + drill.id);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(8, 6, 8, 6);
            line->setSpacing(10);
            auto* diagram = new DrillDiagram(drill.drillContent, {}, 0, false, row);
            // The height is worked out from the fixed width of 72, so the diagram keeps its own
            // proportions.
            diagram->setFixedSize(72, diagram->heightForWidth(72));
            line->addWidget(diagram);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            // The name and its line wrap in the pane's fixed width: at the largest text one line
            // each asked more than the pane and the list was cut at its side.
            auto* name = paneLabel(drill.name, BC::TextStyle::body, QFont::DemiBold, BC::Desktop::Colors::text, row);
            name->setWordWrap(true);
            texts->addWidget(name);
            auto* facts = new QHBoxLayout;
            facts->setSpacing(6);
            // True just for a fit whose status is "ok"; a drill with no fit gives false. The badge
            // and the spoken text below share this flag so that both use the same wording.
            const bool shortFit = drill.fit && drill.fit->status == QStringLiteral("ok");
            if (BCBadge* badge = FitBadge::make(drill.fit, shortFit, true, row))
                facts->addWidget(badge);
            auto* detail = paneLabel(drill.detailLine(), BC::TextStyle::caption, QFont::Normal,
                                     BC::Desktop::Colors::textSecondary, row);
            // Marks the line as secondary text for setHighlighted.
            detail->setProperty("restColor", 1);
            detail->setWordWrap(true);
            facts->addWidget(detail, 1);
            texts->addLayout(facts);
            line->addLayout(texts, 1);
            // The fit as the badge says it (a short "Fits", at any hour), not "Fits tonight".
            QStringList spoken{drill.name};
            if (const auto fit = FitBadge::content(drill.fit, shortFit))
                spoken << fit->text;
            spoken << drill.detailLine();
            // Joins the name, the fit when there is one, and the detail line with commas, since
            // the row's separate labels would otherwise leave it without one name.
            row->setAccessibleName(spoken.join(QStringLiteral(", ")));
            // Inserting an id a second time would replace the earlier row, which applyHighlight
            // could then no longer reach, so each row needs an id of its own.
            m_rowsByOption.insert(option.id(), row);
            m_resultRows->addWidget(row);
        }
    }
    if (!categories.isEmpty()) {
        m_resultRows->addWidget(paneHeader(QStringLiteral("Categories"), std::nullopt, content));
        for (const PlannerContracts::DrillCategory& category : categories) {
            const Option option = Option::category(category.id);
            // The category is captured by value, so the click does not depend on the list passed
            // in. Unlike a drill's row, it takes no notice of Ctrl.
            auto* row = new ResultRow(*this, option, [this, category] { chooseCategory(category); }, content);
            row->setObjectName(QStringLiteral("macLibraryCategory-") + category.id);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(8, 6, 8, 6);
            line->setSpacing(6);
            auto* tag = new QLabel(row);
            tag->setPixmap(BCIcon::icon(QStringLiteral("tag"), 14, BC::Desktop::Colors::text).pixmap(14, 14));
            line->addWidget(tag);
            const std::optional<DrillCategoryGroup> group = drillcategorygroup::fromRawValue(category.group);
            const QString text = (group ? drillcategorygroup::title(*group) : QString()) + QStringLiteral(" \u00B7 ") +
                                 category.label;
            auto* label = paneLabel(text, BC::TextStyle::body, QFont::Normal, BC::Desktop::Colors::text, row);
            label->setObjectName(QStringLiteral("macLibraryCategoryText"));
            line->addWidget(label, 1);
            row->setAccessibleName(text);
            m_rowsByOption.insert(option.id(), row);
            m_resultRows->addWidget(row);
        }
    }
    // The stretch takes the height left over, so a short list stays at the top with its rows at
    // their natural height.
    m_resultRows->addStretch(1);
}

// Brings every row in line with the active option; with no active option, all are cleared.
void DesktopLibraryPalette::applyHighlight() {
    const std::optional<Option> active = activeOption();
    for (ResultRow* row : std::as_const(m_rowsByOption))
        row->setHighlighted(active && row->option() == *active);
    // Scrolls only when the active option has changed since the last call. Otherwise a repeated
    // call would pull the list back after someone had scrolled away from the highlighted row.
    if (active && active != m_lastActive)
        if (QWidget* row = m_rowsByOption.value(active->id()))
            m_resultsList->ensureWidgetVisible(row, 0, 0);
    m_lastActive = active;
}

// Replaces the preview with one for the given drill and remembers what is shown. With no drill,
// the old content goes and the pane stays empty.
void DesktopLibraryPalette::rebuildPreview(const std::optional<PlannerContracts::LibraryDrill>& drill) {
    m_previewBuilt = true;
    m_shownPreview = drill;
    // takeWidget hands the old content over to the caller, so it has to be discarded here.
    if (QWidget* old = m_preview->takeWidget())
        diagramwidgets::discard(old);
    if (!drill)
        return;
    // Made without a parent; setWidget at the end gives it to the scroll area.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("macLibraryPreview"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new QVBoxLayout;
    header->setSpacing(2);
    auto* name = paneLabel(drill->name, BC::TextStyle::title2, QFont::Bold, BC::Desktop::Colors::text, content);
    name->setObjectName(QStringLiteral("macLibraryPreviewName"));
    header->addWidget(name);
    QStringList facts;
    // Blank parts are dropped so the joined line has no doubled separators: a drill with no
    // default length and a default-free source reads "Team · 6 players", and one of 15 minutes
    // "Team · 15 min · 6 players".
    for (const QString& part : {drill->sourceLabel(),
                                drill->defaultDurationMin ? QString::number(*drill->defaultDurationMin) + " min" : QString(),
                                drill->playersText()})
        if (!part.isEmpty())
            facts << part;
    if (drill->categories)
        for (const PlannerContracts::DrillCategory& category : drill->categories->mid(0, 3))
            facts << category.label;
    auto* detail = paneLabel(facts.join(QStringLiteral(" \u00B7 ")), BC::TextStyle::callout, QFont::Normal,
                             BC::Desktop::Colors::textSecondary, content);
    detail->setObjectName(QStringLiteral("macLibraryPreviewDetail"));
    header->addWidget(detail);
    column->addLayout(header);

    // Read once and used for both the diagram and the cast list, so the two work from the same
    // people.
    const QList<PlannerContracts::Participant> participants = m_planner->participants();
    auto* diagram = new DrillDiagram(drill->drillContent, DrillPlacement::assignments(drill->drillContent, participants),
                                     0, true, content);
    diagram->setObjectName(QStringLiteral("macLibraryPreviewDiagram"));
    // Reserves the height the diagram asks for at a width of 500.
    diagram->setMinimumHeight(diagram->heightForWidth(500));
    column->addWidget(diagram);

    const QList<DrillPlacement::CastEntry> cast = DrillPlacement::cast(drill->drillContent, participants);
    // The callout appears only when the fit and the cast give a note.
    if (const std::optional<QString> note = DrillPlacement::fitNote(drill->fit, cast))
        column->addWidget(new DrillFitCallout(*note, content));
    // An empty cast leaves out the heading together with the list.
    if (!cast.isEmpty()) {
        auto* heading = paneLabel(QStringLiteral("WHO PLAYS WHERE TONIGHT"), BC::TextStyle::caption, QFont::DemiBold,
                                  BC::Desktop::Colors::textSecondary, content);
        heading->setObjectName(QStringLiteral("macLibraryCastHeading"));
        column->addWidget(heading);
        column->addWidget(new DrillCastList(cast, content));
    }
    column->addStretch(1);
    // Set last, once the layout and its children are in place, as a scroll area expects of its
    // widget.
    m_preview->setWidget(content);
}
