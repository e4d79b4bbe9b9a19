#include "design/BCEnvironment.h"
#include "design/BCOneLine.h"

#include "design/BCAccessible.h"
#include "design/BCFonts.h"
#include "design/BCModalRaise.h"
#include "design/BCReadingOrder.h"
#include "design/BCStockStyle.h"
#include "design/BCWindowKeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QResizeEvent>
#include <QFormLayout>
#include <QDialog>
#include <QLineEdit>
#include <QEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QStyleFactory>
#include <QTextEdit>
#include <QWidget>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {
const char* const kPreferredAppearance = "preferredAppearance";
const char* const kAccentTint = "bc.accentTint";
// Set on a widget that was given a window's palette while it stood on its own.
const char* const kWindowPalette = "bc.windowPalette";
const char* const kSchemeOverride = "bc.colorScheme";

// The text size BRINDLECOT_TYPE_SIZE names (for tests and development), if any.
std::optional<BC::DynamicTypeSize> typeSizeFromVariable() {
    static const char* const names[] = {"xSmall",         "small",          "medium",         "large",
                                        "xLarge",         "xxLarge",        "xxxLarge",       "accessibility1",
                                        "accessibility2", "accessibility3", "accessibility4", "accessibility5"};
    const QString wanted = qEnvironmentVariable("BRINDLECOT_TYPE_SIZE");
    for (int i = 0; i < 12; ++i)
        if (wanted == QLatin1String(names[i]))
            return BC::DynamicTypeSize(i);
    return std::nullopt;
}
} // namespace

BCEnvironment& BCEnvironment::instance() {
    static QPointer<BCEnvironment> shared;
    if (!shared) {
        shared = new BCEnvironment();
        // Lives as long as the application object; a later call after it is gone makes a fresh one.
        if (QCoreApplication::instance())
            shared->setParent(QCoreApplication::instance());
    }
    return *shared;
}

BCEnvironment::BCEnvironment() {
    const std::optional<BC::DynamicTypeSize> named = typeSizeFromVariable();
    m_typeSizeFromVariable = named.has_value();
    m_typeSize = named.value_or(BC::DynamicTypeSize::large);
    m_reduceMotion = qEnvironmentVariableIntValue("BRINDLECOT_REDUCE_MOTION") != 0;
    m_platformPalette = QGuiApplication::palette();
    m_systemColorScheme = schemeOfPalette(m_platformPalette);
    m_colorScheme.setBinding([this] {
        const QString pref = m_preferredAppearance.value();
        if (pref == QLatin1String("dark"))
            return BCColorScheme::dark;
        if (pref == QLatin1String("light"))
            return BCColorScheme::light;
        return m_systemColorScheme.value();
    });
    connect(this, &BCEnvironment::colorSchemeChanged, this, &BCEnvironment::applyToWindows);
}

void BCEnvironment::install(QApplication& app) {
    BCFonts::ensureLoaded();
    BCAccessible::install();
    if (m_installed)
        return;
    m_installed = true;
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new BCStockStyle(fusion));
    BCReadingOrder::install();
    BCModalRaise::install();
    // The platform's font, before ours takes its place: the desktop's text size.
    followDesktopFont(QGuiApplication::font());
    applyFont();
    // Stock widgets (menus, lists, dialogs) follow the text size too.
    connect(this, &BCEnvironment::typeSizeChanged, this, &BCEnvironment::applyFont);
    app.installEventFilter(this);
    applyToWindows();
}

BC::DynamicTypeSize BCEnvironment::typeSizeOfFont(const QFont& font, qreal dpi) {
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72.0;
    if (!(pixels > 0))
        return BC::DynamicTypeSize::large;
    const double body = BC::basePixelSize(BC::TextStyle::body);
    auto nearest = BC::DynamicTypeSize::xSmall;
    for (int i = 0; i <= int(BC::DynamicTypeSize::accessibility5); ++i) {
        const auto size = BC::DynamicTypeSize(i);
        if (std::abs(body * BC::typeScale(size) - pixels) < std::abs(body * BC::typeScale(nearest) - pixels))
            nearest = size;
    }
    return nearest;
}

