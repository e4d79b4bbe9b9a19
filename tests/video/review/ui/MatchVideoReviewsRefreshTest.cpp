// A match's Video Reviews section against the in-memory transport: the window's Refresh
// shows the reviews as the server holds them now.
#include "store/StoreFixture.h"
#include "support/ui/ViewFixture.h"

#include "design/BCRefresh.h"
#include "design/BCTextLabel.h"
#include "video/review/ui/MatchVideoReviewsSection.h"

#include <QAction>
#include <QHBoxLayout>

using namespace storetest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Joins the texts of all labels in the row. While the row doesn't exist the result is empty, so
// callers can poll it during loading.
QString matchReviewsRefreshTexts(const MatchVideoReviewsSection* section, const QString& reviewID) {
    QStringList texts;
    if (const QWidget* row = section->reviewRow(reviewID))
        for (const BCTextLabel* label : row->findChildren<BCTextLabel*>())
            texts << label->text();
    return texts.join(QStringLiteral(" | "));
}

class MatchVideoReviewsRefresh : public TeamData {};

TEST_F(MatchVideoReviewsRefresh, TheWindowsRefreshShowsAReviewsNewTitle) {
    testsupport::ui::resetEnvironment();
    signInAs("COACH");
    QString title = QStringLiteral("Serve and receive");
    // The handler holds title by reference and reads it at each request, so changing the variable
    // below changes what the server answers. It must therefore stay in scope while requests can
    // arrive.
    transport->on("GET", kApi + "teams/t1/video-reviews", [&](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"reviews", QJsonArray{QJsonObject{{"id", "r1"},
                                                                                   {"title", title},
                                                                                   {"scoutIds", QJsonArray{"s1"}},
                                                                                   {"filterCount", 2},
                                                                                   {"updatedAt", "2026-03-01T10:00:00Z"}}}}});
    });
    QWidget window;
    window.resize(900, 600);
    auto* row = new QHBoxLayout(&window);
    // The window owns the section and deletes it at the end of the test.
    auto* section = new MatchVideoReviewsSection(*store, QStringLiteral("m1"), {QStringLiteral("s1")}, &window);
    row->addWidget(section);
    window.show();
    // The old title has to be on screen first. Otherwise the first load could pick up the new
    // title and the test would pass without a refresh.
    ASSERT_TRUE(waitFor([&] { settle(); return matchReviewsRefreshTexts(section, "r1").contains("Serve and receive"); }))
        << matchReviewsRefreshTexts(section, "r1").toStdString();
    title = QStringLiteral("Block and cover");
    // Looked up from the window and not from the section, as this is the window's own command.
    QAction* refresh = BCRefresh::command(&window);
    ASSERT_TRUE(refresh);
    refresh->trigger();
    // The new title arrives through another request, so it is waited for, not checked at once.
    EXPECT_TRUE(waitFor([&] { settle(); return matchReviewsRefreshTexts(section, "r1").contains("Block and cover"); }))
        << matchReviewsRefreshTexts(section, "r1").toStdString();
}

} // namespace
