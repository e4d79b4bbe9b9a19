// A coach's video review on the development backend: started from the demo match in the
// reviews list, a filter of three chained steps, a pinned and a hidden rally and a note,
// a rally watched, watched whole and watched again by Return, renamed, reopened with every edit kept, deleted.
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCAlert.h"
#include "design/BCEnvironment.h"
#include "design/BCSegmentedControl.h"
#include "scouting/ui/ScoutVideoModel.h"
#include "support/Await.h"
#include "support/ui/TextChecks.h"
#include "support/video/ScriptedPlaybackEngine.h"
#include "video/VideoReviewRequests.h"
#include "video/review/ui/DesktopVideoReviewsView.h"
#include "design/BCDesktopTable.h"
#include "design/BCButton.h"
#include "video/review/ui/ReviewStepBuilder.h"
#include "video/review/ui/ReviewVideo.h"
#include "video/review/ui/StepCard.h"
#include "video/review/ui/VideoReviewScreen.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using devbackend::DemoWorld;
using testsupport::await;
using testsupport::ScriptedPlaybackEngine;
using testsupport::ui::settle;
using testsupport::ui::waitFor;
using StepTeam = ReviewFilter::Team;

namespace {

const QDateTime kReviewE2ENow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class VideoReviewEndToEndTest : public devbackendtest::DevBackendViewTest {
protected:
    VideoReviewEndToEndTest() : DevBackendViewTest(kReviewE2ENow) {}

    QString latestMatch() const {
        QString match;
        for (const Event& event : backend->world().events)
            if (event.teamId == store->activeTeam()->id && event.type == u"GAME" && event.date < kReviewE2ENow)
                match = event.id;
        return match;
    }
    VideoReview fetched(const QString& id) { return await(VideoReviewRequests::videoReview(&store->api(), id)); }
};

TEST_F(VideoReviewEndToEndTest, ACoachBuildsWatchesRenamesAndDeletesAReview) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const QString match = latestMatch();
    ASSERT_FALSE(match.isEmpty());

