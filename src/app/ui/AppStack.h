#pragma once
// The navigation stack around the root content of a tab or a desktop section: it keeps a
// path of destinations, shows each through the destination builder, returns to a fresh
// root when the active team changes, and takes the navigator's pending request when the
// request is addressed to its tab. A screen's "navigationTitle" property is the bar's title;
// "navigationSubtitle" the line under it; "navigationBackHidden" hides Back for a screen that has its own way back.
// A pushed screen gets "navigationPushed" set, so that one drawing its own title bar can hand the title to the bar.
#include "app/ui/Navigation.h"
#include "design/BCFocusReturn.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class QLabel;
class QStackedWidget;
class QTimer;
class BCButton;

class AppStack : public QWidget {
    Q_OBJECT
public:
    using Content = std::function<QWidget*()>;

    AppStack(AppStore& store, Content content, std::optional<AppTab> tab = std::nullopt,
             AppNavigator* navigator = nullptr, QWidget* parent = nullptr);
    // Before QWidget's own end, which hands the focus on while this is no longer a stack.
    ~AppStack() override;

    // Pushes onto the stack around `from`; does nothing when there is none.
    static void openDestination(QWidget* from, const Destination& destination);

    // Pushes a screen that no navigation value names (a link that pushes its own view) onto
    // the stack around `from`; the stack takes `screen`, or deletes it when there is none.
    static void openScreen(QWidget* from, QWidget* screen);

    const QList<Destination>& path() const { return m_path; }
    void push(const Destination& destination);
    // The path repeats the destination the screen was opened from, so Back pops it as usual.
    void pushScreen(QWidget* screen);
    void pop();
    // Back as the person asks it (the bar's Back, Escape, Alt+Left): typed text on the screen
    // that goes asks first.
    void goBack();
    void setPath(QList<Destination> path);

    QWidget* rootContent() const { return m_root; }
    // The screen on top (the root when the path is empty).
    QWidget* topScreen() const;
    std::optional<AppTab> tab() const { return m_tab; }
    // The bar's title stands over the top screen's centred column (its leading edge, its
    // width), as a pane whose content is a column of limited width shows its title; else at
    // the bar's own leading edge.
    void setTitleOverColumn(bool over);

signals:
    void pathChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape that no control of a pushed screen took goes back, as Alt+Left and Back do.
    void keyPressEvent(QKeyEvent* event) override;

public:
    // The keyboard goes to the first control of the screen shown (the section's own too), as
    // it goes to a pushed one; for a window whose keyboard is nowhere (the sign-in just gone).
    void focusFirstControl();

private:
    void rebuildRoot();
    void addScreen(QWidget* screen);
    void removeTopScreen();
    // The window-wide Back keys, installed once for the program.
    static void backKeys();
    // A pushed screen opens with the keyboard on its first control. A screen whose controls
    // come with its data has Back (or the keyboard where it was) meanwhile, and its first
    // control once it shows, unless the user has moved the keyboard since.
    void focusTopScreen();
    void followTopScreenFocus();
    void teamMaybeChanged();
    void takeRequest();
    void refreshBar();
    void alignTitle();

    AppStore& m_store;
    Content m_content;
    std::optional<AppTab> m_tab;
    QPointer<AppNavigator> m_navigator;
    std::optional<QString> m_teamID;
    QList<Destination> m_path;
    // For each pushed screen, where the keyboard was when it was pushed: Back gives it back.
    // Pushed while the keyboard was elsewhere (the sidebar) or nowhere, there is no control of
    // the stack to give back: the screen shown again takes it instead (`fromStack` false).
    struct Return {
        BCFocusReturn focus;
        bool fromStack = false;
    };
    QList<Return> m_returns;
    QWidget* m_bar;
    BCButton* m_back;
    QLabel* m_title;
    QLabel* m_subtitle;
    QStackedWidget* m_stack;
    QWidget* m_root = nullptr;
    bool m_titleOverColumn = false;
    QPointer<QWidget> m_column; // the top screen's column the title stands over
    // The top screen is building itself and the keyboard is where the stack put it (its first
    // control, Back, or where it was when no Back shows): where this points.
    bool m_focusPending = false;
    bool m_focusRootToo = false;
    QPointer<QWidget> m_focusWaitsOn;
    QMetaObject::Connection m_focusChanges; // on the application, so ended with the stack
    QTimer* m_focusWatch = nullptr;
    int m_focusWatchTicks = 0;
};
