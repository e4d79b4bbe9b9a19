#pragma once
// The hall-times screen's sheets: a weekly hall time, a hall with its sections, and a closure
// of a hall or section checked against the trainings it hits before it is saved.
#include "club/HallClosures.h"
#include "club/HallDrafts.h"
#include "club/HallGrid.h"

#include "design/BCButton.h"
#include "design/BCSheet.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class AppStore;
class BCFieldMessage;
class BCTextLabel;
class QComboBox;
class BCDateTimeEdit;
class QLineEdit;
class QVBoxLayout;

// What every sheet here shares: the kit's sheet (Cancel and Escape ask before a changed draft
// goes, the primary action on Return) with a form, an error row and a row for a further action.
class DesktopHallSheet : public BCSheet {
    Q_OBJECT
public:
    DesktopHallSheet(const QString& title, QWidget* parent);
    BCButton* primaryButton() const { return m_primary; }
    std::optional<QString> error() const { return m_error; }

protected:
    QVBoxLayout* form() const { return m_form; }
    QVBoxLayout* buttonRow() const { return m_buttons; }
    void setError(std::optional<QString> error);
    // Runs `operation` as a task that outlives the sheet; closes on success, shows any
    // failure but a cancellation.
    void run(std::function<QCoro::Task<void>()> operation, bool closeOnSuccess = true,
             std::function<void()> onSuccess = {});
    bool isWorking() const { return m_working; }
    // Greys the primary button with the reason the sheet shows beside its field (or while working).
    void refuse(const std::optional<QString>& reason);
    // A line for that reason, under a field.
    BCFieldMessage* reasonLine(const QString& identifier);
    virtual void refresh() = 0;

private:
    QVBoxLayout* m_form;
    QVBoxLayout* m_buttons;
    BCTextLabel* m_errorLabel;
    BCButton* m_primary;
    std::optional<QString> m_error;
    bool m_working = false;
};

class DesktopHallSlotEditor : public DesktopHallSheet {
    Q_OBJECT
public:
    DesktopHallSlotEditor(AppStore& store, HallTimes hallTimes, std::optional<HallTimes::Slot> slot,
                          const HallGrid::Period& period, QWidget* parent = nullptr);
    // A new hall time in a free time of the grid: that day, section, start and end.
    static DesktopHallSlotEditor* inFreeTime(AppStore& store, const HallTimes& hallTimes, const HallGrid::Period& period,
                                             qint64 weekday, const QString& hallSectionId, const QString& startTime,
                                             const QString& endTime, QWidget* parent = nullptr);
    static HallSlotDraft initialDraft(const HallTimes& hallTimes, const std::optional<HallTimes::Slot>& slot,
                                      const HallGrid::Period& period);
    // The end must come after the start, compared as times; the season may not end before it begins.
    static bool canSave(const HallSlotDraft& draft);
    static std::optional<QString> timesRefusal(const HallSlotDraft& draft);
    static std::optional<QString> seasonRefusal(const HallSlotDraft& draft);
    HallSlotDraft draft() const { return m_draft; }
    void setDraft(HallSlotDraft draft);
    bool isLocked() const;
    void save();
    bool hasUnsavedInput() const override;

protected:
    void refresh() override;

private:
    DesktopHallSlotEditor(AppStore& store, HallTimes hallTimes, std::optional<HallTimes::Slot> slot, HallSlotDraft draft,
                          QWidget* parent);

    AppStore& m_store;
    HallTimes m_hallTimes;
    std::optional<HallTimes::Slot> m_slot;
    HallSlotDraft m_draft;
    // What the sheet opened with: a draft that differs from it is asked about before it goes.
    HallSlotDraft m_opened;
    QComboBox* m_team = nullptr;
    QComboBox* m_section = nullptr;
    QComboBox* m_weekday = nullptr;
    BCDateTimeEdit* m_starts = nullptr;
    BCDateTimeEdit* m_ends = nullptr;
    BCDateTimeEdit* m_seasonFrom = nullptr;
    BCDateTimeEdit* m_seasonUntil = nullptr;
    QLineEdit* m_bookedWith = nullptr;
    QLineEdit* m_keyHolder = nullptr;
    QLineEdit* m_note = nullptr;
    BCFieldMessage* m_timesLine = nullptr;
    BCFieldMessage* m_seasonLine = nullptr;
};

class DesktopHallEditor : public DesktopHallSheet {
    Q_OBJECT
public:
    DesktopHallEditor(AppStore& store, std::optional<HallTimes::Hall> hall, QWidget* parent = nullptr);
    static bool canSave(const HallDraft& draft);
    static std::optional<QString> nameRefusal(const HallDraft& draft);
    static std::optional<QString> sectionsRefusal(const HallDraft& draft);
    HallDraft draft() const { return m_draft; }
    void setName(const QString& name);
    void setAddress(const QString& address);
    void setSectionName(qsizetype index, const QString& name);
    void addSection();
    void removeSection(qsizetype index);
    void save();
    void confirmDelete();
    QPointer<QWidget> deleteQuestion() const { return m_question; }
    bool hasUnsavedInput() const override;

protected:
    void refresh() override;

private:
    void rebuildSections();

    AppStore& m_store;
    std::optional<HallTimes::Hall> m_hall;
    HallDraft m_draft;
    HallDraft m_opened;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
    QVBoxLayout* m_sections = nullptr;
    BCFieldMessage* m_nameLine = nullptr;
    BCFieldMessage* m_sectionsLine = nullptr;
    QPointer<QWidget> m_question;
};

class DesktopHallClosureEditor : public DesktopHallSheet {
    Q_OBJECT
public:
    DesktopHallClosureEditor(AppStore& store, HallTimes hallTimes, std::optional<HallTimes::Closure> closure,
                             const QString& day, QWidget* parent = nullptr);
    bool canSubmit() const;
    HallClosureDraft draft() const { return m_draft; }
    std::optional<HallClosurePreview> preview() const { return m_preview; }
    void setHall(const QString& hallID);
    void setSection(std::optional<QString> sectionID);
    void setStartsOn(const QString& day);
    void setEndsOn(const QString& day);
    void setReason(const QString& reason);
    void submit();
    void confirmLift();
    QPointer<QWidget> liftQuestion() const { return m_question; }
    bool hasUnsavedInput() const override;

protected:
    void refresh() override;

private:
    void changeDraft(HallClosureDraft draft);

    AppStore& m_store;
    HallTimes m_hallTimes;
    std::optional<HallTimes::Closure> m_closure;
    HallClosureDraft m_draft;
    HallClosureDraft m_opened;
    std::optional<HallClosurePreview> m_preview;
    QComboBox* m_hall = nullptr;
    QComboBox* m_section = nullptr;
    BCDateTimeEdit* m_from = nullptr;
    BCDateTimeEdit* m_until = nullptr;
    QLineEdit* m_reason = nullptr;
    BCFieldMessage* m_hallLine = nullptr;
    BCFieldMessage* m_reasonLine = nullptr;
    QWidget* m_previewBox = nullptr;
    QVBoxLayout* m_previewRows = nullptr;
    QPointer<QWidget> m_question;
};