    // 1. "Video reviews" lists the two demo reviews; the coach starts one from the demo match.
    DesktopVideoReviewsView list(*store);
    list.resize(900, 600);
    list.show();
    ASSERT_TRUE(waitFor([&] { settle(); return list.table()->rowCount() == 2; }, std::chrono::seconds(10)));
    // Each heading reads on its own: between one heading's text and the next there is at
    // least a word's room (no "Filters Changed").
    {
        QHeaderView* header = list.table()->horizontalHeader();
        const QFontMetrics metrics(header->font());
        const auto textSpan = [&](int column) {
            const QString text = list.table()->horizontalHeaderItem(column)->text();
            const int left = header->sectionViewportPosition(column);
            const int width = header->sectionSize(column);
            const int advance = metrics.horizontalAdvance(text);
            const Qt::Alignment align = BCDesktopTable::headerAlignment(list.table(), column);
            const int start = align & Qt::AlignRight ? left + width - advance : left;
            return std::pair{start, start + advance};
        };
        for (int column = 1; column < list.table()->columnCount(); ++column)
            EXPECT_GE(textSpan(column).first - textSpan(column - 1).second, metrics.horizontalAdvance(QStringLiteral("  ")))
                << list.table()->horizontalHeaderItem(column - 1)->text().toStdString() << " | "
                << list.table()->horizontalHeaderItem(column)->text().toStdString();
    }
    // The creating button is drawn as every screen's is, and opens the matches to start from.
    {
        auto* create = qobject_cast<BCButton*>(list.newReviewButton());
        ASSERT_TRUE(create);
        EXPECT_EQ(create->variant(), BCButton::Variant::primary);
        EXPECT_EQ(create->buttonSize(), BCButton::Size::small);
        EXPECT_EQ(create->title(), "New Video Review");
        QTest::mouseClick(create, Qt::LeftButton);
        QMenu* shown = nullptr;
        ASSERT_TRUE(waitFor([&] {
            shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return shown != nullptr;
        }));
        EXPECT_TRUE(shown->findChild<QAction*>("videoReviewStartMatch-" + match));
        shown->close();
        settle();
    }
    QString opened;
    QObject::connect(&list, &DesktopVideoReviewsView::destinationRequested, &list,
                     [&](const QString& name, const QString& id) {
                         if (name == u"videoReview")
                             opened = id;
                     });
    QMenu* menu = list.newReviewMenu();
    QAction* start = menu->findChild<QAction*>("videoReviewStartMatch-" + match);
    ASSERT_TRUE(start);
    start->trigger();
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }, std::chrono::seconds(10)));
    const VideoReview created = fetched(opened);
    EXPECT_EQ(created.scoutIds, QList<QString>{"scout-demo-1"});
    ASSERT_EQ(created.filters.size(), 1);
    EXPECT_EQ(created.filters.first().name, "Our errors");

    // The review screen loads it and shows our errors.
    auto* engine = new ScriptedPlaybackEngine;
    auto screen = std::make_unique<VideoReviewScreen>(*store, opened, nullptr, engine);
    screen->resize(1400, 900);
    screen->show();
    auto review = screen->reviewStore();
    // The rows follow the loaded match on the screen's next update, not within the same turn.
    ASSERT_TRUE(waitFor(
        [&] { settle(); return review->review() && review->matches().size() == 1 && screen->results()->count() > 0; },
        std::chrono::seconds(10)));
    EXPECT_EQ(screen->property("navigationSubtitle").toString(), "Video Review · 1 match · 1 filter");

    // 2. A new filter of three chained steps: our serve, their poor reception, their attack.
    screen->newFilterButton()->click();
    settle();
    ReviewStepBuilder* builder = screen->stepBuilder();
    ASSERT_EQ(builder->cards().size(), 1);
    builder->cards().at(0)->skillChip(ScoutSkill::serve)->click();
    builder->addButton()->click();
    settle();
    builder->cards().at(1)->teamPicker()->selectionChanged(int(StepTeam::them));
    builder->cards().at(1)->skillChip(ScoutSkill::reception)->click();
    builder->cards().at(1)->qualityChip(ScoutQuality::poor)->click();
    builder->cards().at(1)->qualityChip(ScoutQuality::negative)->click();
    builder->addButton()->click();
    settle();
    ASSERT_EQ(builder->cards().size(), 3);
    builder->cards().at(2)->skillChip(ScoutSkill::attack)->click();
    settle();
    EXPECT_EQ(builder->connectorTexts(),
              (QStringList{"then, next possession", "then, same possession", "then, the Rally ends"}));
    const ReviewFilter chain = *review->selectedFilter();
    ASSERT_EQ(chain.steps.size(), 3);
    const QList<ReviewResult> found = review->selectedResults();
    ASSERT_GE(found.size(), 2);
    EXPECT_EQ(screen->results()->count(), found.size());

    // Pin the second rally, hide the first, and write a note on the pinned one.
    review->setSelectedResultKey(found.at(1).key);
    settle();
    screen->pinButton()->click();
    settle();
    EXPECT_EQ(review->selectedFilter()->pinned, QList<QString>{found.at(1).key});
    review->setSelectedResultKey(found.at(0).key);
    settle();
    screen->hideButton()->click();
    settle();
    EXPECT_EQ(review->selectedFilter()->hidden, QList<QString>{found.at(0).key});
    review->setSelectedResultKey(found.at(1).key);
    settle();
    QTest::keyClicks(screen->noteEditor(), "Cover the line");
    settle();
    EXPECT_EQ(review->selectedFilter()->notes.at(found.at(1).key), "Cover the line");

    // 3. The selected rally plays from three seconds before its first touch, streamed.
    ASSERT_TRUE(waitFor([&] { return engine->current == PlaybackEngine::Status::loading; }, std::chrono::seconds(90)));
    EXPECT_TRUE(engine->source.path().startsWith("/hls/video-demo-1"));
    engine->ready(20000);
    ASSERT_TRUE(waitFor([&] { settle(); return screen->video().playable() && !engine->seeks.isEmpty(); }));
    const ReviewResult watched = *review->selectedResult();
    EXPECT_EQ(engine->seeks.last(), *ReviewVideo::startMs(watched, false));
    EXPECT_EQ(screen->video().source(), watched.eventID + "|video-demo-1");
    // "Watch whole Rally" on the hidden row: it is selected, then its whole rally is the
    // last request and plays.
    screen->watchWholeRally(found.at(0));
    ASSERT_TRUE(waitFor([&] { return engine->seeks.last() == *found.at(0).startMs(); }));
    EXPECT_EQ(review->selectedResultKey(), found.at(0).key);
    // Return on a result plays its moment again, as choosing it does.
    const ReviewResult pinned = found.at(1);
    review->setSelectedResultKey(pinned.key);
    ASSERT_TRUE(waitFor([&] { settle(); return engine->seeks.last() == *ReviewVideo::startMs(pinned, false); }));
    QListWidget* rows = screen->results();
    int shown = -1;
    for (int i = 0; i < rows->count(); ++i)
        if (rows->item(i)->isSelected())
            shown = i;
    ASSERT_GE(shown, 0);
    rows->setFocus();
    ASSERT_TRUE(waitFor([&] { return rows->hasFocus(); }));
    rows->setCurrentRow(shown, QItemSelectionModel::NoUpdate);
    const qsizetype before = engine->seeks.size();
    QTest::keyClick(rows, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { settle(); return engine->seeks.size() > before; }));
    EXPECT_EQ(engine->seeks.last(), *ReviewVideo::startMs(pinned, false));
    EXPECT_EQ(review->selectedResultKey(), pinned.key);

    // 4. Renamed, left (the pending save goes at once) and reopened: every edit is kept.
    screen->openRename();
    ASSERT_TRUE(screen->renameDialog());
    EXPECT_EQ(screen->renameDialog()->textValue(), created.title);
    screen->renameDialog()->setTextValue("  Serve and receive  ");
    screen->renameDialog()->accept();
    settle();
    EXPECT_EQ(review->review()->title, "Serve and receive");
    screen.reset();
    ASSERT_TRUE(waitFor([&] { return fetched(opened).title == u"Serve and receive"; }, std::chrono::seconds(10)));
    auto reopened = std::make_unique<VideoReviewScreen>(*store, opened, nullptr, new ScriptedPlaybackEngine);
    reopened->show();
    auto again = reopened->reviewStore();
    ASSERT_TRUE(waitFor([&] { settle(); return again->review().has_value(); }, std::chrono::seconds(10)));
    ASSERT_EQ(again->review()->filters.size(), 2);
    const ReviewFilter kept = again->review()->filters.at(1);
    EXPECT_EQ(kept.steps, chain.steps);
    EXPECT_EQ(kept.pinned, QList<QString>{found.at(1).key});
    EXPECT_EQ(kept.hidden, QList<QString>{found.at(0).key});
    EXPECT_EQ(kept.notes.at(found.at(1).key), "Cover the line");
    reopened.reset();

    // Then the coach deletes it from the list.
    await(list.load());
    settle();
    std::optional<VideoReviewSummary> row;
    for (int r = 0; r < list.table()->rowCount(); ++r)
        if (list.table()->item(r, 0)->text() == u"Serve and receive")
            list.table()->selectRow(r);
    ASSERT_EQ(list.selection(), opened);
    QMenu* context = list.contextMenu(opened);
    ASSERT_EQ(context->actions().size(), 2);
    context->actions().at(1)->trigger();
    ASSERT_TRUE(list.deleteConfirmation());
    BCAlert::button(list.deleteConfirmation(), "Delete Video Review")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return list.table()->rowCount() == 2; }, std::chrono::seconds(10)));
    EXPECT_THROW(fetched(opened), APIError);
}

