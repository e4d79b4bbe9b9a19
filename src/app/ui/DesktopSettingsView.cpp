#include "app/ui/DesktopSettingsView.h"
#include "design/BCLink.h"

#include "app/ui/WindowPlacement.h"

#include "app/ui/PhaseScreens.h"
#include "app/ui/ShellTasks.h"
#include "app/ui/ShellText.h"
#include "design/BCAvatar.h"
#include "design/BCButton.h"
#include "design/BCComboBox.h"
#include "design/BCFrameWatch.h"
#include "design/BCRefresh.h"
#include "design/BCWindowEdge.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCSheet.h"
#include "design/BCElidedLabel.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

BCTextLabel* plain(const QString& text, QFont (*font)(), BCColor color, QWidget* parent) {
    auto* label = new BCTextLabel(text, [font] { return font(); }, color, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QGroupBox* section(const QString& header, QWidget* parent) {
    auto* box = new QGroupBox(header, parent);
    new QVBoxLayout(box);
    return box;
}

void valueRow(QGroupBox* box, const QString& label, const QString& value, const QString& id) {
    auto* row = new QWidget(box);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plain(label, BC::Typography::body, BC::Colors::ink, row));
    layout->addStretch();
    auto* shown = plain(value, BC::Typography::body, BC::Colors::muted, row);
    shown->setObjectName(id);
    layout->addWidget(shown);
    box->layout()->addWidget(row);
}

} // namespace

QUrl DesktopAccountSettings::legalURL(const QUrl& webOrigin, const QString& component) {
    QUrl url = webOrigin;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1Char('/') + component);
    return url;
}

DesktopAccountSettings::Model DesktopAccountSettings::compute(AppStore& store) {
    Model model;
    if (const auto boot = store.bootstrap()) {
        const Account& account = boot->user;
        model.hasAccount = true;
        model.displayName = ShellText::accountDisplayName(account);
        model.email = account.email;
        model.image = account.image;
        model.userID = account.id;
        model.offersEmail = !account.emailVerified && (!account.email || account.pendingEmail);
    }
    if (const auto team = store.activeTeam()) {
        model.teamID = team->id;
        model.teamName = team->name;
        model.role = ShellText::formattedCode(team->membership.role);
        if (team->membership.position)
            model.position = ShellText::positionLabel(*team->membership.position);
        if (team->membership.status != QStringLiteral("ACTIVE"))
            model.membership = ShellText::formattedCode(team->membership.status);
        model.canDeleteTeam = store.isCoach();
    }
    model.signingOut = store.signingOut();
    model.appearance = BCEnvironment::instance().preferredAppearance();
    model.webURL = store.api().webURL();
    return model;
}