bool BCEnvironment::isFallbackFont(const QFont& font, const QProcessEnvironment& environment) {
    for (const char* named : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME"})
        if (!environment.value(QString::fromLatin1(named)).trimmed().isEmpty())
            return false;
    return font.family() == u"Sans Serif" && font.pixelSize() <= 0 && qFuzzyCompare(font.pointSizeF(), 9.0);
}

void BCEnvironment::followDesktopFont(const QFont& desktop) {
    if (m_typeSizeFromVariable)
        return;
    if (isFallbackFont(desktop, QProcessEnvironment::systemEnvironment())) {
        m_typeSize = BC::DynamicTypeSize::large;
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    m_typeSize = typeSizeOfFont(desktop, screen ? screen->logicalDotsPerInchY() : 96.0);
}

void BCEnvironment::applyFont() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_applyingFont = true;
    QApplication::setFont(BC::Typography::body());
    m_applyingFont = false;
}

void BCEnvironment::setPreferredAppearance(const QString& value) {
    m_preferredAppearance = value;
    if (m_settings) {
        m_settings->setValue(QLatin1String(kPreferredAppearance), value);
        m_settings->sync();
    }
}

void BCEnvironment::useSettings(std::unique_ptr<QSettings> settings) {
    m_settings = std::move(settings);
    if (m_settings)
        m_preferredAppearance = m_settings->value(QLatin1String(kPreferredAppearance)).toString();
}

BCColorScheme BCEnvironment::colorScheme(const QWidget* widget) const {
    static const QByteArray key(kSchemeOverride);
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // Asked at every colour lookup, up the whole chain: look at the names set on each
        // widget first, which skips the search through its class's declared properties
        // (none of which can carry a dotted name).
        const QList<QByteArray> names = w->dynamicPropertyNames();
        if (names.isEmpty() || !names.contains(key))
            continue;
        const QVariant forced = w->property(kSchemeOverride);
        if (forced.isValid())
            return forced.toString() == QLatin1String("dark") ? BCColorScheme::dark : BCColorScheme::light;
    }
    return colorScheme();
}

BCColorScheme BCEnvironment::schemeOfPalette(const QPalette& platform) {
    return platform.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5 ? BCColorScheme::dark
                                                                                 : BCColorScheme::light;
}

QPalette BCEnvironment::palette(BCColorScheme scheme, bool accentTint) {
    namespace D = BC::Desktop::Colors;
    QPalette p;
    auto all = [&](QPalette::ColorRole role, const BCColor& token) { p.setColor(role, token.resolve(scheme)); };
    all(QPalette::Window, D::window);
    all(QPalette::WindowText, D::text);
    all(QPalette::Text, D::text);
    all(QPalette::ButtonText, D::text);
    all(QPalette::BrightText, D::onTint);
    all(QPalette::Base, D::field);
    all(QPalette::AlternateBase, D::pane);
    all(QPalette::Button, D::control);
    all(QPalette::ToolTipBase, D::window);
    all(QPalette::ToolTipText, D::text);
    all(QPalette::PlaceholderText, D::textTertiary);
    all(QPalette::Highlight, accentTint ? BC::Colors::accent : BC::Colors::actionSolid);
    // The accent in dark is a light cyan: text on it takes the navy ink, never the light one.
    p.setColor(QPalette::HighlightedText, accentTint && scheme == BCColorScheme::dark
                                              ? BC::Colors::ink.resolve(BCColorScheme::light)
                                              : D::onTint.resolve(scheme));
    all(QPalette::Link, D::tintText);
    all(QPalette::LinkVisited, D::tintText);
    // Bevel shades Fusion derives its frames from.
    const QColor button = D::control.resolve(scheme);
    p.setColor(QPalette::Light, button.lighter(scheme == BCColorScheme::dark ? 130 : 110));
    p.setColor(QPalette::Midlight, button.lighter(105));
    p.setColor(QPalette::Mid, button.darker(130));
    p.setColor(QPalette::Dark, button.darker(160));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    const QColor disabled = D::textDisabled.resolve(scheme);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

void BCEnvironment::setAccentTint(QWidget* window, bool on) {
    if (!window)
        return;
    window->setProperty(kAccentTint, on);
    instance().applyToWindow(window);
}

namespace {
// The drop-down list of `combo` where it has one already. QComboBox::view() makes one, with
// the popup window that holds it, and so does any change of its size policy: made for every
// combo box a screen builds, most of which are never opened, they took a twentieth of a
// screen's build.
QAbstractItemView* bcEnvironmentComboList(const QComboBox* combo) {
    for (QObject* child : combo->children())
        if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow())
            if (auto* list = child->findChild<QAbstractItemView*>(QString(), Qt::FindDirectChildrenOnly))
                return list;
    return nullptr;
}
} // namespace

