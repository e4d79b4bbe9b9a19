#pragma once
// The appearance environment of every view: colour scheme (from the user's
// "preferredAppearance"), text size (the desktop's font size, or BRINDLECOT_TYPE_SIZE) and
// reduce motion. One instance per application;
// tests set its values directly. Reads of its bindable properties inside a QProperty
// binding are tracked, so views that compute from them refresh on their own.
#include "design/BrindleTokens.h"

#include <QFont>
#include <QProcessEnvironment>
#include <QObject>
#include <QPalette>
#include <QProperty>
#include <QSettings>
#include <QString>
#include <memory>

class QApplication;
class QWidget;

class BCEnvironment : public QObject {
    Q_OBJECT
public:
    static BCEnvironment& instance();

    // Fusion style, the embedded fonts, token palettes on every window now and later, and
    // a watch on the platform theme. Called once by the program and by the view fixture.
    void install(QApplication& app);

    // "dark" and "light" force the scheme; any other value follows the system.
    QString preferredAppearance() const { return m_preferredAppearance.value(); }
    void setPreferredAppearance(const QString& value);
    QBindable<QString> bindablePreferredAppearance() { return &m_preferredAppearance; }

    // Persist "preferredAppearance" in these settings and take the stored value now.
    void useSettings(std::unique_ptr<QSettings> settings);

    BCColorScheme colorScheme() const { return m_colorScheme.value(); }
    QBindable<BCColorScheme> bindableColorScheme() { return &m_colorScheme; }
    // The scheme of one widget: a "bc.colorScheme" property ("light"/"dark") on it or an
    // ancestor wins over the environment (previews, tests); otherwise colorScheme().
    BCColorScheme colorScheme(const QWidget* widget) const;

    BCColorScheme systemColorScheme() const { return m_systemColorScheme.value(); }
    void setSystemColorScheme(BCColorScheme scheme) { m_systemColorScheme = scheme; }

    BC::DynamicTypeSize typeSize() const { return m_typeSize.value(); }
    void setTypeSize(BC::DynamicTypeSize size) { m_typeSize = size; }
    QBindable<BC::DynamicTypeSize> bindableTypeSize() { return &m_typeSize; }
    bool isAccessibilitySize() const { return BC::isAccessibilitySize(typeSize()); }
    // The text size that matches a desktop font: the step of the type ramp whose body text is
    // nearest the font's size in pixels (its points at `dpi`).
    static BC::DynamicTypeSize typeSizeOfFont(const QFont& font, qreal dpi = 96);
    // Takes the text size from the desktop's font (the application font the platform gives),
    // unless BRINDLECOT_TYPE_SIZE names one. Where the desktop names no font (a plain X session:
    // Qt's generic theme then gives its own 9 pt fallback) the text size is the normal one.
    // install() reads the platform's font. A font the desktop sets while the program runs is
    // followed where Qt's platform integration reports it (an application font change); Qt
    // 6.4's GTK and generic themes do not report one, so there the new size takes effect at
    // the next start.
    void followDesktopFont(const QFont& desktop);
    // Whether `font` is what Qt gives when no desktop names a font: its generic theme's
    // "Sans Serif" at 9 points, with no desktop session or platform theme named.
    static bool isFallbackFont(const QFont& font, const QProcessEnvironment& environment);

    bool reduceMotion() const { return m_reduceMotion.value(); }
    void setReduceMotion(bool on) { m_reduceMotion = on; }
    QBindable<bool> bindableReduceMotion() { return &m_reduceMotion; }

    // The Fusion palette built from the tokens. `accentTint` picks `Colors.accent` as the
    // highlight (the settings window) instead of `Colors.actionSolid`.
    static QPalette palette(BCColorScheme scheme, bool accentTint = false);
    // Marks a window to use the accent tint; its palette is rebuilt at once.
    static void setAccentTint(QWidget* window, bool on);

    // Judges a platform palette: dark when its window colour is darker than mid grey.
    static BCColorScheme schemeOfPalette(const QPalette& platform);

signals:
    void preferredAppearanceChanged();
    void colorSchemeChanged();
    void systemColorSchemeChanged();
    void typeSizeChanged();
    void reduceMotionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BCEnvironment();
    void applyToWindows();
    void applyToWindow(QWidget* window);
    void refreshSystemScheme();
    void applyFont();

    Q_OBJECT_BINDABLE_PROPERTY(BCEnvironment, QString, m_preferredAppearance,
                               &BCEnvironment::preferredAppearanceChanged)
    Q_OBJECT_BINDABLE_PROPERTY(BCEnvironment, BCColorScheme, m_systemColorScheme,
                               &BCEnvironment::systemColorSchemeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(BCEnvironment, BCColorScheme, m_colorScheme, &BCEnvironment::colorSchemeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(BCEnvironment, BC::DynamicTypeSize, m_typeSize, &BCEnvironment::typeSizeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(BCEnvironment, bool, m_reduceMotion, &BCEnvironment::reduceMotionChanged)

    std::unique_ptr<QSettings> m_settings;
    QPalette m_platformPalette;
    bool m_installed = false;
    bool m_typeSizeFromVariable = false;
    bool m_applyingFont = false;
};
