/*
 * Shows a guest's home tab: brand mark and avatar, team names, a load error with retry, cards for
 * open invitations and rows for trainings coming up. The constructor builds the fixed frame once;
 * after that `compute` turns store state into a Model and `apply` pushes that Model into the
 * widgets, so no widget reads the guest home list itself. `refresh` only asks the store to load,
 * and the result comes back through the store and a new Model. Cards, avatar and error view are
 * reused across renders, with ids and the last error text deciding when something is rebuilt.
 */
#include "club/guests/GuestInvitesView.h"
#include "design/BCRefresh.h"

#include "club/guests/GuestBadge.h"
#include "club/guests/GuestInvitationCard.h"
#include "club/guests/GuestViewSupport.h"
#include "design/BCAccessible.h"
#include "design/BCBrand.h"
#include "design/BCEnvironment.h"
#include "design/BCFocusRingSource.h"
#include "design/BCFeedback.h"
#include "design/BCPaint.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "design/views/AvatarView.h"
#include "store/AppStore.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The brand mark at the top of the tab, 30 points high.
class GuestInvitesBrand : public QWidget {
public:
    explicit GuestInvitesBrand(QWidget* parent) : QWidget(parent) {
        setFixedSize(30, 30);
        // The mark is painted, not a text widget, so without this label a screen reader would have
        // no name to read.
        BCAccessible::setLabel(this, QStringLiteral("Brindlecot"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        BCBrandArt::paint(painter, QRectF(rect()), QStringLiteral("BrandIconPrimary"));
    }
};

// The round avatar as a button: its keyboard focus shows as a round ring round the circle
// (the style's ring round its square touched the circle at four points).
class GuestAvatarButton : public QAbstractButton, public BCFocusRingSource {
public:
    GuestAvatarButton(AvatarView* avatar, QWidget* parent) : QAbstractButton(parent) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(avatar);
        // The avatar covers the whole button; letting mouse events pass through it is what makes
        // clicks reach the button below.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        setCursor(Qt::PointingHandCursor);
    }

    // Full radius matches the circular avatar, so a ring drawn from this value is round too.
    double shadowRadius() const override { return BC::Radius::full; }

protected:
    bool event(QEvent* event) override {
        BCShadowPainter::follow(this, event);
        return QAbstractButton::event(event);
    }
    // QAbstractButton leaves painting pure virtual, so an override is required. It stays empty
    // because the child avatar does the drawing.
    void paintEvent(QPaintEvent*) override {}
};

// Missing, empty and whitespace-only text all come back as an empty string. Other text is returned
// as it was, with its outer spaces kept, since trimming is only used for the test.
QString guestInvitesNonBlank(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty() ? *text : QString();
}

} // namespace

// The result is never empty: a name of only spaces with a filled-in email gives the email, and
// with neither the generic label is used.
QString GuestInvitesView::avatarName(const std::optional<QString>& name, const std::optional<QString>& email) {
    if (const QString n = guestInvitesNonBlank(name); !n.isEmpty())
        return n;
    if (const QString e = guestInvitesNonBlank(email); !e.isEmpty())
        return e;
    return tr("Team member");
}

GuestInvitesView::Model GuestInvitesView::compute(const AppStore& store) {
    Model model;
    // Until the bootstrap is there, `avatarName` stays unset, which `applyHeader` takes as the
    // sign to show no profile button.
    if (const auto boot = store.bootstrap()) {
        model.avatarName = avatarName(boot->user.name, boot->user.email);
        model.avatarImage = boot->user.image;
        model.avatarUserID = boot->user.id;
    }
    model.teamNames = store.guestTeamNames().join(QStringLiteral(", "));
    model.error = store.guestHomeError();
    const auto home = store.guestHome();
    model.hasHome = home.has_value();
    if (home) {
        model.pending = GuestEvent::pendingInvitations(home->events);
        model.comingUp = GuestEvent::comingUp(home->events);
        // This looks at all events, not at the two lists above: if events exist but fall into
        // neither list, the empty state stays hidden.
        model.empty = home->events.isEmpty();
    } else {
        // Loading means neither a home nor an error yet. With a home already held, a failed reload
        // sets only the error, so the lists stay on screen below it.
        model.loading = !model.error.has_value();
    }
    return model;
}

