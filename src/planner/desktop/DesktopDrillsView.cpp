/*
 * Builds the desktop drills section: a view that loads a library store for the current scope, a
 * catalogue with sources, filters, grid and detail over that store, and the cards and detail pane
 * inside it. A control copies the store's catalog, changes a field and sets it back; the store's
 * change signal then queues one refresh, and the refresh rebuilds just the parts whose key or
 * values differ from those last shown. Work that waits on the server holds the store by shared
 * pointer and the widget by guarded pointer, so either the section or the work may end first.
 * Measures of labels and empty pages sit in static tables that outlive the widgets. Column widths
 * and directions are worked out last, from what the rebuilt parts then ask for.
 */
#include "planner/desktop/DesktopDrillsView.h"
#include "planner/data/PlannerText.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "design/BCFocusReturn.h"
#include "design/BCMenuButton.h"
#include "design/BCMenuOpener.h"
#include "design/BCComponentKit.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCSideArea.h"
#include "design/BCShapeStamps.h"
#include "design/BCTextLabel.h"
#include "design/BCTextLines.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "planner/data/DrillPlacement.h"
#include "planner/desktop/DesktopDrillGrid.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/desktop/DrillCastList.h"
#include "planner/desktop/DrillDiagram.h"
#include "planner/desktop/DrillSourceRows.h"
#include "planner/desktop/FitBadge.h"
#include "planner/desktop/PlannerTasks.h"
#include "planner/store/DrillLibraryStore.h"
#include "planner/store/TrainingPlannerStore.h"
#include "design/BCWordFlow.h"
#include "store/AppStore.h"
#include "store/TrainingPlannerFactory.h"
#include "design/BCComboBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>

namespace {

// A plain-text label whose measures (size hint, least size, height for a width) are kept for
// the program, by font, text and the ways it lays them out. The section is made anew at each
// visit and its labels show the same texts in the same fonts, where a label lays its text out
// again (shaping it) for every measure its layouts ask, and they ask many times over as the
// detail and the sources are laid out.
class DrillsLabel : public QLabel {
public:
    // Plain text is also one of the conditions of kept(): a label switched to another format would
    // be measured by QLabel each time instead of from the table.
    DrillsLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setTextFormat(Qt::PlainText); }

    QSize sizeHint() const override { return hints().first; }
    QSize minimumSizeHint() const override { return hints().second; }

    int heightForWidth(int width) const override {
        // The key records none of the settings kept() tests, so a label with a margin, a frame or
        // a maximum width must neither read the table nor write to it, or labels without them
        // would get its sizes.
        if (!kept())
            return QLabel::heightForWidth(width);
        QHash<QString, QSize>& sizes = measures();
        // The width is part of the kind, so a text has one entry for each width asked: "h240" and
        // "h300" stand side by side.
        const QString key = keyFor(QStringLiteral("h") + QString::number(width));
        if (const auto it = sizes.constFind(key); it != sizes.constEnd())
            return it->height();
        // The table is dropped whole rather than entry by entry. With 4096 entries one more still
        // goes in; at 4097 all of them go before the next insert, and the labels fill it again as
        // they are measured.
        if (sizes.size() > 4096)
            sizes.clear();
        // Heights are stored as a QSize so that they can share the table with the hints. The width
        // stored is the one asked for, and just the height is read back.
        return sizes.insert(key, QSize(width, QLabel::heightForWidth(width)))->height();
    }

protected:
    // The font key is dropped before QLabel handles the change, so that a measure asked during
    // that handling or after it is filed under the new font and not the old one.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange)
            m_fontKey.clear();
        QLabel::changeEvent(event);
    }

private:
    // One table for all labels of this class, made at first use. It has no lock, which holds
    // because widgets are measured on the GUI thread.
    static QHash<QString, QSize>& measures() {
        static QHash<QString, QSize> sizes;
        return sizes;
    }

    // What the label's own measures follow besides its font and text, at the settings the
    // section gives its labels; others are measured by the label each time.
    bool kept() const {
        return textFormat() == Qt::PlainText && frameWidth() == 0 && margin() == 0 && indent() < 0 &&
               contentsMargins().isNull() && maximumWidth() == QWIDGETSIZE_MAX;
    }

    // Joins whatever changes a measure into one string. The unit separator keeps neighbouring
    // parts from running into each other, and the text comes last since it is the one part of free
    // form. A wrapping label without a buddy, aligned left and vertically centred (129), has
    // "129w-" before its text. The buddy counts because with one QLabel reads an ampersand as a
    // shortcut mark and does not give it room.
    QString keyFor(const QString& kind) const {
        if (m_fontKey.isEmpty())
            m_fontKey = font().key();
        return kind + QLatin1Char('\x1f') + m_fontKey + QLatin1Char('\x1f') + QString::number(int(alignment())) +
               (wordWrap() ? QLatin1Char('w') : QLatin1Char('-')) + (buddy() ? QLatin1Char('b') : QLatin1Char('-')) +
               QLatin1Char('\x1f') + text();
    }

    // Looks up and stores the two hints as a pair, so a layout that asks for one finds the other
    // ready. If either is absent both are measured again, which also covers a table cleared in
    // between.
    std::pair<QSize, QSize> hints() const {
        if (!kept())
            return {QLabel::sizeHint(), QLabel::minimumSizeHint()};
        QHash<QString, QSize>& sizes = measures();
        const QString hintKey = keyFor(QStringLiteral("s"));
        const QString leastKey = keyFor(QStringLiteral("m"));
        const auto hint = sizes.constFind(hintKey);
        const auto least = sizes.constFind(leastKey);
        // The iterators are read here, before the table may be cleared or grown below, since
        // either would leave them dangling.
        if (hint != sizes.constEnd() && least != sizes.constEnd())
            return {*hint, *least};
        if (sizes.size() > 4096)
            sizes.clear();
        const std::pair<QSize, QSize> measured{QLabel::sizeHint(), QLabel::minimumSizeHint()};
        sizes.insert(hintKey, measured.first);
        sizes.insert(leastKey, measured.second);
        return measured;
    }

    // Empty means not spelled out since the last font change. It is mutable because the const
    // measures fill it on demand.
    mutable QString m_fontKey;
};

