#pragma once
// The two small sheets with which a coach changes one piece of a match plan: the text of one
// section, and the match number. Each works on a copy of the value, saves it through the
// store, closes when the save succeeds and otherwise keeps the input and says why.
#include "design/BCSheet.h"
#include "matches/MatchPlan.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <functional>
#include <optional>

class AppStore;
class BCFieldMessage;
class BCTextLabel;
class QLineEdit;
#include <QMessageBox>
class RichNoteEditor;

// "Serve targets": the fixed title of a plan section.
QString matchPlanSectionTitle(MatchPlan::SectionKey key);
// "Last edited by Jonas Weber yesterday": the editor and the edit as a relative date.
QString matchPlanLastEdited(const MatchPlan::Person& person, const QDateTime& date,
                            const QDateTime& now = QDateTime::currentDateTimeUtc());

class MatchPlanSectionSheet : public BCSheet {
    Q_OBJECT
public:
    using OnSaved = std::function<void(std::optional<MatchPlan::Person>)>;
    MatchPlanSectionSheet(AppStore& store, QString eventID, MatchPlan::Section section, OnSaved onSaved,
                          QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool isChanged() const { return m_text != m_section.text; }
    bool hasUnsavedInput() const override { return isChanged(); }
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    RichNoteEditor* editor() const { return m_editor; }
    BCTextLabel* footer() const { return m_footer; }
    QMessageBox* discardQuestion() const { return m_discard.data(); }

    void save();
    void cancel();

private:
    void refresh();
    static QCoro::Task<void> runSave(QPointer<MatchPlanSectionSheet> self, AppStore* store, QString eventID,
                                     MatchPlan::SectionKey key, QString text, qint64 baseRevision, OnSaved onSaved);

    AppStore& m_store;
    QString m_eventID;
    MatchPlan::Section m_section;
    OnSaved m_onSaved;
    QString m_text;
    bool m_saving = false;
    std::optional<QString> m_error;
    RichNoteEditor* m_editor = nullptr;
    BCTextLabel* m_footer = nullptr;
    BCFieldMessage* m_refusal = nullptr;
    QWidget* m_errorSection = nullptr;
    BCTextLabel* m_errorLabel = nullptr;
    QPointer<QMessageBox> m_discard;
};

class MatchPlanNumberSheet : public BCSheet {
    Q_OBJECT
public:
    MatchPlanNumberSheet(AppStore& store, QString eventID, std::optional<QString> number, QWidget* parent = nullptr);

    QString number() const { return m_number; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    QLineEdit* field() const { return m_field; }

    void save();

private:
    void refresh();
    static QCoro::Task<void> runSave(QPointer<MatchPlanNumberSheet> self, AppStore* store, QString eventID,
                                     QString number);

    AppStore& m_store;
    QString m_eventID;
    QString m_number;
    QString m_opened; // the number as the sheet opened with it
    bool m_saving = false;
    std::optional<QString> m_error;
    QLineEdit* m_field = nullptr;
    QWidget* m_errorSection = nullptr;
    BCTextLabel* m_errorLabel = nullptr;
};
