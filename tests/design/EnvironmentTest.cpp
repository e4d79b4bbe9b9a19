#include "design/BCEnvironment.h"
#include "support/ui/ViewFixture.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStringListModel>
#include <QStyle>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using testsupport::ui::ViewTest;

// A flat fill of one token, painted with the scheme in effect for the widget.
class Swatch : public QWidget {
public:
    explicit Swatch(BCColor token) : m_token(token) { resize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), m_token.resolve(BCEnvironment::instance().colorScheme(this)));
    }

private:
    BCColor m_token;
};

quint32 probe(QWidget& w) { return quint32(w.grab().toImage().pixel(20, 20) & 0xFFFFFF); }

class EnvironmentTest : public ViewTest {
protected:
    void TearDown() override {
        auto& env = BCEnvironment::instance();
        env.useSettings(nullptr);
        env.setSystemColorScheme(BCColorScheme::light);
        ViewTest::TearDown();
    }
};

TEST_F(EnvironmentTest, PreferredAppearanceForcesOrFollowsTheSystem) {
    auto& env = BCEnvironment::instance();
    struct Row {
        const char* preferred;
        BCColorScheme system;
        BCColorScheme expected;
    };
    const Row rows[] = {
        {"dark", BCColorScheme::light, BCColorScheme::dark},  {"light", BCColorScheme::dark, BCColorScheme::light},
        {"system", BCColorScheme::dark, BCColorScheme::dark}, {"", BCColorScheme::light, BCColorScheme::light},
        {"", BCColorScheme::dark, BCColorScheme::dark},       {"Dark", BCColorScheme::light, BCColorScheme::light},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.preferred);
        env.setSystemColorScheme(r.system);
        env.setPreferredAppearance(QString::fromLatin1(r.preferred));
        EXPECT_EQ(env.colorScheme(), r.expected);
    }
}

TEST_F(EnvironmentTest, SchemeChangeSignalsOncePerRealChange) {
    auto& env = BCEnvironment::instance();
    QSignalSpy spy(&env, &BCEnvironment::colorSchemeChanged);
    env.setPreferredAppearance(QStringLiteral("light")); // unchanged
    EXPECT_EQ(spy.count(), 0);
    env.setPreferredAppearance(QStringLiteral("dark"));
    EXPECT_EQ(spy.count(), 1);
    env.setPreferredAppearance(QStringLiteral("dark"));
    env.setSystemColorScheme(BCColorScheme::dark); // forced dark: no visible change
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(EnvironmentTest, SwitchingRepaintsEveryOpenWindowAndNewOnes) {
    auto& env = BCEnvironment::instance();
    Swatch first(BC::Colors::canvas), second(BC::Colors::raised);
    first.show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    EXPECT_EQ(probe(first), 0xF7F9FDu);
    EXPECT_EQ(probe(second), 0xFFFFFFu);
    EXPECT_EQ(first.palette().color(QPalette::Window), BC::Desktop::Colors::window.resolve(BCColorScheme::light));

    env.setPreferredAppearance(QStringLiteral("dark"));
    EXPECT_EQ(probe(first), 0x07142Eu);
    EXPECT_EQ(probe(second), 0x132652u);
    EXPECT_EQ(first.palette().color(QPalette::Window), BC::Desktop::Colors::window.resolve(BCColorScheme::dark));
    EXPECT_EQ(first.palette().color(QPalette::Text), BC::Desktop::Colors::text.resolve(BCColorScheme::dark));

    Swatch later(BC::Colors::canvas);
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    EXPECT_EQ(later.palette().color(QPalette::Base), BC::Desktop::Colors::field.resolve(BCColorScheme::dark));
}

// A combo box's drop-down list is a window of its own: it takes the appearance as the window
// with the combo box does, opened in dark, after a switch, and opened again.
// A view measured before it is put in its window (polished while it stood on its own) follows
// the window's appearance once inside it, through a switch.
TEST_F(EnvironmentTest, AViewPolishedBeforeItsWindowFollowsTheWindowsAppearance) {
    auto& env = BCEnvironment::instance();
    env.setPreferredAppearance(QStringLiteral("light"));
    QWidget window;
    window.resize(200, 200);
    auto* view = new QWidget;
    view->ensurePolished();
    (void)view->sizeHint();
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    env.setPreferredAppearance(QStringLiteral("dark"));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->palette().color(QPalette::Window), window.palette().color(QPalette::Window));
    EXPECT_NE(view->palette().color(QPalette::Window),
              BCEnvironment::palette(BCColorScheme::light, false).color(QPalette::Window));
    env.setPreferredAppearance(QString());
}

