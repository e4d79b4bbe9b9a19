// The run sheet (rows, opening, menus, keys, the add field, dragging rows), its row
// detail, the phase bar, the session timeline and the desk buttons, against a planner
// over the in-memory transport.
#include "design/BCTextField.h"
#include "PlannerFixture.h"
#include "base/DateFieldFormat.h"
#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "planner/desktop/DeskParts.h"
#include "planner/desktop/DeskButtons.h"
#include "planner/desktop/DesktopPlannerPhases.h"
#include "planner/desktop/DesktopRunSheetRowDetail.h"
#include "support/ui/FormChecks.h"
#include "planner/desktop/DesktopRunSheetView.h"
#include "planner/desktop/DesktopSessionTimeline.h"
#include "store/AppStore.h"
#include "support/ui/PageChecks.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using plannertest::Planner;
using testsupport::FakeReply;
using PlannerContracts::DrillCategory;

namespace {

TrainingBlock runSheetBlock(QString id, std::optional<QString> title, std::optional<qint64> minutes,
                            int phases = 1) {
    TrainingBlock block = TrainingBlock::make(std::move(title));
    block.id = std::move(id);
    block.durationMin = minutes;
    block.drillContent.phases.clear();
    for (int i = 0; i < phases; ++i) {
        DrillContent::Phase phase;
        phase.id = block.id + QStringLiteral("-p") + QString::number(i + 1);
        block.drillContent.phases.append(phase);
    }
    return block;
}

QStringList blockIDs(const TrainingPlannerStore& store) {
    QStringList ids;
    for (const TrainingBlock& block : store.blocks())
        ids << block.id;
    return ids;
}

QStringList actionNames(QMenu* menu) {
    QStringList names;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            names << action->objectName() + (action->isEnabled() ? QString() : QStringLiteral("(off)"));
    return names;
}

// A sheet scrolled through a page at a time, every row coming into view on the way. The scroll
// bar goes back where it was.
void scrollThrough(DesktopRunSheetView& sheet) {
    QScrollBar* bar = sheet.verticalScrollBar();
    const int kept = bar->value();
    for (int value = 0;; value += std::max(1, bar->pageStep())) {
        bar->setValue(value);
        testsupport::ui::settle();
        if (value >= bar->maximum())
            break;
    }
    bar->setValue(kept);
    testsupport::ui::settle();
}

// The cells named `name` that a row draws itself.
QList<DesktopRunSheetView::DrawnCell> drawnCells(const DesktopRunSheetView& sheet, const QString& id, const QString& name) {
    QList<DesktopRunSheetView::DrawnCell> cells = sheet.drawnCells(id);
    cells.removeIf([&name](const DesktopRunSheetView::DrawnCell& cell) { return cell.name != name; });
    return cells;
}

// A row's action cell of `name` ("swap", "pin").
std::optional<DesktopRunSheetView::DrawnCell> actionCell(const DesktopRunSheetView& sheet, const QString& id,
                                                         const QString& name) {
    const QList<DesktopRunSheetView::DrawnCell> cells = drawnCells(sheet, id, name);
    return cells.size() == 1 ? std::optional(cells.first()) : std::nullopt;
}

// A point of a row, from the row's top left, in the widget that draws the rows.
QPoint inRow(const DesktopRunSheetView& sheet, const QString& id, const QPoint& at) {
    return sheet.rowRect(id).topLeft() + at;
}

// A row as it shows.
QImage rowImage(const DesktopRunSheetView& sheet, const QString& id) {
    return sheet.rows()->grab(sheet.rowRect(id)).toImage();
}

// What assistive technologies read of a row, and the actions they are offered on it.
QString rowName(const DesktopRunSheetView& sheet, const QString& id) {
    QAccessibleInterface* row = sheet.rowAccessible(id);
    return row ? row->text(QAccessible::Name) : QString();
}
QStringList rowActions(const DesktopRunSheetView& sheet, const QString& id) {
    QAccessibleInterface* row = sheet.rowAccessible(id);
    QAccessibleActionInterface* actions = row ? row->actionInterface() : nullptr;
    return actions ? actions->actionNames() : QStringList();
}

// Where the keyboard is: the focused row and its current action ("R5 swap"), else the focus
// widget's name.
QString keyboardOn(const DesktopRunSheetView& sheet) {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return {};
    if (focus == sheet.rows())
        if (const std::optional<QString> id = sheet.focusedRow()) {
            for (const DesktopRunSheetView::DrawnCell& cell : sheet.drawnCells(*id))
                if (cell.current)
                    return *id + " " + cell.name;
            return *id;
        }
    return focus->objectName();
}

// The pointer shape over the middle of a row's drag handle, the pointer brought there.
Qt::CursorShape handleCursor(const DesktopRunSheetView& sheet, const QString& id) {
    const QList<DesktopRunSheetView::DrawnCell> handles = drawnCells(sheet, id, QStringLiteral("handle"));
    if (handles.size() != 1 || sheet.rowRect(id).isEmpty())
        return Qt::BlankCursor;
    QTest::mouseMove(sheet.rows(), inRow(sheet, id, handles.first().rect.center()));
    return sheet.rows()->cursor().shape();
}

class RunSheetTest : public ::testing::Test {
protected:
    RunSheetTest() : planner(runSheetBlock("A", QString("Serve pass"), 15, 2)) {}

    void SetUp() override {
        testsupport::ui::resetEnvironment();
        planner.transport->on("GET", "/api/mobile/events/e1/training-plan/categories", [](const HTTPRequest&) {
            return FakeReply::json(
                200, QJsonDocument::fromJson(coding::encode(PlannerContracts::Categories{{serve}}, coding::wire())).object());
        });
        QList<TrainingBlock> blocks = planner.store->blocks();
        blocks.first().objective = QString("Keep it low");
        blocks.first().focusCategoryId = QString("serve");
        blocks << runSheetBlock("B", std::nullopt, std::nullopt) << runSheetBlock("C", QString("   "), 20);
        planner.store->commit(blocks);
        testsupport::await(planner.store->loadCategories());
        event.id = "e1";
        event.title = "Tuesday training";
        event.date = QDateTime(QDate(2026, 3, 10), QTime(18, 0));
        event.location = QString("Main hall");
    }

    std::unique_ptr<DesktopRunSheetView> makeSheet() {
        auto sheet = std::make_unique<DesktopRunSheetView>(
            app, planner.store, event, [] { return QStringLiteral("9 going"); },
            [this](const QString& id) { edited << id; }, [this] { ++libraryOpened; });
        sheet->resize(1100, 800);
        sheet->show();
        testsupport::ui::settle();
        return sheet;
    }

    // The detail of row `id`, opened.
    static DesktopRunSheetRowDetail* openedDetail(DesktopRunSheetView& sheet, const QString& id) {
        sheet.open(id);
        testsupport::ui::settle();
        return sheet.detail();
    }

    static bool press(DesktopRunSheetView& sheet, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      const QString& text = QString(), bool repeat = false) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text, repeat);
        return sheet.handleKey(&event);
    }

    // A key pressed and let go where the keyboard is, as the application delivers it.
    static void typeKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, modifiers);
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        }
    }

    static inline const DrillCategory serve{"serve", "SKILL", "skill.serve", "Serve", std::nullopt, 1};
    QTemporaryDir support;
    AppStore app{support.path()};
    Planner planner;
    Event event;
    QStringList edited;
    int libraryOpened = 0;
};

TEST_F(RunSheetTest, RowsShowTheScheduleAndTheSummary) {
    const auto sheet = makeSheet();
    const QDateTime start = event.date;
    EXPECT_EQ(sheet->metaLine(), shortWeekdayDayMonthText(start) + " \u00B7 " + shortTimeText(start) + "\u2013" +
                                     shortTimeText(start.addSecs(35 * 60)) + " \u00B7 Main hall \u00B7 9 going");
    // A block without a length starts with the next one and says so.
    const TrainingSchedule schedule = sheet->schedule();
    ASSERT_EQ(schedule.entries.size(), 3);
    EXPECT_EQ(sheet->rowAccessibleText(schedule.entries[0]),
              shortTimeText(start) + ", 15 minutes, Serve pass, Keep it low, Focus Serve");
    EXPECT_EQ(sheet->rowAccessibleText(schedule.entries[1]),
              shortTimeText(start.addSecs(15 * 60)) + ", No timer, Untitled block");
    EXPECT_EQ(sheet->rowAccessibleText(schedule.entries[2]),
              shortTimeText(start.addSecs(15 * 60)) + ", 20 minutes, Untitled block");
    // Each row's interface reads it so.
    for (const TrainingSchedule::Entry& entry : schedule.entries)
        EXPECT_EQ(rowName(*sheet, entry.block.id), sheet->rowAccessibleText(entry)) << entry.block.id.toStdString();
    const auto lengths = drawnCells(*sheet, "B", "length");
    ASSERT_EQ(lengths.size(), 1);
    EXPECT_EQ(lengths.first().text, "\u2013 min");
    EXPECT_TRUE(sheet->findChild<QWidget*>("macRunSheetMix")->isVisible());
    EXPECT_NE(sheet->findChild<QLabel*>("macRunSheetSummary")->accessibleName().indexOf("35 min planned"), -1);
    EXPECT_EQ(actionCell(*sheet, "C", "swap")->text, "Swap Untitled block");
    EXPECT_EQ(actionCell(*sheet, "C", "pin")->text, "Pin Untitled block to Team drills");
    const QStringList offered = rowActions(*sheet, "C");
    EXPECT_TRUE(offered.contains("Swap Untitled block") && offered.contains("Pin Untitled block to Team drills"))
        << offered.join(", ").toStdString();
    EXPECT_TRUE(sheet->findChild<QLineEdit*>("macRunSheetAddField")->isVisible());

    // Without any length there is no mix; an empty plan ends at the start.
    QList<TrainingBlock> blocks{runSheetBlock("B", std::nullopt, std::nullopt)};
    planner.store->commit(blocks);
    testsupport::ui::settle();
    EXPECT_FALSE(sheet->findChild<QWidget*>("macRunSheetMix")->isVisible());
    planner.store->commit({});
    testsupport::ui::settle();
    EXPECT_EQ(sheet->findChild<QLabel*>("macRunSheetSummary")->accessibleName(),
              "Ends " + shortTimeText(start) + " \u00B7 0 min planned");
    // No planned minutes, no end of its own: the header tells the start alone, not "18:00–18:00".
    EXPECT_EQ(sheet->metaLine(), shortWeekdayDayMonthText(start) + " \u00B7 " + shortTimeText(start) +
                                     " \u00B7 Main hall \u00B7 9 going");
    EXPECT_EQ(sheet->addField()->placeholderText(), "Add the first drill: type a name or pick one from Drills");
}

// A row draws its drill's title and its objective itself, with no label of its own: one under
// the other, each as a label of its font and colour shows it there (wrapped in the column at
// the largest text), and each read as a text for what reads the screen.
// The summary shows "Ends 19:30" in the text colour (in semibold) and the rest in the secondary
// colour, on one line where it has the room and wrapped in a narrow footer.
// An operation error shows on a banner above the titles, whether the sheet opens with it or it
// comes while the sheet is open; Dismiss clears it and the titles take their place again.
TEST_F(RunSheetTest, AnOperationErrorShowsAboveTheTitlesUntilDismissed) {
    const QString error = QStringLiteral("Couldn't save the plan. Try again.");
    const int titleTop = makeSheet()->findChild<QWidget*>("macRunSheetTitle")->y();
    for (const bool openedWithIt : {true, false}) {
        SCOPED_TRACE(openedWithIt ? "opened with the error" : "the error comes while open");
        if (openedWithIt)
            planner.store->setOperationError(error);
        const auto sheet = makeSheet();
        if (!openedWithIt)
            planner.store->setOperationError(error);
        testsupport::ui::settle();
        auto* banner = sheet->findChild<QWidget*>("macRunSheetOperationError");
        auto* title = sheet->findChild<QWidget*>("macRunSheetTitle");
        ASSERT_TRUE(banner && title);
        EXPECT_TRUE(banner->isVisible());
        ASSERT_TRUE(banner->findChild<QLabel*>());
        EXPECT_EQ(banner->findChild<QLabel*>()->text(), error);
        EXPECT_LE(banner->geometry().bottom(), title->y()) << "the banner above the titles";
        EXPECT_GT(title->y(), titleTop);
        auto* dismiss = banner->findChild<QAbstractButton*>("macRunSheetDismissError");
        ASSERT_TRUE(dismiss);
        dismiss->click();
        testsupport::ui::settle();
        EXPECT_EQ(planner.store->operationError(), std::nullopt);
        EXPECT_FALSE(banner->isVisible());
        EXPECT_EQ(title->y(), titleTop) << "the titles back in their place";
    }
}

