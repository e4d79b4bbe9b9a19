#pragma once
// The screen of a signed-in account without a team: name a first team and create it,
// open the join sheet, or sign out. The store's phase change replaces it.
#include "design/BCRender.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <optional>

class AppStore;
class BCButton;
class BCHeroField;
class BCTextLabel;
#include "app/ui/JoinTeamSheet.h"
class TeamCrest;

class OnboardingView : public QWidget {
    Q_OBJECT
public:
    struct Model {
        QString crestName;
        std::optional<QString> fieldError;
        bool creating = false;
        bool createEnabled = false;
        QString email;
        bool operator==(const Model&) const = default;
    };

    explicit OnboardingView(AppStore& store, QWidget* parent = nullptr);

    static QString trimmedName(const QString& teamName);
    // Counts user-perceived characters.
    static qsizetype characterCount(const QString& text);
    static bool canCreate(const QString& teamName, bool creating);
    static std::optional<QString> fieldError(const QString& teamName, const std::optional<QString>& error);

    BCHeroField* nameField() const { return m_field; }
    BCButton* createButton() const { return m_create; }
    BCButton* findTeamButton() const { return m_find; }
    BCButton* notYouButton() const { return m_notYou; }
    TeamCrest* crest() const { return m_crest; }
    JoinTeamSheet* joinSheet() const { return m_sheet; }
    bool isCreating() const { return m_creating.value(); }

    // Starts the create task (the button's action and the field's submit).
    void create();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void apply(const Model& model);
    void setJoining(bool joining);

    AppStore& m_store;
    QProperty<QString> m_teamName;
    QProperty<bool> m_creating{false};
    QProperty<std::optional<QString>> m_error;
    bool m_focusedOnce = false;
    BCHeroField* m_field;
    TeamCrest* m_crest;
    BCButton* m_create;
    BCButton* m_find;
    BCButton* m_notYou;
    BCTextLabel* m_email;
    QPointer<JoinTeamSheet> m_sheet;
    BCRender<Model> m_render;
};
