#include "account/ClaimLinkView.h"

#include "account/AccountWatch.h"
#include "account/PlayerConfirmationCard.h"
#include "account/SignInView.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"
#include "api/MobileAPI.h"

#include <QKeySequence>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

ClaimLinkView::ClaimLinkView(AppStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(12, 4, 12, 4);
    m_back = new BCButton(tr("Back"), QStringLiteral("chevron.left"), BCButton::Variant::ghost, BCButton::Size::medium);
    m_back->setMinimumHeight(44);
    m_back->setAction([this] { goBack(); });
    headerLayout->addWidget(m_back, 0, Qt::AlignLeading);
    headerLayout->addStretch(1);
    m_header->setVisible(false);
    layout->addWidget(m_header);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    m_root = new AccountPage(tr("Player invitation"));
    m_close = new BCButton(tr("Close"), {}, BCButton::Variant::ghost, BCButton::Size::medium);
    m_close->setAction([this] { closeInvitation(); });
    m_root->setCancellationButton(m_close);
    m_main = new AccountSlot;
    m_error = new AccountSlot;
    m_root->content()->addWidget(m_main);
    m_root->content()->addWidget(m_error);
    m_pages->addWidget(m_root);
    auto* back = new QShortcut(QKeySequence::Back, this);
    connect(back, &QShortcut::activated, this, &ClaimLinkView::goBack);

    AccountWatch::follow(this, store,
                         {&AppStore::claimLinkChanged, &AppStore::authenticatingChanged, &AppStore::phaseChanged,
                          &AppStore::bootstrapChanged},
                         [this] { recheck(); });
    recheck();
}

BCEmptyState* ClaimLinkView::placeholder() const { return qobject_cast<BCEmptyState*>(m_main->widget()); }
BCProgressBar* ClaimLinkView::progress() const { return qobject_cast<BCProgressBar*>(m_main->widget()); }
PlayerConfirmationCard* ClaimLinkView::card() const { return qobject_cast<PlayerConfirmationCard*>(m_main->widget()); }
RecoveryView* ClaimLinkView::errorBox() const { return qobject_cast<RecoveryView*>(m_error->widget()); }

void ClaimLinkView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    AccountWatch::adoptSheet(this, m_store.authenticating());
}

void ClaimLinkView::closeInvitation() {
    const auto held = m_store.claimLink();
    if (m_store.authenticating() || (held && held->claiming))
        return;
    m_store.setClaimLink(std::nullopt);
    if (m_store.authError())
        m_store.setAuthError(std::nullopt);
}

void ClaimLinkView::recheck() {
    AppStore* store = &m_store;
    refresh();
    AccountWatch::check(this, [store] { return store->isSignedIn(); }, [this](bool signedIn) {
        m_signedIn = signedIn;
        refresh();
    });
}