TEST_F(RunSheetTest, TheSummaryShowsItsEndInTheTextColourAndWrapsWhereNarrow) {
    const auto sheet = makeSheet();
    auto* summary = sheet->findChild<QLabel*>("macRunSheetSummary");
    ASSERT_TRUE(summary);
    const QString lead = "Ends " + shortTimeText(event.date.addSecs(35 * 60));
    // The dot held to the end by a space that does not break.
    const QString rest = "\u00A0\u00B7 35 min planned";
    EXPECT_EQ(summary->text(), lead + rest);
    // On one line as wide as the lead in semibold and the rest in the regular weight.
    QFont semibold = summary->font();
    semibold.setWeight(QFont::DemiBold);
    const int wide = QFontMetrics(semibold).horizontalAdvance(lead) + QFontMetrics(summary->font()).horizontalAdvance(rest);
    EXPECT_GE(summary->sizeHint().width(), wide - 1);
    EXPECT_LE(summary->sizeHint().width(), wide + 2);

    // The lead's pixels take the text colour, the rest's the secondary colour (the edges of
    // the lead's letters pass through greys, the rest's never reach the text colour).
    const QImage window = sheet->window()->grab().toImage();
    const QImage image = window.copy(QRect(summary->mapTo(sheet->window(), QPoint(0, 0)), summary->size()));
    const QColor text = BC::Desktop::Colors::text.resolve(), secondary = BC::Desktop::Colors::textSecondary.resolve();
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
    };
    const int split = QFontMetrics(semibold).horizontalAdvance(lead);
    bool leadText = false, restText = false, restSecondary = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            (x < split ? leadText : restText) |= near(c, text);
            restSecondary |= x >= split && near(c, secondary);
        }
    EXPECT_TRUE(leadText);
    EXPECT_FALSE(restText);
    EXPECT_TRUE(restSecondary);

    // Narrower than its line it takes more lines, each word whole.
    const int oneLine = summary->heightForWidth(summary->sizeHint().width());
    EXPECT_GT(summary->heightForWidth(summary->minimumSizeHint().width()), oneLine);
    EXPECT_GE(summary->minimumSizeHint().width(), QFontMetrics(summary->font()).horizontalAdvance("planned"));
}

// The summary's measures are kept for every sheet showing the same line: a sheet built at
// another text size, or with another end, measures its own.
TEST_F(RunSheetTest, ASheetBuiltAgainMeasuresItsSummaryInItsOwnFontAndText) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    const auto natural = [](const QLabel* summary) {
        QFont semibold = summary->font();
        semibold.setWeight(QFont::DemiBold);
        const QString text = summary->text();
        const qsizetype lead = text.indexOf(QStringLiteral("\u00A0\u00B7 "));
        return QFontMetrics(semibold).horizontalAdvance(text.left(lead)) +
               QFontMetrics(summary->font()).horizontalAdvance(text.mid(lead));
    };
    const auto measured = [&](BC::DynamicTypeSize size) {
        BCEnvironment::instance().setTypeSize(size);
        const auto sheet = makeSheet();
        const auto* summary = sheet->findChild<QLabel*>("macRunSheetSummary");
        EXPECT_NEAR(summary->sizeHint().width(), natural(summary), 2) << int(size);
        return summary->sizeHint().width();
    };
    const int large = measured(BC::DynamicTypeSize::large);
    EXPECT_GT(measured(BC::DynamicTypeSize::accessibility2), large);
    EXPECT_EQ(measured(BC::DynamicTypeSize::large), large);
    // Another plan's length: another line, measured as it is.
    QList<TrainingBlock> blocks = planner.store->blocks();
    blocks.first().durationMin = blocks.first().durationMin.value_or(0) + 100;
    planner.store->commit(blocks);
    EXPECT_GT(measured(BC::DynamicTypeSize::large), large);
}

TEST_F(RunSheetTest, ARowDrawsItsTitleAndObjectiveAsLabelsShowThem) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    QList<TrainingBlock> blocks = planner.store->blocks();
    blocks.first().objective = QStringLiteral("Keep the ball low over the net and call every ball early");
    planner.store->commit(blocks);
    struct Text {
        const char* name;
        QString text;
        BCTextLabel::FontFunction font;
        BCColor color;
    };
    const Text texts[] = {
        {"title", QStringLiteral("Serve pass"), [] { return BC::font(BC::TextStyle::subheadline, QFont::DemiBold); },
         BC::Desktop::Colors::text},
        {"objective", *blocks.first().objective, [] { return BC::font(BC::TextStyle::footnote, QFont::Normal); },
         BC::Desktop::Colors::textSecondary},
    };
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        const auto sheet = makeSheet();
        QWidget* rows = sheet->rows();
        EXPECT_TRUE(rows->findChildren<QWidget*>().isEmpty()) << "the rows draw their cells, with no widget for them";
        const QImage shown = rowImage(*sheet, "A");
        const QImage whole = rows->grab().toImage();
        QVariantList read;
        ASSERT_TRUE(QMetaObject::invokeMethod(rows, "drawnTextCells", Qt::DirectConnection, Q_RETURN_ARG(QVariantList, read)));
        QList<QRect> rects;
        for (const Text& t : texts) {
            SCOPED_TRACE(t.name);
            const auto cells = drawnCells(*sheet, "A", t.name);
            ASSERT_EQ(cells.size(), 1);
            EXPECT_EQ(cells.first().text, t.text);
            const QRect rect = cells.first().rect;
            rects << rect;
            QWidget window;
            BCTextLabel label(t.text, t.font, t.color, &window);
            label.resize(rect.size());
            QImage expected(rect.size(), shown.format());
            expected.fill(shown.pixel(rect.topLeft()));
            label.render(&expected);
            EXPECT_EQ(shown.copy(rect), expected);
            if (size != BC::DynamicTypeSize::large && &t == &texts[1]) {
                EXPECT_GT(label.heightForWidth(rect.width()), label.heightForWidth(1 << 20)) << "wraps";
            }
            EXPECT_TRUE(std::any_of(read.begin(), read.end(), [&](const QVariant& cell) {
                const QVariantMap m = cell.toMap();
                return m.value("text").toString() == t.text &&
                       m.value("rect").toRect() == rect.translated(sheet->rowRect("A").topLeft()) &&
                       m.value("font").value<QFont>() == label.font() &&
                       m.value("color").value<QColor>() == label.resolvedColor();
            }));
        }
        EXPECT_LE(rects[0].bottom(), rects[1].top());
        // Every text the rows draw (their starts and lengths too, drawn from kept lines) shows as
        // the toolkit draws it wrapped in its box.
        for (const QVariant& cell : std::as_const(read)) {
            const QVariantMap m = cell.toMap();
            const QRect rect = m.value("rect").toRect();
            SCOPED_TRACE(m.value("text").toString().toStdString());
            QImage expected(rect.size(), whole.format());
            expected.fill(whole.pixel(rect.topLeft()));
            QPainter painter(&expected);
            painter.setFont(m.value("font").value<QFont>());
            painter.setPen(m.value("color").value<QColor>());
            painter.drawText(QRect(QPoint(0, 0), rect.size()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                             m.value("text").toString());
            painter.end();
            EXPECT_EQ(whole.copy(rect), expected);
        }
        EXPECT_TRUE(drawnCells(*sheet, "B", "objective").isEmpty());
        EXPECT_EQ(drawnCells(*sheet, "B", "title").value(0).text, "Untitled block");
        // The dashes of an empty focus and groups, as the toolkit draws them.
        const QImage empty = rowImage(*sheet, "B");
        for (const auto& [name, color] : {std::pair{"focus", BC::Desktop::Colors::textTertiary},
                                          std::pair{"groups", BC::Desktop::Colors::textSecondary}}) {
            SCOPED_TRACE(name);
            const auto dashes = drawnCells(*sheet, "B", name);
            ASSERT_EQ(dashes.size(), 1);
            const QRect rect = dashes.first().rect;
            QImage expected(rect.size(), empty.format());
            expected.fill(empty.pixel(rect.topLeft()));
            QPainter painter(&expected);
            painter.setFont(BC::font(BC::TextStyle::footnote, QFont::Normal));
            painter.setPen(color.resolve());
            painter.drawText(QRect(QPoint(0, 0), rect.size()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextForceLeftToRight,
                             dashes.first().text);
            painter.end();
            EXPECT_EQ(empty.copy(rect), expected);
        }
    }
}

// A longer block moves the starts of the rows after it, on screen and in what they read out;
// the rows stay (only their starts change) and the rows before it keep theirs.
TEST_F(RunSheetTest, ALongerBlockMovesTheStartsOfTheRowsAfterIt) {
    const auto sheet = makeSheet();
    const QDateTime start = event.date;
    const auto shows = [&](const QString& id, const QString& text) {
        const auto starts = drawnCells(*sheet, id, "start");
        return starts.size() == 1 && starts.first().text == text;
    };
    sheet->open("A");
    testsupport::ui::settle();
    // The keyboard on the last row's last action: a row made anew would start again on its first.
    sheet->focusRow("C", Qt::BacktabFocusReason);
    ASSERT_EQ(keyboardOn(*sheet), "C pin");
    auto* stepper = sheet->detail()->findChild<QSpinBox*>("plannerRunSheetDuration");
    ASSERT_TRUE(stepper);
    for (const int minutes : {20, 15}) {
        SCOPED_TRACE(minutes);
        minutes > stepper->value() ? stepper->stepUp() : stepper->stepDown();
        testsupport::ui::settle();
        ASSERT_EQ(planner.store->blocks()[0].durationMin, minutes);
        const QString later = shortTimeText(start.addSecs(minutes * 60));
        EXPECT_EQ(keyboardOn(*sheet), "C pin") << "the rows stay";
        EXPECT_TRUE(shows("A", shortTimeText(start)));
        EXPECT_TRUE(rowName(*sheet, "A").startsWith(shortTimeText(start) + ", " + QString::number(minutes)));
        for (const QString& id : {QStringLiteral("B"), QStringLiteral("C")}) {
            EXPECT_TRUE(shows(id, later)) << id.toStdString();
            EXPECT_TRUE(rowName(*sheet, id).startsWith(later + ", ")) << id.toStdString();
        }
    }
}

// An edit shows the new focus mix and nothing of the old one: the same foci with new minutes,
// or other foci once one is gone, drawn as a sheet opened on the new plan draws it, also at
// the largest text size.
TEST_F(RunSheetTest, AnEditShowsTheNewFocusMixAsASheetOpenedOnItWould) {
    const auto legendTexts = [](QWidget* sheet) {
        QStringList texts;
        for (const QLabel* label : sheet->findChild<QWidget*>("deskFocusMixLegend")->findChildren<QLabel*>())
            if (label->isVisible())
                texts << label->text();
        return texts;
    };
    const auto mixImage = [](QWidget* sheet) { return sheet->findChild<QWidget*>("deskFocusMix")->grab().toImage(); };
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        planner.store->setDuration(15, "A");
        const auto sheet = makeSheet();
        ASSERT_EQ(legendTexts(sheet.get()), QStringList({"15", "Serve", "20", "No focus"}));
        sheet->open("A");
        testsupport::ui::settle();
        auto* stepper = sheet->detail()->findChild<QSpinBox*>("plannerRunSheetDuration");
        ASSERT_TRUE(stepper);
        struct Step {
            int downs; // steps of five from 20 minutes
            QStringList legend;
            QString value;
        };
        stepper->stepUp();
        for (const Step& step : {Step{0, {"20", "Serve", "20", "No focus"}, "20 minutes Serve, 20 minutes No focus"},
                                 Step{1, {"15", "Serve", "20", "No focus"}, "15 minutes Serve, 20 minutes No focus"},
                                 Step{3, {"20", "No focus"}, "20 minutes No focus"}}) {
            SCOPED_TRACE(step.downs);
            for (int i = 0; i < step.downs; ++i) {
                stepper->stepDown();
                testsupport::ui::settle();
            }
            testsupport::ui::settle();
            EXPECT_EQ(legendTexts(sheet.get()), step.legend);
            EXPECT_EQ(sheet->findChild<QWidget*>("deskFocusMixBar")->accessibleDescription(), step.value);
            EXPECT_EQ(sheet->findChild<QWidget*>("deskFocusShare-serve") != nullptr, step.legend.contains("Serve"));
            const auto fresh = makeSheet();
            EXPECT_EQ(mixImage(sheet.get()), mixImage(fresh.get()));
        }
    }
}