GuestInvitesView::GuestInvitesView(AppStore& store, std::function<void()> openProfile, QWidget* parent)
    : QWidget(parent), m_store(store), m_openProfile(std::move(openProfile)),
      m_render(this, [this] { return compute(m_store); }, [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("guest-invites"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new ScreenContent(16, 600, false, {}, this);
    outer->addWidget(m_content);

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(new GuestInvitesBrand(header), 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    // An empty slot that holds the avatar's place at the right edge; `applyHeader` adds or removes
    // the button inside it as the user becomes known or unknown.
    m_avatarSlot = new QWidget(header);
    auto* avatarLayout = new QHBoxLayout(m_avatarSlot);
    avatarLayout->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(m_avatarSlot, 0, Qt::AlignVCenter);
    m_content->addWidget(header);

    m_teamsRow = new QWidget;
    m_teamsRow->setObjectName(QStringLiteral("guest-teams"));
    auto* teamsLayout = new QHBoxLayout(m_teamsRow);
    teamsLayout->setContentsMargins(0, 0, 0, 0);
    teamsLayout->setSpacing(8);
    teamsLayout->addWidget(new GuestBadge(false, m_teamsRow), 0, Qt::AlignVCenter);
    m_teamsText = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::muted, m_teamsRow);
    // Team names are data, so markup-like characters in them must show as typed and not be parsed
    // as rich text.
    m_teamsText->setTextFormat(Qt::PlainText);
    teamsLayout->addWidget(m_teamsText, 1, Qt::AlignVCenter);
    BCAccessible::setCombined(m_teamsRow);
    m_content->addWidget(m_teamsRow);

    m_errorSlot = new QWidget;
    m_errorLayout = new QVBoxLayout(m_errorSlot);
    m_errorLayout->setContentsMargins(0, 0, 0, 0);
    m_content->addWidget(m_errorSlot);

    m_invited = new QWidget;
    m_invited->setObjectName(QStringLiteral("guest-invited"));
    auto* invitedLayout = new QVBoxLayout(m_invited);
    invitedLayout->setContentsMargins(0, 0, 0, 0);
    invitedLayout->setSpacing(12);
    invitedLayout->addWidget(new BCSectionHeader(tr("Invited")));
    m_invitedCards = new QVBoxLayout;
    m_invitedCards->setSpacing(12);
    invitedLayout->addLayout(m_invitedCards);
    m_content->addWidget(m_invited);

    m_comingUp = new QWidget;
    m_comingUp->setObjectName(QStringLiteral("guest-coming-up"));
    auto* comingLayout = new QVBoxLayout(m_comingUp);
    comingLayout->setContentsMargins(0, 0, 0, 0);
    comingLayout->setSpacing(12);
    comingLayout->addWidget(new BCSectionHeader(tr("Coming up")));
    m_comingUpList = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
    comingLayout->addWidget(m_comingUpList);
    m_content->addWidget(m_comingUp);

    m_empty = new QWidget;
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setContentsMargins(0, 24, 0, 24);
    auto* emptyState = new BCEmptyState(tr("No invitations right now"),
                                        tr("When a coach invites you to a training, it shows up here and on your lock "
                                           "screen."),
                                        QStringLiteral("calendar.badge.clock"));
    emptyState->setObjectName(QStringLiteral("guest-invites-empty"));
    emptyLayout->addWidget(emptyState);
    m_content->addWidget(m_empty);

    m_loading = new BCProgressBar(tr("Loading your invitations…"), std::nullopt);
    m_loading->setObjectName(QStringLiteral("guest-invites-loading"));
    m_content->addWidget(m_loading);

    m_content->addWidget(new GuestVisibilityNote);

    // The callback returns nothing and cannot await, so the started task is handed to
    // `guestTasks()`.
    BCRefresh::provide(this, [this] { guestTasks().keep(refresh()); });
    // `apply` dereferences the widgets built above, so this first render has to stay at the end of
    // the constructor.
    m_render.flush();
}

QCoro::Task<void> GuestInvitesView::refresh() {
    // The store pointer is copied out before the first suspension, and nothing after the await
    // touches the view.
    AppStore* store = &m_store;
    co_await store->loadGuestHome();
}

// In the order shown, matching the pending invitations of the last render. The view keeps
// ownership: a pointer goes stale once a later render drops its event.
QList<GuestInvitationCard*> GuestInvitesView::cards() const {
    return m_cards;
}

void GuestInvitesView::apply(const Model& model) {
    applyHeader(model);
    applyLists(model);
}

void GuestInvitesView::applyHeader(const Model& model) {
    // The slot itself is the record of whether a button exists, so no member has to be kept in
    // step. With no name and no button, the delete below acts on null and does nothing.
    auto* button = m_avatarSlot->findChild<QAbstractButton*>();
    if (!model.avatarName) {
        delete button;
    } else if (!button) {
        auto* avatar = new AvatarView(&m_store, *model.avatarName, model.avatarImage, model.avatarUserID, true, 48);
        auto* avatarButton = new GuestAvatarButton(avatar, m_avatarSlot);
        avatarButton->setObjectName(QStringLiteral("guest-profile-button"));
        BCAccessible::setLabel(avatarButton, tr("Profile"));
        connect(avatarButton, &QAbstractButton::clicked, this, [this] {
            if (m_openProfile)
                m_openProfile();
        });
        m_avatarSlot->layout()->addWidget(avatarButton);
    } else if (auto* avatar = button->findChild<AvatarView*>()) {
        // An existing button is updated in place, so it keeps its keyboard focus and click
        // connection when the person's data changes.
        avatar->setPerson(*model.avatarName, model.avatarImage, model.avatarUserID);
    }
    m_teamsRow->setVisible(!model.teamNames.isEmpty());
    m_teamsText->setText(model.teamNames);

    // The error view is made anew only when its text changes, so a running retry keeps its state.
    if (model.error != m_shownError) {
        m_shownError = model.error;
        // Deleting a layout item does not delete the widget it holds, so both are deleted here,
        // the widget first while the item can still name it.
        while (QLayoutItem* item = m_errorLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (model.error) {
            // The retry may be called when the view is already destroyed; the guarded pointer then
            // reads null and the retry ends without loading.
            QPointer<GuestInvitesView> self(this);
            auto* recovery = new RecoveryView(tr("Invitations couldn’t refresh"), *model.error,
                                              [self]() -> QCoro::Task<void> {
                                                  if (self)
                                                      co_await self->refresh();
                                              });
            recovery->setObjectName(QStringLiteral("guest-invites-error"));
            m_errorLayout->addWidget(recovery);
        }
    }
    m_errorSlot->setVisible(model.error.has_value());
}

void GuestInvitesView::applyLists(const Model& model) {
    QList<QString> pendingIDs;
    for (const GuestEvent& event : model.pending)
        pendingIDs.append(event.id);
    // The order counts too, so a moved event also lays the cards out again. With a, b, c shown and
    // c, d now pending: all three go into the map, c is taken out and reused, d gets a new card,
    // and a and b remain in the map to be removed.
    if (pendingIDs != m_invitedIDs) {
        // Cards of events still pending are kept, with their error texts and running answers.
        QMap<QString, GuestInvitationCard*> existing;
        for (GuestInvitationCard* card : m_cards) {
            existing.insert(card->event().id, card);
            m_invitedCards->removeWidget(card);
        }
        m_cards.clear();
        for (qsizetype i = 0; i < model.pending.size(); ++i) {
            // `take` also removes the entry, so whatever is left after the loop belongs to events
            // no longer pending. It gives null for an unknown id.
            GuestInvitationCard* card = existing.take(model.pending[i].id);
            if (!card)
                card = new GuestInvitationCard(m_store, model.pending[i], false, i == 0);
            m_cards.append(card);
            m_invitedCards->addWidget(card);
        }
        for (GuestInvitationCard* gone : existing) {
            // Out of the layout but still a child, the card would stay visible at its old place
            // until deleted. Deletion waits for the event loop, as the card's own code may still
            // be running.
            gone->hide();
            gone->deleteLater();
        }
        m_invitedIDs = pendingIDs;
    }
    // Runs on each render, even with unchanged ids, so that edited event details reach kept cards
    // and the featured look moves to whichever card is now first.
    for (qsizetype i = 0; i < model.pending.size() && i < m_cards.size(); ++i)
        m_cards[i]->setEvent(model.pending[i], i == 0);
    m_invited->setVisible(model.hasHome && !model.pending.isEmpty());

    QList<QString> comingIDs;
    for (const GuestEvent& event : model.comingUp)
        comingIDs.append(event.id);
    // Unlike the cards, these rows are all made anew when an id is added, dropped or moved; with
    // the same ids in the same order they are only updated.
    if (comingIDs != m_comingUpIDs) {
        m_comingUpList->clearRows();
        for (const GuestEvent& event : model.comingUp)
            m_comingUpList->addRow(new GuestComingUpRow(m_store, event));
        m_comingUpIDs = comingIDs;
    } else {
        // Rows are found by object name, the prefix plus the event id, so that prefix must match
        // the name the row carries or updates would silently stop.
        for (GuestComingUpRow* row : m_comingUpList->findChildren<GuestComingUpRow*>())
            for (const GuestEvent& event : model.comingUp)
                if (row->objectName() == QStringLiteral("guest-coming-up-") + event.id)
                    row->setEvent(event);
    }
    m_comingUp->setVisible(model.hasHome && !model.comingUp.isEmpty());
    m_empty->setVisible(model.hasHome && model.empty);
    m_loading->setVisible(model.loading);
}
