#pragma once
// A coach's claim link: whose player profile it opens, then the sign-in e-mail and code
// steps, after which the profile is claimed for the new account. Works only while nobody
// is signed in. The invitation and the sign-in state are the store's; the pushed steps and
// the typed e-mail are the view's.
#include "account/AccountPage.h"
#include "account/SignInView.h"
#include "records/PlayerQR.h"
#include "design/BCTicker.h"

#include <QList>
#include <QPointer>
#include <optional>

class AppStore;
class BCButton;
class BCEmptyState;
class BCProgressBar;


class PlayerConfirmationCard;
class QStackedWidget;
class RecoveryView;

class ClaimLinkView : public QWidget {
    Q_OBJECT
public:
    enum class Step { email, code };

    ClaimLinkView(AppStore& store, QWidget* parent = nullptr);

    QList<Step> path() const { return m_path; }
    void setPath(QList<Step> path);
    void goBack();
    QString email() const { return m_email; }
    void setClock(BCTicker::Now now) { m_now = std::move(now); }

    AccountPage* rootPage() const { return m_root; }
    BCButton* closeButton() const { return m_close; }
    BCButton* backButton() const { return m_back; }
    BCEmptyState* placeholder() const;
    BCProgressBar* progress() const;
    PlayerConfirmationCard* card() const;
    RecoveryView* errorBox() const;
    EmailStep* emailStep() const { return m_emailStep; }
    CodeStep* codeStep() const { return m_codeStep; }
    QWidget* currentPage() const;
    bool countsAsSignedIn() const { return m_signedIn; }

    // "Close": drops the invitation and a shown sign-in error, unless a sign-in runs.
    void closeInvitation();

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Mode { nothing, signedIn, loading, card, unavailable };
    void refresh();
    void recheck();

    AppStore& m_store;
    QList<Step> m_path;
    QString m_email;
    BCTicker::Now m_now = BCTicker::steadyNow();
    QWidget* m_header;
    BCButton* m_back;
    QStackedWidget* m_pages;
    AccountPage* m_root;
    BCButton* m_close;
    AccountSlot* m_main;
    AccountSlot* m_error;
    QPointer<EmailStep> m_emailStep;
    QPointer<CodeStep> m_codeStep;
    bool m_signedIn = false;
    Mode m_mode = Mode::nothing;
    std::optional<PlayerQRLanding> m_shownLanding;
    std::optional<QString> m_shownError;
};