// A label whose font follows the text size.
QLabel* drillsLabel(const QString& text, std::function<QFont()> font, bool secondary, QWidget* parent) {
    auto* label = new DrillsLabel(text, parent);
    BCKit::followTextSize(label, std::move(font));
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QFont drillsFont(BC::TextStyle style, QFont::Weight weight = QFont::Normal) { return BC::font(style, weight); }

// A label that wraps, its font following the text size.
QLabel* drillsWrappedLabel(const QString& text, std::function<QFont()> font, bool secondary, QWidget* parent) {
    QLabel* label = drillsLabel(text, std::move(font), secondary, parent);
    label->setWordWrap(true);
    return label;
}

// A one-line label that cuts its text at the end instead of widening its column.
class DrillsElidedLabel : public QLabel {
public:
    // The label keeps two texts: m_full, the whole one, and QLabel's own, which is what the width
    // leaves of it. The tooltip carries the whole text even when nothing is cut.
    DrillsElidedLabel(QString text, QFont font, bool secondary, QWidget* parent) : QLabel(parent), m_full(std::move(text)) {
        setFont(font);
        setTextFormat(Qt::PlainText);
        if (secondary)
            setForegroundRole(QPalette::PlaceholderText);
        // An explicit least width takes the place of the one from the minimum size hint, and the
        // Ignored policy makes layouts disregard the hint's width. Without the two, a long drill
        // name would widen its card and the grid's column with it.
        setMinimumWidth(10);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(m_full);
        setText(m_full);
    }

    // Its text cut to the width it now has (a hidden label gets no resize of its own).
    void elideToWidth() { elide(); }

    // Another text in the same place, cut to the width the label has.
    void setFullText(const QString& text) {
        // The same text needs no new cut: a change of width cuts it again through resizeEvent().
        if (text == m_full)
            return;
        m_full = text;
        setToolTip(m_full);
        setText(m_full);
        elide();
    }

    // As the label measures it. The cards of a long grid repeat their texts (lengths,
    // sources) and each card measures them again when built, so a text in a font is shaped
    // once; the width of the hint is ignored by the size policy, its height holds.
    QSize sizeHint() const override {
        return measured(QStringLiteral("hint"), [this] { return QLabel::sizeHint(); });
    }
    QSize minimumSizeHint() const override {
        return measured(QStringLiteral("minimum"), [this] { return QLabel::minimumSizeHint(); });
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // The width comes from the column and not from the text, the horizontal policy being
        // Ignored, so setting a shorter text here does not lead to another width and another cut.
        elide();
    }
    // A card's line is drawn as the label draws it, from a layout kept for its text: a grid
    // repaints the same lengths and sources on many cards, and shaping them was much of a paint.
    void paintEvent(QPaintEvent* event) override {
        const QString& shown = text();
        // The kept layout stands in for QLabel just for an enabled, left-aligned, left-to-right
        // line without frame or margin; other cases go to QLabel, which knows how to place them.
        // An indent of -1, the label's default, passes the test because without a frame it comes
        // to no indent.
        if (shown.isEmpty() || !isEnabled() || frameWidth() != 0 || margin() != 0 || indent() > 0 ||
            alignment() != (Qt::AlignLeft | Qt::AlignVCenter) || shown.isRightToLeft()) {
            QLabel::paintEvent(event);
            return;
        }
        static BCTextLines lines(2048);
        QPainter painter(this);
        // The pen takes the label's foreground role, so a secondary label keeps its dimmer colour,
        // and the colour group follows whether the window is active. Disabled labels have already
        // gone to QLabel above.
        painter.setPen(QPen(palette().brush(isActiveWindow() ? QPalette::Active : QPalette::Inactive, foregroundRole()),
                            painter.pen().widthF()));
        lines.draw(painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange)
            m_fontKey.clear();
        QLabel::changeEvent(event);
    }

private:
    // The font's key, kept: the layout of a card shown for another drill asks the hints of
    // its labels again, and spelling out a font's key was a good part of answering.
    const QString& fontKey() const {
        if (m_fontKey.isEmpty())
            m_fontKey = font().key();
        return m_fontKey;
    }

    // Cuts m_full and never the text on show, so a label made narrow and then wide again gets its
    // whole text back. The cuts are shared by font, width and whole text: cards of one width that
    // show the same source need a single cut.
    void elide() {
        static QHash<QString, QString> elided;
        const QString key = fontKey() + QLatin1Char('\x1f') + QString::number(width()) + QLatin1Char('\x1f') + m_full;
        auto it = elided.constFind(key);
        if (it == elided.constEnd()) {
            if (elided.size() > 4096)
                elided.clear();
            it = elided.insert(key, fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
        }
        setText(*it);
    }

    // Runs `measure` when the table has no entry yet. `kind` keeps the hint and the least size of
    // one text apart, as both live in the same table.
    template <typename Measure>
    QSize measured(const QString& kind, Measure measure) const {
        static QHash<QString, QSize> sizes;
        // The key takes the text as shown, which may be the cut one. A cut therefore changes what
        // the label answers, and a layout that measured it before the cut has to ask again, as
        // DesktopDrillCard::layOut() does.
        const QString key = kind + QLatin1Char('\x1f') + fontKey() + QLatin1Char('\x1f') + text();
        if (const auto it = sizes.constFind(key); it != sizes.constEnd())
            return *it;
        if (sizes.size() > 4096)
            sizes.clear();
        return *sizes.insert(key, measure());
    }

    QString m_full;
    mutable QString m_fontKey;
};

// Leaving out a default lets the compiler warn when a source is added without a title. The return
// after the switch covers a value that is none of the cases.
QString drillsSourceTitle(LibrarySource source) {
    switch (source) {
    case LibrarySource::all: return QStringLiteral("All drills");
    case LibrarySource::mine: return QStringLiteral("My drills");
    case LibrarySource::team: return QStringLiteral("Team");
    case LibrarySource::club: return QStringLiteral("Club");
    }
    return {};
}

QString drillsSourceSymbol(LibrarySource source) {
    switch (source) {
    case LibrarySource::all: return QStringLiteral("square.grid.2x2");
    case LibrarySource::mine: return QStringLiteral("person");
    case LibrarySource::team: return QStringLiteral("person.2");
    case LibrarySource::club: return QStringLiteral("flag");
    }
    return {};
}

// The group's name in the filter menus and the add menu.
QString drillsGroupTitle(DrillCategoryGroup group) {
    switch (group) {
    case DrillCategoryGroup::skill: return QStringLiteral("Skill");
    case DrillCategoryGroup::format: return QStringLiteral("Format");
    case DrillCategoryGroup::groupSize: return QStringLiteral("Group size");
    case DrillCategoryGroup::sessionPart: return QStringLiteral("Session part");
    case DrillCategoryGroup::needs: return QStringLiteral("Needs");
    case DrillCategoryGroup::level: return QStringLiteral("Level");
    case DrillCategoryGroup::custom: return QStringLiteral("Your categories");
    }
    return {};
}

QWidget* drillsEmpty(const QString& id, const QString& title, const QString& message, const QString& symbol,
                     QWidget* action, QWidget* parent) {
    auto* state = new BCEmptyState(title, message, symbol, action, parent);
    state->setObjectName(id);
    return state;
}

// The stack's pages besides the grid, in the order of their names.
const QStringList& drillsStatePages() {
    // DrillsPageStack::m_made and the pages from DrillsPageModels::pages() are indexed by a name's
    // position in this list. A name added here needs an entry in m_made too, whose length is fixed
    // at five, and a case in drillsStatePage().
    static const QStringList names{QStringLiteral("error"), QStringLiteral("loading"), QStringLiteral("noTrainings"),
                                   QStringLiteral("noMatch"), QStringLiteral("noDrills")};
    return names;
}

// A page of the catalogue's stack besides the grid (one of drillsStatePages()); `retry` is the
// failed page's button.
QWidget* drillsStatePage(const QString& name, QWidget* retry, QWidget* parent) {
    // The message is a single blank at this point; DesktopDrillCatalog::refresh() writes the
    // store's error into the page's message label once the page exists.
    if (name == QStringLiteral("error"))
        return drillsEmpty(QStringLiteral("macDrillsError"), QStringLiteral("Drills couldn\u2019t load"), QString(" "),
                           QStringLiteral("exclamationmark.triangle"), retry, parent);
    if (name == QStringLiteral("loading")) {
        auto* loading = new QWidget(parent);
        auto* loadingColumn = new QVBoxLayout(loading);
        loadingColumn->addStretch(1);
        loadingColumn->addWidget(
            new BCProgressBar(QStringLiteral("Loading drills\u2026"), std::nullopt, std::nullopt, loading));
        loadingColumn->addStretch(1);
        return loading;
    }
    if (name == QStringLiteral("noTrainings"))
        return drillsEmpty(QStringLiteral("macDrillsNoTrainings"), QStringLiteral("No trainings yet"),
                           QStringLiteral("Schedule a training to browse drills and see who fits."),
                           QStringLiteral("figure.volleyball"), nullptr, parent);
    if (name == QStringLiteral("noMatch"))
        return drillsEmpty(QStringLiteral("macDrillsNoMatch"), QStringLiteral("No matching drills"),
                           QStringLiteral("Try another search, filter or source."),
                           QStringLiteral("line.3.horizontal.decrease.circle"), nullptr, parent);
    // Reached for "noDrills", and also for a name that none of the tests above knows.
    return drillsEmpty(QStringLiteral("macDrillsNoDrills"), QStringLiteral("No drills yet"),
                       QStringLiteral("Pin a block in a training, or save it to the library."),
                       QStringLiteral("books.vertical"), nullptr, parent);
}

// The pages not yet made, each in a stack of its own as a page of the catalogue's, kept for the
// program at each text size, font, style and direction: their least size, size hint and height
// for a width are those of a catalogue that has them. The catalogue's layouts ask them many
// times over: the measures are kept as plain values, the copy asked only for a height at a
// width not asked before.
class DrillsPageModels {
public:
    // Whatever the measures of a page depend on, besides its fixed texts. The defaulted comparison
    // takes in each field, so a change of one of them alone leads to another set of pages.
    struct Key {
        int typeSize;
        QFont font;
        QString style;
        Qt::LayoutDirection direction;
        bool operator==(const Key&) const = default;
    };

    // One page and its measures. The least size and the hint are taken once, when the page is
    // made; the stack is kept alive because a height for a new width can be had from nothing else.
    struct Page {
        std::unique_ptr<QStackedWidget> stack;
        QSize least;
        QSize hint;
        bool hasHeightForWidth = false;
        QHash<int, int> heights;

        // Its height at the width, no less than its least height, as the catalogue's stack
        // gives a page.
        int heightAt(int width) {
            // Each width is asked of the widgets once. If the stack answers 180 at a width of 600
            // and the least height is 200, then 200 is kept and given from then on.
            if (const auto it = heights.constFind(width); it != heights.constEnd())
                return *it;
            if (heights.size() > 256)
                heights.clear();
            return *heights.insert(width, std::max(stack->heightForWidth(width), least.height()));
        }
    };

    // The pages of drillsStatePages(), in its order.
    static std::vector<Page>& pages(const Key& key) {
        // The initialiser of the static runs once, so the clean-up is registered once, and it runs
        // while the application object goes. A plain static object would be destroyed after main()
        // returns, too late for the widgets it holds.
        static DrillsPageModels* models = [] {
            // Widgets go before the application does.
            qAddPostRoutine([] {
                delete models;
                models = nullptr;
            });
            return new DrillsPageModels;
        }();
        for (Entry& entry : models->m_entries)
            if (entry.key == key)
                return entry.pages;
        // At most eight sets are kept and the one made first goes, however recently it was used.
        // The list keeps its entries in place, so a returned reference outlives the making of
        // other sets, but not the dropping of its own: use it at once, as forUnmade() does, and do
        // not store it.
        if (models->m_entries.size() >= 8)
            models->m_entries.pop_front();
        Entry& entry = models->m_entries.emplace_back();
        entry.key = key;
        for (int i = 0; i < drillsStatePages().size(); ++i) {
            auto stack = std::make_unique<QStackedWidget>();
            // Font and direction are set before the page goes in, so that its labels take them
            // over from the stack, and the stack is polished before the first measure is taken.
            stack->setFont(key.font);
            stack->setLayoutDirection(key.direction);
            BCButton* retry = nullptr;
            if (drillsStatePages().at(i) == QStringLiteral("error")) {
                // The model page gets a button because the button's size counts in the page's
                // measures. It has no click handler, as this copy is there to be measured and is
                // not shown.
                retry = new BCButton(QStringLiteral("Try again"), QStringLiteral("arrow.clockwise"),
                                     BCButton::Variant::secondary, BCButton::Size::medium);
                retry->setObjectName(QStringLiteral("macDrillsRetry"));
            }
            stack->addWidget(drillsStatePage(drillsStatePages().at(i), retry, stack.get()));
            stack->ensurePolished();
            Page& page = entry.pages.emplace_back();
            // The plain values are read while the local pointer still owns the stack; moving it
            // into the page comes last.
            page.least = stack->minimumSizeHint();
            page.hint = stack->sizeHint();
            page.hasHeightForWidth = stack->hasHeightForWidth();
            page.stack = std::move(stack);
        }
        return entry.pages;
    }

private:
    struct Entry {
        Key key;
        std::vector<Page> pages;
    };

    std::list<Entry> m_entries;
};

// The catalogue's stack. Its least size, size hint and height for a width are those of all its
// pages, as though the pages not yet shown were there: a catalogue that only ever shows its grid
// lays out as one that showed its empty states too.
class DrillsPageStack : public QStackedWidget {
public:
    explicit DrillsPageStack(QWidget* parent) : QStackedWidget(parent) {
        // The pages not yet made are measured at the new size.
        connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] { updateGeometry(); });
    }

    // A page made when first shown: shown at its place; before the catalogue shows, laid out
    // once, as it shows.
    void addPage(const QString& name, QWidget* page) {
        // `name` must be one of drillsStatePages(), as its index is used unchecked. Marking the
        // page as made takes its model out of the measures, since from here on QStackedWidget
        // counts the real page itself.
        m_made[drillsStatePages().indexOf(name)] = true;
        BCKit::withoutEarlyLayout(page, [this, page] { addWidget(page); });
    }

    QSize minimumSizeHint() const override {
        QSize size = QStackedWidget::minimumSizeHint();
        // The larger value is taken for width and height separately: 420 by 300 with a page of 380
        // by 340 gives 420 by 340.
        forUnmade([&size](DrillsPageModels::Page& page) { size = size.expandedTo(page.least); });
        return size;
    }

    QSize sizeHint() const override {
        QSize size = QStackedWidget::sizeHint();
        forUnmade([&size](DrillsPageModels::Page& page) { size = size.expandedTo(page.hint); });
        return size;
    }

    bool hasHeightForWidth() const override {
        bool has = QStackedWidget::hasHeightForWidth();
        forUnmade([&has](DrillsPageModels::Page& page) { has = has || page.hasHeightForWidth; });
        return has;
    }

    int heightForWidth(int width) const override {
        // -1 is Qt's answer for a widget whose height does not depend on its width.
        if (!hasHeightForWidth())
            return -1;
        // As the stack's layout gives it: the tallest page at that width, and no less than the
        // least height of any.
        int height = std::max(QStackedWidget::heightForWidth(width), QStackedWidget::minimumSizeHint().height());
        forUnmade([&height, width](DrillsPageModels::Page& page) { height = std::max(height, page.heightAt(width)); });
        return height;
    }

private:
    // Calls `fn` for the model of each page not yet in the stack. The key is built anew at each
    // call, so the models follow a changed text size, font, style or direction without the stack
    // keeping note of them.
    template <typename Fn> void forUnmade(Fn&& fn) const {
        const DrillsPageModels::Key key{int(BCEnvironment::instance().typeSize()), font(), style()->name(),
                                        layoutDirection()};
        std::vector<DrillsPageModels::Page>& pages = DrillsPageModels::pages(key);
        for (int i = 0; i < drillsStatePages().size(); ++i)
            if (!m_made[i])
                fn(pages[i]);
    }

    // True at a name's index in drillsStatePages() once its real page is in the stack. It does not
    // go back to false, as pages are not taken out again.
    bool m_made[5] = {false, false, false, false, false};
};

} // namespace