TEST_F(EnvironmentTest, ADropDownListTakesTheAppearance) {
    auto& env = BCEnvironment::instance();
    QWidget window;
    auto* combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("English"), QStringLiteral("Deutsch")});
    window.resize(300, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Case {
        const char* scheme;
        bool added; // a combo box a screen puts in after its window showed
    };
    for (const Case c : {Case{"dark", false}, Case{"light", false}, Case{"dark", false}, Case{"dark", true}}) {
        SCOPED_TRACE(std::string(c.scheme) + (c.added ? ", added later" : ""));
        env.setPreferredAppearance(QString::fromLatin1(c.scheme));
        testsupport::ui::settle();
        if (c.added) {
            combo = new QComboBox(&window);
            combo->addItems({QStringLiteral("Light"), QStringLiteral("Dark")});
            combo->move(0, 50);
            combo->show();
            testsupport::ui::settle();
        }
        combo->showPopup();
        testsupport::ui::settle();
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(list->isVisible());
        const BCColorScheme expected = env.colorScheme();
        for (QWidget* w : {list->window(), static_cast<QWidget*>(list), list->viewport()}) {
            EXPECT_EQ(w->palette().color(QPalette::Base), BC::Desktop::Colors::field.resolve(expected))
                << w->metaObject()->className();
            EXPECT_EQ(w->palette().color(QPalette::Text), BC::Desktop::Colors::text.resolve(expected))
                << w->metaObject()->className();
        }
        // As drawn (items as menu items): beside the text of an item that is not the current one.
        const QRect item = list->visualRect(list->model()->index(1, 0));
        const QImage drawn = list->window()->grab().toImage();
        const QPoint at = list->viewport()->mapTo(
            list->window(), QPoint(std::min(item.right(), list->viewport()->width() - 1) - 3, item.center().y()));
        const QColor beside = drawn.pixelColor(at);
        EXPECT_EQ(beside.lightnessF() < 0.5, expected == BCColorScheme::dark)
            << beside.name().toStdString() << " beside the second item";
        combo->hidePopup();
        testsupport::ui::settle();
    }
}

