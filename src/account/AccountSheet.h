#pragma once
// The profile as a sheet: its own navigation stack (profile at the root, the pages its
// rows open pushed on top), "Done", and closing itself when the signed-in state ends.
#include "account/ProfileView.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class AppStore;
class BCButton;
class QStackedWidget;

class AccountSheet : public QWidget {
    Q_OBJECT
public:
    // Makes the page of a profile link other than the devices (player page, account deletion).
    using PageFactory = std::function<QWidget*(ProfileView::Link link, QString identifier)>;

    AccountSheet(AppStore& store, PageFactory pages, std::function<void()> dismiss, QWidget* parent = nullptr);

    ProfileView* profile() const { return m_profile; }
    BCButton* doneButton() const { return m_done; }
    BCButton* backButton() const { return m_back; }
    QWidget* currentPage() const;
    int depth() const;
    void push(QWidget* page);
    void goBack();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void open(ProfileView::Link link, QString identifier);

    AppStore& m_store;
    PageFactory m_pages;
    std::function<void()> m_dismiss;
    QWidget* m_bar;
    BCButton* m_back;
    BCButton* m_done;
    QStackedWidget* m_stack;
    ProfileView* m_profile;
};