// --- Card --------------------------------------------------------------------------------------

DesktopDrillCard::DesktopDrillCard(const PlannerContracts::LibraryDrill& drill, bool selected, bool showsFit,
                                   QWidget* parent, bool shortFit)
    : QWidget(parent), m_id(drill.id), m_selected(selected), m_showsFit(showsFit), m_shortFit(shortFit) {
    setObjectName(QStringLiteral("macDrillCard-") + drill.id);
    setAccessibleName(accessibilityText(drill, showsFit, shortFit));
    setProperty("bc.a11y.selected", selected);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The diagram on its backdrop (painted by the card), above the texts.
    m_diagram = new DrillDiagram(drill.drillContent, {}, 0, false, this);
    // The same constant is the height paintFace() fills with the backdrop, so the diagram and the
    // colour behind it cover the same strip. Change them together.
    m_diagram->setFixedHeight(backdropHeight);
    column->addWidget(m_diagram);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(12, 12, 12, 12);
    texts->setSpacing(4);
    m_name = new DrillsElidedLabel(drill.name, drillsFont(BC::TextStyle::headline, QFont::DemiBold), false, this);
    texts->addWidget(m_name);
    m_length = new DrillsElidedLabel(drill.durationAndPlayersText(), drillsFont(BC::TextStyle::callout), true, this);
    texts->addWidget(m_length);
    auto* last = new QHBoxLayout;
    last->setSpacing(6);
    // FitBadge::make() may give nothing, and then the card has no badge for its whole life:
    // setDrill() neither adds nor removes one. canShow() tests for exactly that.
    if (showsFit)
        if ((m_badge = FitBadge::make(drill.fit, m_shortFit, true, this)))
            last->addWidget(m_badge);
    m_source = new DrillsElidedLabel(drill.sourceAndRunsText(), drillsFont(BC::TextStyle::caption), true, this);
    // The stretch gives the source what the badge leaves of the line, and the text is cut to that
    // width.
    last->addWidget(m_source, 1);
    texts->addLayout(last);
    column->addLayout(texts);
}

// Tells whether this card has the widgets the drill needs. A card with a badge cannot take a drill
// whose fit has no badge content, nor the other way round, and showing fits or not must be the
// same as when it was built. Whether there is content is what counts here, not its wording.
bool DesktopDrillCard::canShow(const PlannerContracts::LibraryDrill& drill, bool showsFit) const {
    return showsFit == m_showsFit && (m_badge != nullptr) == (showsFit && FitBadge::content(drill.fit, false));
}

// Turns the card over to another drill without building widgets. It relies on canShow() holding
// for the drill, since just the contents of the parts that exist are replaced.
void DesktopDrillCard::setDrill(const PlannerContracts::LibraryDrill& drill, bool selected) {
    m_id = drill.id;
    setObjectName(QStringLiteral("macDrillCard-") + drill.id);
    setAccessibleName(accessibilityText(drill, m_showsFit, m_shortFit));
    setProperty("bc.a11y.selected", selected);
    // The card paints its own outline, 2 px in the accent colour when selected and 1 px otherwise,
    // so a changed selection needs a repaint of the card.
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
    m_diagram->setContent(drill.drillContent);
    // The members are declared as plain labels but the constructor makes each of the three a
    // DrillsElidedLabel, which is what makes these casts valid. setText() called on them directly
    // would leave m_full and the tooltip with the former drill.
    static_cast<DrillsElidedLabel*>(m_name)->setFullText(drill.name);
    static_cast<DrillsElidedLabel*>(m_length)->setFullText(drill.durationAndPlayersText());
    static_cast<DrillsElidedLabel*>(m_source)->setFullText(drill.sourceAndRunsText());
    if (m_badge)
        if (const auto shown = FitBadge::content(drill.fit, m_shortFit))
            m_badge->setContent(shown->text, shown->symbol, shown->tone);
    // Placed as a card built for the drill would be, before it paints.
    layout()->activate();
}

void DesktopDrillCard::layOut(QSize size) {
    // As a shown card settles: laid out at its size, its lines cut to their widths, and laid
    // out again for what they then show.
    resize(size);
    // activate() does nothing on a layout that takes itself to be up to date, so it is invalidated
    // first.
    layout()->invalidate();
    layout()->activate();
    for (QLabel* line : {m_name, m_length, m_source})
        static_cast<DrillsElidedLabel*>(line)->elideToWidth();
    // Cutting the lines has changed what they answer for their sizes, while the layout still holds
    // the answers of the first pass.
    layout()->invalidate();
    layout()->activate();
}

DesktopDrillCard::Parts DesktopDrillCard::parts() const {
    Parts p;
    // A hidden diagram is given as an empty rectangle, for which paintFace() leaves out the band
    // with the drawing.
    p.diagram = m_diagram->isHidden() ? QRect() : m_diagram->geometry();
    p.name = m_name->geometry();
    p.length = m_length->geometry();
    p.source = m_source->geometry();
    if (m_badge)
        p.badge = m_badge->geometry();
    p.nameFont = m_name->font();
    p.lengthFont = m_length->font();
    p.sourceFont = m_source->font();
    return p;
}