// A combo box grows to items that change after its window showed, however they change; one
// never opened has no drop-down list made for it yet (made at its polish, the lists of a
// screen's combo boxes cost a twentieth of its build).
TEST_F(EnvironmentTest, AComboBoxFollowsItsItemsWithoutMakingItsList) {
    const QString longest = QStringLiteral("Every training of the season at the sports hall");
    struct Case {
        const char* what;
        std::function<void(QComboBox*)> change;
    };
    const Case cases[] = {
        {"items put in", [&](QComboBox* combo) { combo->addItems({QStringLiteral("Trainings"), longest}); }},
        {"an item's text", [&](QComboBox* combo) { combo->setItemText(0, longest); }},
        {"items taken out and put in", [&](QComboBox* combo) {
             combo->clear();
             combo->addItem(longest);
         }},
        {"its model replaced", [&](QComboBox* combo) { combo->setModel(new QStringListModel({longest}, combo)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* combo = new QComboBox(&window);
        combo->addItem(QStringLiteral("All"));
        row->addWidget(combo);
        row->addStretch(1);
        window.resize(700, 60);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        testsupport::ui::settle();
        EXPECT_EQ(combo->findChild<QAbstractItemView*>(), nullptr);
        const int before = combo->width();
        c.change(combo);
        testsupport::ui::settle();
        EXPECT_GT(combo->width(), before);
        EXPECT_GE(combo->width(), combo->fontMetrics().horizontalAdvance(longest));
    }
}

TEST_F(EnvironmentTest, WidgetOverrideAndAccentTint) {
    Swatch preview(BC::Colors::canvas);
    preview.setProperty("bc.colorScheme", QStringLiteral("dark"));
    EXPECT_EQ(BCEnvironment::instance().colorScheme(&preview), BCColorScheme::dark);
    EXPECT_EQ(probe(preview), 0x07142Eu);

    QWidget settings;
    BCEnvironment::setAccentTint(&settings, true);
    EXPECT_EQ(settings.palette().color(QPalette::Highlight), BC::Colors::accent.resolve(BCColorScheme::light));
    QWidget main;
    BCEnvironment::setAccentTint(&main, false);
    EXPECT_EQ(main.palette().color(QPalette::Highlight), BC::Colors::actionSolid.resolve(BCColorScheme::light));
}

// The scheme a widget is drawn in comes from the nearest "bc.colorScheme" up its parents,
// wherever it is set and whatever other properties the widgets on the way carry, and follows
// the property as it is set, changed and taken away.
TEST_F(EnvironmentTest, TheNearestSchemeOverrideUpTheParentsWins) {
    struct Case {
        const char* what;
        int overrideAt; // 0 the widget itself, 1 its parent, 2 the top
        bool otherProperties;
        bool innerLight; // the parent says "light" too
    };
    const Case cases[] = {
        {"on the widget", 0, false, false},
        {"on the parent", 1, false, false},
        {"on the top", 2, false, false},
        {"on the top, other properties on the way", 2, true, false},
        {"on the top, the parent light", 2, true, true},
    };
    auto& env = BCEnvironment::instance();
    env.setPreferredAppearance(QStringLiteral("light"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget top;
        auto* middle = new QWidget(&top);
        auto* leaf = new QWidget(middle);
        QWidget* chain[] = {leaf, middle, &top};
        if (c.otherProperties)
            for (QWidget* w : chain)
                w->setProperty("bc.a11y.other", true);
        if (c.innerLight)
            middle->setProperty("bc.colorScheme", QStringLiteral("light"));
        EXPECT_EQ(env.colorScheme(leaf), BCColorScheme::light);
        chain[c.overrideAt]->setProperty("bc.colorScheme", QStringLiteral("dark"));
        const bool shadowed = c.innerLight && c.overrideAt == 2;
        EXPECT_EQ(env.colorScheme(leaf), shadowed ? BCColorScheme::light : BCColorScheme::dark);
        EXPECT_EQ(env.colorScheme(&top), c.overrideAt == 2 ? BCColorScheme::dark : BCColorScheme::light);
        chain[c.overrideAt]->setProperty("bc.colorScheme", QVariant());
        EXPECT_EQ(env.colorScheme(leaf), BCColorScheme::light);
        // Moved under another parent, a widget takes that parent's scheme.
        QWidget dark;
        dark.setProperty("bc.colorScheme", QStringLiteral("dark"));
        leaf->setParent(&dark);
        EXPECT_EQ(env.colorScheme(leaf), BCColorScheme::dark);
    }
    env.setPreferredAppearance(QString());
}

TEST_F(EnvironmentTest, PreferenceIsReadFromAndWrittenToSettings) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        QSettings seed(path, QSettings::IniFormat);
        seed.setValue(QStringLiteral("preferredAppearance"), QStringLiteral("dark"));
    }
    auto& env = BCEnvironment::instance();
    env.useSettings(std::make_unique<QSettings>(path, QSettings::IniFormat));
    EXPECT_EQ(env.colorScheme(), BCColorScheme::dark);
    env.setPreferredAppearance(QStringLiteral("system"));
    QSettings check(path, QSettings::IniFormat);
    EXPECT_EQ(check.value(QStringLiteral("preferredAppearance")).toString(), QStringLiteral("system"));
}

// A checked stock button (an answer or a period chosen in a row) stands out from its unchecked
// neighbours in both appearances, not only a shade darker.
TEST_F(EnvironmentTest, ACheckedStockButtonStandsOutInBothAppearances) {
    auto& env = BCEnvironment::instance();
    for (const char* scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        env.setPreferredAppearance(QString::fromLatin1(scheme));
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* chosen = new QPushButton(QStringLiteral("Going"));
        auto* other = new QPushButton(QStringLiteral("Maybe"));
        for (auto* b : {chosen, other}) {
            b->setCheckable(true);
            b->setFixedSize(120, 28);
            row->addWidget(b);
        }
        chosen->setChecked(true);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const auto fill = [](QPushButton* b) { return QColor(b->grab().toImage().pixel(8, b->height() / 2)); };
        const QColor a = fill(chosen), b = fill(other);
        // Apart in colour (the chosen one is tinted), not merely a shade.
        EXPECT_GT(std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue()), 40.0)
            << a.name().toStdString() << " vs " << b.name().toStdString();
    }
    env.setPreferredAppearance(QString());
}

// The style's stock icons are read only when first drawn, and are then Fusion's own.
TEST_F(EnvironmentTest, StockIconsDrawAsFusionsOwn) {
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_TRUE(proxy);
    QWidget widget;
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_MessageBoxWarning, QStyle::SP_ArrowBack,
          QStyle::SP_DialogOkButton, QStyle::SP_LineEditClearButton}) {
        SCOPED_TRACE(int(which));
        const QImage expected = proxy->baseStyle()->standardIcon(which).pixmap(QSize(16, 16)).toImage();
        ASSERT_FALSE(expected.isNull());
        for (const QWidget* asking : {static_cast<const QWidget*>(nullptr), static_cast<const QWidget*>(&widget)}) {
            const QIcon icon = proxy->standardIcon(which, nullptr, asking);
            EXPECT_FALSE(icon.isNull());
            EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage(), expected);
            EXPECT_EQ(QIcon(icon).availableSizes(), proxy->baseStyle()->standardIcon(which).availableSizes());
        }
    }
}