// The session line's times over its track, at the largest text size, in a wide and a narrow
// track: each time it shows is whole and none runs into the next; the line's title and total
// stand one under the other.
TEST_F(RunSheetTest, TheSessionLinesTimesShowWholeInANarrowTrack) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    for (const int width : {900, 280}) {
        SCOPED_TRACE(width);
        DesktopSessionTimeline timeline(planner.store, event.date);
        timeline.resize(width, 300);
        timeline.show();
        testsupport::ui::settle();
        auto* track = timeline.findChild<QWidget*>("macSessionTimelineTrack");
        ASSERT_TRUE(track);
        EXPECT_EQ(testsupport::ui::cutTexts(track).join(", ").toStdString(), "");
        EXPECT_EQ(testsupport::ui::overlappingTexts(track).join(", ").toStdString(), "");
        EXPECT_FALSE(testsupport::ui::drawnTexts(track).isEmpty()) << "at least the start shows";
    }
}

// The headers and the times read on one line at every text size, also where the size changes
// while the sheet shows: their columns widen with the text ("Star t", "19:" over "00" was a
// column of a width fixed at the normal size), and each header stands over its column.
TEST_F(RunSheetTest, TheHeadersAndTimesKeepToOneLineAtEveryTextSize) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    struct Case {
        BC::DynamicTypeSize builtAt;
        BC::DynamicTypeSize shownAt;
    };
    for (const Case c : {Case{BC::DynamicTypeSize::large, BC::DynamicTypeSize::large},
                         Case{BC::DynamicTypeSize::accessibility5, BC::DynamicTypeSize::accessibility5},
                         Case{BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}}) {
        SCOPED_TRACE(int(c.builtAt) * 100 + int(c.shownAt));
        BCEnvironment::instance().setTypeSize(c.builtAt);
        const auto sheet = makeSheet();
        sheet->resize(1000, 800);
        testsupport::ui::settle();
        BCEnvironment::instance().setTypeSize(c.shownAt);
        testsupport::ui::settle();
        testsupport::ui::settle();
        QWidget* header = sheet->findChild<QWidget*>("macRunSheetHeaderRow");
        ASSERT_TRUE(header && !sheet->rowRect("A").isEmpty());
        for (const QLabel* label : header->findChildren<QLabel*>()) {
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
            EXPECT_LE(label->height(), label->fontMetrics().height() + 2) << "on one line";
        }
        const auto starts = drawnCells(*sheet, "A", "start");
        ASSERT_EQ(starts.size(), 1);
        const DesktopRunSheetView::DrawnCell& start = starts.first();
        const QFontMetrics startMetrics(BC::font(BC::TextStyle::subheadline, QFont::DemiBold));
        EXPECT_EQ(start.text.size(), 5) << start.text.toStdString();
        EXPECT_LE(startMetrics.horizontalAdvance(start.text), start.rect.width());
        EXPECT_LE(start.rect.height(), startMetrics.height() + 2) << "the start on one line";
        // The length header over the row's length.
        const auto headerLabel = [&](const QString& text) -> const QWidget* {
            for (const QLabel* label : header->findChildren<QLabel*>())
                if (label->text() == text)
                    return label;
            return nullptr;
        };
        const QWidget* lengthHeader = headerLabel(QStringLiteral("Length"));
        const auto lengths = drawnCells(*sheet, "A", "length");
        ASSERT_TRUE(lengthHeader && lengths.size() == 1);
        EXPECT_EQ(lengthHeader->mapTo(sheet.get(), QPoint()).x(),
                  sheet->rows()->mapTo(sheet.get(), inRow(*sheet, "A", lengths.first().rect.topLeft())).x());
    }
}

// Inline in an event (a pane about 600 wide), at the normal and the largest text size: the
// sheet's page keeps to its pane, the focus mix goes under the title, and only the table's band
// scrolls sideways, as tall as its rows, to its last column.
TEST_F(RunSheetTest, InANarrowPaneOnlyTheTableScrollsSideways) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        const auto sheet = makeSheet();
        sheet->resize(600, 800);
        testsupport::ui::settle();
        EXPECT_EQ(testsupport::ui::widePages(sheet.get()).join(", ").toStdString(), "");
        auto* mix = sheet->findChild<QWidget*>("macRunSheetMix");
        auto* title = sheet->findChild<QWidget*>("macRunSheetTitle");
        ASSERT_TRUE(mix && title);
        EXPECT_GE(mix->geometry().top(), title->geometry().bottom()) << "the mix under the title";
        auto* band = sheet->findChild<QScrollArea*>("macRunSheetTable");
        ASSERT_TRUE(band);
        EXPECT_GT(band->horizontalScrollBar()->maximum(), 0) << "the columns are wider than the pane";
        EXPECT_GE(band->viewport()->height(), band->widget()->height()) << "every row shows, none scrolls down";
        ASSERT_FALSE(sheet->rowRect("A").isEmpty());
        EXPECT_TRUE(band->widget()->isAncestorOf(sheet->rows()));
        band->horizontalScrollBar()->setValue(band->horizontalScrollBar()->maximum());
        testsupport::ui::settle();
        EXPECT_LE(sheet->rows()->mapTo(band->viewport(), sheet->rowRect("A").topRight() + QPoint(1, 0)).x(),
                  band->viewport()->width() + 1)
            << "the last column scrolls into view";

        // Wide, the mix stands beside the title again and nothing scrolls sideways.
        sheet->resize(1400, 800);
        testsupport::ui::settle();
        EXPECT_LT(mix->geometry().top(), title->geometry().bottom());
        EXPECT_EQ(band->horizontalScrollBar()->maximum(), 0);
    }
}

// Rows take a new length or start in place: after each edit every row shows what a sheet
// opened on the new plan shows, in its drawing and in what it reads out, also at the
// largest text size.
TEST_F(RunSheetTest, RowsShowEachEditAsASheetOpenedOnItWould) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    const QStringList ids{"A", "B", "C"};
    const QList<TrainingBlock> plan = planner.store->blocks();
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        planner.store->commit(plan);
        const auto sheet = makeSheet();
        struct Edit {
            QString row;
            QString field; // typed into, replacing what it holds
            QString typed;
        };
        for (const Edit& edit : {Edit{"A", "plannerRunSheetLength", "20"}, Edit{"A", "plannerRunSheetLength", "0"},
                                 Edit{"B", "plannerRunSheetLength", "45"}, Edit{"B", "plannerRunSheetLength", "5"},
                                 Edit{"A", "plannerRunSheetLength", "120"}, Edit{"C", "plannerRunSheetTitle", "Cool down"},
                                 Edit{"B", "plannerRunSheetLength", ""}}) {
            SCOPED_TRACE((edit.row + " " + edit.field + " " + edit.typed).toStdString());
            if (sheet->expandedID() != edit.row)
                sheet->open(edit.row);
            testsupport::ui::settle();
            ASSERT_TRUE(sheet->detail());
            auto* field = sheet->detail()->findChild<QLineEdit*>(edit.field);
            ASSERT_TRUE(field);
            // The fresh sheet of the last edit took the focus: this one's window gets it back, so
            // the keys reach the field as a person's would.
            sheet->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(sheet->window()));
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, edit.typed);
            QTest::keyClick(field, Qt::Key_Return); // a typed length counts once confirmed
            testsupport::ui::settle();
            // The field shows what the plan took, as a fresh sheet does: 0 is no length.
            EXPECT_EQ(field->text(), edit.typed == "0" ? QString() : edit.typed);
            const auto fresh = makeSheet();
            fresh->open(edit.row);
            testsupport::ui::settle();
            for (const QString& id : ids) {
                SCOPED_TRACE(id.toStdString());
                ASSERT_FALSE(sheet->rowRect(id).isEmpty() || fresh->rowRect(id).isEmpty());
                EXPECT_EQ(rowName(*sheet, id), rowName(*fresh, id));
                EXPECT_EQ(sheet->rowRect(id), fresh->rowRect(id));
                EXPECT_EQ(rowImage(*sheet, id), rowImage(*fresh, id));
            }
        }
    }
}

// A sheet left open while the text size or the colour scheme changes shows every row as a
// sheet opened in the new state does: its wrapping, height, colours and icons, what it reads
// out, and it keeps the open detail, the selection and where it was scrolled to.
TEST_F(RunSheetTest, AnOpenSheetFollowsTheTextSizeAndTheSchemeAsAFreshOneShows) {
    const auto restore = qScopeGuard([] {
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        BCEnvironment::instance().setPreferredAppearance(QString());
    });
    QList<TrainingBlock> blocks = planner.store->blocks();
    blocks[2].groups = TrainingBlock::Groups{2, "2026-03-01T10:00:00Z", {}}; // "Pairs"
    blocks[2].sourceLibraryDrillId = QString("lib-1");                       // its pin is filled
    for (int i = 0; i < 8; ++i)
        blocks << runSheetBlock(QStringLiteral("R%1").arg(i), QStringLiteral("Rally %1").arg(i), 10);
    planner.store->commit(blocks);
    planner.store->setOperationError(QString("Couldn't save the plan. Try again.")); // the banner shows too
    QStringList ids;
    for (const TrainingBlock& block : planner.store->blocks())
        ids << block.id;
    const auto sheet = makeSheet();
    sheet->resize(1100, 500);
    sheet->open("C");
    testsupport::ui::settle();
    ASSERT_TRUE(sheet->detail());
    QPointer<DesktopRunSheetRowDetail> detail = sheet->detail();
    struct State {
        BC::DynamicTypeSize size;
        const char* appearance;
    };
    for (const State& state : {State{BC::DynamicTypeSize::accessibility5, "light"},
                               State{BC::DynamicTypeSize::accessibility5, "dark"},
                               State{BC::DynamicTypeSize::large, "dark"},
                               State{BC::DynamicTypeSize::large, "light"},
                               State{BC::DynamicTypeSize::accessibility5, "dark"}}) {
        SCOPED_TRACE(std::to_string(int(state.size)) + " " + state.appearance);
        sheet->verticalScrollBar()->setValue(sheet->verticalScrollBar()->maximum() / 2);
        const int scrolled = sheet->verticalScrollBar()->value();
        BCEnvironment::instance().setTypeSize(state.size);
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(state.appearance));
        testsupport::ui::settle();
        EXPECT_EQ(sheet->expandedID(), "C");
        EXPECT_EQ(sheet->detail(), detail.data()) << "the open detail stays";
        EXPECT_EQ(planner.store->selectedBlockID(), "C");
        EXPECT_EQ(sheet->verticalScrollBar()->value(), scrolled);
        const auto fresh = makeSheet();
        fresh->resize(1100, 500);
        fresh->open("C");
        testsupport::ui::settle();
        scrollThrough(*sheet);
        scrollThrough(*fresh);
        for (const QString& id : ids) {
            SCOPED_TRACE(id.toStdString());
            ASSERT_FALSE(sheet->rowRect(id).isEmpty() || fresh->rowRect(id).isEmpty());
            EXPECT_EQ(rowName(*sheet, id), rowName(*fresh, id));
            EXPECT_EQ(sheet->rowRect(id), fresh->rowRect(id));
            EXPECT_EQ(rowImage(*sheet, id), rowImage(*fresh, id));
        }
        EXPECT_EQ(sheet->widget()->grab().toImage(), fresh->widget()->grab().toImage()) << "the whole sheet";
    }
}