QString DesktopDrillCard::accessibilityText(const PlannerContracts::LibraryDrill& drill, bool showsFit, bool shortFit) {
    QStringList parts{drill.name, drill.durationAndPlayersText()};
    if (showsFit)
        if (const auto shown = FitBadge::content(drill.fit, shortFit))
            parts << shown->text;
    parts << drill.sourceAndRunsText();
    // Empty parts go before the joining, so a drill without a length reads "Name, Source" and not
    // "Name, , Source".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

// Paints the outline and backdrop, then over them a band across the top that also holds the
// diagram. The result tells whether the diagram's drawing is part of what was painted:
// paintEvent() passes it on so that the diagram widget skips its own paint. On a false result the
// diagram still has to draw itself.
bool DesktopDrillCard::paintFace(QPainter& painter, QSize size, bool selected, const QColor& ink, const QBrush& below,
                                 const QRect& diagram, const QByteArray& drawingKey,
                                 const std::function<void(QPainter&)>& drawDiagram) {
    const double width = selected ? 2 : 1;
    QColor border = selected ? BC::Colors::accent.resolve() : ink;
    if (!selected)
        border.setAlphaF(0.1f);
    const QRect box(QPoint(0, 0), size);
    // The outline, and the backdrop across the top over it. Every card of a size shows the
    // same, so it is stamped over the grid's own fill where the grid fills below its cards.
    const auto draw = [&](QPainter& into) {
        into.save();
        into.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the path is moved in by half its width to keep the
        // whole stroke inside the card. At width 2 on a card 200 px wide the path runs from 1 to
        // 199 and the stroke covers 0 to 200.
        const QRectF shape = QRectF(box).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        into.setPen(QPen(border, width));
        into.setBrush(Qt::NoBrush);
        into.drawPath(BC::roundedRect(shape, 12));
        into.restore();
        QColor backdrop = DiagramPalette::surround.resolve();
        backdrop.setAlphaF(0.6f);
        into.fillRect(QRect(0, 0, size.width(), backdropHeight), backdrop);
    };
    // A stamp is a picture made over one solid colour. Over a pattern, a transformed brush or a
    // colour that lets something through it would not match what lies around it, so the card is
    // drawn directly. The empty brush paintEvent() passes when the parent fills nothing ends here
    // too.
    if (below.style() != Qt::SolidPattern || !below.transform().isIdentity() || below.color().alpha() != 255) {
        draw(painter);
        return false;
    }
    // The border colour with its alpha tells the text colours apart, and the "s" marks the wider
    // outline of a selected card, so that the two widths do not share a stamp.
    const QByteArray key =
        QByteArrayLiteral("drill-card") + QByteArray::number(border.rgba64(), 16) + (selected ? "s" : "");
    BCShapeStamps& stamps = BCShapeStamps::shared();
    if (!stamps.paint(painter, QRectF(box), {key, below.color()}, draw))
        return false;
    // The band across the top, with the diagram over the outline and backdrop, is one
    // picture too, kept per drawing; the diagram then paints nothing of its own.
    if (diagram.isEmpty() || !box.contains(diagram))
        return false;
    // QRect::bottom() is the last row inside the rectangle, hence the 1: a diagram at y 0 and 150
    // high has its bottom at 149 and needs a band of 150.
    const QSize band(size.width(), diagram.bottom() + 1);
    // The band shows the upper part of the outline, whose shape follows the whole card, so the
    // card's size is in the key beside the place of the diagram, its drawing and the colour
    // scheme. Anything else that comes to change the picture has to go in as well, or an old band
    // would be shown.
    const QByteArray bandKey = key + "-band\x1f" + QByteArray::number(size.width()) + 'x' +
                               QByteArray::number(size.height()) +
                               '/' + QByteArray::number(diagram.x()) + ',' + QByteArray::number(diagram.y()) + ',' +
                               QByteArray::number(diagram.width()) + 'x' + QByteArray::number(diagram.height()) +
                               '\x1f' + drawingKey +
                               (BCEnvironment::instance().colorScheme() == BCColorScheme::dark ? "/dark" : "/light");
    return stamps.stamp(painter, QRectF(QPointF(), band), {bandKey, below.color()}, [&](QPainter& into) {
        // The face is drawn into the band again, as the band is put over the first stamp and has
        // to hold all that shows there. The diagram follows, clipped to its rectangle and moved to
        // its corner, so that it can paint from its own origin.
        draw(into);
        into.save();
        into.setClipRect(diagram);
        into.translate(diagram.topLeft());
        drawDiagram(into);
        into.restore();
    });
}

void DesktopDrillCard::paintEvent(QPaintEvent*) {
    m_diagram->setSkipNextPaint(false);
    QPainter painter(this);
    const QWidget* below = parentWidget();
    // The parent's colour counts just when the parent fills itself with it. Otherwise what lies
    // below the card is not known, and the empty brush sends paintFace() down the direct way.
    const QBrush fill = below && below->autoFillBackground() ? below->palette().brush(below->backgroundRole()) : QBrush();
    const QRect diagram = m_diagram->isHidden() ? QRect() : m_diagram->geometry();
    const bool copied = paintFace(painter, size(), m_selected, palette().color(QPalette::WindowText), fill, diagram,
                                  m_diagram->drawingKey(),
                                  [&](QPainter& into) { m_diagram->paintFitted(into, diagram.size()); });
    // Qt paints a widget before its children, so the flag is in place when the diagram's own paint
    // follows.
    m_diagram->setSkipNextPaint(copied);
}

void DesktopDrillCard::mouseReleaseEvent(QMouseEvent* event) {
    // The card acts on release and inside its bounds, so a press that is dragged off the card and
    // let go there chooses nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// --- Detail -------------------------------------------------------------------------------------

DesktopDrillDetail::DesktopDrillDetail(AppStore& app, std::shared_ptr<DrillLibraryStore> library,
                                       PlannerContracts::LibraryDrill drill, QWidget* parent)
    : QWidget(parent), m_app(app), m_library(std::move(library)), m_drill(std::move(drill)) {
    setObjectName(QStringLiteral("macDrillDetail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* scroll = new BCSideArea(this);
    m_scroll = scroll;
    m_content = new QWidget(scroll);
    // The page's layout is made once and stays; rebuild() empties it and fills it again.
    new QVBoxLayout(m_content);
    scroll->setPage(m_content);
    column->addWidget(scroll, 1);
    // Queued, so a change that the store reports in the middle of a click is taken up after the
    // click's handler has returned, and not while the button clicked is still at work.
    connect(m_library.get(), &DrillLibraryStore::changed, this, &DesktopDrillDetail::rebuild, Qt::QueuedConnection);
    connect(&m_app, &AppStore::bootstrapChanged, this, &DesktopDrillDetail::rebuild, Qt::QueuedConnection);
    rebuild();
}

// The question has the window as its parent and not this pane, so it would stay open after the
// pane has gone. The guarded pointer is null when the question was already closed and deleted.
DesktopDrillDetail::~DesktopDrillDetail() {
    if (m_archive)
        delete m_archive.data();
}

// Joins the source and runs, the last run, the length and the players with middle dots. A drill
// never run and without a length shows the first and last of these, and an empty part leaves no
// stray dot behind.
QString DesktopDrillDetail::summary(const PlannerContracts::LibraryDrill& drill) {
    QStringList parts{drill.sourceAndRunsText()};
    if (drill.lastRunAt)
        parts << QStringLiteral("last on ") + shortWeekdayDayMonthText(*drill.lastRunAt);
    if (drill.defaultDurationMin)
        parts << QString::number(*drill.defaultDurationMin) + QStringLiteral(" min");
    parts << drill.playersText();
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" \u00B7 "));
}

// Gives the line and the wording of the badge beside it from one test, so the two agree. With nine
// players an evening training reads "Tonight", the date and "9 going" and leaves the badge its
// long form; an earlier one starts with "Next training" and asks for the short form.
DesktopDrillDetail::TrainingLine DesktopDrillDetail::trainingLine(const QDateTime& start, qsizetype going) {
    // "Tonight" (and "Fits tonight" beside it) only for a training in the evening: a morning
    // one is the next training, and the badge says only that the drill fits.
    const bool evening = plannertext::isTonight(start);
    return {(evening ? QStringLiteral("Tonight \u00B7 ") : QStringLiteral("Next training \u00B7 ")) +
                shortWeekdayDayMonthText(start) + QStringLiteral(" \u00B7 ") + QString::number(going) +
                QStringLiteral(" going"),
            !evening};
}

// Phases are counted from 1 for the reader: index 0 without a label gives "1 Phase", index 1
// labelled "Rotate" gives "2 Rotate". A label of nothing but spaces counts as none.
QString DesktopDrillDetail::phaseTitle(int index, const std::optional<QString>& label) {
    const QString text = label ? label->trimmed() : QString();
    return QString::number(index + 1) + QLatin1Char(' ') + (text.isEmpty() ? QStringLiteral("Phase") : *label);
}

// Decides on removing and adding categories as well as on the Archive button. The add-to-training
// button has a test of its own in rebuild(), as a coach may add a drill that cannot be edited
// here.
bool DesktopDrillDetail::canEdit() const { return m_app.isCoach() && m_drill.scope == QStringLiteral("TEAM"); }

void DesktopDrillDetail::setPhase(int phase) {
    m_phase = phase;
    // The rebuild replaces the phase picker that was just used, so the keyboard focus has to be
    // carried over to the new one.
    BCFocusReturn::keepAcross(this, [this] { rebuild(); });
}

// The store takes the whole list of categories and not a single change, so the ones to stay are
// sent: from a, b and c, removing b sends a and c. A drill without a list counts as having an
// empty one.
void DesktopDrillDetail::removeCategory(const QString& categoryID) {
    QList<QString> ids;
    for (const auto& category : m_drill.categories.value_or(QList<PlannerContracts::DrillCategory>{}))
        if (category.id != categoryID)
            ids << category.id;
    // The task gets its own hold on the store and a copy of the id, because the pane may be
    // replaced while the request is under way.
    const std::shared_ptr<DrillLibraryStore> library = m_library;
    const QString drillID = m_drill.id;
    plannerTasks().start([library, drillID, ids](CancellationToken) -> QCoro::Task<void> {
        co_await library->setCategories(drillID, ids);
    });
}

void DesktopDrillDetail::addCategory(const QString& categoryID) {
    QList<QString> ids;
    for (const auto& category : m_drill.categories.value_or(QList<PlannerContracts::DrillCategory>{}))
        ids << category.id;
    // Appended without looking for a duplicate: the menu built in rebuild() offers just the
    // categories the drill does not have yet.
    ids << categoryID;
    const std::shared_ptr<DrillLibraryStore> library = m_library;
    const QString drillID = m_drill.id;
    plannerTasks().start([library, drillID, ids](CancellationToken) -> QCoro::Task<void> {
        co_await library->setCategories(drillID, ids);
    });
}

void DesktopDrillDetail::confirmArchive() {
    // One question at a time. The pointer is guarded, so it turns null when the closed question is
    // deleted, and Archive can then be asked again.
    if (m_archive)
        return;
    const std::shared_ptr<DrillLibraryStore> library = m_library;
    // The answer may come after the pane has changed, so the button acts on the id and store held
    // here and does not reach back into the pane.
    const QString drillID = m_drill.id;
    m_archive = BCAlert::make(window(), QStringLiteral("Archive ") + m_drill.name + QStringLiteral("?"),
                              QStringLiteral("It leaves the library. Trainings that already use it keep their copy."),
                              {{QStringLiteral("Archive"), BCAlert::Role::destructive,
                                [library, drillID] {
                                    plannerTasks().start([library, drillID](CancellationToken) -> QCoro::Task<void> {
                                        co_await library->deleteDrill(drillID);
                                    });
                                }},
                               {QStringLiteral("Cancel"), BCAlert::Role::cancel, [] {}}});
    m_archive->setObjectName(QStringLiteral("macDrillArchiveQuestion"));
    connect(m_archive, &QDialog::finished, m_archive, &QObject::deleteLater);
    m_archive->open();
}

void DesktopDrillDetail::addToTraining() {
    const std::optional<Event> event = m_library->event();
    // A second click does nothing while an add is running or after one has succeeded. Both marks
    // live in the pane, so another pane for the same drill starts without them.
    if (!event || m_adding || m_added)
        return;
    std::shared_ptr<TrainingPlannerStore> planner = makeTrainingPlanner(m_app, *event);
    if (!planner)
        return;
    // Set before the rebuild, so that the button comes back disabled before the request starts.
    m_adding = true;
    rebuild();
    const std::shared_ptr<DrillLibraryStore> library = m_library;
    const QString drillID = m_drill.id;
    const QPointer<DesktopDrillDetail> self(this);
    plannerTasks().start([library, drillID, planner, self](CancellationToken) -> QCoro::Task<void> {
        const bool added = co_await library->addToTraining(drillID, planner);
        // The pane may have been deleted during the wait, so nothing of it is touched before this
        // test. A failed add leaves m_added false, and the rebuild below enables the button again
        // for another try.
        if (!self)
            co_return;
        self->m_added = added;
        self->m_adding = false;
        self->rebuild();
    });
}

void DesktopDrillDetail::rebuild() {
    const bool coach = m_app.isCoach();
    const bool upcoming = m_library->upcoming();
    const std::optional<Event> event = m_library->event();
    const QList<PlannerContracts::Participant> participants = m_library->participants();
    const QList<PlannerContracts::DrillCategory> all = m_library->categories();
    const std::optional<QString> operationError = m_library->operationError();
    // The key spells out the state this pane is built from, so that a store change without effect
    // here leaves the widgets, their focus and the scroll position alone. The drill is not in it
    // because m_drill is set once, in the constructor. State newly shown in the pane must be added
    // here, or its changes will not appear.
    QStringList keyParts{QString::number(coach), QString::number(upcoming), event ? event->id : QString(),
                         QString::number(participants.size()), QString::number(all.size()),
                         operationError.value_or(QString()), QString::number(m_phase), QString::number(m_adding),
                         QString::number(m_added)};
    for (const auto& p : participants)
        keyParts << p.id;
    const QString key = keyParts.join(QLatin1Char('\n'));
    if (key == m_shownKey)
        return;
    m_shownKey = key;
    QLayout* old = m_content->layout();
    // Empties the layout, then discards the direct children still on the page. The layout object
    // itself is kept, and filled again below.
    diagramwidgets::discardItems(old);
    for (QWidget* child : m_content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        diagramwidgets::discard(child);
    auto* column = static_cast<QVBoxLayout*>(old);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    // Header.
    auto* name =
        drillsWrappedLabel(m_drill.name, [] { return drillsFont(BC::TextStyle::title2, QFont::Bold); }, false, m_content);
    name->setObjectName(QStringLiteral("macDrillName"));
    column->addWidget(name);
    auto* summaryLabel =
        drillsWrappedLabel(summary(m_drill), [] { return drillsFont(BC::TextStyle::callout); }, true, m_content);
    summaryLabel->setObjectName(QStringLiteral("macDrillSummary"));
    column->addWidget(summaryLabel);
    if (m_drill.objective && !m_drill.objective->trimmed().isEmpty()) {
        auto* objective =
            drillsWrappedLabel(*m_drill.objective, [] { return drillsFont(BC::TextStyle::callout); }, false, m_content);
        objective->setObjectName(QStringLiteral("macDrillObjective"));
        column->addWidget(objective);
    }

    // Diagram and phases.
    const QList<TrainingBlock::Assignment> assignments =
        upcoming ? DrillPlacement::assignments(m_drill.drillContent, participants) : QList<TrainingBlock::Assignment>{};
    auto* diagram = new DrillDiagram(m_drill.drillContent, assignments, m_phase, true, m_content);
    diagram->setObjectName(QStringLiteral("macDrillDiagram"));
    // The height the drawing takes at a width of 320 is its least, so the layout cannot squeeze it
    // flat when the texts below are long.
    diagram->setMinimumHeight(diagram->heightForWidth(320));
    column->addWidget(diagram);
    const auto& phases = m_drill.drillContent.phases;
    if (phases.size() >= 2) {
        auto* picker = new BCComboBox(m_content);
        picker->setObjectName(QStringLiteral("macDrillPhase"));
        picker->setAccessibleName(QStringLiteral("Phase"));
        for (int i = 0; i < phases.size(); ++i)
            picker->addItem(phaseTitle(i, phases[i].label));
        picker->setCurrentIndex(m_phase);
        // activated comes from a choice by the user and not from setCurrentIndex(), so restoring
        // the phase above does not start another rebuild.
        connect(picker, &QComboBox::activated, this, &DesktopDrillDetail::setPhase);
        column->addWidget(picker, 0, Qt::AlignLeft);
    }

    // The planned training.
    if (upcoming && event) {
        auto* row = new QHBoxLayout;
        const TrainingLine line = trainingLine(event->date, participants.size());
        auto* tonight = drillsWrappedLabel(line.text,
                                    [] { return drillsFont(BC::TextStyle::subheadline, QFont::DemiBold); }, true, m_content);
        tonight->setObjectName(QStringLiteral("macDrillTonight"));
        // Takes the row beside the badge, and breaks onto a second line only when larger
        // text leaves no room there.
        row->addWidget(tonight, 1);
        if (BCBadge* badge = FitBadge::make(m_drill.fit, line.shortFit, true, m_content))
            row->addWidget(badge);
        column->addLayout(row);
        const QList<DrillPlacement::CastEntry> cast = DrillPlacement::cast(m_drill.drillContent, participants);
        if (const std::optional<QString> note = DrillPlacement::fitNote(m_drill.fit, cast))
            column->addWidget(new DrillFitCallout(*note, m_content));
        // A drill that names no positions has an empty cast, and a line of text says so in place
        // of an empty list.
        if (!cast.isEmpty())
            column->addWidget(new DrillCastList(cast, m_content));
        else
            column->addWidget(drillsLabel(QStringLiteral("Any players: no positions to place."),
                                          [] { return drillsFont(BC::TextStyle::callout); }, true, m_content));
    }

    // Categories.
    const bool editable = canEdit();
    column->addWidget(drillsLabel(QStringLiteral("Categories"), [] { return drillsFont(BC::TextStyle::subheadline, QFont::DemiBold); },
                                  true, m_content));
    auto* chips = new QWidget(m_content);
    chips->setObjectName(QStringLiteral("macDrillCategories"));
    auto* flow = new BCWordFlow(6, chips);
    const QList<PlannerContracts::DrillCategory> mine = m_drill.categories.value_or(QList<PlannerContracts::DrillCategory>{});
    // Gathered while the chips are made, for the add menu below to leave these categories out.
    QSet<QString> chosen;
    for (const auto& category : mine) {
        chosen.insert(category.id);
        auto* chip = new QWidget(chips);
        chip->setObjectName(QStringLiteral("macDrillCategory-") + category.id);
        auto* line = new QHBoxLayout(chip);
        line->setContentsMargins(8, 2, 8, 2);
        line->setSpacing(4);
        // A group this program does not know leaves the group's part of the chip empty, while the
        // category's own label still shows.
        const auto group = drillcategorygroup::fromRawValue(category.group);
        line->addWidget(drillsLabel(group ? drillcategorygroup::title(*group) : QString(),
                                    [] { return drillsFont(BC::TextStyle::callout); }, true, chip));
        line->addWidget(drillsLabel(category.label, [] { return drillsFont(BC::TextStyle::callout); }, false, chip));
        if (editable) {
            auto* remove = BCButton::iconOnly(QStringLiteral("xmark"), QStringLiteral("Remove ") + category.label,
                                              BCButton::Variant::ghost, BCButton::Size::small, chip);
            remove->setObjectName(QStringLiteral("macDrillRemoveCategory"));
            // The handler gets a copy of the id, since the loop's reference does not outlive this
            // call.
            const QString id = category.id;
            connect(remove, &QAbstractButton::clicked, this, [this, id] { removeCategory(id); });
            line->addWidget(remove);
        }
        flow->addWidget(chip);
    }
    if (editable) {
        auto* add = new BCMenuButton(QStringLiteral("Add"), chips);
        add->setObjectName(QStringLiteral("macDrillAddCategory"));
        auto* menu = new QMenu(add);
        for (DrillCategoryGroup group : drillcategorygroup::allCases()) {
            QList<PlannerContracts::DrillCategory> entries;
            for (const auto& category : drillcategorygroup::categories(group, all))
                if (!chosen.contains(category.id))
                    entries << category;
            // A group whose categories the drill already has gets no heading in the menu.
            if (entries.isEmpty())
                continue;
            menu->addSection(drillsGroupTitle(group));
            for (const auto& category : entries) {
                // A menu reads a single ampersand as a shortcut mark and does not show it, so
                // "Serve & pass" is passed as "Serve && pass". The replacement works in place,
                // hence on a copy of the label.
                QString title = category.label;
                QAction* action = menu->addAction(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
                action->setObjectName(QStringLiteral("macDrillAddCategory-") + category.id);
                const QString id = category.id;
                connect(action, &QAction::triggered, this, [this, id] { addCategory(id); });
            }
        }
        add->setMenu(menu);
        flow->addWidget(add);
    }
    column->addWidget(chips);
    // Said just to those who cannot edit: an editor has the Add button in the same place.
    if (mine.isEmpty() && !editable)
        column->addWidget(drillsLabel(QStringLiteral("No categories"), [] { return drillsFont(BC::TextStyle::callout); }, true, m_content));
    if (operationError) {
        auto* error =
            drillsWrappedLabel(*operationError, [] { return drillsFont(BC::TextStyle::callout); }, false, m_content);
        error->setObjectName(QStringLiteral("macDrillOperationError"));
        BCKit::setPaletteColor(error, QPalette::WindowText, BC::Colors::warning);
        column->addWidget(error);
    }
    column->addStretch(1);

    // The bottom bar lives in the scroll's parent.
    if (QWidget* bar = findChild<QWidget*>(QStringLiteral("macDrillBottomBar"), Qt::FindDirectChildrenOnly))
        diagramwidgets::discard(bar);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("macDrillBottomBar"));
    auto* barRow = new QBoxLayout(QBoxLayout::LeftToRight, bar);
    barRow->setContentsMargins(14, 14, 14, 14);
    // Must name the new row before arrangeBar() runs below, as the former row goes with the bar
    // just discarded.
    m_bar = barRow;
    if (editable) {
        auto* archive = new BCButton(QStringLiteral("Archive"), QStringLiteral("archivebox"), BCButton::Variant::danger,
                                     BCButton::Size::small, false, false, {}, bar);
        archive->setObjectName(QStringLiteral("macDrillArchive"));
        connect(archive, &QAbstractButton::clicked, this, &DesktopDrillDetail::confirmArchive);
        barRow->addWidget(archive);
    }
    // Keeps the add button at the right end even when there is no Archive button before it.
    barRow->addStretch(1);
    if (coach && upcoming && event) {
        auto* addButton = new BCButton((m_added ? QStringLiteral("Added to ") : QStringLiteral("Add to ")) + event->title,
                                       m_added ? QStringLiteral("checkmark") : QStringLiteral("square.and.arrow.down"),
                                       BCButton::Variant::secondary, BCButton::Size::small, false, false, {}, bar);
        addButton->setObjectName(QStringLiteral("macDrillAddToTraining"));
        addButton->setEnabled(!m_adding && !m_added);
        connect(addButton, &QAbstractButton::clicked, this, &DesktopDrillDetail::addToTraining);
        barRow->addWidget(addButton);
    }
    layout()->addWidget(bar);
    arrangeBar();
}

void DesktopDrillDetail::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeBar();
}

void DesktopDrillDetail::setFullHeight(bool full) { m_scroll->setBelow(full); }

void DesktopDrillDetail::arrangeBar() {
    // Archive and Add side by side, or one above the other when larger text leaves no room;
    // one above the other, a title still wider than the pane ends in an ellipsis, whole in its
    // tooltip.
    if (!m_bar)
        return;
    // Collects the buttons and skips the stretch, whose item has no widget. With margins of 14, a
    // spacing of 6 and buttons of 100 and 180 the row needs 28 + 6 + 280 = 314: side by side in a
    // pane of 360, one above the other in one of 300.
    QList<QPushButton*> buttons;
    for (int i = 0; i < m_bar->count(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(m_bar->itemAt(i)->widget()))
            buttons.append(button);
    const QMargins margins = m_bar->contentsMargins();
    int needs = margins.left() + margins.right() + std::max(0, int(buttons.size()) - 1) * m_bar->spacing();
    for (QPushButton* button : buttons) {
        // The whole title is kept in a property because the button's text may be one cut earlier.
        // It is put back before measuring, so a pane made wider again shows it in full and the
        // choice of direction does not rest on cut texts.
        QString full = button->property("bc.fullTitle").toString();
        if (full.isEmpty()) {
            full = button->text();
            button->setProperty("bc.fullTitle", full);
        }
        button->setText(full);
        button->setToolTip(QString());
        needs += button->sizeHint().width();
    }
    const bool stacked = needs > width();
    m_bar->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (!stacked)
        return;
    const int room = width() - margins.left() - margins.right();
    for (QPushButton* button : buttons) {
        const int hint = button->sizeHint().width();
        if (hint <= room)
            continue;
        const QString full = button->text();
        const QFontMetrics metrics(button->font());
        // What the button needs besides its text, such as icon and padding. With 272 px of room, a
        // hint of 300 and a text of 240, that is 60, and the title is cut to 212.
        const int chrome = hint - metrics.horizontalAdvance(full);
        button->setText(metrics.elidedText(full, Qt::ElideRight, std::max(0, room - chrome)));
        button->setToolTip(full);
    }
}

// --- Catalogue ----------------------------------------------------------------------------------

DesktopDrillCatalog::DesktopDrillCatalog(AppStore& app, std::shared_ptr<DrillLibraryStore> library, QWidget* parent)
    : QWidget(parent), m_app(app), m_library(std::move(library)) {
    setObjectName(QStringLiteral("macDrillCatalog"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The toolbar: the fits switch and the search at its end, the search on a line of its own
    // when a narrow pane leaves no room beside the switch.
    auto* toolbar = new BCWordFlow(8);
    toolbar->setTrailing(true);
    m_toolbar = toolbar;
    toolbar->setContentsMargins(12, 8, 12, 8);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("macDrillsSearch"));
    m_search->setAccessibleName(QStringLiteral("Search the drills"));
    m_search->setPlaceholderText(QStringLiteral("Search drills and categories"));
    m_search->setClearButtonEnabled(true);
    // textEdited comes from typing and not from setText(), so refresh() can write the store's
    // query into the field without sending it back.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        DrillCatalog catalog = m_library->catalog();
        catalog.query = text;
        m_library->setCatalog(catalog);
    });
    m_fits = new BCButton(QString(), QStringLiteral("checkmark"), BCButton::Variant::ghost, BCButton::Size::small, false,
                          false, {}, this);
    m_fits->setObjectName(QStringLiteral("macDrillsFitsOnly"));
    m_fits->setCheckable(true);
    m_fits->setToolTip(QStringLiteral("Only drills that fit the next training\u2019s players"));
    // toggled comes from setChecked() as well, which is why refresh() blocks the button's signals
    // while it sets the state.
    connect(m_fits, &QAbstractButton::toggled, this, [this](bool on) {
        DrillCatalog catalog = m_library->catalog();
        catalog.fitsOnly = on;
        m_library->setCatalog(catalog);
    });
    toolbar->addWidget(m_fits);
    toolbar->addWidget(m_search);
    root->addLayout(toolbar);

    // Two boxes, one inside the other: this one holds the sources and m_rest, and m_rest holds the
    // grid's column and the detail. Turning the direction of either in fitColumns() gives the
    // three arrangements without moving a widget.
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight);
    m_columns->setSpacing(0);
    auto* sources = new QWidget(this);
    sources->setObjectName(QStringLiteral("macDrillsSources"));
    m_sourcesColumn = sources;
    // Its rows' new fonts or texts ask for a layout: the column's width follows them.
    sources->installEventFilter(this);
    auto* sourceColumn = new QVBoxLayout(sources);
    sourceColumn->addWidget(drillsLabel(QStringLiteral("Drills"), [] { return drillsFont(BC::TextStyle::caption, QFont::DemiBold); },
                                        true, sources));
    m_sources = new DrillSourceRows(6);
    sourceColumn->addLayout(m_sources);
    sourceColumn->addSpacing(12);
    sourceColumn->addWidget(drillsLabel(QStringLiteral("Your categories"),
                                        [] { return drillsFont(BC::TextStyle::caption, QFont::DemiBold); }, true, sources));
    m_categories = new DrillSourceRows(6);
    sourceColumn->addLayout(m_categories);
    sourceColumn->addStretch(1);
    m_columns->addWidget(sources);

    auto* middle = new QWidget(this);
    m_middleColumn = middle;
    middle->setMinimumWidth(420);
    auto* middleColumn = new QVBoxLayout(middle);
    middleColumn->setContentsMargins(0, 0, 0, 0);
    m_filterBar = new QWidget(middle);
    m_filterBar->setObjectName(QStringLiteral("macDrillsFilterBar"));
    auto* filterLines = new QVBoxLayout(m_filterBar);
    filterLines->setContentsMargins(16, 10, 16, 10);
    filterLines->setSpacing(6);
    // The filters on one line where they fit, else folded onto further lines as words are.
    m_filterLine = new QHBoxLayout;
    m_filterLine->setSpacing(8);
    m_filterRow = new BCWordFlow(8);
    m_filterLine->addLayout(m_filterRow);
    m_filterLine->addStretch(1);
    filterLines->addLayout(m_filterLine);
    // Empty but for its stretch until placeSort() moves the sort box here. The box is in at most
    // one of the two lines at a time.
    m_sortLine = new QHBoxLayout;
    m_sortLine->addStretch(1);
    filterLines->addLayout(m_sortLine);
    m_filterBar->installEventFilter(this);
    middleColumn->addWidget(m_filterBar);
    m_clear = new BCButton(QStringLiteral("Clear"), QString(), BCButton::Variant::link, BCButton::Size::small, false,
                           false, {}, this);
    m_clear->setObjectName(QStringLiteral("macDrillsClear"));
    m_clear->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(m_clear, &QAbstractButton::clicked, this, &DesktopDrillCatalog::clearFilters);
    m_sort = new BCComboBox(this);
    m_sort->setObjectName(QStringLiteral("macDrillsSort"));
    m_sort->setAccessibleName(QStringLiteral("Sort"));
    // As wide as its longest choice, whenever the choices change: squeezed by the filters
    // beside it, it showed a few letters. The program's combo boxes follow their choices from
    // the first change after they are polished; set here, the policy made the drop-down list
    // and its window with every catalogue, though few are ever opened.
    // Narrower only when the pane leaves it less: its choice then ends in an ellipsis, whole in
    // its tool tip.
    m_sort->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The index is taken as the sort itself, so the choices listed in rebuildFilters() have to
    // stand in the order of the enum's values.
    connect(m_sort, &QComboBox::activated, this, [this](int index) {
        DrillCatalog catalog = m_library->catalog();
        catalog.sort = static_cast<DrillCatalog::Sort>(index);
        m_library->setCatalog(catalog);
    });
    // The grid is the stack's first page; the loading, failed and empty pages are made when
    // first shown, the stack keeping the room they give it all the same.
    m_middle = new DrillsPageStack(middle);
    auto* grid = new QScrollArea(m_middle);
    grid->setObjectName(QStringLiteral("macDrillsGrid"));
    grid->setWidgetResizable(true);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid = new DesktopDrillGrid(grid);
    connect(m_grid, &DesktopDrillGrid::drillClicked, this,
            [this](const QString& id) { m_library->setSelectedDrillID(id); });
    grid->setWidget(m_grid);
    // Filed under the name that state() gives for it, so pageFor() finds the grid and makes no
    // state page for it.
    m_pages.insert(QStringLiteral("grid"), grid);
    // Laid out only as the catalogue shows or paints.
    BCKit::withoutEarlyLayout(grid, [this, grid] { m_middle->addWidget(grid); });
    middleColumn->addWidget(m_middle, 1);
    m_rest = new QBoxLayout(QBoxLayout::LeftToRight);
    m_rest->setSpacing(0);
    m_rest->addWidget(middle, 1);
    m_detailHost = new QWidget(this);
    new QVBoxLayout(m_detailHost);
    m_detailHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_rest->addWidget(m_detailHost);
    m_columns->addLayout(m_rest, 1);
    root->addLayout(m_columns, 1);

    connect(m_library.get(), &DrillLibraryStore::changed, this, &DesktopDrillCatalog::scheduleRefresh);
    connect(&m_app, &AppStore::bootstrapChanged, this, &DesktopDrillCatalog::scheduleRefresh);
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, &DesktopDrillCatalog::fitColumns);
    // The first fill is direct, so the catalogue has its page, rows and detail before the
    // constructor returns; later ones are queued.
    refresh();
}