void ClaimLinkView::refresh() {
    const auto link = m_store.claimLink();
    const bool authenticating = m_store.authenticating();
    // No signed-in notice while the claim's own sign-in runs, nor where the place is offered
    // to the account that signed in while the link waited.
    const bool forAccount = link && link->forAccount;
    const bool claiming = link && link->claiming;
    const bool signedIn = m_signedIn && !authenticating && !forAccount;
    Mode mode = Mode::nothing;
    std::optional<PlayerQRLanding> landing;
    if (signedIn)
        mode = Mode::signedIn;
    else if (link && link->loading)
        mode = Mode::loading;
    else if (link && link->landing) {
        landing = link->landing;
        mode = landing->status == u"VALID" ? Mode::card : Mode::unavailable;
    }
    if (mode != m_mode || landing != m_shownLanding) {
        m_mode = mode;
        m_shownLanding = landing;
        switch (mode) {
        case Mode::nothing:
            m_main->set(nullptr);
            break;
        case Mode::signedIn:
            m_main->set(new BCEmptyState(
                tr("Already signed in"),
                tr("Your current account stays signed in. Close this invitation and sign out first to claim this player profile."),
                QStringLiteral("person.crop.circle")));
            break;
        case Mode::loading:
            m_main->set(new BCProgressBar(tr("Loading your invitation…"), std::nullopt));
            break;
        case Mode::card: {
            QPointer<ClaimLinkView> self(this);
            AppStore* store = &m_store;
            m_main->set(new PlayerConfirmationCard(landing->playerName, landing->teamName, landing->organizationName, {},
                                                   claiming, [self, store, forAccount]() -> QCoro::Task<void> {
                                                       if (!self)
                                                           co_return;
                                                       if (forAccount)
                                                           co_await store->acceptClaimLink();
                                                       else
                                                           self->setPath({Step::email});
                                                   }));
            break;
        }
        case Mode::unavailable: {
            QString description = tr("This link was replaced or revoked. Ask your coach for a new one.");
            if (landing->status == u"EXPIRED")
                description = tr("This link expired after seven days. Ask your coach for a new one.");
            else if (landing->status == u"CLAIMED")
                description = tr("This player profile is already claimed. Sign in with its email instead.");
            m_main->set(new BCEmptyState(tr("Invitation unavailable"), description, QStringLiteral("link")));
            break;
        }
        }
    }

    if (auto* shown = card())
        shown->setConfirming(claiming);

    const std::optional<QString> error = (!signedIn && link) ? link->error : std::nullopt;
    if (error != m_shownError) {
        m_shownError = error;
        QPointer<AppStore> guard(&m_store);
        m_error->set(error ? new RecoveryView(tr("Couldn’t open the invitation"), *error, [guard]() -> QCoro::Task<void> {
            if (!guard)
                co_return;
            const auto held = guard->claimLink();
            if (!held)
                co_return;
            // Rebuilt from the web origin: a custom-scheme link is retried as a web link.
            const QUrl link = AccountWatch::appendingPath(guard->api().webURL(), QStringLiteral("claim/") + held->token);
            co_await guard->openClaimLink(link, held->forAccount);
        })
                           : nullptr);
    }
    m_close->setEnabled(!authenticating && !claiming);
    AccountWatch::adoptSheet(this, authenticating || claiming);
}

void ClaimLinkView::goBack() {
    if (m_path.isEmpty() || m_store.authenticating())
        return;
    QList<Step> path = m_path;
    path.removeLast();
    setPath(path);
}

void ClaimLinkView::setPath(QList<Step> path) {
    const bool keepEmail = !m_path.isEmpty() && !path.isEmpty() && m_emailStep;
    const bool keepCode = m_path.size() >= 2 && path.size() >= 2 && m_codeStep;
    if (!keepCode && m_codeStep) {
        m_pages->removeWidget(m_codeStep);
        m_codeStep->deleteLater();
        m_codeStep = nullptr;
    }
    if (!keepEmail && m_emailStep) {
        m_pages->removeWidget(m_emailStep);
        m_emailStep->deleteLater();
        m_emailStep = nullptr;
    }
    m_path = std::move(path);
    AppStore* store = &m_store;
    if (!m_path.isEmpty() && !m_emailStep) {
        m_emailStep = new EmailStep(
            m_store, m_email, [this](QString email) { m_email = std::move(email); },
            tr("You’ll use it to sign in from now on."),
            [store](QString email) -> QCoro::Task<QString> { co_return co_await store->submitClaimLinkEmail(email); },
            [this](QString email) {
                m_email = email;
                setPath({Step::email, Step::code});
            });
        m_pages->addWidget(m_emailStep);
    }
    if (m_path.size() >= 2 && !m_codeStep) {
        m_codeStep = new CodeStep(
            m_store, m_email,
            [store](QString email) -> QCoro::Task<void> { co_await store->submitClaimLinkEmail(email); },
            [store](QString email, QString code) -> QCoro::Task<void> { co_await store->confirmClaimLinkCode(email, code); },
            [this] { setPath({Step::email}); }, m_now);
        m_pages->addWidget(m_codeStep);
    }
    m_header->setVisible(!m_path.isEmpty());
    m_pages->setCurrentWidget(currentPage());
}

QWidget* ClaimLinkView::currentPage() const {
    if (m_path.size() >= 2 && m_codeStep)
        return m_codeStep;
    if (!m_path.isEmpty() && m_emailStep)
        return m_emailStep;
    return m_root;
}
