#pragma once
// The pieces the coach's invite sheet places in its frame: a candidate's row, the
// maximum-players stepper, the message field that grows with its text, and the row that
// copies or shares one guest's message and link when the guest has no app.
#include "events/GuestCandidate.h"
#include "events/GuestInvitationSheet.h"
#include "events/GuestShare.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCSymbolLabel;
class BCTextLabel;
class InviteeStateBadge;
class ShareMenuButton;

// One candidate: initials, name, how the invitation reaches them, and either the state of
// their invitation or the selection circle. The whole row toggles the selection.
class GuestCandidateRow : public QAbstractButton {
    Q_OBJECT
public:
    GuestCandidateRow(const GuestCandidate& candidate, QWidget* parent = nullptr);

    // The invitee when the candidate is already invited; whether it is selected; whether a
    // send is running.
    void setState(const std::optional<GuestInvitationSheet::Invitee>& invitee, bool selected, bool sending);
    const GuestCandidate& candidate() const { return m_candidate; }
    // "Invited, Delivered", "Selected", "Not selected".
    static QString accessibilityValue(const std::optional<GuestInvitationSheet::Invitee>& invitee, bool selected);
    static QString accessibilityHint(const std::optional<GuestInvitationSheet::Invitee>& invitee, bool selected);
    bool showsBadge() const;
    QString circleSymbol() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GuestCandidate m_candidate;
    InviteeStateBadge* m_badge;
    BCSymbolLabel* m_circle;
};

// "−", the maximum, "+": one adjustable element, 1 to 100.
class GuestMaxPlayersStepper : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 minimum = 1;
    static constexpr qint64 maximum = 100;

    GuestMaxPlayersStepper(std::function<void(qint64 step)> change, QWidget* parent = nullptr);
    void setValue(qint64 value);
    // min(max(value + step, 1), 100).
    static qint64 stepped(qint64 value, qint64 step);
    BCButton* minusButton() const { return m_minus; }
    BCButton* plusButton() const { return m_plus; }
    BCTextLabel* valueLabel() const { return m_value; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(qint64)> m_change;
    BCButton* m_minus;
    BCTextLabel* m_value;
    BCButton* m_plus;
};

// A borderless plain-text field that grows from 2 to 6 lines and scrolls beyond.
class GuestMessageField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit GuestMessageField(QWidget* parent = nullptr);
    void setTextKeepingCursor(const QString& text);

private:
    void fitHeight();
};

class WhatsAppShareRow : public QWidget {
    Q_OBJECT
public:
    WhatsAppShareRow(AppStore& store, QString eventID, GuestCandidate guest, std::function<void()> onCopied,
                     QWidget* parent = nullptr);

    // A press of "Copy message and link".
    void copy();
    const std::optional<GuestShare>& share() const { return m_share; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    ShareMenuButton* shareButton() const { return m_shareButton; }
    BCButton* copyButton() const { return m_copy; }

private:
    static QCoro::Task<void> runCopy(QPointer<WhatsAppShareRow> self, AppStore* store, QString eventID,
                                     QString guestID);
    void finishCopy();
    void refresh();

    AppStore& m_store;
    QString m_eventID;
    GuestCandidate m_guest;
    std::function<void()> m_onCopied;
    std::optional<GuestShare> m_share;
    bool m_loading = false;
    std::optional<QString> m_error;
    ShareMenuButton* m_shareButton;
    BCButton* m_copy;
    BCTextLabel* m_errorText;
};
