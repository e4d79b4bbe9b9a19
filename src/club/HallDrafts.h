#pragma once
// The editable forms of a hall with its sections and of a weekly hall time, sent unchanged
// as the bodies of the saves: texts are not trimmed and nothing is written as null.
#include "club/HallTimes.h"

#include <QUuid>

struct HallDraft {
    struct Section {
        std::optional<QString> id; // none for a section added in the editor
        QString name;
        // The row's identity while editing; never sent, new for every section made.
        QUuid key = QUuid::createUuid();

        bool operator==(const Section&) const = default;
        // Out of line (HallDrafts.cpp): compiled once, not in every file reading this header.
        static Section decode(coding::Reader& r);
        void encode(coding::Writer& w) const;
    };

    QString name;
    QString address;
    QList<Section> sections{Section{std::nullopt, QStringLiteral("Halle 1")}};

    // The draft of an existing hall: its sections as they are, none added.
    static HallDraft from(const HallTimes::Hall& hall) {
        HallDraft draft;
        draft.name = hall.name;
        draft.address = hall.address.value_or(QString());
        draft.sections.clear();
        for (const HallTimes::Section& section : hall.sections)
            draft.sections.append(Section{section.id, section.name});
        return draft;
    }

    // The most characters of a hall's or section's name and of its address the server keeps.
    static constexpr qsizetype longestName = 100;
    static constexpr qsizetype longestAddress = 200;

    bool operator==(const HallDraft&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("name", &HallDraft::name), coding::field("address", &HallDraft::address),
                       coding::field("sections", &HallDraft::sections));
};

struct HallSlotDraft {
    QString hallSectionId;
    QString teamId;
    qint64 weekday = 1;
    QString startTime;
    QString endTime;
    QString seasonStartsOn;
    QString seasonEndsOn;
    QString bookedWith;
    QString keyHolder;
    QString note;

    // The most characters of bookedWith, keyHolder and note the server keeps.
    static constexpr qsizetype longestText = 200;

    static HallSlotDraft from(const HallTimes::Slot& slot) {
        return {slot.hallSectionId, slot.teamId,       slot.weekday,
                slot.startTime,     slot.endTime,      slot.seasonStartsOn,
                slot.seasonEndsOn,  slot.bookedWith.value_or(QString()),
                slot.keyHolder.value_or(QString()), slot.note.value_or(QString())};
    }

    bool operator==(const HallSlotDraft&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("hallSectionId", &HallSlotDraft::hallSectionId), coding::field("teamId", &HallSlotDraft::teamId),
        coding::field("weekday", &HallSlotDraft::weekday), coding::field("startTime", &HallSlotDraft::startTime),
        coding::field("endTime", &HallSlotDraft::endTime), coding::field("seasonStartsOn", &HallSlotDraft::seasonStartsOn),
        coding::field("seasonEndsOn", &HallSlotDraft::seasonEndsOn), coding::field("bookedWith", &HallSlotDraft::bookedWith),
        coding::field("keyHolder", &HallSlotDraft::keyHolder), coding::field("note", &HallSlotDraft::note));
};