// A long plan: a row far below the view already says what it shows and stands as high as one
// in view; Tab goes from the last row in view to the next one, bringing it into view, the arrows
// across go between its actions and Shift+Tab comes back to the row before, on its last action;
// scrolled to the end, the last rows show what a sheet opened with every row in view shows.
TEST_F(RunSheetTest, ALongPlanShowsItsRowsAsTheyComeIntoViewInTheirKeyboardOrder) {
    QList<TrainingBlock> blocks = planner.store->blocks();
    for (int i = 0; i < 30; ++i) {
        TrainingBlock block = runSheetBlock(QStringLiteral("R%1").arg(i), QStringLiteral("Rally %1").arg(i), 10);
        if (i % 3 == 0)
            block.objective = QStringLiteral("Objective %1").arg(i);
        blocks << block;
    }
    planner.store->commit(blocks);
    const auto sheet = makeSheet();
    sheet->resize(1100, 500);
    testsupport::ui::settle();
    const auto inView = [&](const QString& id) {
        const QRect row = sheet->rowRect(id);
        return !row.isEmpty() &&
               sheet->viewport()->rect().contains(QRect(sheet->rows()->mapTo(sheet->viewport(), row.topLeft()), row.size()));
    };
    const QString last = blocks.last().id;
    ASSERT_TRUE(inView("A"));
    ASSERT_FALSE(inView(last));
    const TrainingSchedule schedule = sheet->schedule();
    EXPECT_EQ(rowName(*sheet, last), sheet->rowAccessibleText(schedule.entries.last()));
    EXPECT_EQ(sheet->rowRect(last).height(), sheet->rowRect("B").height());
    const int tall = sheet->widget()->height();

    QString lastInView;
    for (const auto& entry : schedule.entries)
        if (inView(entry.block.id))
            lastInView = entry.block.id;
    ASSERT_NE(lastInView, last);
    const QString next = schedule.entries[blockIDs(*planner.store).indexOf(lastInView) + 1].block.id;
    ASSERT_FALSE(inView(next));
    sheet->focusRow(lastInView, Qt::TabFocusReason);
    EXPECT_EQ(keyboardOn(*sheet), lastInView + " swap");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    testsupport::ui::settle();
    EXPECT_EQ(keyboardOn(*sheet), next + " swap");
    EXPECT_TRUE(inView(next)) << "the keyboard's row comes into view";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(keyboardOn(*sheet), next + " pin");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(keyboardOn(*sheet), next + " pin");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(keyboardOn(*sheet), next + " swap");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(keyboardOn(*sheet), lastInView + " pin");

    // Scrolled to the end, the last rows show their cells; the sheet's height stays what it was.
    sheet->verticalScrollBar()->setValue(sheet->verticalScrollBar()->maximum());
    testsupport::ui::settle();
    ASSERT_TRUE(inView(last));
    const auto titles = drawnCells(*sheet, last, "title");
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.first().text, "Rally 29");
    EXPECT_TRUE(QRect(QPoint(), sheet->rowRect(last).size()).contains(titles.first().rect));
    EXPECT_EQ(sheet->widget()->height(), tall);
    // Each row shows what a sheet opened with every row in view shows.
    const auto fresh = makeSheet();
    fresh->resize(sheet->viewport()->width(), 4000); // as wide inside, with no scroll bar
    testsupport::ui::settle();
    for (const QString& id : {QStringLiteral("R26"), QStringLiteral("R27"), last}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(sheet->rowRect(id).size(), fresh->rowRect(id).size());
        EXPECT_EQ(rowImage(*sheet, id), rowImage(*fresh, id));
    }
}

// The keyboard taken away from the rows to no control (the focus cleared) comes back to the row
// it left, on its first action; from another control, Tab enters the rows at the first row
// again and Shift+Tab from below at the last row's last action.
TEST_F(RunSheetTest, TheKeyboardComesBackToTheRowItLeft) {
    const auto sheet = makeSheet();
    sheet->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet->window()));
    sheet->focusRow("B", Qt::BacktabFocusReason);
    ASSERT_EQ(keyboardOn(*sheet), "B pin");
    sheet->rows()->clearFocus();
    EXPECT_EQ(sheet->focusedRow(), std::nullopt);
    sheet->rows()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(keyboardOn(*sheet), "B swap");
    sheet->addField()->setFocus(Qt::OtherFocusReason);
    sheet->rows()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(keyboardOn(*sheet), "A swap");
    sheet->addField()->setFocus(Qt::OtherFocusReason);
    sheet->rows()->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(keyboardOn(*sheet), "C pin");
}

// Right to left, a row's actions stand the other way round and answer where they are drawn: the
// pointer over the swap lights it and a click there swaps; the arrows go from one action to the
// other the way they point.
TEST_F(RunSheetTest, RightToLeftTheActionsAnswerWhereTheyAreDrawn) {
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    const auto sheet = makeSheet();
    sheet->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet->window()));
    const auto swap = actionCell(*sheet, "A", "swap");
    const auto pin = actionCell(*sheet, "A", "pin");
    ASSERT_TRUE(swap && pin);
    EXPECT_GT(swap->rect.left(), pin->rect.left()) << "the swap first, from the right";
    QWidget* rows = sheet->rows();
    QTest::mouseMove(rows, inRow(*sheet, "A", QPoint(2, 2)));
    const QImage plain = rowImage(*sheet, "A");
    QTest::mouseMove(rows, inRow(*sheet, "A", swap->rect.center()));
    EXPECT_NE(rowImage(*sheet, "A").copy(swap->rect), plain.copy(swap->rect));
    EXPECT_EQ(rowImage(*sheet, "A").copy(pin->rect), plain.copy(pin->rect));

    sheet->focusRow("A", Qt::TabFocusReason);
    ASSERT_EQ(keyboardOn(*sheet), "A swap");
    QTest::keyClick(rows, Qt::Key_Left);
    EXPECT_EQ(keyboardOn(*sheet), "A pin");
    QTest::keyClick(rows, Qt::Key_Right);
    EXPECT_EQ(keyboardOn(*sheet), "A swap");

    QTest::mouseClick(rows, Qt::LeftButton, {}, inRow(*sheet, "A", swap->rect.center()));
    testsupport::ui::settle();
    EXPECT_EQ(sheet->swappingID(), "A");
    EXPECT_FALSE(sheet->expandedID().has_value());
    sheet->setSwapping(std::nullopt);
}

// Assistive technologies read the rows as children of the widget that draws them, in plan
// order, each with its name and its actions, the open row's detail after its row; the row the
// keyboard is on is the focused one.
TEST_F(RunSheetTest, AssistiveTechnologiesReadARowForEachBlock) {
    const auto sheet = makeSheet();
    sheet->open("B");
    testsupport::ui::settle();
    ASSERT_TRUE(sheet->detail());
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(sheet->rows());
    ASSERT_TRUE(rows);
    QStringList read;
    for (int i = 0; i < rows->childCount(); ++i) {
        QAccessibleInterface* child = rows->child(i);
        ASSERT_TRUE(child);
        EXPECT_EQ(rows->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), rows);
        read << (child->object() == sheet->detail()->parentWidget() ? QStringLiteral("detail")
                                                                     : child->text(QAccessible::Name));
    }
    const TrainingSchedule schedule = sheet->schedule();
    EXPECT_EQ(read, QStringList({sheet->rowAccessibleText(schedule.entries[0]), sheet->rowAccessibleText(schedule.entries[1]),
                                 "detail", sheet->rowAccessibleText(schedule.entries[2])}));
    QAccessibleInterface* c = sheet->rowAccessible("C");
    EXPECT_EQ(c, rows->child(3));
    EXPECT_EQ(c->role(), QAccessible::Client);
    EXPECT_EQ(c->rect(), QRect(sheet->rows()->mapToGlobal(sheet->rowRect("C").topLeft()), sheet->rowRect("C").size()));
    EXPECT_EQ(rows->childAt(c->rect().center().x(), c->rect().center().y()), c);
    EXPECT_EQ(sheet->rowAccessible("B")->text(QAccessible::Description), "selected");

    sheet->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet->window()));
    EXPECT_FALSE(c->state().focused);
    c->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(c->state().focused);
    EXPECT_EQ(rows->focusChild(), c);
    EXPECT_EQ(keyboardOn(*sheet), "C swap");
    c->actionInterface()->doAction("Swap Untitled block");
    testsupport::ui::settle();
    EXPECT_EQ(sheet->swappingID(), "C");
    sheet->setSwapping(std::nullopt);
}

// A row once seen and scrolled out of view, whose block changes (a reload brings a new title):
// it shows the new title, and the view stays where it was.
TEST_F(RunSheetTest, AChangedRowOutOfViewShowsItsNewTitle) {
    QList<TrainingBlock> blocks = planner.store->blocks();
    for (int i = 0; i < 30; ++i)
        blocks << runSheetBlock(QStringLiteral("R%1").arg(i), QStringLiteral("Rally %1").arg(i), 10);
    planner.store->commit(blocks);
    const auto sheet = makeSheet();
    sheet->resize(1100, 500);
    testsupport::ui::settle();
    const QString last = blocks.last().id;
    const auto title = [&](const QString& id) {
        const auto titles = drawnCells(*sheet, id, "title");
        return titles.size() == 1 ? std::optional(titles.first()) : std::nullopt;
    };
    sheet->verticalScrollBar()->setValue(sheet->verticalScrollBar()->maximum());
    testsupport::ui::settle();
    ASSERT_TRUE(title(last));
    sheet->verticalScrollBar()->setValue(0);
    testsupport::ui::settle();

    blocks.last().title = QStringLiteral("Rally renamed");
    planner.store->commit(blocks);
    testsupport::ui::settle();
    ASSERT_TRUE(title(last));
    EXPECT_EQ(title(last)->text, "Rally renamed");
    EXPECT_EQ(sheet->verticalScrollBar()->value(), 0) << "the view stays where it was";
}

// A row far below the view stands where, and as high as, it stands once scrolled into view: a
// sheet of rows of every shape (an objective or not, a focus or not, groups or not), with names
// and notes that wrap and a word wider than its column, has the same rows, rows' size hints,
// content and scroll ranges as it opens as a sheet scrolled through, also after the text size
// changes while it shows (and as a sheet opened in the new size), at every text size and in a
// sheet narrow enough to scroll sideways.
TEST_F(RunSheetTest, RowsBelowTheViewStandAsTheyDoInView) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    QList<TrainingBlock> blocks = planner.store->blocks();
    for (int i = 0; i < 32; ++i) {
        const int shape = i % 8;
        QString title = QStringLiteral("Rally %1").arg(i);
        if (i % 5 == 1)
            title = QStringLiteral("Serve receive to the setter and a free ball back over the net, rotating after each ten");
        if (i % 7 == 3)
            title = QStringLiteral("Overhandserveandreceivecombinationwithoutpause %1").arg(i);
        TrainingBlock block = runSheetBlock(QStringLiteral("R%1").arg(i), title, i % 6 == 0 ? std::nullopt : std::optional<qint64>(5 * i));
        if (shape & 1)
            block.objective = i % 3 == 0 ? QStringLiteral("Short note")
                                         : QStringLiteral("Keep the ball low over the net and call every ball early, "
                                                          "the libero covers the tips behind the block");
        if (shape & 2)
            block.focusCategoryId = QString("serve");
        if (shape & 4)
            block.groups = TrainingBlock::Groups{2 + i % 3, "2026-03-01T10:00:00Z", {}};
        blocks << block;
    }
    planner.store->commit(blocks);
    struct Stand {
        QList<QRect> rows;
        // What the rows ask of the sheet's layout: their preferred and their least size.
        QList<QSize> hints;
        QSize content;
        int verticalRange = 0;
        int horizontalRange = 0;
        int tableRange = 0;
        bool operator==(const Stand&) const = default;
    };
    const auto stand = [&](DesktopRunSheetView& sheet) {
        Stand s;
        for (const TrainingBlock& block : planner.store->blocks()) {
            s.rows << sheet.rowRect(block.id);
        }
        s.hints << sheet.rows()->sizeHint() << sheet.rows()->minimumSizeHint();
        s.content = sheet.widget()->size();
        s.verticalRange = sheet.verticalScrollBar()->maximum();
        s.horizontalRange = sheet.horizontalScrollBar()->maximum();
        auto* table = sheet.findChild<QAbstractScrollArea*>("macRunSheetTable");
        s.tableRange = table ? table->horizontalScrollBar()->maximum() : -1;
        return s;
    };
    const auto describe = [](const Stand& s) {
        QStringList parts;
        for (const QRect& r : s.rows)
            parts << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        return QStringLiteral("content %1x%2, ranges %3/%4/%5, rows ")
                   .arg(s.content.width()).arg(s.content.height()).arg(s.verticalRange).arg(s.horizontalRange)
                   .arg(s.tableRange).toStdString() + parts.join(' ').toStdString();
    };
    for (const int width : {1100, 640}) {
        for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
            SCOPED_TRACE(std::to_string(width) + " " + std::to_string(int(size)));
            BCEnvironment::instance().setTypeSize(size);
            const auto sheet = makeSheet();
            sheet->resize(width, 500);
            testsupport::ui::settle();
            const auto full = makeSheet();
            full->resize(width, 500);
            testsupport::ui::settle();
            scrollThrough(*full);
            const Stand every = stand(*full);
            EXPECT_EQ(stand(*sheet), every) << describe(stand(*sheet)) << "\n" << describe(every);

            // Open while the text size changes, the rows below the view stand as in the sheet
            // scrolled through that is open across the change too, and the rows of either as
            // in a sheet opened in the new size.
            const BC::DynamicTypeSize other = size == BC::DynamicTypeSize::large ? BC::DynamicTypeSize::accessibility5
                                                                                   : BC::DynamicTypeSize::large;
            BCEnvironment::instance().setTypeSize(other);
            testsupport::ui::settle();
            const auto fullOther = makeSheet();
            fullOther->resize(width, 500);
            testsupport::ui::settle();
            scrollThrough(*fullOther);
            const Stand everyAfter = stand(*full);
            EXPECT_EQ(stand(*sheet), everyAfter) << describe(stand(*sheet)) << "\n" << describe(everyAfter);
            EXPECT_EQ(stand(*sheet).rows, stand(*fullOther).rows);

            // Scrolled through, the rows keep where they stood.
            scrollThrough(*sheet);
            EXPECT_EQ(stand(*sheet), everyAfter) << describe(stand(*sheet));
        }
    }
}

