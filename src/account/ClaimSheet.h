#pragma once
// The one sheet of invitations: by precedence the player QR invitation, the claim link, or
// the player's e-mail prompt. Each is built afresh whenever it comes to the front.
#include <QWidget>

class AppStore;
class QVBoxLayout;

class ClaimSheet : public QWidget {
    Q_OBJECT
public:
    enum class Shown { none, playerQR, claimLink, playerEmail };

    explicit ClaimSheet(AppStore& store, QWidget* parent = nullptr);

    static Shown shownFor(const AppStore& store);
    Shown shown() const { return m_shown; }
    QWidget* current() const { return m_current; }

private:
    void refresh();

    AppStore& m_store;
    QVBoxLayout* m_layout;
    Shown m_shown = Shown::none;
    QWidget* m_current = nullptr;
};