void BCEnvironment::applyToWindow(QWidget* window) {
    const bool accent = window->property(kAccentTint).toBool();
    const QPalette windowPalette = palette(colorScheme(window), accent);
    window->setPalette(windowPalette);
    window->setProperty(kWindowPalette, true);
    // A combo box draws its drop-down list's items as menu items, whose colours come from
    // the application's menu palette wherever the list's own palette does not set them: an
    // inherited palette sets none, so the list's palette is set outright (here, and for a
    // combo box that comes later as it is polished). The list's own window is its combo box's.
    // A list is made when its combo box first opens, as a window of its own whose polish
    // comes here with the combo box as its owner: a combo box never opened has none to set.
    QList<QComboBox*> combos = window->findChildren<QComboBox*>();
    if (auto* owner = qobject_cast<QComboBox*>(window->parentWidget()))
        combos.append(owner);
    for (QComboBox* combo : combos)
        if (QAbstractItemView* list = bcEnvironmentComboList(combo))
            list->setPalette(windowPalette);
    window->update();
    for (QWidget* child : window->findChildren<QWidget*>())
        child->update();
}

void BCEnvironment::applyToWindows() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        applyToWindow(window);
}

void BCEnvironment::refreshSystemScheme() {
    // Our palettes live on the windows, so the application palette stays the platform's.
    m_systemColorScheme = schemeOfPalette(QGuiApplication::palette());
}

namespace {
// A value control that only a click or a key may change: the wheel passing over it on its
// way down a page must scroll the page, never pick another value (which screens then save).
bool bcEnvironmentIgnoresWheel(const QObject* watched) {
    if (qobject_cast<const QComboBox*>(watched) || qobject_cast<const QAbstractSpinBox*>(watched))
        return true;
    return qobject_cast<const QAbstractSlider*>(watched) && !qobject_cast<const QScrollBar*>(watched);
}

// A wheel never moves the focus: a notch over a combo box or a spin box on the way down a
// page took the focus from the field being typed in. Click and Tab still give it.
void bcEnvironmentNoWheelFocus(QWidget* widget) {
    if (widget->focusPolicy() == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
}

// Tab moves on from every table, list and text area: the arrow keys move inside them, and
// a keyboard user must reach the controls after them.
void bcEnvironmentReleaseTab(QWidget* widget) {
    if (auto* items = qobject_cast<QAbstractItemView*>(widget))
        items->setTabKeyNavigation(false);
    else if (auto* text = qobject_cast<QTextEdit*>(widget))
        text->setTabChangesFocus(true);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        plain->setTabChangesFocus(true);
}
// A combo box is as wide as its items, also those a screen puts in after it first showed (a
// list that loads): Qt measures them only at the first show by default, so a combo box shown
// empty cut every item later put in. Until its items change the first measure is theirs, and
// the policy that follows them is set at the first change (or when its own model is replaced,
// which deletes that one): set at once, it made the drop-down list of every combo box a screen
// built (bcEnvironmentComboList). One that elides by design sets its own policy.
void bcEnvironmentFitCombo(QWidget* widget) {
    auto* combo = qobject_cast<QComboBox*>(widget);
    if (!combo || combo->sizeAdjustPolicy() != QComboBox::AdjustToContentsOnFirstShow || !combo->model())
        return;
    QAbstractItemModel* items = combo->model();
    auto watches = std::make_shared<QList<QMetaObject::Connection>>();
    const auto follow = [combo, watches] {
        for (const QMetaObject::Connection& watch : std::as_const(*watches))
            QObject::disconnect(watch);
        if (combo->sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow)
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    };
    *watches = {QObject::connect(items, &QAbstractItemModel::rowsInserted, combo, follow),
                QObject::connect(items, &QAbstractItemModel::rowsRemoved, combo, follow),
                QObject::connect(items, &QAbstractItemModel::dataChanged, combo, follow),
                QObject::connect(items, &QAbstractItemModel::modelReset, combo, follow),
                // Queued: the box still holds the model going; by the next turn it has its new one.
                QObject::connect(items, &QObject::destroyed, combo, follow, Qt::QueuedConnection)};
}
// A form whose long rows wrap keeps the row heights it measured at an earlier width (a row
// that wrapped in a narrow window stays two lines tall once the window is wide again): its
// measures are dropped whenever the width it lays out in changes.
void bcEnvironmentRefitForms(QLayout* layout) {
    if (auto* form = qobject_cast<QFormLayout*>(layout); form && form->rowWrapPolicy() != QFormLayout::DontWrapRows)
        form->invalidate();
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout())
            bcEnvironmentRefitForms(inner);
}
// Whether `layout` (or a layout nested in it) places `widget`.
bool bcEnvironmentLayoutPlaces(const QLayout* layout, const QWidget* widget) {
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || bcEnvironmentLayoutPlaces(item->layout(), widget))
            return true;
    }
    return false;
}