TEST_F(RunSheetTest, LengthPillsPaintTheirOwnBackground) {
    const auto sheet = makeSheet();
    const QImage window = sheet->window()->grab().toImage();
    const QColor pill = BC::Desktop::Colors::control.resolve();
    for (const QString& id : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        SCOPED_TRACE(id.toStdString());
        const auto lengths = drawnCells(*sheet, id, "length");
        ASSERT_EQ(lengths.size(), 1);
        const QRect pillRect = lengths.first().rect;
        // The pill's padding left of the text, halfway down: nothing of what was there before.
        const QPoint padding =
            sheet->rows()->mapTo(sheet->window(), inRow(*sheet, id, QPoint(pillRect.x() + 3, pillRect.center().y())));
        EXPECT_EQ(window.pixelColor(padding).rgb(), pill.rgb());
        EXPECT_EQ(testsupport::ui::backgroundOf(window, QRect(sheet->rows()->mapTo(sheet->window(),
                                                                                   inRow(*sheet, id, pillRect.topLeft())),
                                                              pillRect.size())).rgb(),
                  pill.rgb());
    }
}

// A row's swap and pin are drawn by the row and act as its buttons: a click or Space on the
// keyboard's current one does what the button does, where it can be done now, and neither opens
// the row nor starts a drag; the pointer over one lights it.
TEST_F(RunSheetTest, RowActionsAnswerThePointerAndTheKeyboard) {
    // The server keeps the plan it is sent (a pin saves the plan first).
    planner.transport->on("PUT", "/api/mobile/events/e1/training-plan", [](const HTTPRequest& request) {
        QJsonObject plan{{"id", "p"}, {"eventId", "e1"}, {"teamId", "t1"}};
        plan["blocks"] = QJsonDocument::fromJson(*request.body).object()["blocks"];
        return FakeReply::json(200, QJsonObject{{"plan", plan}, {"canManage", true}});
    });
    struct Case {
        const char* name;
        const char* action;
        bool bySpace;
        bool running;
        bool swaps;
        bool pins;
    };
    for (const Case& c : {Case{"click swap", "swap", false, false, true, false},
                          Case{"space on swap", "swap", true, false, true, false},
                          Case{"click pin", "pin", false, false, false, true},
                          Case{"space on pin", "pin", true, false, false, true},
                          Case{"click swap while running", "swap", false, true, false, false},
                          Case{"click pin while running", "pin", false, true, false, false}}) {
        SCOPED_TRACE(c.name);
        planner.transport->requests.clear();
        planner.store->setRunning(c.running);
        const auto sheet = makeSheet();
        QWidget* rows = sheet->rows();
        const auto action = actionCell(*sheet, "A", c.action);
        ASSERT_TRUE(!sheet->rowRect("A").isEmpty() && action);
        if (c.bySpace) {
            sheet->focusRow("A", QString(c.action) == "pin" ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            ASSERT_EQ(keyboardOn(*sheet), QString("A ") + c.action);
            QTest::keyClick(rows, Qt::Key_Space);
        } else {
            QTest::mouseClick(rows, Qt::LeftButton, {}, inRow(*sheet, "A", action->rect.center()));
        }
        testsupport::ui::settle();
        EXPECT_EQ(sheet->swappingID().has_value(), c.swaps);
        EXPECT_EQ(sheet->swapPopover() != nullptr, c.swaps);
        const auto pinned = [&] {
            return std::any_of(planner.transport->requests.begin(), planner.transport->requests.end(),
                               [](const HTTPRequest& r) { return r.url.path().endsWith("/pin"); });
        };
        if (c.pins)
            EXPECT_TRUE(testsupport::ui::waitFor([&] { testsupport::ui::settle(); return pinned(); }));
        else
            EXPECT_FALSE(pinned());
        EXPECT_FALSE(sheet->expandedID().has_value()) << "the row stays closed";
        EXPECT_FALSE(sheet->draggingID().has_value());
        sheet->setSwapping(std::nullopt);
    }
    planner.store->setRunning(false);

    // The pointer over an action lights it, and off it the row draws as before.
    const auto sheet = makeSheet();
    QWidget* rows = sheet->rows();
    const QRect swap = actionCell(*sheet, "A", "swap")->rect;
    QTest::mouseMove(rows, inRow(*sheet, "A", QPoint(2, 2)));
    const QImage plain = rowImage(*sheet, "A");
    QTest::mouseMove(rows, inRow(*sheet, "A", swap.center()));
    EXPECT_NE(rowImage(*sheet, "A").copy(swap), plain.copy(swap));
    QTest::mouseMove(rows, inRow(*sheet, "A", QPoint(2, 2)));
    EXPECT_EQ(rowImage(*sheet, "A"), plain);
}

TEST_F(RunSheetTest, OpeningRowsAndTheSelection) {
    const auto sheet = makeSheet();
    sheet->open("A");
    testsupport::ui::settle();
    EXPECT_EQ(planner.store->selectedBlockID(), "A");
    EXPECT_EQ(sheet->expandedID(), "A");
    ASSERT_TRUE(sheet->detail());
    // Clicking the open row closes it; another row moves the detail there.
    QTest::mouseClick(sheet->rows(), Qt::LeftButton, {}, inRow(*sheet, "A", QPoint(300, 20)));
    testsupport::ui::settle();
    EXPECT_EQ(sheet->expandedID(), std::nullopt);
    sheet->open("A");
    sheet->open("C");
    testsupport::ui::settle();
    EXPECT_EQ(sheet->expandedID(), "C");
    EXPECT_EQ(sheet->detail()->block().id, "C");
    // A selection made elsewhere closes the detail of another block.
    planner.store->selectBlock(QString("B"));
    testsupport::ui::settle();
    EXPECT_EQ(sheet->expandedID(), std::nullopt);
    EXPECT_FALSE(sheet->detail());
}

TEST_F(RunSheetTest, RowMenusFollowPositionPinAndRights) {
    const auto sheet = makeSheet();
    EXPECT_EQ(actionNames(sheet->contextMenuFor("A")),
              QStringList({"editCourt", "swap", "pin", "duplicate", "moveUp(off)", "moveDown", "delete"}));
    EXPECT_EQ(actionNames(sheet->contextMenuFor("C")),
              QStringList({"editCourt", "swap", "pin", "duplicate", "moveUp", "moveDown(off)", "delete"}));
    QList<TrainingBlock> blocks = planner.store->blocks();
    blocks[1].sourceLibraryDrillId = QString("lib-1");
    planner.store->commit(blocks);
    testsupport::ui::settle();
    EXPECT_TRUE(actionNames(sheet->contextMenuFor("B")).contains("inTeamDrills(off)"));
    const auto pinned = actionCell(*sheet, "B", "pin");
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->text, "Untitled block is in Team drills");
    EXPECT_TRUE(pinned->enabled);
    QTest::mouseClick(sheet->rows(), Qt::LeftButton, {}, inRow(*sheet, "B", pinned->rect.center()));
    EXPECT_TRUE(planner.transport->requests.isEmpty() ||
                std::none_of(planner.transport->requests.begin(), planner.transport->requests.end(),
                             [](const HTTPRequest& r) { return r.url.path().endsWith("/pin"); }));

    // Duplicate and Delete go through the store.
    sheet->contextMenuFor("A")->findChild<QAction*>("duplicate")->trigger();
    EXPECT_EQ(planner.store->blocks().size(), 4);
    EXPECT_EQ(planner.store->blocks()[1].title, "Serve pass");
    sheet->contextMenuFor(planner.store->blocks()[1].id)->findChild<QAction*>("delete")->trigger();
    EXPECT_EQ(blockIDs(*planner.store), QStringList({"A", "B", "C"}));

    // A running plan: only the court, and the editing controls off. The rows stay and change
    // in place (the plan is briefly not editable at every add from the library, whatever its
    // length): the keyboard stays on the pinned row's last action, where a row made anew would
    // start again on its first. The controls come back with editing.
    sheet->focusRow("B", Qt::BacktabFocusReason);
    ASSERT_EQ(keyboardOn(*sheet), "B pin");
    EXPECT_EQ(handleCursor(*sheet, "A"), Qt::OpenHandCursor);
    planner.store->setRunning(true);
    testsupport::ui::settle();
    EXPECT_EQ(actionNames(sheet->contextMenuFor("A")), QStringList({"editCourt"}));
    EXPECT_FALSE(actionCell(*sheet, "A", "swap")->enabled);
    EXPECT_FALSE(actionCell(*sheet, "A", "pin")->enabled);
    EXPECT_TRUE(actionCell(*sheet, "B", "pin")->enabled) << "a pinned block still says where it is";
    EXPECT_FALSE(rowActions(*sheet, "A").contains("Swap Serve pass")) << "nothing offered that cannot be done";
    EXPECT_FALSE(sheet->addField()->isEnabled());
    EXPECT_FALSE(sheet->findChild<QWidget*>("macRunSheetAdd")->isEnabled());
    EXPECT_EQ(keyboardOn(*sheet), "B pin");
    EXPECT_EQ(handleCursor(*sheet, "A"), Qt::ArrowCursor);
    sheet->contextMenuFor("A")->findChild<QAction*>("editCourt")->trigger();
    EXPECT_EQ(edited, QStringList({"A"}));
    planner.store->setRunning(false);
    testsupport::ui::settle();
    EXPECT_TRUE(actionCell(*sheet, "A", "swap")->enabled);
    EXPECT_TRUE(actionCell(*sheet, "A", "pin")->enabled);
    EXPECT_EQ(keyboardOn(*sheet), "B pin");
    EXPECT_EQ(handleCursor(*sheet, "A"), Qt::OpenHandCursor);
}