TEST(EnvironmentPalette, SystemSchemeIsJudgedFromTheWindowColour) {
    QPalette light, dark;
    light.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    dark.setColor(QPalette::Window, QColor(0x2A, 0x2A, 0x2E));
    EXPECT_EQ(BCEnvironment::schemeOfPalette(light), BCColorScheme::light);
    EXPECT_EQ(BCEnvironment::schemeOfPalette(dark), BCColorScheme::dark);
}

} // namespace

namespace {

// A wheel notch as the window system delivers it: to the widget under the pointer, then on
// to its parents while no one takes it.
void wheelOver(QWidget* target) {
    const QPointF local = QRectF(target->rect()).center();
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent() would mark it as sent by the program, which Qt never hands on.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(EnvironmentTest, TheWheelScrollsThePageOverAValueControlAndNeverChangesIt) {
    QScrollArea page;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* combo = new QComboBox;
    combo->addItems({"Setter", "Opposite", "Universal"});
    auto* spin = new QSpinBox;
    spin->setValue(5);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setValue(50);
    for (QWidget* control : std::initializer_list<QWidget*>{combo, spin, slider}) {
        column->addWidget(control);
        column->addSpacing(400);
    }
    page.setWidget(content);
    page.resize(300, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    struct Case {
        QWidget* control;
        std::function<int()> value;
        int before;
    };
    const Case cases[] = {
        {combo, [&] { return combo->currentIndex(); }, 0},
        {spin, [&] { return spin->value(); }, 5},
        {slider, [&] { return slider->value(); }, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->metaObject()->className());
        page.ensureWidgetVisible(c.control);
        c.control->setFocus();
        QCoreApplication::processEvents();
        const int scrolled = page.verticalScrollBar()->value();
        wheelOver(c.control);
        EXPECT_EQ(c.value(), c.before);
        EXPECT_GT(page.verticalScrollBar()->value(), scrolled);
    }
    // The page's own scroll bar still takes the wheel.
    page.verticalScrollBar()->setValue(0);
    wheelOver(page.verticalScrollBar());
    EXPECT_GT(page.verticalScrollBar()->value(), 0);
}

TEST_F(EnvironmentTest, AWheelNotchOverAControlLeavesTheFocusWithTheFieldBeingTypedIn) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* combo = new QComboBox;
    combo->addItems({"Setter", "Opposite"});
    auto* editable = new QComboBox;
    editable->setEditable(true);
    auto* spin = new QSpinBox;
    auto* slider = new QSlider(Qt::Horizontal);
    auto* list = new QListWidget;
    list->addItems({"one", "two"});
    column->addWidget(field);
    for (QWidget* w : std::initializer_list<QWidget*>{combo, editable, spin, slider, list})
        column->addWidget(w);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    for (QWidget* control : std::initializer_list<QWidget*>{combo, editable, spin, slider, list}) {
        SCOPED_TRACE(control->metaObject()->className());
        field->setFocus();
        QCoreApplication::processEvents();
        wheelOver(control);
        EXPECT_EQ(QApplication::focusWidget(), field);
        // A click or Tab still gives it the focus.
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus);
        EXPECT_TRUE(control->focusPolicy() & Qt::ClickFocus);
    }
}

TEST_F(EnvironmentTest, TabMovesOnFromEveryTableListAndTextAreaAndComesBackAround) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    auto* table = new QTableWidget(3, 2);
    auto* list = new QListWidget;
    list->addItems({"one", "two"});
    auto* text = new QTextEdit;
    auto* plain = new QPlainTextEdit;
    auto* last = new QPushButton("Save");
    const QList<QWidget*> order{first, table, list, text, plain, last};
    for (QWidget* w : order)
        column->addWidget(w);
    table->setCurrentCell(1, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    first->setFocus();
    for (qsizetype step = 1; step <= order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order.at(step % order.size())) << "Tab " << step;
    }
    for (qsizetype step = order.size() - 1; step >= 0; --step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order.at(step)) << "Shift+Tab to " << step;
    }
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_EQ(text->toPlainText(), QString());
}

