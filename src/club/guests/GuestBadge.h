#pragma once
// The small marks of guests: the "Guest" badge, the round initials of a guest, and the
// badge that tells how far an invited guest's invitation has got.
#include "design/BCBadge.h"
#include "events/GuestInvitationSheet.h"

#include <QWidget>

class GuestBadge : public BCBadge {
    Q_OBJECT
public:
    explicit GuestBadge(bool compact, QWidget* parent = nullptr);
};

class GuestInitials : public QWidget {
    Q_OBJECT
public:
    // Most the avatar grows with the text size.
    static constexpr double maxScale = 1.6;

    GuestInitials(const QString& name, double size, QWidget* parent = nullptr);

    // The first letters of the first two words (split at plain spaces), upper case.
    static QString initials(const QString& name);
    // The diameter at a text-size factor.
    static double diameter(double size, double scale);

    QString text() const { return m_initials; }
    double currentDiameter() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshSize();

    QString m_initials;
    double m_size;
};

class InviteeStateBadge : public BCBadge {
    Q_OBJECT
public:
    explicit InviteeStateBadge(GuestInvitationSheet::Invitee::State state, QWidget* parent = nullptr);

    void setState(GuestInvitationSheet::Invitee::State state);
    GuestInvitationSheet::Invitee::State state() const { return m_state; }
    static QString symbolFor(GuestInvitationSheet::Invitee::State::Kind kind);
    static BCBadge::Tone toneFor(GuestInvitationSheet::Invitee::State::Kind kind);

private:
    GuestInvitationSheet::Invitee::State m_state;
};