TEST_F(RunSheetTest, KeysChooseMoveDeleteAndOpenTheLibrary) {
    const auto sheet = makeSheet();
    // Keys act only while the sheet itself has focus.
    sheet->addField()->setFocus();
    EXPECT_FALSE(press(*sheet, Qt::Key_Down));
    sheet->setFocus();
    ASSERT_EQ(sheet->focus(), DesktopRunSheetView::Focus::sheet);

    // Nothing selected: every arrow selects the first block.
    planner.store->selectBlock(std::nullopt);
    EXPECT_TRUE(press(*sheet, Qt::Key_Down, Qt::AltModifier));
    EXPECT_EQ(planner.store->selectedBlockID(), "A");
    EXPECT_EQ(blockIDs(*planner.store), QStringList({"A", "B", "C"}));
    EXPECT_TRUE(press(*sheet, Qt::Key_Up));
    EXPECT_EQ(planner.store->selectedBlockID(), "A");
    EXPECT_TRUE(press(*sheet, Qt::Key_Down, Qt::AltModifier));
    EXPECT_EQ(blockIDs(*planner.store), QStringList({"B", "A", "C"}));
    EXPECT_EQ(planner.store->selectedBlockID(), "A");
    // A held key does not repeat.
    EXPECT_TRUE(press(*sheet, Qt::Key_Down, Qt::NoModifier, QString(), true));
    EXPECT_EQ(planner.store->selectedBlockID(), "A");
    EXPECT_TRUE(press(*sheet, Qt::Key_End));
    EXPECT_EQ(planner.store->selectedBlockID(), "C");

    // Return opens, Escape closes once.
    EXPECT_TRUE(press(*sheet, Qt::Key_Return));
    EXPECT_EQ(sheet->expandedID(), "C");
    EXPECT_TRUE(press(*sheet, Qt::Key_Escape));
    EXPECT_EQ(sheet->expandedID(), std::nullopt);
    EXPECT_FALSE(press(*sheet, Qt::Key_Escape));

    // Delete on the last block selects the one before; on the only block nothing.
    EXPECT_TRUE(press(*sheet, Qt::Key_Delete));
    EXPECT_EQ(blockIDs(*planner.store), QStringList({"B", "A"}));
    EXPECT_EQ(planner.store->selectedBlockID(), "A");
    planner.store->commit({planner.store->blocks().last()});
    planner.store->selectBlock(QString("A"));
    EXPECT_TRUE(press(*sheet, Qt::Key_Backspace));
    EXPECT_TRUE(planner.store->blocks().isEmpty());
    EXPECT_EQ(planner.store->selectedBlockID(), std::nullopt);
    EXPECT_TRUE(press(*sheet, Qt::Key_Down));

    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool opens;
    };
    for (const Case& c : {Case{Qt::Key_N, Qt::NoModifier, "n", true}, Case{Qt::Key_N, Qt::ShiftModifier, "N", false},
                          Case{Qt::Key_N, Qt::AltModifier, "n", false}, Case{Qt::Key_K, Qt::ControlModifier, "", true},
                          Case{Qt::Key_K, Qt::NoModifier, "k", false}}) {
        const int before = libraryOpened;
        EXPECT_EQ(press(*sheet, c.key, c.modifiers, c.text), c.opens) << c.text.toStdString();
        EXPECT_EQ(libraryOpened, before + (c.opens ? 1 : 0)) << c.text.toStdString();
    }
    // No editing, no letters and no Delete.
    planner.store->setRunning(true);
    EXPECT_FALSE(press(*sheet, Qt::Key_N, Qt::NoModifier, "n"));
}

// With the keyboard on a row (as Tab brings it there), the sheet's keys its hint names act on
// that row at the first press, and the keyboard goes to the row they choose; a click on a row
// and then Return act on the clicked row.
TEST_F(RunSheetTest, KeysActOnTheRowTheKeyboardIsOn) {
    struct Case {
        const char* name;
        QString from;
        int key;
        Qt::KeyboardModifiers modifiers;
        QStringList order;
        QString selected;
        std::optional<QString> expanded;
        QString keyboard; // the row the keyboard is on after
    };
    const QStringList abc{"A", "B", "C"};
    const QList<TrainingBlock> plan = planner.store->blocks();
    for (const Case& c : {
             Case{"down", "A", Qt::Key_Down, Qt::NoModifier, abc, "B", std::nullopt, "B"},
             Case{"up", "B", Qt::Key_Up, Qt::NoModifier, abc, "A", std::nullopt, "A"},
             Case{"up at the first row", "A", Qt::Key_Up, Qt::NoModifier, abc, "A", std::nullopt, "A"},
             Case{"end", "A", Qt::Key_End, Qt::NoModifier, abc, "C", std::nullopt, "C"},
             Case{"home", "C", Qt::Key_Home, Qt::NoModifier, abc, "A", std::nullopt, "A"},
             Case{"page down", "A", Qt::Key_PageDown, Qt::NoModifier, abc, "C", std::nullopt, "C"},
             Case{"page up", "C", Qt::Key_PageUp, Qt::NoModifier, abc, "A", std::nullopt, "A"},
             Case{"return", "B", Qt::Key_Return, Qt::NoModifier, abc, "B", QString("B"), "B"},
             Case{"enter", "C", Qt::Key_Enter, Qt::KeypadModifier, abc, "C", QString("C"), "C"},
             Case{"move down", "A", Qt::Key_Down, Qt::AltModifier, {"B", "A", "C"}, "A", std::nullopt, "A"},
             Case{"delete", "B", Qt::Key_Delete, Qt::NoModifier, {"A", "C"}, "C", std::nullopt, "C"},
         }) {
        SCOPED_TRACE(c.name);
        planner.store->commit(plan);
        const auto sheet = makeSheet();
        sheet->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet->window()));
        planner.store->selectBlock(QString("A"));
        sheet->focusRow(c.from, Qt::TabFocusReason);
        ASSERT_EQ(sheet->focusedRow(), c.from);
        typeKey(c.key, c.modifiers);
        testsupport::ui::settle();
        EXPECT_EQ(blockIDs(*planner.store), c.order);
        EXPECT_EQ(planner.store->selectedBlockID(), c.selected);
        EXPECT_EQ(sheet->expandedID(), c.expanded);
        EXPECT_EQ(QApplication::focusWidget(), sheet->rows());
        EXPECT_EQ(sheet->focusedRow(), c.keyboard);
    }

    // A click on a row opens it; Return then closes that row, and the next opens it again.
    planner.store->commit(plan);
    const auto sheet = makeSheet();
    sheet->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet->window()));
    sheet->focusRow("C", Qt::TabFocusReason);
    QTest::mouseClick(sheet->rows(), Qt::LeftButton, {}, inRow(*sheet, "A", QPoint(300, 20)));
    testsupport::ui::settle();
    ASSERT_EQ(sheet->expandedID(), "A");
    typeKey(Qt::Key_Return);
    testsupport::ui::settle();
    EXPECT_EQ(sheet->expandedID(), std::nullopt);
    typeKey(Qt::Key_Return);
    testsupport::ui::settle();
    EXPECT_EQ(sheet->expandedID(), "A");
}

TEST_F(RunSheetTest, TheAddFieldAddsATitleOrOpensTheLibrary) {
    const auto sheet = makeSheet();
    sheet->addField()->setText("   ");
    sheet->submitNewTitle();
    EXPECT_EQ(libraryOpened, 1);
    EXPECT_EQ(sheet->addField()->text(), "   ");
    EXPECT_EQ(planner.store->blocks().size(), 3);
    sheet->addField()->setText("  Cool down ");
    sheet->submitNewTitle();
    EXPECT_EQ(planner.store->blocks().size(), 4);
    EXPECT_EQ(planner.store->blocks().last().title, "Cool down");
    EXPECT_EQ(planner.store->selectedBlockID(), planner.store->blocks().last().id);
    EXPECT_TRUE(sheet->addField()->text().isEmpty());
    // "Empty block" appends a block without a title.
    sheet->findChild<QPushButton*>("macRunSheetAdd")->click();
    EXPECT_EQ(planner.store->blocks().size(), 5);
    EXPECT_EQ(planner.store->blocks().last().title, std::nullopt);
}

TEST_F(RunSheetTest, DraggingRowsMovesBlocksAndEveryEndClearsTheDrag) {
    const auto sheet = makeSheet();
    // The side of a row: exactly half counts as above; unmeasured rows are 64 high.
    for (const auto& [y, height, after] : std::vector<std::tuple<double, double, bool>>{
             {31.9, 64, false}, {32, 64, false}, {32.1, 64, true}, {10, 20, false}, {11, 20, true}})
        EXPECT_EQ(DesktopRunSheetView::dropAfter(y, height), after) << y << "/" << height;
    EXPECT_EQ(sheet->rowHeight("unknown"), 64);
    EXPECT_FALSE(sheet->validateDrop());

    // A over the lower half of C lands after C; hovering its own row forbids the drop.
    sheet->beginDrag("A");
    EXPECT_FALSE(sheet->dropUpdated("A", 5));
    EXPECT_EQ(sheet->dropSlot(), std::nullopt);
    EXPECT_TRUE(sheet->dropUpdated("C", sheet->rowHeight("C") - 2));
    EXPECT_EQ(sheet->dropSlot(), (DesktopRunSheetView::DropSlot{"C", true}));
    sheet->dropExited("B");
    EXPECT_TRUE(sheet->dropSlot().has_value());
    EXPECT_TRUE(sheet->performDrop("C", sheet->rowHeight("C") - 2));
    EXPECT_EQ(blockIDs(*planner.store), QStringList({"B", "C", "A"}));
    EXPECT_EQ(sheet->draggingID(), std::nullopt);
    EXPECT_EQ(sheet->dropSlot(), std::nullopt);
    // Upper half of B from below: directly before B.
    sheet->beginDrag("A");
    EXPECT_TRUE(sheet->performDrop("B", 1));
    EXPECT_EQ(blockIDs(*planner.store), QStringList({"A", "B", "C"}));
    // Dropping on its own row moves nothing.
    sheet->beginDrag("B");
    EXPECT_FALSE(sheet->performDrop("B", 1));

    // With the pointer: a drag from A's row released over the lower half of B.
    QWidget* rows = sheet->rows();
    const QRect from = sheet->rowRect("A");
    const QRect to = sheet->rowRect("B");
    testsupport::ui::dragOnScreen(rows, from.center(), to.topLeft() + QPoint(200, to.height() - 4));
    testsupport::ui::settle();
    EXPECT_EQ(blockIDs(*planner.store), QStringList({"B", "A", "C"}));
    EXPECT_EQ(sheet->draggingID(), std::nullopt);

    // A drag released outside every row, or cancelled, leaves nothing behind.
    testsupport::ui::dragOnScreen(rows, sheet->rowRect("B").center(), rows->mapFromGlobal(sheet->mapToGlobal(QPoint(-50, -50))));
    EXPECT_EQ(sheet->draggingID(), std::nullopt);
    EXPECT_EQ(sheet->dropSlot(), std::nullopt);
    EXPECT_EQ(blockIDs(*planner.store), QStringList({"B", "A", "C"}));
    sheet->beginDrag("B");
    sheet->dropUpdated("C", 50);
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_EQ(sheet->draggingID(), std::nullopt);
    EXPECT_EQ(sheet->dropSlot(), std::nullopt);

    // Without editing rights no drag starts.
    planner.store->setRunning(true);
    sheet->beginDrag("B");
    EXPECT_EQ(sheet->draggingID(), std::nullopt);
}