namespace {

// The desktop's font size picks the step of the type ramp whose body text is nearest it: the
// usual desktop fonts of 10 and 11 points land beside the design's normal size.
TEST(EnvironmentTypeSize, TheDesktopFontPicksTheNearestStepOfTheRamp) {
    using T = BC::DynamicTypeSize;
    struct Case {
        double points;
        int pixels; // used when set
        T size;
    };
    const Case cases[] = {
        {6, 0, T::xSmall},   {9, 0, T::xSmall},  {10, 0, T::medium},         {11, 0, T::large},
        {12, 0, T::xLarge},  {13, 0, T::xxLarge}, {14, 0, T::xxxLarge},      {16, 0, T::accessibility1},
        {20, 0, T::accessibility2}, {24, 0, T::accessibility3}, {29, 0, T::accessibility4},
        {40, 0, T::accessibility5}, {0, 14, T::large}, {0, 43, T::accessibility5},
    };
    for (const Case& c : cases) {
        QFont font(QStringLiteral("Sans Serif"));
        if (c.pixels > 0)
            font.setPixelSize(c.pixels);
        else
            font.setPointSizeF(c.points);
        EXPECT_EQ(BCEnvironment::typeSizeOfFont(font), c.size) << c.points << " pt, " << c.pixels << " px";
    }
    // Points are read at the screen's resolution: 10 points at 120 dpi are 16.7 pixels.
    QFont ten(QStringLiteral("Sans Serif"));
    ten.setPointSizeF(10);
    EXPECT_EQ(BCEnvironment::typeSizeOfFont(ten, 120), BC::DynamicTypeSize::xxLarge);
}

// Where no desktop names a font, Qt's generic theme gives its own 9 pt "Sans Serif": that is
// the normal text size, not the smallest step. A desktop that names that font keeps it.
TEST(EnvironmentTypeSize, QtsFallbackFontIsTheNormalSize) {
    QProcessEnvironment plain;
    QProcessEnvironment gnome;
    gnome.insert("XDG_CURRENT_DESKTOP", "GNOME");
    QProcessEnvironment themed;
    themed.insert("QT_QPA_PLATFORMTHEME", "gtk3");
    QFont fallback(QStringLiteral("Sans Serif"));
    fallback.setPointSizeF(9);
    QFont ten(QStringLiteral("Sans Serif"));
    ten.setPointSizeF(10);
    QFont other(QStringLiteral("DejaVu Sans"));
    other.setPointSizeF(9);
    QFont pixels(QStringLiteral("Sans Serif"));
    pixels.setPixelSize(12);
    struct Case {
        const QFont* font;
        const QProcessEnvironment* environment;
        bool fallback;
    };
    for (const Case& c : {Case{&fallback, &plain, true}, Case{&fallback, &gnome, false}, Case{&fallback, &themed, false},
                          Case{&ten, &plain, false}, Case{&other, &plain, false}, Case{&pixels, &plain, false}})
        EXPECT_EQ(BCEnvironment::isFallbackFont(*c.font, *c.environment), c.fallback)
            << c.font->family().toStdString() << " " << c.font->pointSizeF();
}

// When the desktop sets another font while the program runs, the text size follows its size
// and the application font stays the design's, at the new size.
TEST_F(EnvironmentTest, AFontTheDesktopSetsLaterSetsTheTextSize) {
    if (qEnvironmentVariableIsSet("BRINDLECOT_TYPE_SIZE"))
        GTEST_SKIP() << "BRINDLECOT_TYPE_SIZE holds the text size";
    auto& env = BCEnvironment::instance();
    ASSERT_EQ(env.typeSize(), BC::DynamicTypeSize::large);
    QFont desktop(QStringLiteral("Sans Serif"));
    desktop.setPixelSize(22);
    QApplication::setFont(desktop);
    EXPECT_EQ(env.typeSize(), BC::DynamicTypeSize::accessibility1);
    EXPECT_EQ(QApplication::font(), BC::Typography::body());
    EXPECT_EQ(QApplication::font().pixelSize(), qRound(14 * 1.6));
    // The design's own font is not taken for the desktop's.
    env.setTypeSize(BC::DynamicTypeSize::large);
    EXPECT_EQ(env.typeSize(), BC::DynamicTypeSize::large);
    EXPECT_EQ(QApplication::font().pixelSize(), 14);
}

} // namespace