DesktopAccountSettings::DesktopAccountSettings(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store),
      m_render(this, [this] { return compute(m_store); }, [this](const Model& m) { apply(m); }) {
    setObjectName(QStringLiteral("macAccountSettings"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    m_form = new QVBoxLayout(holder);
    scroll->setWidget(holder);
    outer->addWidget(scroll);
    // F5 in the settings window: the account and its place in the team as the server holds
    // them now (a coach may have given another position or role meanwhile).
    BCRefresh::provide(this, [store = QPointer<AppStore>(&m_store)] {
        shellTasks().start([store](CancellationToken) -> QCoro::Task<void> {
            try {
                if (store)
                    co_await store->refreshAccount();
            } catch (...) {
                // What is shown stays; the next F5 asks again.
            }
        });
    });
    m_render.flush();
}

void DesktopAccountSettings::apply(const Model& model) {
    // The form is small: it is rebuilt whole for each new model.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget;
    auto* form = new QVBoxLayout(m_body);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(14);

    if (model.hasAccount) {
        auto* box = section(QString(), m_body);
        auto* row = new QWidget(box);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(14);
        auto* avatar = new BCAvatar(model.displayName, model.image ? std::optional(QUrl(*model.image)) : std::nullopt,
                                    BCAvatar::Size::lg, true, row);
        layout->addWidget(avatar);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        auto* name = plain(model.displayName, BC::Typography::title3, BC::Colors::ink, row);
        name->setObjectName(QStringLiteral("settings-account-name"));
        name->setFontAdjustment([](QFont& f) { f.setWeight(QFont::Bold); });
        lines->addWidget(name);
        if (model.email) {
            // An address reads whole or elided at its end, never broken inside it.
            auto* email = new BCElidedLabel(*model.email, [] { return BC::Typography::body(); }, BC::Colors::muted, row);
            email->setAccessibleName(*model.email);
            email->setObjectName(QStringLiteral("settings-account-email"));
            lines->addWidget(email);
        }
        layout->addLayout(lines, 1);
        box->layout()->addWidget(row);
        if (model.offersEmail) {
            AppStore* store = &m_store;
            auto* add = new BCButton(QStringLiteral("Add or confirm email…"), QString(), BCButton::Variant::link,
                                     BCButton::Size::medium, false, false, [store] { store->setShowEmailPrompt(true); });
            box->layout()->addWidget(add);
        }
        form->addWidget(box);
    }

    if (model.teamID) {
        auto* box = section(QStringLiteral("In ") + model.teamName, m_body);
        box->setObjectName(QStringLiteral("settings-team"));
        valueRow(box, QStringLiteral("Role"), model.role, QStringLiteral("settings-team-role"));
        if (model.position)
            valueRow(box, QStringLiteral("Position"), *model.position, QStringLiteral("settings-team-position"));
        if (model.membership)
            valueRow(box, QStringLiteral("Membership"), *model.membership, QStringLiteral("settings-team-membership"));
        form->addWidget(box);
    }

    {
        auto* box = section(QString(), m_body);
        const QStringList values{QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")};
        QString selected = model.appearance;
        if (!values.contains(selected))
            selected = QStringLiteral("system");
        // A menu laid out as the Language one below it: one look for the window's two pickers.
        auto* picker = new BCComboBox(box);
        picker->setObjectName(QStringLiteral("settings-appearance"));
        picker->setAccessibleName(QStringLiteral("Appearance"));
        for (const QString& v : values)
            picker->addItem(v == u"light"  ? QStringLiteral("Light")
                            : v == u"dark" ? QStringLiteral("Dark")
                                           : QStringLiteral("System"),
                            v);
        picker->setCurrentIndex(picker->findData(selected));
        connect(picker, &QComboBox::activated, this, [picker](int index) {
            BCEnvironment::instance().setPreferredAppearance(picker->itemData(index).toString());
        });
        auto* column = static_cast<QBoxLayout*>(box->layout());
        column->addLayout(labelledPickerRow(QStringLiteral("Appearance"), picker));
        if (QWidget* languages = PhaseScreens::languagePicker(m_store))
            box->layout()->addWidget(languages);
        form->addWidget(box);
    }

    {
        auto* box = section(QString(), m_body);
        const QUrl privacy = legalURL(model.webURL, QStringLiteral("privacy"));
        const QUrl terms = legalURL(model.webURL, QStringLiteral("terms"));
        auto* privacyLink = new BCButton(QStringLiteral("Privacy policy"), QString(), BCButton::Variant::link,
                                         BCButton::Size::medium, false, false, [this, privacy] { BCLink::open(this, privacy); });
        privacyLink->setProperty("url", privacy);
        auto* termsLink = new BCButton(QStringLiteral("Terms of use"), QString(), BCButton::Variant::link,
                                       BCButton::Size::medium, false, false, [this, terms] { BCLink::open(this, terms); });
        termsLink->setProperty("url", terms);
        box->layout()->addWidget(privacyLink);
        box->layout()->addWidget(termsLink);
        form->addWidget(box);
    }

    {
        auto* box = section(QString(), m_body);
        AppStore* store = &m_store;
        auto* signOut = new BCButton(model.signingOut ? QStringLiteral("Signing out…") : QStringLiteral("Sign out"),
                                     QString(), BCButton::Variant::secondary, BCButton::Size::medium, false, false, [this, store] {
                                         QPointer<AppStore> guard(store);
                                         // What an open sheet holds is asked about first.
                                         BCSheet::askBeforeLosingChanges(this, [guard] {
                                             shellTasks().start([guard](CancellationToken) -> QCoro::Task<void> {
                                                 if (guard)
                                                     co_await guard->signOut();
                                             });
                                         });
                                     });
        signOut->setObjectName(QStringLiteral("settings-sign-out"));
        signOut->setEnabled(!model.signingOut);
        box->layout()->addWidget(signOut);
        if (model.canDeleteTeam && model.teamID) {
            const QString teamID = *model.teamID;
            auto* deleteTeam = new BCButton(QStringLiteral("Delete ") + model.teamName + QStringLiteral("…"), QString(),
                                            BCButton::Variant::danger, BCButton::Size::medium, false, false,
                                            [this, teamID] { openDeleteSheet(teamID); });
            deleteTeam->setObjectName(QStringLiteral("settings-delete-team"));
            box->layout()->addWidget(deleteTeam);
        }
        auto* deleteAccount = new BCButton(QStringLiteral("Delete account…"), QString(), BCButton::Variant::danger,
                                           BCButton::Size::medium, false, false, [this] { openDeleteSheet(std::nullopt); });
        deleteAccount->setObjectName(QStringLiteral("settings-delete-account"));
        box->layout()->addWidget(deleteAccount);
        box->layout()->addWidget(plain(QStringLiteral("Deleting shows what will be removed and asks for a code from your email."),
                                       BC::Typography::footnote, BC::Colors::muted, box));
        form->addWidget(box);
    }
    form->addStretch();
    m_form->addWidget(m_body);
}

void DesktopAccountSettings::openDeleteSheet(std::optional<QString> teamID) {
    if (m_sheet)
        m_sheet->close();
    // The sheet gives the keyboard back to the control that had it when it opened. Opened with
    // the keyboard on no control of the window, that control is the button that opened it:
    // else the keyboard would come back to nothing, and the next Tab start over at the tabs.
    QWidget* focused = window()->focusWidget();
    if (!focused || !focused->isVisible() || !focused->isEnabled())
        if (auto* opener = findChild<QWidget*>(teamID ? QStringLiteral("settings-delete-team")
                                                      : QStringLiteral("settings-delete-account")))
            opener->setFocus(Qt::OtherFocusReason);
    QWidget* content = teamID ? PhaseScreens::deleteTeam(m_store, *teamID) : PhaseScreens::deleteAccount(m_store);
    m_sheet = new BCSheet(QString(), this);
    m_sheet->setObjectName(teamID ? QStringLiteral("settings-deleteTeamSheet") : QStringLiteral("settings-deleteAccountSheet"));
    // The page scrolls its consequences under its own pinned actions: no second area round it.
    m_sheet->setContent(content, BCSheet::Scrolling::inContent);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->setMinimumSize(520, 560);
    m_sheet->open();
}

namespace {
// A tab's page in the window of fixed size: taller content (a larger text size, a long list)
// scrolls inside it instead of being squeezed.
QWidget* scrollingPage(QWidget* view) {
    auto* page = new QScrollArea;
    page->setObjectName(QStringLiteral("settings-page"));
    page->setFrameShape(QFrame::NoFrame);
    page->setWidgetResizable(true);
    // Tab goes to the page's controls (scrolled into view), never to the page.
    page->setFocusPolicy(Qt::NoFocus);
    page->viewport()->setAutoFillBackground(false);
    const bool fills = view->autoFillBackground();
    page->setWidget(view);
    view->setAutoFillBackground(fills);
    return page;
}
} // namespace

DesktopSettingsView::DesktopSettingsView(AppStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    setObjectName(QStringLiteral("macSettingsView"));
    setWindowTitle(QStringLiteral("Settings"));
    fitToTextSize();
    BCKit::onTypeSizeChanged(this, [this] { fitToTextSize(); });
    // A window manager frames the window after it shows: the room is then less by the frame.
    BCFrameWatch::follow(this, [this] {
        QMetaObject::invokeMethod(this, [this] { fitToTextSize(); }, Qt::QueuedConnection);
    });
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Without a manager's border it would melt into the main window under it.
    BCWindowEdge::follow(this);
    // Queued: the tabs' views make bindings, never inside the store's notification.
    connect(&store, &AppStore::phaseChanged, this, &DesktopSettingsView::refresh, Qt::QueuedConnection);
    refresh();
}

void DesktopSettingsView::fitToTextSize() {
    // 560 by 560 at the normal text size, growing with the text (its tabs, the address and
    // the forms read whole), within the room its screen has.
    const double scale = std::max(1.0, BC::typeScale(BCEnvironment::instance().typeSize()) /
                                           BC::typeScale(BC::DynamicTypeSize::large));
    QSize size(int(std::lround(560 * scale)), int(std::lround(560 * scale)));
    if (const QSize room = WindowPlacement::room(this); !room.isEmpty())
        size = size.boundedTo(room);
    setFixedSize(size);
    WindowPlacement::keepOnScreen(this);
}

void DesktopSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Its frame and its screen are known once it shows.
    QMetaObject::invokeMethod(this, [this] { fitToTextSize(); }, Qt::QueuedConnection);
}

// The window system's word on the size a fit asked for comes after the fit, and a manager may
// leave a window that grew where its frame runs off the screen: once the new size is in, the
// window is kept on the screen, frame and all. (Its size is fixed: only a fit resizes it, so a
// window a person moved is never moved back.)
void DesktopSettingsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    keepOnScreenOnceSettled();
}

void DesktopSettingsView::keepOnScreenOnceSettled() {
    if (!isWindow() || !isVisible())
        return;
    QMetaObject::invokeMethod(this, [self = QPointer<DesktopSettingsView>(this)] {
        if (self)
            WindowPlacement::keepOnScreen(self);
    }, Qt::QueuedConnection);
}

void DesktopSettingsView::refresh() {
    const bool ready = m_store.phase() == AppStore::Phase::ready;
    if (m_content && ready == showsTabs())
        return;
    // Signed out, deleted or expired: what follows shows in the main window, which this
    // window would cover.
    const bool left = m_tabs && !ready;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_tabs = nullptr;
    if (ready) {
        m_tabs = new QTabWidget(this);
        m_tabs->setObjectName(QStringLiteral("settings-tabs"));
        // No scroll arrows: the tabs share the window's width, a title too long for its
        // share at a large text size elided (with its whole title as its tool tip).
        m_tabs->tabBar()->setUsesScrollButtons(false);
        m_tabs->tabBar()->setElideMode(Qt::ElideRight);
        m_tabs->addTab(new DesktopAccountSettings(m_store), QStringLiteral("Account"));
        m_tabs->addTab(scrollingPage(PhaseScreens::devices(m_store)), QStringLiteral("Devices"));
        // The notification settings' one way in on the desktop.
        m_tabs->addTab(scrollingPage(PhaseScreens::notifications(m_store)), QStringLiteral("Notifications"));
        for (int i = 0; i < m_tabs->count(); ++i)
            m_tabs->setTabToolTip(i, m_tabs->tabText(i));
        m_content = m_tabs;
    } else {
        auto* empty = new BCEmptyState(QStringLiteral("Not signed in"), QStringLiteral("Sign in to change your account."),
                                       QStringLiteral("person.crop.circle.badge.questionmark"), nullptr, this);
        empty->setObjectName(QStringLiteral("settings-notSignedIn"));
        m_content = empty;
    }
    m_layout->addWidget(m_content);
    if (left && isWindow())
        close();
}