// In a plan longer than the view, the chosen row and a moved row stay in view (Home, End, the
// arrows, Alt and the arrows, an add); a row dragged to an edge and held there scrolls on; an
// add that waits for the server leaves the rows their drag handles.
TEST_F(RunSheetTest, TheChosenOrMovedRowStaysInViewAndAHeldDragScrollsOn) {
    QList<TrainingBlock> blocks = planner.store->blocks();
    for (int i = 0; i < 30; ++i)
        blocks << runSheetBlock(QStringLiteral("R%1").arg(i), QStringLiteral("Rally %1").arg(i), 10);
    planner.store->commit(blocks);
    const auto sheet = makeSheet();
    sheet->resize(1100, 500);
    testsupport::ui::settle();
    const auto inView = [&](const QString& id) {
        const QRect row = sheet->rowRect(id);
        return !row.isEmpty() &&
               sheet->viewport()->rect().contains(QRect(sheet->rows()->mapTo(sheet->viewport(), row.topLeft()), row.size()));
    };
    const QString last = blocks.last().id;
    ASSERT_FALSE(inView(last));
    // An add from the library that waits for the server keeps every row's handle, and the
    // added row, chosen, comes into view.
    planner.transport->on("POST", "/api/mobile/events/e1/training-plan/blocks/from-library", [](const HTTPRequest&) {
        TrainingBlock copy = TrainingBlock::make(QString("Copied"));
        copy.id = "NEW";
        FakeReply reply = FakeReply::json(
            200, QJsonObject{{"block", QJsonDocument::fromJson(coding::encode(copy, coding::wire())).object()}});
        reply.hold = true;
        return reply;
    });
    // The server keeps the plan it is sent (the add saves the plan first).
    planner.transport->on("PUT", "/api/mobile/events/e1/training-plan", [](const HTTPRequest& request) {
        QJsonObject plan{{"id", "p"}, {"eventId", "e1"}, {"teamId", "t1"}};
        plan["blocks"] = QJsonDocument::fromJson(*request.body).object()["blocks"];
        return FakeReply::json(200, QJsonObject{{"plan", plan}, {"canManage", true}});
    });
    auto adding = planner.store->addBlockFromLibrary(QStringLiteral("library-1"));
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return planner.transport->heldCount() == 1; }));
    ASSERT_TRUE(planner.store->busy());
    testsupport::ui::settle();
    for (const QString& id : {QString("A"), QString("B")}) {
        EXPECT_EQ(handleCursor(*sheet, id), Qt::OpenHandCursor) << id.toStdString();
    }
    planner.transport->release();
    EXPECT_TRUE(testsupport::await(std::move(adding)));
    EXPECT_TRUE(testsupport::ui::waitFor([&] { testsupport::ui::settle(); return inView("NEW"); }));

    sheet->setFocus();
    ASSERT_EQ(sheet->focus(), DesktopRunSheetView::Focus::sheet);
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* watched; // the row that must show afterwards: "" for the chosen one
    };
    for (const Step& step : std::vector<Step>{{Qt::Key_End, Qt::NoModifier, ""},
                                              {Qt::Key_Home, Qt::NoModifier, ""},
                                              {Qt::Key_End, Qt::NoModifier, ""},
                                              {Qt::Key_Up, Qt::AltModifier, ""},
                                              {Qt::Key_Up, Qt::AltModifier, ""},
                                              {Qt::Key_Home, Qt::NoModifier, ""},
                                              {Qt::Key_Down, Qt::NoModifier, ""}}) {
        QTest::keyClick(sheet.get(), Qt::Key(step.key), step.modifiers);
        const QString chosen = planner.store->selectedBlockID().value_or(QString());
        EXPECT_TRUE(testsupport::ui::waitFor([&] { testsupport::ui::settle(); return inView(chosen); }))
            << "key " << step.key << " chose " << chosen.toStdString();
    }
    // The added block, last, moved up twice: third from the end.
    EXPECT_EQ(blockIDs(*planner.store).indexOf("NEW"), blockIDs(*planner.store).size() - 3);

    // Dragged to the bottom edge and held there: the sheet scrolls on with no pointer move.
    QScrollBar* bar = sheet->verticalScrollBar();
    bar->setValue(0);
    sheet->beginDrag("A");
    ASSERT_EQ(sheet->draggingID(), QString("A"));
    sheet->dragMoved(sheet->viewport()->mapToGlobal(QPoint(300, sheet->viewport()->height() - 6)));
    const int afterMove = bar->value();
    QTest::qWait(400);
    EXPECT_GT(bar->value(), afterMove + 24) << "held at the edge, it went on scrolling";
    sheet->cancelDrag();
    const int stopped = bar->value();
    QTest::qWait(200);
    EXPECT_EQ(bar->value(), stopped) << "a drag that ended scrolls no more";

}

TEST_F(RunSheetTest, RowDetailEditsTheBlock) {
    struct Title {
        QList<std::optional<QString>> labels;
        int index;
        QString title;
    };
    for (const Title& c : {Title{{QString("  Serve  "), std::nullopt}, 0, "1 Serve"},
                           Title{{QString("Serve"), std::nullopt}, 1, "Phase 2"},
                           Title{{}, 0, "Phase 1"}, Title{{QString("Serve")}, 3, "Phase 1"}}) {
        TrainingBlock block = runSheetBlock("X", std::nullopt, std::nullopt, int(c.labels.size()));
        for (int i = 0; i < c.labels.size(); ++i)
            block.drillContent.phases[i].label = c.labels[i];
        EXPECT_EQ(DesktopRunSheetRowDetail::phaseTitle(block, c.index), c.title);
    }
    QList<PlannerContracts::Participant> people;
    for (const auto& [id, name] : {std::pair{"u1", "Ana Silva"}, std::pair{"u3", "Lia Moreno"}, std::pair{"u4", "Bo Jin"}}) {
        PlannerContracts::Participant person;
        person.id = id;
        person.name = QString(name);
        people << person;
    }
    EXPECT_EQ(DesktopRunSheetRowDetail::memberSummary({"Group 1", {"u1", "u2", "u3", "u4"}}, people),
              "Ana, Team member, Lia +1");
    EXPECT_EQ(DesktopRunSheetRowDetail::memberSummary({"Group 2", {"u4"}}, people), "Bo");
    for (const auto& [size, preset] : std::vector<std::pair<std::optional<qint64>, int>>{
             {2, 2}, {4, 4}, {6, 3}, {std::nullopt, 3}}) {
        TrainingBlock block = runSheetBlock("X", std::nullopt, std::nullopt);
        block.groups = TrainingBlock::Groups{size, "2026-03-01T10:00:00Z", {}};
        EXPECT_EQ(DesktopRunSheetRowDetail::presetGroupSize(block), preset);
    }
    const auto [first, second] = DetailColumns::columnWidths(std::nullopt, 24);
    EXPECT_DOUBLE_EQ(first + second + 24, 800);
    EXPECT_DOUBLE_EQ(second, first * 1.1);
    EXPECT_EQ(DetailColumns::columnWidths(10, 24), std::make_pair(0.0, 0.0));

    const auto sheet = makeSheet();
    DesktopRunSheetRowDetail* detail = openedDetail(*sheet, "B");
    ASSERT_TRUE(detail);
    auto* title = detail->findChild<QLineEdit*>("plannerRunSheetTitle");
    EXPECT_EQ(title->accessibleName(), "Untitled block");
    EXPECT_EQ(detail->findChild<QWidget*>("macRunSheetCourt")->accessibleName(), "Untitled block court, Phase 1");
    title->setFocus();
    QTest::keyClicks(title, "Drill");
    testsupport::ui::settle();
    EXPECT_EQ(planner.store->blocks()[1].title, "Drill");
    EXPECT_EQ(title->text(), "Drill");
    // Lengths read as every number field reads a whole number, up to one day; 0 or a cleared
    // field removes it. A text that is no length says so beside the field and takes back what
    // its typing stored: the plan holds what was there before ("1e3" once stored 1 min, "12.5"
    // 12, twenty nines 1440).
    auto* length = detail->findChild<QLineEdit*>("plannerRunSheetLength");
    auto* lengthReason = detail->findChild<BCFieldMessage*>("plannerRunSheetLengthReason");
    ASSERT_TRUE(lengthReason);
    const QString refused = QStringLiteral("Enter a whole number of minutes from 0 to 1440.");
    const QString noTimer = DesktopRunSheetRowDetail::noTimerText(); // said, as the block loses its length
    for (const auto& [typed, stored, reason] : std::vector<std::tuple<QString, std::optional<qint64>, QString>>{
             {"25", 25, ""}, {"1440", 1440, ""}, {" 30 ", 30, ""}, {"2000", 30, refused}, {"1e3", 30, refused},
             {"12.5", 30, refused}, {"12,5", 30, refused}, {"-3", 30, refused}, {"99999999999999999999", 30, refused},
             {"45", 45, ""}, {"0", std::nullopt, noTimer}, {"25", 25, ""}, {"", std::nullopt, noTimer}}) {
        length->setText(typed);
        emit length->textEdited(typed);
        emit length->editingFinished();
        testsupport::ui::settle();
        EXPECT_EQ(planner.store->blocks()[1].durationMin, stored) << typed.toStdString();
        EXPECT_EQ(lengthReason->shownText(), reason) << typed.toStdString();
        if (reason == refused) {
            EXPECT_EQ(length->text(), typed) << "a refused text stays as typed";
        }
    }
    auto* stepper = detail->findChild<QSpinBox*>("plannerRunSheetDuration");
    EXPECT_EQ(stepper->maximum(), 1440);
    stepper->stepUp();
    EXPECT_EQ(planner.store->blocks()[1].durationMin, 5);
    testsupport::ui::settle();
    stepper->stepDown();
    EXPECT_EQ(planner.store->blocks()[1].durationMin, std::nullopt);
    // One player going: no groups can be made.
    EXPECT_FALSE(detail->findChild<QWidget*>("plannerRunSheetReshuffle")->isEnabled());
    EXPECT_TRUE(detail->findChild<QWidget*>("drillNoteEditor"));

    // A running plan: fields off, coaching points as text.
    planner.store->setRunning(true);
    testsupport::ui::settle();
    EXPECT_FALSE(title->isEnabled());
    EXPECT_FALSE(detail->findChild<QWidget*>("drillNoteEditor"));
    EXPECT_TRUE(detail->findChild<QWidget*>("plannerEditDiagram")->isVisible());
    EXPECT_TRUE(detail->findChild<QWidget*>("plannerRunSheetGroupSize"));
    detail->findChild<QPushButton*>("plannerEditDiagram")->click();
    EXPECT_EQ(edited, QStringList({"B"}));
}

// The arrows beside the length field are no Tab stop of their own: Tab goes from the field to
// the next control, the field's Up and Down (and Page Up and Down) step the length, and after a
// click on an arrow the digits typed go to the field.
TEST_F(RunSheetTest, TheLengthsArrowsStepTheFieldAndTakeNoKeyboardOfTheirOwn) {
    const auto sheet = makeSheet();
    DesktopRunSheetRowDetail* detail = openedDetail(*sheet, "B");
    ASSERT_TRUE(detail);
    auto* title = detail->findChild<QLineEdit*>("plannerRunSheetTitle");
    auto* length = detail->findChild<QLineEdit*>("plannerRunSheetLength");
    auto* stepper = detail->findChild<QSpinBox*>("plannerRunSheetDuration");
    ASSERT_TRUE(title && length && stepper);
    sheet->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet->window()));
    const auto inStepper = [stepper](QWidget* w) { return w == stepper || stepper->isAncestorOf(w); };

    title->setFocus();
    QTest::keyClick(title, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), length);
    QTest::keyClick(length, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    EXPECT_FALSE(inStepper(next)) << "Tab from the field passes the arrows";
    EXPECT_NE(next, length);
    QTest::keyClick(next, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), length) << "and so does Shift+Tab back";

    // A click on the up arrow steps and leaves the keyboard in the field: a digit typed goes there.
    title->setFocus();
    QStyleOptionSpinBox option;
    option.initFrom(stepper);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.buttonSymbols = stepper->buttonSymbols();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = stepper->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, stepper);
    QTest::mouseClick(stepper, Qt::LeftButton, {}, up.center());
    testsupport::ui::settle();
    EXPECT_EQ(planner.store->blocks()[1].durationMin, 5);
    EXPECT_EQ(QApplication::focusWidget(), length);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "0");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    testsupport::ui::settle();
    EXPECT_EQ(length->text(), "50");
    EXPECT_EQ(planner.store->blocks()[1].durationMin, 50);
    EXPECT_FALSE(inStepper(QApplication::focusWidget()));

    struct Step {
        const char* typed; // typed over the field first, or nothing
        Qt::Key key;
        std::optional<qint64> stored;
    };
    for (const Step& c : {Step{nullptr, Qt::Key_Up, 55}, Step{nullptr, Qt::Key_Down, 50}, Step{nullptr, Qt::Key_PageUp, 100},
                          Step{nullptr, Qt::Key_PageDown, 50}, Step{"18", Qt::Key_Up, 23}, Step{"abc", Qt::Key_Down, 18},
                          Step{nullptr, Qt::Key_PageDown, std::nullopt}}) {
        SCOPED_TRACE(std::string(c.typed ? c.typed : "") + " " + QKeySequence(c.key).toString().toStdString());
        length->setFocus();
        if (c.typed) {
            QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(length, c.typed);
        }
        QTest::keyClick(length, c.key);
        testsupport::ui::settle();
        EXPECT_EQ(planner.store->blocks()[1].durationMin, c.stored);
        EXPECT_EQ(length->text(), c.stored ? QString::number(*c.stored) : QString());
        EXPECT_EQ(QApplication::focusWidget(), length);
    }
}