TEST_F(VideoReviewEndToEndTest, DemoReviewsHoldPinsHiddenResultsAndNotes) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const VideoReview demo = fetched("review-demo-1");
    ASSERT_EQ(demo.filters.size(), 2);
    EXPECT_EQ(demo.filters.first().pinned.size(), 1);
    EXPECT_EQ(demo.filters.first().hidden.size(), 1);
    EXPECT_EQ(demo.filters.first().notes.size(), 2);
    // A review of another team is not found; a title of spaces is refused.
    EXPECT_THROW(await(VideoReviewRequests::videoReviews(&store->api(), "someone-elses-team")), APIError);
    const VideoReviewInput blank{"   ", demo.scoutIds, demo.filters};
    EXPECT_THROW(await(VideoReviewRequests::updateVideoReview(&store->api(), demo.id, blank)), APIError);
    const VideoReviewInput foreign{"x", {"nope"}, {}};
    EXPECT_THROW(await(VideoReviewRequests::updateVideoReview(&store->api(), demo.id, foreign)), APIError);
}

// The selected result row's texts (time, outcome, match, marks) read on the selection fill
// in both appearances.
TEST_F(VideoReviewEndToEndTest, TheSelectedResultRowReadsInBothAppearances) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    for (const char* appearance : {"light", "dark"}) {
        SCOPED_TRACE(appearance);
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(appearance));
        VideoReviewScreen screen(*store, QStringLiteral("review-demo-1"), nullptr, new ScriptedPlaybackEngine);
        screen.resize(1400, 900);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        ASSERT_TRUE(waitFor([&] { settle(); return screen.results()->count() > 0; }, std::chrono::seconds(10)));
        QListWidget* results = screen.results();
        QListWidgetItem* item = results->item(0);
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(item).center());
        ASSERT_TRUE(waitFor([&] { settle(); return item->isSelected(); }, std::chrono::seconds(10)));
        results->setFocus();
        settle();
        QWidget* row = results->itemWidget(item);
        ASSERT_TRUE(row);
        const QList<QLabel*> labels = row->findChildren<QLabel*>();
        ASSERT_FALSE(labels.isEmpty());
        for (QLabel* label : labels) {
            if (label->isVisible() && !label->text().isEmpty()) {
                EXPECT_GE(testsupport::ui::textContrast(label), 4.5) << label->text().toStdString();
            }
        }
    }
    BCEnvironment::instance().setPreferredAppearance(QString());
}

