#pragma once
// The detail pane of the desktop plan editor for one text section: a coach edits it as a
// rich note and saves it with the button or Ctrl+S; a failed save and a save over somebody
// else's change are reported; the last edit is named. A reader gets the text read-only.
// The overwrite notice belongs to the owner, so it outlives the editor's restart for the
// revision its own save produced.
#include "matches/MatchPlan.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCFieldMessage;
class BCTextLabel;
class QBoxLayout;
class RichNoteEditor;

class DesktopMatchPlanSectionEditor : public QWidget {
    Q_OBJECT
public:
    // Called after each successful save with who changed the section meanwhile (or none).
    using OnSaved = std::function<void(std::optional<MatchPlan::Person>)>;

    DesktopMatchPlanSectionEditor(AppStore& store, QString eventID, MatchPlan::Section section, bool editable,
                                  std::optional<MatchPlan::Person> overwritten, OnSaved onSaved,
                                  QWidget* parent = nullptr);

    // "123 / 20,000": the text's length in UTF-16 units against the limit, grouped.
    static QString counterText(const QString& text, const QLocale& locale = QLocale());

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool hasUnsavedChanges() const { return m_text != m_section.text; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    const MatchPlan::Section& section() const { return m_section; }
    BCButton* saveButton() const { return m_save; }
    RichNoteEditor* editor() const { return m_editor; }
    BCTextLabel* notice() const { return m_notice; }
    BCTextLabel* errorLabel() const { return m_errorLabel; }
    void setNow(std::function<QDateTime()> now);

    void save();

    // Its least height is that of its parts at its width (a wrapped line is taller in a narrow
    // pane), so that a splitter or a scroll area round it never squeezes the text field.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    static QCoro::Task<void> runSave(QPointer<DesktopMatchPlanSectionEditor> self, AppStore* store, QString eventID,
                                     MatchPlan::SectionKey key, QString text, qint64 baseRevision, OnSaved onSaved);

    AppStore& m_store;
    QString m_eventID;
    MatchPlan::Section m_section;
    bool m_editable;
    OnSaved m_onSaved;
    QString m_text;
    bool m_saving = false;
    std::optional<QString> m_error;
    std::function<QDateTime()> m_now;
    BCTextLabel* m_counter = nullptr;
    BCButton* m_save = nullptr;
    BCFieldMessage* m_refusal = nullptr;
    BCTextLabel* m_notice = nullptr;
    BCTextLabel* m_errorLabel = nullptr;
    QWidget* m_errorRow = nullptr;
    RichNoteEditor* m_editor = nullptr;
    BCTextLabel* m_lastEdited = nullptr;
    QBoxLayout* m_column = nullptr;
    int m_leastHeight = 0;
};
