// The audit's check of texts that keep the font of another text size, against a window built
// at the normal text size and audited at the largest: texts whose font was made once fail,
// texts that follow the text size or keep a fixed size of their own pass.
#include "ScreenAudit.h"

#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

class ScreenAuditTypeSize : public ViewTest {};

TEST_F(ScreenAuditTypeSize, FaultsTextsThatKeepTheFontOfTheSizeTheyWereBuiltAt) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    auto window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    const auto add = [&](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        column->addWidget(w);
        return w;
    };
    add(new QLabel(QStringLiteral("Set 1")), "built-once")
        ->setFont(BC::font(BC::TextStyle::footnote, QFont::DemiBold));
    add(new QPushButton(QStringLiteral("Confirm")), "button-built-once")->setFont(BC::Typography::title3());
    BCKit::followTextSize(add(new QLabel(QStringLiteral("AI draft")), "follows"),
                          [] { return BC::font(BC::TextStyle::footnote, QFont::DemiBold); });
    add(new QLabel(QStringLiteral("1:00")), "fixed")->setFont(BC::systemFont(15, QFont::Normal));
    add(new QLabel(QStringLiteral("Application font")), "inherits");
    add(new QLabel, "empty")->setFont(BC::font(BC::TextStyle::body, QFont::Normal));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    testsupport::ui::settle();
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    testsupport::ui::settle();

    struct Case {
        const char* name;
        std::optional<BC::DynamicTypeSize> builtAt;
        QStringList faulted; // the widgets' names
    };
    const Case cases[] = {
        {"switched while shown", BC::DynamicTypeSize::large, {"built-once", "button-built-once", "empty"}},
        // A walk that built the screen at the size it audits, or switched nothing.
        {"built at this size", BC::DynamicTypeSize::accessibility5, {}},
        {"not switched", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screenaudit::Auditor auditor;
        auditor.screen = QSize(1280, 800);
        auditor.builtAt = c.builtAt;
        auditor.audit(window.get(), QStringLiteral("test"), QString::fromLatin1(c.name));
        QStringList faulted;
        QStringList lines;
        for (const screenaudit::Fault& f : auditor.faults)
            if (f.check == Check::typeSize) {
                faulted << f.widget.section(QLatin1Char(' '), 0, 0);
                lines << f.line();
            }
        faulted.sort();
        EXPECT_EQ(faulted, c.faulted) << lines.join(u'\n').toStdString();
        if (!lines.isEmpty()) {
            EXPECT_TRUE(lines.first().contains(QLatin1String("\"Set 1\"")) &&
                        lines.first().contains(QLatin1String("its font is 11 px")))
                << lines.first().toStdString();
        }
    }
}

} // namespace