// A button that holds a layout (a row of texts, a card) and that a layout places is as tall
// as what it holds at its width: a button measures only its own title, and a minimum height
// given to it kept its layout from setting one. That minimum (the last one the screen set)
// stays as a floor. A button the screen places itself keeps the height it was given.
const char* const kLayoutFloor = "bc.layoutButtonFloor";
const char* const kLayoutSet = "bc.layoutButtonSet";
void bcEnvironmentFitLayoutButton(QAbstractButton* button) {
    QLayout* layout = button->layout();
    if (!layout || !button->parentWidget() || !bcEnvironmentLayoutPlaces(button->parentWidget()->layout(), button))
        return;
    const QVariant set = button->property(kLayoutSet);
    if (!set.isValid() || set.toInt() != button->minimumHeight())
        button->setProperty(kLayoutFloor, button->minimumHeight());
    int needed = layout->totalMinimumSize().height();
    if (layout->hasHeightForWidth() && button->width() > 0)
        needed = std::max(needed, layout->totalHeightForWidth(button->width()));
    const int height = std::max(button->property(kLayoutFloor).toInt(), needed);
    button->setProperty(kLayoutSet, height);
    if (button->minimumHeight() != height)
        button->setMinimumHeight(height);
}

// A combo box that elides its current text (narrower than it) carries the whole text as its
// tool tip, for as long as it is cut; a tool tip the screen set stays.
const char* const kElidedTip = "bc.elidedTip";
void bcEnvironmentTipCombo(QComboBox* combo) {
    const bool cut = !BCStockStyle::comboTextFits(combo);
    const bool ours = combo->property(kElidedTip).toBool();
    if (cut && (ours || combo->toolTip().isEmpty())) {
        combo->setToolTip(combo->currentText());
        combo->setProperty(kElidedTip, true);
    } else if (!cut && ours) {
        combo->setToolTip(QString());
        combo->setProperty(kElidedTip, false);
    }
}
} // namespace

bool BCEnvironment::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (BCWindowKeys::handleKeyPress(watched, static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::Wheel:
        if (bcEnvironmentIgnoresWheel(watched)) {
            // Left unaccepted, the application hands the wheel on to the parents (the page).
            event->ignore();
            return true;
        }
        break;
    case QEvent::Polish:
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            bcEnvironmentReleaseTab(w);
            bcEnvironmentNoWheelFocus(w);
            bcEnvironmentFitCombo(w);
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                bcEnvironmentFitLayoutButton(button);
                BCWindowKeys::watchButton(button);
            }
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                connect(combo, &QComboBox::currentTextChanged, combo, [combo] { bcEnvironmentTipCombo(combo); });
                if (QAbstractItemView* list = bcEnvironmentComboList(combo))
                    list->setPalette(palette(colorScheme(combo), combo->window()->property(kAccentTint).toBool()));
            }
            // Every line edit of the program keeps to one line, typed, pasted or set.
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                BCOneLine::attach(edit);
            if (w->isWindow())
                applyToWindow(w);
        }
        break;
    case QEvent::ParentChange:
        // A view polished before it was put in its place (measured while it stood on its own)
        // was given a window's palette then; inside a window it takes the window's, else it
        // would keep the appearance of that moment through every switch. Such a view has a
        // palette of its own: the others (every widget as it is made) skip the property lookup.
        if (auto* w = qobject_cast<QWidget*>(watched); w && !w->isWindow() && w->testAttribute(Qt::WA_SetPalette) &&
                                                       w->property(kWindowPalette).toBool()) {
            w->setProperty(kWindowPalette, QVariant());
            w->setPalette(QPalette());
        }
        break;
    case QEvent::Show:
        // Every dialog with a field opens on its first field, not on its default button.
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && !event->spontaneous())
            BCWindowKeys::openOnFirstField(dialog);
        break;
    case QEvent::Resize:
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->layout()) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->oldSize().width() != resize->size().width())
                bcEnvironmentRefitForms(widget->layout());
        }
        if (auto* combo = qobject_cast<QComboBox*>(watched))
            bcEnvironmentTipCombo(combo);
        else if (auto* button = qobject_cast<QAbstractButton*>(watched))
            bcEnvironmentFitLayoutButton(button);
        break;
    case QEvent::LayoutRequest:
        if (auto* button = qobject_cast<QAbstractButton*>(watched))
            bcEnvironmentFitLayoutButton(button);
        break;
    case QEvent::ApplicationFontChange:
        // The desktop set its font (its integration does when the user changes it): its size
        // is the text size now, and the design's font stays the application's.
        if (watched == QCoreApplication::instance() && !m_applyingFont &&
            QGuiApplication::font() != BC::Typography::body()) {
            const QFont desktop = QGuiApplication::font();
            followDesktopFont(desktop);
            applyFont();
        }
        break;
    case QEvent::ThemeChange:
    case QEvent::ApplicationPaletteChange:
        if (watched == QCoreApplication::instance())
            refreshSystemScheme();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