// At the largest text in a narrow pane a block's phases flow onto more lines and "Edit court…"
// keeps its whole label: no phase stands over another or over the button, each as tall as its
// text.
TEST_F(RunSheetTest, TheRowDetailsPhasesAndEditCourtStayWholeAtTheLargestText) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    QList<TrainingBlock> blocks = planner.store->blocks();
    blocks[0].drillContent.phases = runSheetBlock(blocks[0].id, std::nullopt, std::nullopt, 4).drillContent.phases;
    planner.store->commit(blocks);
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        const auto sheet = makeSheet();
        sheet->resize(640, 900);
        sheet->open(blocks[0].id);
        testsupport::ui::settle();
        testsupport::ui::settle();
        QWidget* detail = sheet->detail();
        ASSERT_TRUE(detail);
        QList<QWidget*> parts;
        for (QAbstractButton* chip : detail->findChildren<QAbstractButton*>())
            if (chip->objectName().startsWith(u"plannerRunSheetPhase-") && chip->isVisible()) {
                EXPECT_GE(chip->height(), chip->sizeHint().height()) << chip->text().toStdString();
                EXPECT_GE(chip->width(), chip->sizeHint().width()) << chip->text().toStdString();
                parts << chip;
            }
        EXPECT_EQ(parts.size(), 4);
        auto* edit = detail->findChild<QPushButton*>("plannerEditDiagram");
        ASSERT_TRUE(edit && edit->isVisible());
        EXPECT_GE(edit->width(), edit->sizeHint().width());
        parts << edit;
        for (QWidget* a : parts)
            for (QWidget* b : parts)
                if (a != b) {
                    EXPECT_FALSE(QRect(a->mapTo(detail, QPoint()), a->size())
                                     .intersects(QRect(b->mapTo(detail, QPoint()), b->size())))
                        << a->objectName().toStdString() << " over " << b->objectName().toStdString();
                }
    }
}

TEST_F(RunSheetTest, PhaseBarSelectsAndRenames) {
    planner.store->selectBlock(QString("A"));
    DesktopPlannerPhases bar(planner.store);
    bar.show();
    testsupport::ui::settle();
    EXPECT_EQ(bar.chip("A-p1")->text(), "1  Phase");
    bar.chip("A-p2")->click();
    EXPECT_EQ(planner.store->selectedPhaseID(), "A-p2");

    // Double click opens the editor with the stored label; blanks keep it, text is trimmed.
    QTest::mouseDClick(bar.chip("A-p1"), Qt::LeftButton);
    testsupport::ui::settle();
    ASSERT_TRUE(bar.editor());
    EXPECT_EQ(bar.editor()->text(), "");
    EXPECT_EQ(planner.store->selectedPhaseID(), "A-p1");
    bar.editor()->setText("   ");
    bar.commitRename();
    EXPECT_EQ(planner.store->blocks().first().drillContent.phases.first().label, std::nullopt);
    bar.beginRename("A-p1");
    bar.editor()->setText("  Serve ");
    QTest::keyClick(bar.editor(), Qt::Key_Return);
    testsupport::ui::settle();
    EXPECT_EQ(planner.store->blocks().first().drillContent.phases.first().label, "Serve");
    EXPECT_EQ(bar.chip("A-p1")->text(), "1  Serve");

    // A second rename stores the first one's text; Escape stores nothing.
    bar.beginRename("A-p1");
    bar.editor()->setText("Rally");
    bar.beginRename("A-p2");
    EXPECT_EQ(planner.store->blocks().first().drillContent.phases.first().label, "Rally");
    bar.editor()->setText("Lost");
    QTest::keyClick(bar.editor(), Qt::Key_Escape);
    testsupport::ui::settle();
    EXPECT_EQ(bar.editingID(), std::nullopt);
    EXPECT_EQ(planner.store->blocks().first().drillContent.phases[1].label, std::nullopt);

    // Losing edit rights drops the text; without them a double click does nothing,
    // Return only selects, and the menu's entry is off.
    bar.beginRename("A-p2");
    bar.editor()->setText("Dropped");
    planner.store->setRunning(true);
    testsupport::ui::settle();
    EXPECT_EQ(bar.editingID(), std::nullopt);
    EXPECT_EQ(planner.store->blocks().first().drillContent.phases[1].label, std::nullopt);
    QTest::mouseDClick(bar.chip("A-p1"), Qt::LeftButton);
    EXPECT_EQ(bar.editingID(), std::nullopt);
    bar.activate("A-p1");
    EXPECT_EQ(bar.editingID(), std::nullopt);
    EXPECT_EQ(planner.store->selectedPhaseID(), "A-p1");
    QMenu* menu = bar.contextMenuFor("A-p1");
    EXPECT_FALSE(menu->actions().first()->isEnabled());

    // Another block, no phases: an empty bar.
    planner.store->setRunning(false);
    QList<TrainingBlock> blocks = planner.store->blocks();
    blocks[1].drillContent.phases.clear();
    planner.store->commit(blocks);
    planner.store->selectBlock(QString("B"));
    testsupport::ui::settle();
    EXPECT_TRUE(bar.phases().isEmpty());
    EXPECT_TRUE(testsupport::ui::findAll(&bar, "planner-phase-").isEmpty());
}

TEST_F(RunSheetTest, SessionTimelineScalesBlocks) {
    struct Case {
        QList<std::optional<qint64>> lengths;
        qint64 span;
    };
    for (const Case& c : {Case{{}, 60}, Case{{10, 20}, 60}, Case{{50, 25}, 75}, Case{{std::nullopt, 0, 61}, 90}}) {
        QList<TrainingBlock> blocks;
        for (const auto& length : c.lengths)
            blocks << runSheetBlock(QString::number(blocks.size()), std::nullopt, length);
        EXPECT_EQ(DesktopSessionTimeline::spanMinutes(blocks), c.span);
    }
    EXPECT_EQ(DesktopSessionTimeline::tickMinutes(60), (QList<qint64>{0, 15, 30, 45}));
    EXPECT_EQ(DesktopSessionTimeline::tickOffset(45, 100, 60), 68);
    const TrainingBlock untimed = runSheetBlock("U", QString(" "), std::nullopt, 3);
    EXPECT_EQ(DesktopSessionTimeline::displayMinutes(untimed), 10);
    EXPECT_EQ(DesktopSessionTimeline::detailLine(untimed), "3 phases");
    EXPECT_EQ(DesktopSessionTimeline::accessibleText(untimed), "Untitled block, no duration");
    const TrainingBlock tiny = runSheetBlock("T", QString("Tiny"), 2);
    EXPECT_EQ(DesktopSessionTimeline::displayMinutes(tiny), 5);
    EXPECT_EQ(DesktopSessionTimeline::detailLine(tiny), "2 min");
    EXPECT_EQ(DesktopSessionTimeline::blockWidth(tiny, 100, 60), 24);

    DesktopSessionTimeline timeline(planner.store, event.date);
    timeline.resize(800, 140);
    timeline.show();
    testsupport::ui::settle();
    EXPECT_EQ(timeline.headerText(), "35 min \u00B7 ends " + shortTimeText(event.date.addSecs(35 * 60)));
    ASSERT_EQ(timeline.blockButtons().size(), 3);
    timeline.blockButtons()[2]->click();
    EXPECT_EQ(planner.store->selectedBlockID(), "C");
    EXPECT_EQ(planner.store->selectedPhaseID(), "C-p1");
    testsupport::ui::settle();
    EXPECT_TRUE(timeline.blockButtons()[2]->selected());
    // The selected block's texts read on its fill in both appearances.
    for (const char* appearance : {"light", "dark"}) {
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(appearance));
        testsupport::ui::settle();
        EXPECT_GE(testsupport::ui::textContrast(timeline.blockButtons()[2], 4), 4.5) << appearance;
    }
    BCEnvironment::instance().setPreferredAppearance(QString());
}

TEST(DeskButtonsTest, LooksFollowHoverPressAndEnabled) {
    using deskbuttons::Look;
    namespace Colors = BC::Desktop::Colors;
    struct Case {
        bool prominent, enabled, hovered, pressed;
        Look look;
    };
    for (const Case& c : {
             Case{false, true, false, false, {Colors::control, std::nullopt, Colors::text, 1}},
             Case{false, true, true, false, {Colors::hover, Colors::hover, Colors::text, 1}},
             Case{true, true, true, false, {Colors::tint, std::nullopt, Colors::onTint, 1}},
             Case{false, true, false, true, {Colors::control, std::nullopt, Colors::text, 0.75}},
             Case{true, false, false, true, {Colors::tint, std::nullopt, Colors::onTint, 0.45}},
         })
        EXPECT_EQ(deskbuttons::pillLook(c.prominent, c.enabled, c.hovered, c.pressed), c.look);
    EXPECT_EQ(deskbuttons::tintLook(true, false, false), (Look{std::nullopt, std::nullopt, Colors::tintText, 1}));
    EXPECT_EQ(deskbuttons::tintLook(true, true, false), (Look{Colors::tintSoft, std::nullopt, Colors::tintText, 1}));
    EXPECT_EQ(deskbuttons::tintLook(true, true, true).opacity, 0.7);
    EXPECT_EQ(deskbuttons::tintLook(false, true, true).opacity, 0.4);

    testsupport::ui::resetEnvironment();
    DeskPillButton pill("Go");
    EXPECT_GE(pill.sizeHint().height(), 26);
    pill.show();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&pill, &enter);
    EXPECT_TRUE(pill.hovered());
    pill.setEnabled(false);
    EXPECT_EQ(pill.look().opacity, 0.45);
    pill.hide();
    EXPECT_FALSE(pill.hovered());
}

} // namespace

// The walk of every form over an open row: its length (the field and the stepper beside it)
// says why a typed number is refused as it is typed, with no sheet to say it.
TEST_F(RunSheetTest, AnOpenRowsLengthSaysWhyItRefuses) {
    const auto sheet = makeSheet();
    sheet->resize(1100, 500);
    sheet->open("B");
    testsupport::ui::settle();
    ASSERT_TRUE(sheet->detail());
    ASSERT_TRUE(sheet->detail()->findChild<QLineEdit*>("plannerRunSheetLength"));
    const QStringList faults = testsupport::ui::numberRuleFaults(sheet->detail());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The detail's two columns stand side by side in a wide detail and one under the other, each as
// wide as both, where the part of it in view is narrower than they need (a table wider than the
// sheet at the largest text): the court came second at the right, past the table's view.
TEST(DetailColumnsTest, StackWhereThePartInViewIsNarrow) {
    struct Case {
        const char* name;
        int width;                  // the detail's width
        std::optional<int> shown;   // the part of it in view
        QRect first;
        QRect second;
    };
    const Case cases[] = {
        {"wide", 844, std::nullopt, QRect(0, 0, 390, 100), QRect(414, 0, 429, 50)},
        {"narrow", 500, std::nullopt, QRect(0, 0, 500, 100), QRect(0, 124, 500, 50)},
        {"wide, shown narrow", 900, 496, QRect(0, 0, 496, 100), QRect(0, 124, 496, 50)},
        {"wide, shown wide", 900, 1200, QRect(0, 0, 417, 100), QRect(441, 0, 458, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        auto* columns = new DetailColumns(24, &host);
        QWidget first(&host);
        QWidget second(&host);
        first.setFixedHeight(100);
        second.setFixedHeight(50);
        columns->addWidget(&first);
        columns->addWidget(&second);
        columns->setShownWidth(c.shown);
        columns->setGeometry(QRect(0, 0, c.width, 400));
        EXPECT_EQ(first.geometry(), c.first);
        EXPECT_EQ(second.geometry(), c.second);
        const int height = c.first.top() == c.second.top() ? 100 : 174;
        EXPECT_EQ(columns->heightForWidth(c.width), height);
        // The layout goes before the widgets it holds.
        delete columns;
    }
}
