/*
 * Declares two widgets over one shared AppStore: the account form goes through a comparable Model,
 * computed from the store and handed to apply, while the window around it keeps raw pointers to
 * its current content and tabs.
 */
#pragma once
// The settings window: "Account" and "Devices" while the session is ready, otherwise a
// "Not signed in" placeholder. It works only on the store.
#include "design/BCRender.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <optional>

class AppStore;
class BCButton;
#include "design/BCSheet.h"
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

class DesktopAccountSettings : public QWidget {
    Q_OBJECT
public:
    struct Model {
        bool hasAccount = false;
        QString displayName;
        std::optional<QString> email;
        std::optional<QString> image;
        QString userID;
        bool offersEmail = false;
        std::optional<QString> teamID;
        QString teamName;
        QString role;
        std::optional<QString> position;
        std::optional<QString> membership;
        bool signingOut = false;
        bool canDeleteTeam = false;
        QString appearance;
        QUrl webURL;
        // Compares every field, so one added to Model counts without a change here; two models
        // differing only in signingOut are unequal.
        bool operator==(const Model&) const = default;
    };

    explicit DesktopAccountSettings(AppStore& store, QWidget* parent = nullptr);

    static Model compute(AppStore& store);
    // The web origin with one path component appended.
    static QUrl legalURL(const QUrl& webOrigin, const QString& component);

    // Null until a sheet is set, and again once that sheet is destroyed, because QPointer clears
    // itself.
    BCSheet* deleteSheet() const { return m_sheet; }

private:
    void apply(const Model& model);
    void openDeleteSheet(std::optional<QString> teamID);

    AppStore& m_store;
    QVBoxLayout* m_form;
    QWidget* m_body = nullptr;
    QPointer<BCSheet> m_sheet;
    // Declared last, so it is constructed after the members above and destroyed before them.
    BCRender<Model> m_render;
};

class DesktopSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit DesktopSettingsView(AppStore& store, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    // While this is false, tabs() returns null.
    bool showsTabs() const { return m_tabs != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void keepOnScreenOnceSettled();
    void fitToTextSize();

    AppStore& m_store;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    // A raw pointer does not clear itself: deleting the tabs must also reset it, or showsTabs()
    // stays true.
    QTabWidget* m_tabs = nullptr;
};
