// The Rally Call field's example is a call in the window's language: an English call in an
// English window, the German call in a window translated into German.
#include "RallyWorkspaceFixture.h"

#include "scouting/rally/RallyCallField.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTranslator>

using namespace testsupport::ui;
using namespace rallytest;

namespace {

// A German translation of the field's texts, as a translation file installed for a German
// window would give them.
class GermanFieldTexts final : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QLatin1String(context) != QLatin1String("RallyCallField"))
            return {};
        const QString text = QString::fromUtf8(source);
        if (text == QString::fromUtf8("Describe the Rally, e.g. “Serve good, reception them bad, point”"))
            return QString::fromUtf8("Beschreibe den Ballwechsel, z. B. „Aufschlag gut, Annahme Gegner schlecht, Punkt“");
        return {};
    }
    bool isEmpty() const override { return false; }
};

class RallyCallFieldExampleTest : public RallyWorkspaceTest {};

TEST_F(RallyCallFieldExampleTest, TheExampleIsInTheWindowsLanguage) {
    open({});
    const struct {
        const char* window;
        const char* placeholder;
    } cases[] = {
        {"en", "Describe the Rally, e.g. “Serve good, reception them bad, point”"},
        {"de", "Beschreibe den Ballwechsel, z. B. „Aufschlag gut, Annahme Gegner schlecht, Punkt“"},
    };
    for (const auto& c : cases) {
        GermanFieldTexts german;
        if (QLatin1String(c.window) == QLatin1String("de")) {
            ASSERT_TRUE(QCoreApplication::installTranslator(&german));
        }
        {
            RallyCallField field(*workspace);
            field.show();
            settle();
            auto* text = find<QLineEdit>(&field, "scoutRallyCall");
            EXPECT_EQ(text->text(), "") << c.window; // the placeholder is what the empty field draws
            EXPECT_EQ(text->placeholderText(), QString::fromUtf8(c.placeholder)) << c.window;
        }
        QCoreApplication::removeTranslator(&german);
    }
}

} // namespace
