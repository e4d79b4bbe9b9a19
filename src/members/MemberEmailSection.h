#pragma once
// A coach's sign-in e-mail of an unclaimed player: typed, checked, saved or removed; shown
// read-only while an invite link waits for its own e-mail to be confirmed.
#include "design/BCRender.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <optional>

class AppStore;
class BCButton;
class BCTextField;
class BCTextLabel;

class MemberEmailSection : public QWidget {
    Q_OBJECT
public:
    struct Model {
        bool found = false;
        std::optional<QString> stored;
        std::optional<QString> locked; // the invite link's waiting e-mail
        bool writing = false;
        bool invalid = false;
        bool hasChanges = false;
        bool emptyDraft = true;
        std::optional<QString> error;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, const QString& memberID, const QString& draft,
                         const std::optional<QString>& error);

    MemberEmailSection(AppStore& store, QString memberID, QWidget* parent = nullptr);

    void save();

private:
    void apply(const Model& model);
    static QCoro::Task<void> runSave(QPointer<MemberEmailSection> self, AppStore* store, QString memberID,
                                     std::optional<QString> opened, QString email);

    AppStore& m_store;
    QString m_memberID;
    QProperty<QString> m_draft;
    QProperty<std::optional<QString>> m_error;
    std::optional<std::optional<QString>> m_syncedEmail;
    QWidget* m_lockedBlock;
    BCTextLabel* m_lockedText;
    QWidget* m_editBlock;
    BCTextField* m_field;
    BCTextLabel* m_hint;
    BCButton* m_save;
    QWidget* m_progress;
    BCTextLabel* m_errorText;
    BCRender<Model> m_render;
};
