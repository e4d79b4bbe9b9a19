#pragma once
// The account's language: a pop-up menu with "System" and the supported languages, saved
// by the store on the server and in the application's language override, with a notice
// when the new language needs a restart.
#include <QWidget>
#include <QMessageBox>
#include <QPointer>
#include <optional>

class AppStore;
class BCTextLabel;
class BCViewTasks;
class QComboBox;


class LanguagePicker : public QWidget {
    Q_OBJECT
public:
    explicit LanguagePicker(AppStore& store, QWidget* parent = nullptr);
    ~LanguagePicker() override;

    // The codes after "System": the supported ones, then an unsupported stored choice.
    static QStringList options(const std::optional<QString>& preference);

    QComboBox* picker() const { return m_picker; }
    BCTextLabel* errorText() const { return m_error; }
    QMessageBox* restartAlert() const { return m_alert; }
    // Chooses an entry by its value ("system" or a code), as the menu does.
    void choose(const QString& value);

private:
    void refresh();

    AppStore& m_store;
    QComboBox* m_picker;
    BCTextLabel* m_error;
    BCViewTasks* m_tasks;
    QPointer<QMessageBox> m_alert;
    bool m_filling = false;
};