// At the largest text size, in a page as narrow as the smallest window leaves and as wide as
// 1280×800 leaves: the page takes no more than its width (the results go above the video),
// and the filter bar is as high as its chips, with room for a focused chip's ring above and
// below; chips wider than the page scroll sideways inside the bar.
TEST_F(VideoReviewEndToEndTest, TheReviewFitsANarrowPageAndItsFilterBarGrowsWithItsChips) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    for (const QSize page : {QSize(632, 525), QSize(880, 640)}) {
        SCOPED_TRACE(page.width());
        QScrollArea area;
        area.setWidgetResizable(true);
        area.setFrameShape(QFrame::NoFrame);
        auto* screen = new VideoReviewScreen(*store, QStringLiteral("review-demo-1"), nullptr, new ScriptedPlaybackEngine);
        area.setWidget(screen);
        area.resize(page);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        ASSERT_TRUE(waitFor([&] { settle(); return screen->results()->count() > 0; }, std::chrono::seconds(10)));
        settle();
        EXPECT_LE(screen->width(), area.viewport()->width());
        auto* bar = screen->findChild<QWidget*>("reviewFilterBar");
        ASSERT_TRUE(bar);
        auto* strip = qobject_cast<QScrollArea*>(bar->parentWidget()->parentWidget());
        ASSERT_TRUE(strip);
        int chips = 0;
        for (auto* chip : bar->findChildren<BCButton*>()) {
            if (!chip->objectName().startsWith("reviewFilter-"))
                continue;
            ++chips;
            SCOPED_TRACE(chip->text().toStdString());
            EXPECT_GE(chip->height(), chip->sizeHint().height());
            const QRect shown(chip->mapTo(strip->viewport(), QPoint()), chip->size());
            EXPECT_GE(shown.top(), 2);
            EXPECT_LE(shown.bottom(), strip->viewport()->height() - 3);
        }
        EXPECT_EQ(chips, 2);
        if (bar->width() > strip->viewport()->width()) {
            EXPECT_NE(strip->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        }
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

} // namespace