int DesktopDrillCatalog::sourcesWidth() const {
    // 220 px at the normal text size; with larger text the titles' width, up to 1.6 times, as
    // the main sidebar does (a longer title ends in an ellipsis).
    const double grow = std::clamp(BC::typeScale(BCEnvironment::instance().typeSize()), 1.0, 1.6);
    QLayout* column = m_sourcesColumn->layout();
    int widest = 0;
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem* item = column->itemAt(i);
        widest = std::max(widest, item->layout() == m_sources      ? m_sources->columnWidth()
                                  : item->layout() == m_categories ? m_categories->columnWidth()
                                                                   : item->sizeHint().width());
    }
    const QMargins margins = column->contentsMargins();
    // At the normal size both limits are 220, so the width is fixed. At a scale of 1.3 the upper
    // one is 286: contents and margins of 270 then get 270, and 300 get 286.
    return std::clamp(widest + margins.left() + margins.right(), 220, int(220 * grow));
}

// The width below which the grid's column cannot go. fitColumns() passes true to choose an
// arrangement that shows the sort box whole, while minimumSizeHint() passes false, as the box may
// still be squeezed before the window stops getting narrower.
int DesktopDrillCatalog::middleLeast(bool whole) const {
    // The filters folded as far as they go (each on a line of its own), the sort box whole or
    // at its least.
    int filters = 0;
    for (QLayout* line : {static_cast<QLayout*>(m_filterRow), static_cast<QLayout*>(m_filterLine),
                          static_cast<QLayout*>(m_sortLine)})
        for (int i = 0; i < line->count(); ++i)
            if (QWidget* widget = line->itemAt(i)->widget();
                widget && !(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                filters = std::max(filters, widget == m_sort && !whole ? widget->minimumSizeHint().width()
                                                                       : widget->sizeHint().width());
    // The widest of the three decides, since the filters lie above the grid and not beside it.
    const QMargins margins = m_filterBar->layout()->contentsMargins();
    return std::max({m_middleColumn->minimumWidth(), filters + margins.left() + margins.right(),
                     m_middle->minimumSizeHint().width()});
}

// In the narrowest arrangement the pieces lie one under another, so the widest of them is the
// least width and not their sum: 300, 200, 420 and 280 give 420.
QSize DesktopDrillCatalog::minimumSizeHint() const {
    const int least = std::max({m_toolbar->minimumSize().width(), m_sourcesColumn->layout()->minimumSize().width(),
                                middleLeast(false), m_detailHost->layout()->minimumSize().width()});
    return {least, QWidget::minimumSizeHint().height()};
}

void DesktopDrillCatalog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The arrangement follows from the width alone, so a change of height does not measure the
    // columns again.
    if (event->size().width() != event->oldSize().width())
        fitColumns();
}

void DesktopDrillCatalog::fitColumns() {
    // Made at a default size, the catalog has no width of its own until it is polished (as it
    // first shows or paints, at the size it then has) or resized.
    if (testAttribute(Qt::WA_PendingResizeEvent) && !testAttribute(Qt::WA_WState_Polished))
        return;
    // The detail is 360 px at the normal text size and grows with the text up to 1.6 times.
    const double grow = std::clamp(BC::typeScale(BCEnvironment::instance().typeSize()), 1.0, 1.6);
    const int sources = sourcesWidth();
    const int detail = int(360 * grow);
    const int middle = middleLeast(true);
    const int room = width();
    // With 220 for the sources, 420 for the middle and 360 for the detail, a width of 1000 or more
    // shows three columns. From 640 the detail goes under the grid, provided its own least width
    // is no more than 420, and below that all is stacked.
    const Arrangement next = room >= sources + middle + detail ? Arrangement::columns
                             : room >= sources + std::max(middle, m_detailHost->layout()->minimumSize().width())
                                 ? Arrangement::detailUnder
                                 : Arrangement::stacked;
    m_arrangement = next;
    m_columns->setDirection(next == Arrangement::stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_rest->setDirection(next == Arrangement::columns ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_sources->setFlows(next == Arrangement::stacked);
    m_categories->setFlows(next == Arrangement::stacked);
    if (next == Arrangement::stacked) {
        // Undoes the fixed width of another arrangement, which is a least and a greatest width in
        // one; both have to be let go.
        m_sourcesColumn->setMinimumWidth(0);
        m_sourcesColumn->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_sourcesColumn->setFixedWidth(sources);
    }
    if (next == Arrangement::columns) {
        m_detailHost->setFixedWidth(detail);
    } else {
        m_detailHost->setMinimumWidth(0);
        m_detailHost->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // Under the grid's column the page scrolls down: the grid keeps a row of cards.
    m_middle->setMinimumHeight(next == Arrangement::columns ? 0 : m_grid->cardHeight() + 2 * DesktopDrillGrid::margin);
    // There is no pane while no drill is selected; the host then shows the empty state.
    if (m_detail)
        m_detail->setFullHeight(next != Arrangement::columns);
}

QString DesktopDrillCatalog::fitsLabel() const {
    const std::optional<Event> event = m_library->event();
    // The day is taken in local time: a training at 23:30 UTC on a Thursday is on Friday in a zone
    // two hours ahead. The label reads like "Fits Friday · 9 going"; without a training the day is
    // left out.
    const QString weekday = event ? QLocale().dayName(event->date.toLocalTime().date().dayOfWeek()) : QString();
    return QStringLiteral("Fits ") + weekday + QStringLiteral(" \u00B7 ") +
           QString::number(m_library->participants().size()) + QStringLiteral(" going");
}

QString DesktopDrillCatalog::state() const { return state(m_library->visibleDrills()); }

// The order of the tests is the order of importance: an error hides all else, and missing
// trainings come before missing drills. With drills in the library an empty result is put down to
// the filters ("noMatch"), without any to the library itself ("noDrills"). Except for "grid", the
// names are those of drillsStatePages().
QString DesktopDrillCatalog::state(const QList<PlannerContracts::LibraryDrill>& visible) const {
    if (m_library->error())
        return QStringLiteral("error");
    if (!m_library->loaded())
        return QStringLiteral("loading");
    if (!m_library->event())
        return QStringLiteral("noTrainings");
    if (!m_library->drills().isEmpty())
        return visible.isEmpty() ? QStringLiteral("noMatch") : QStringLiteral("grid");
    return QStringLiteral("noDrills");
}

void DesktopDrillCatalog::setSource(LibrarySource source) {
    DrillCatalog catalog = m_library->catalog();
    catalog.source = source;
    m_library->setCatalog(catalog);
}

void DesktopDrillCatalog::toggleCategory(const QString& categoryID, bool on) {
    DrillCatalog catalog = m_library->catalog();
    if (on)
        catalog.categoryIDs.insert(categoryID);
    else
        catalog.categoryIDs.remove(categoryID);
    m_library->setCatalog(catalog);
}

// Clears the three settings that count as a filter in rebuildFilters(), where they also decide
// whether Clear shows. The source and the sort order stay as chosen.
void DesktopDrillCatalog::clearFilters() {
    DrillCatalog catalog = m_library->catalog();
    catalog.categoryIDs.clear();
    catalog.query.clear();
    catalog.fitsOnly = false;
    m_library->setCatalog(catalog);
}

// Several signals before the next turn of the event loop lead to one refresh. The call is bound to
// this object, so it is dropped if the catalogue is deleted first.
void DesktopDrillCatalog::scheduleRefresh() {
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

// Gives the page of that name, made at the first call and kept in m_pages, so its later calls find
// the same widget and the stack gets each page once.
QWidget* DesktopDrillCatalog::pageFor(const QString& name) {
    if (QWidget* page = m_pages.value(name))
        return page;
    BCButton* retry = nullptr;
    if (name == QStringLiteral("error")) {
        retry = new BCButton(QStringLiteral("Try again"), QStringLiteral("arrow.clockwise"),
                                     BCButton::Variant::secondary, BCButton::Size::medium);
        retry->setObjectName(QStringLiteral("macDrillsRetry"));
        connect(retry, &QAbstractButton::clicked, this, [this] {
            const std::shared_ptr<DrillLibraryStore> library = m_library;
            // The training is read from the store at the time of the click. Without an event it
            // stays empty, and the drills are asked for all the same.
            DrillLibraryStore::Training training;
            if (const auto event = library->event())
                training = std::make_pair(*event, library->upcoming());
            plannerTasks().start([library, training](CancellationToken) -> QCoro::Task<void> {
                co_await library->load(training);
            });
        });
    }
    QWidget* page = drillsStatePage(name, retry, m_middle);
    m_pages.insert(name, page);
    // The constructor makes m_middle a DrillsPageStack, so the cast holds. addPage() and not
    // addWidget() is needed here, as it also takes the model page out of the measures.
    static_cast<DrillsPageStack*>(m_middle)->addPage(name, page);
    return page;
}

void DesktopDrillCatalog::refresh() {
    // Lowered before anything is read, so a change that comes during the refresh queues another
    // one and is not lost.
    m_refreshQueued = false;
    const DrillCatalog catalog = m_library->catalog();
    // Typing has already put the same text into the field. Setting it again would move the cursor
    // to the end while the user edits in the middle.
    if (m_search->text() != catalog.query)
        m_search->setText(catalog.query);
    m_fits->setVisible(m_library->upcoming());
    m_fits->setTitle(fitsLabel());
    {
        // Without the blocker the button would report the new state as a click does and write the
        // catalog back to the store from within the refresh.
        const QSignalBlocker blocker(m_fits);
        m_fits->setChecked(catalog.fitsOnly);
    }
    rebuildSources();
    rebuildCategories();
    rebuildFilters();
    // Filtered and sorted once for the page and the grid.
    const QList<PlannerContracts::LibraryDrill> visible = m_library->visibleDrills();
    QWidget* page = pageFor(state(visible));
    if (m_middle->currentWidget() != page)
        BCKit::withoutEarlyLayout(page, [this, page] { m_middle->setCurrentWidget(page); });
    // Comes after pageFor(), which may have just made the error page. Until it is made the lookup
    // gives null and the cast fails, so nothing is written.
    if (auto* error = qobject_cast<BCEmptyState*>(m_pages.value(QStringLiteral("error"))))
        error->messageLabel()->setText(m_library->error().value_or(QString()));
    rebuildGrid(visible);
    rebuildDetail();
    // Last, because the widths are measured from the sources, filters and detail as rebuilt above.
    fitColumns();
}

void DesktopDrillCatalog::rebuildSources() {
    const DrillCatalog catalog = m_library->catalog();
    const QMap<LibrarySource, int> counts = m_library->sourceCounts();
    // The map runs in the order of its sources, so the same counts give the same key and the rows
    // are left alone, with their focus, while just a search or filter changes.
    QString key = librarysource::rawValue(catalog.source);
    for (auto it = counts.begin(); it != counts.end(); ++it)
        key += QLatin1Char(',') + QString::number(it.value());
    if (key == m_sourcesKey)
        return;
    m_sourcesKey = key;
    diagramwidgets::discardItems(m_sources);
    for (LibrarySource source : librarysource::allCases()) {
        const int count = counts.value(source);
        auto* row = new DrillSourceRow(drillsSourceTitle(source) +
                                           (count > 0 ? QStringLiteral("   ") + QString::number(count) : QString()),
                                       drillsSourceSymbol(source), this);
        row->setObjectName(QStringLiteral("macDrillsSource-") + librarysource::rawValue(source));
        row->setChecked(catalog.source == source);
        row->setProperty("badge", count);
        // A click on the source already chosen turns its row off, which leads back to all drills.
        connect(row, &QToolButton::clicked, this, [this, source](bool on) { setSource(on ? source : LibrarySource::all); });
        m_sources->addWidget(row);
    }
}

void DesktopDrillCatalog::rebuildFilters() {
    const DrillCatalog catalog = m_library->catalog();
    const QList<PlannerContracts::DrillCategory> all = m_library->categories();
    // "clean" or "dirty" is all that the query adds to the key, as it decides no more than whether
    // Clear shows. Typing a second letter therefore does not rebuild the filter buttons.
    QStringList keyParts{QString::number(m_library->upcoming()), QString::number(int(catalog.sort)),
                         catalog.query.isEmpty() && catalog.categoryIDs.isEmpty() && !catalog.fitsOnly
                             ? QStringLiteral("clean")
                             : QStringLiteral("dirty")};
    QStringList chosen(catalog.categoryIDs.begin(), catalog.categoryIDs.end());
    // A set gives its ids in no fixed order; sorted, the same choice always gives the same key.
    chosen.sort();
    keyParts << chosen.join(QLatin1Char(','));
    for (const auto& category : all)
        keyParts << category.id + QLatin1Char(':') + category.label;
    const QString key = keyParts.join(QLatin1Char('\n'));
    if (key == m_filtersKey)
        return;
    m_filtersKey = key;
    BCWordFlow* row = m_filterRow;
    // The box may be in either line, so it is taken out of both; placeSort() puts it back at the
    // end.
    m_filterLine->removeWidget(m_sort);
    m_sortLine->removeWidget(m_sort);
    // takeAt() hands the item over to the caller, and deleting the item does not delete its
    // widget. The group buttons are discarded, while Clear and the sort box are made once by the
    // constructor and used again.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget(); widget && widget != m_clear && widget != m_sort)
            diagramwidgets::discard(widget);
        delete item;
    }
    for (DrillCategoryGroup group : drillcategorygroup::allCases()) {
        const QList<PlannerContracts::DrillCategory> members = drillcategorygroup::categories(group, all);
        if (members.isEmpty())
            continue;
        // Counts the group's categories that are filtered on, for a title such as "Skill · 2";
        // without any the title stands alone.
        int chosenHere = 0;
        for (const auto& category : members)
            chosenHere += catalog.categoryIDs.contains(category.id) ? 1 : 0;
        // A designed button at the small size that opens its group's menu under it.
        auto* button = new BCButton(drillsGroupTitle(group) + (chosenHere > 0 ? QStringLiteral(" \u00B7 ") +
                                                                                    QString::number(chosenHere)
                                                                              : QString()),
                                    QStringLiteral("line.3.horizontal.decrease"), BCButton::Variant::outline,
                                    BCButton::Size::small, false, false, {}, m_filterBar);
        button->setObjectName(QStringLiteral("macDrillsFilter-") + drillcategorygroup::rawValue(group));
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        auto* menu = new QMenu(button);
        menu->setObjectName(QStringLiteral("macDrillsFilterMenu"));
        BCMenuOpener::opensMenu(button, menu);
        for (const auto& category : members) {
            QString title = category.label;
            QAction* action = menu->addAction(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
            action->setObjectName(QStringLiteral("macDrillsFilterCategory-") + category.id);
            action->setCheckable(true);
            action->setChecked(catalog.categoryIDs.contains(category.id));
            const QString id = category.id;
            // Connected after setChecked(), so showing the present choice does not report it as a
            // new one.
            connect(action, &QAction::toggled, this, [this, id](bool on) { toggleCategory(id, on); });
        }
        row->addWidget(button);
    }
    const bool filtered = !catalog.query.isEmpty() || !catalog.categoryIDs.isEmpty() || catalog.fitsOnly;
    // Hiding Clear here is an explicit hide, the mark by which placeSort() and middleLeast() leave
    // its width out.
    m_clear->setVisible(filtered);
    row->addWidget(m_clear);
    const QSignalBlocker blocker(m_sort);
    // The choices put in again only when they are others (a search or filter leaves them).
    const std::optional<Event> planned = m_library->event();
    // Four entries whatever the training, so that an index keeps its meaning as a sort. Without a
    // training to come the first reads "Most used" like the second, since there is no fit to put
    // first.
    const QStringList orders{m_library->upcoming() && planned ? fitsFirstOrder(planned->date) : QStringLiteral("Most used"),
                             QStringLiteral("Most used"), QStringLiteral("Recently run"), QStringLiteral("Name")};
    QStringList shownOrders;
    for (int i = 0; i < m_sort->count(); ++i)
        shownOrders << m_sort->itemText(i);
    if (shownOrders != orders) {
        m_sort->clear();
        m_sort->addItems(orders);
    }
    m_sort->setCurrentIndex(int(catalog.sort));
    placeSort();
}

QString DesktopDrillCatalog::fitsFirstOrder(const QDateTime& start) {
    // As the detail's training line: "tonight" only for an evening training.
    return plannertext::isTonight(start) ? QStringLiteral("Fits tonight, then most used")
                                         : QStringLiteral("Fits, then most used");
}

void DesktopDrillCatalog::placeSort() {
    // The filters' own width, without the sort box.
    int filters = 0;
    int shown = 0;
    for (int i = 0; i < m_filterRow->count(); ++i)
        // A button just built is shown by its layout a moment later; only one hidden on purpose
        // (Clear without filters) takes no room.
        if (QWidget* widget = m_filterRow->itemAt(i)->widget();
            widget && widget != m_sort && !(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide))) {
            filters += widget->sizeHint().width();
            ++shown;
        }
    const int room = m_filterBar->contentsRect().width() - m_filterBar->layout()->contentsMargins().left() -
                     m_filterBar->layout()->contentsMargins().right();
    // Larger text that leaves no room for the filters and the sort box on one line folds the
    // filters (their flow does) and gives the sort box a line of its own.
    const int gap = m_filterLine->spacing();
    // Each shown filter counts one gap, the last one's being the gap before the sort box. Filters
    // of 90, 90 and 60 with gaps of 8 and a box of 200 need 240 + 24 + 200 = 464: one line in a
    // room of 500, two in a room of 450.
    const bool fits = filters + shown * gap + m_sort->sizeHint().width() <= room;
    QBoxLayout* target = fits ? static_cast<QBoxLayout*>(m_filterLine) : m_sortLine;
    // This runs at each resize of the bar. Leaving the box alone when it is in the right line
    // already spares a new layout each time.
    if (target->indexOf(m_sort) >= 0)
        return;
    m_filterLine->removeWidget(m_sort);
    m_sortLine->removeWidget(m_sort);
    target->addWidget(m_sort);
}

bool DesktopDrillCatalog::event(QEvent* event) {
    // The base class goes first because it marks the widget as polished, and fitColumns() returns
    // early on a catalogue that is neither polished nor resized.
    const bool handled = QWidget::event(event);
    // Before its layout first places the columns.
    if (event->type() == QEvent::Polish)
        fitColumns();
    return handled;
}

// Watches the filter bar and the sources column from outside. The events are not swallowed: the
// base class's answer lets them go on to their widgets.
bool DesktopDrillCatalog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_filterBar && event->type() == QEvent::Resize)
        placeSort();
    // A new text size measures the filters again.
    if (watched == m_filterBar && event->type() == QEvent::FontChange)
        placeSort();
    if (watched == m_sourcesColumn && event->type() == QEvent::LayoutRequest)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

void DesktopDrillCatalog::rebuildGrid(const QList<PlannerContracts::LibraryDrill>& visible) {
    const std::optional<QString> selected = m_library->selectedDrillID();
    // A search or filter that leaves the chosen drill out chooses the first one shown: the
    // detail (and its "Add to …") never stands for a drill the grid no longer shows.
    if (selected && !visible.isEmpty() &&
        std::none_of(visible.cbegin(), visible.cend(),
                     [&](const PlannerContracts::LibraryDrill& d) { return d.id == *selected; })) {
        // Queued, so that the store is not changed in the middle of a refresh; the change then
        // brings a refresh of its own, with the new drill selected. When nothing is visible the
        // selection stays, as there is no first drill to take.
        QMetaObject::invokeMethod(this, [library = m_library, id = visible.constFirst().id] {
            library->setSelectedDrillID(id);
        }, Qt::QueuedConnection);
    }
    const bool showsFit = m_library->upcoming();
    // A fitting drill "Fits tonight" only for an evening training, as the detail says.
    const std::optional<Event> planned = m_library->event();
    // Without a training the short wording is used as well, there being no evening to name.
    const bool shortFit = !planned || !plannertext::isTonight(planned->date);
    // m_gridSet stands for "filled at least once". Without it a first refresh with no drills and
    // no selection could look unchanged against the members' starting values, and the grid would
    // not be set up.
    if (m_gridSet && selected == m_gridSelected && showsFit == m_gridShowsFit && shortFit == m_gridShortFit &&
        visible == m_grid->drills())
        return;
    m_gridSet = true;
    m_gridSelected = selected;
    m_gridShowsFit = showsFit;
    m_gridShortFit = shortFit;
    m_grid->setDrills(visible, selected, showsFit, shortFit);
}

void DesktopDrillCatalog::rebuildDetail() {
    const std::optional<PlannerContracts::LibraryDrill> drill = m_library->selectedDrill();
    // A new drill value (its categories edited) builds the pane again.
    if (m_detailSet && drill == m_detailDrill)
        return;
    // Needed for the first call without a selected drill: it would otherwise match the empty
    // m_detailDrill, and the host would stay blank in place of its empty state.
    m_detailSet = true;
    m_detailDrill = drill;
    diagramwidgets::discardItems(m_detailHost->layout());
    // Let go together with the discarded pane, since fitColumns() takes a non-null pointer as a
    // pane it can call. The new pane also starts again at the first phase, without an "Added"
    // mark.
    m_detail = nullptr;
    if (drill) {
        m_detail = new DesktopDrillDetail(m_app, m_library, *drill, m_detailHost);
        m_detail->setFullHeight(m_arrangement != Arrangement::columns);
        m_detailHost->layout()->addWidget(m_detail);
    } else {
        m_detailHost->layout()->addWidget(drillsEmpty(QStringLiteral("macDrillsNoSelection"),
                                                      QStringLiteral("No drill selected"),
                                                      QStringLiteral("Choose a drill to see who plays where."),
                                                      QStringLiteral("books.vertical"), nullptr, m_detailHost));
    }
}

// --- The section ---------------------------------------------------------------------------------

DesktopDrillsView::DesktopDrillsView(AppStore& app, QWidget* parent) : QWidget(parent), m_app(app) {
    setObjectName(QStringLiteral("macDrillsView"));
    setWindowTitle(QStringLiteral("Drills"));
    setProperty("navigationTitle", windowTitle());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_loading = new QWidget(m_stack);
    auto* loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new BCProgressBar(QStringLiteral("Loading drills\u2026"), std::nullopt, std::nullopt, m_loading));
    loadingColumn->addStretch(1);
    m_stack->addWidget(m_loading);
    column->addWidget(m_stack);
    m_tasks = new BCViewTasks(this);
    const QPointer<DesktopDrillsView> self(this);
    // The task is keyed by the app's scope, and the scope signal connected below sets the key
    // again, so the section follows a change of scope. The handler holds the view by guarded
    // pointer and takes the refresh mark as it starts, which leaves it lowered for the next run.
    m_tasks->task(
        QStringLiteral("load"),
        [self](CancellationToken token) {
            return load(self, std::move(token), self && std::exchange(self->m_refreshing, false));
        },
        m_app.scope().toString());
    // The window's Refresh: the drills as the server holds them now, in the catalog as it stands.
    BCRefresh::provide(this, [this] {
        // The mark is up just for the length of restart(), so that it reaches the run started
        // here. Lowering it afterwards keeps a later load for another scope from being taken for a
        // refresh.
        m_refreshing = true;
        m_tasks->restart(QStringLiteral("load"));
        m_refreshing = false;
    });
    connect(&m_app, &AppStore::scopeChanged, this,
            [this] { m_tasks->setKey(QStringLiteral("load"), m_app.scope().toString()); });
}

// Takes the view as a guarded pointer, since the view can be deleted during each wait; `self` is
// tested again after a wait before the view or the app is used. Work for a scope that has been
// left is dropped. A first load makes a store and a catalogue, while a refresh loads into those
// that stand.
QCoro::Task<void> DesktopDrillsView::load(QPointer<DesktopDrillsView> self, CancellationToken token, bool again) {
    if (!self)
        co_return;
    AppStore* app = &self->m_app;
    const auto team = app->activeTeam();
    if (!team)
        co_return;
    const QUuid scope = app->scope();
    // The source, filters, sort and chosen drill live in the store, so loading into the same store
    // keeps them.
    if (again && self->m_library && self->m_catalog) {
        const std::shared_ptr<DrillLibraryStore> kept = self->m_library;
        // The trainings first: the drills are asked for the training they would go to.
        try {
            co_await app->loadEvents();
        } catch (...) {
        }
        // `self` is tested first: the app is reached through a plain pointer, which is used after
        // the wait just when the view that refers to it is still there.
        if (!self || token.isCancelled() || app->scope() != scope)
            co_return;
        co_await kept->load(trainingForPlanning(*app));
        co_return;
    }
    QPointer<AppStore> central(app);
    // The store may report an expired session after the user has moved to another scope or the app
    // has gone. The check on both keeps a late answer from ending a session it does not belong to.
    auto library = DrillLibraryStore::make(&app->api(), team->id, [central, scope] {
        if (central && central->scope() == scope)
            central->handleSessionExpiry(std::make_exception_ptr(APIError::sessionExpired()));
    });
    self->m_library = library;
    if (self->m_catalog) {
        // The former catalogue was built on the former store, so it is replaced with it and not
        // handed the new one.
        self->m_stack->removeWidget(self->m_catalog);
        diagramwidgets::discard(self->m_catalog);
    }
    self->m_catalog = new DesktopDrillCatalog(*app, library, self->m_stack);
    self->m_stack->addWidget(self->m_catalog);
    // Shown before anything is loaded: the catalogue has a loading page of its own, which stands
    // until the new store reports that it is loaded or has failed.
    self->m_stack->setCurrentWidget(self->m_catalog);
    // A failed events load does not stop the screen: the library loads for whatever
    // training the central store can name.
    if (!app->eventsLoaded() && app->activeTeam()) {
        try {
            co_await app->loadEvents(); // joins a load already running
        } catch (...) {
        }
    }
    if (!self || token.isCancelled())
        co_return;
    // Past trainings are fetched just when the events at hand give no training to plan for, as
    // drills can still be shown for one that has been.
    if (!trainingForPlanning(*app) && !app->pastEventsLoaded()) {
        try {
            co_await app->loadPastEvents(false);
        } catch (...) {
        }
    }
    if (!self || token.isCancelled() || app->scope() != scope)
        co_return;
    // Worked out after the waits, from the events the app holds by then; it may be empty. The
    // local shared pointer keeps the store alive through the load even if the view goes meanwhile.
    const DrillLibraryStore::Training training = trainingForPlanning(*app);
    co_await library->load(training);
}
