// The referee screens' texts and the days they read and write in the user's calendar.
#include "club/RefereeTexts.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Sets just the id and state; number, holder name and end date stay unset, and the register tests
// rely on those gaps.
RefereeLicences::Licence refereeTextsLicence(const QString& id, RefereeLicenceState state) {
    RefereeLicences::Licence l;
    l.id = id;
    l.state = state;
    return l;
}

} // namespace

TEST(RefereeTexts, LabelsWarningsAndClashes) {
    EXPECT_EQ(Referees::label(RefereeLicenceLevel::scorer), "Scorer");
    EXPECT_EQ(Referees::label(RefereeLicenceLevel::bl), "BL");
    EXPECT_EQ(Referees::label(RefereeDutyRole::firstReferee), "1st referee");
    EXPECT_EQ(Referees::label(RefereeDutyRole::lineJudge), "Line judge");
    // Warnings keep the order they are given in, and the clash follows as the last line.
    EXPECT_EQ(Referees::warningTexts({RefereeDutyWarning::licenceExpires, RefereeDutyWarning::levelTooLow},
                                     RefereeDutyClash{"Cup", "Men 2", "15:00"}),
              (QList<QString>{"Licence expires before", "Licence too low", "Plays at 15:00 with Men 2"}));
    // An empty team drops the "with" part. A team of one blank counts as a name, so the text ends
    // in two blanks.
    EXPECT_EQ(Referees::text(RefereeDutyClash{"Cup", "", "18:30"}), "Plays at 18:30");
    EXPECT_EQ(Referees::text(RefereeDutyClash{"Cup", " ", "18:30"}), "Plays at 18:30 with  ");
    EXPECT_TRUE(Referees::warningTexts({}, std::nullopt).isEmpty());
}

TEST(RefereeTexts, RegisterValues) {
    RefereeLicences reg;
    reg.licences = {refereeTextsLicence("l1", RefereeLicenceState::expired), refereeTextsLicence("l2", RefereeLicenceState::refresherDue),
                    refereeTextsLicence("l3", RefereeLicenceState::expired)};
    EXPECT_EQ(Referees::expiredCount(reg), 2);
    EXPECT_EQ(Referees::refresherDueCount(reg), 1);
    EXPECT_EQ(Referees::licence(reg, QString("l2"))->id, "l2");
    EXPECT_FALSE(Referees::licence(reg, std::nullopt));

    RefereeLicences::Licence l = refereeTextsLicence("l1", RefereeLicenceState::valid);
    EXPECT_EQ(Referees::holderName(l), "Unnamed");
    // A name of blanks alone counts as missing, but a real name is returned with its blanks
    // untouched.
    l.holder.name = "   ";
    EXPECT_EQ(Referees::holderName(l), "Unnamed");
    l.holder.name = " Ann ";
    EXPECT_EQ(Referees::holderName(l), " Ann ");
    EXPECT_EQ(Referees::numberText(l), QString::fromUtf8("—"));
    // A number that was never set shows a dash, while one set to empty text stays empty.
    l.number = "";
    EXPECT_EQ(Referees::numberText(l), "");
    // A licence without an end date gets a key that sorts after ordinary dates, which puts it
    // behind those that run out.
    EXPECT_EQ(Referees::validUntilSortKey(l), "9999-12-31");
    EXPECT_EQ(Referees::levelRank(RefereeLicenceLevel::scorer), 6);
    EXPECT_EQ(Referees::levelRank(RefereeLicenceLevel::d), 1);
}

TEST(RefereeTexts, DaysMustReadBackExactly) {
    const auto march = Referees::dayDate(QString("2025-03-01"));
    ASSERT_TRUE(march);
    // The day is read in the local zone. startOfDay is used rather than a fixed 00:00 because some
    // zones skip midnight when their clocks change.
    EXPECT_EQ(*march, QDate(2025, 3, 1).startOfDay());
    EXPECT_EQ(Referees::dayString(*march), "2025-03-01");
    EXPECT_EQ(Referees::dayString(QDate(987, 6, 5).startOfDay()), "0987-06-05");
    // The text must be exactly what dayString would write for the day read. 2025-3-1 would come
    // back as 2025-03-01, so it is refused, and 30 February is refused instead of rolling over as
    // it does in HallGrid::date.
    for (const char* rejected : {"2025-3-1", "2025-02-30", "2025-03-01T10:00", " 2025-03-01", "2025-03-01 ", "",
                                 "9223372036854775807-01-01"})
        EXPECT_FALSE(Referees::dayDate(QString(rejected))) << rejected;
    EXPECT_FALSE(Referees::dayDate(std::nullopt));
}

TEST(RefereeTexts, DayTextsDetailLinesAndLabels) {
    const QLocale saved;
    // Day names and months follow the default locale, so it is fixed here and put back as the last
    // step. Without that, the badge and label checks would depend on the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(Referees::dayText("free words"), "free words");
    // Text that can't be read as a day goes whole into the middle part, with the parts around it
    // empty, so nothing the user typed is lost.
    EXPECT_EQ(Referees::dayBadgeParts("08.03.2025"), (Referees::DayBadge{"", "08.03.2025", ""}));
    EXPECT_EQ(Referees::dayBadgeParts("2025-03-08"), (Referees::DayBadge{"Sat", "8", "Mar"}));
    const QString day = Referees::dayText("2025-03-08");
    EXPECT_TRUE(day.contains("Sat") && day.contains("8") && day.contains("Mar")) << day.toStdString();

    // An empty time and a hall of blanks are both left out together with their separators, so the
    // line is the day alone.
    OwnRefereeDuty own{"d1", RefereeDutyRole::scorer, "2025-03-08", "", "Cup", QString("  ")};
    EXPECT_EQ(Referees::detailLine(own), day);
    own.time = "19:00";
    own.hall.reset();
    EXPECT_EQ(Referees::detailLine(own), day + QString::fromUtf8(" · 19:00"));

    RefereeDuties::Match match;
    match.time = "19:00";
    // The linked event adds its team to the line, not its title; without a team nothing stands in
    // for it.
    match.event = RefereeDuties::LinkedEvent{"e1", "League", QString("U18")};
    EXPECT_EQ(Referees::detailLine(match), QString::fromUtf8("19:00 · U18"));
    match.event->team.reset();
    EXPECT_EQ(Referees::detailLine(match), "19:00");

    // A day that can't be read stays in the label as its own words, ahead of the time.
    const RefereeDuties::MatchEvent event{"e1", "Cup", QString("Women 1"), "soon", "20:00", {}};
    EXPECT_EQ(Referees::label(event), QString::fromUtf8("soon 20:00 · Cup (Women 1)"));
    QLocale::setDefault(saved);
}

TEST(RefereeTexts, InitialsTimesAndStartDates) {
    // Initials come from the first two words, so the third is dropped. A missing name or one of
    // white space gives U.
    EXPECT_EQ(Referees::initials(QString("anna maria berg")), "AM");
    EXPECT_EQ(Referees::initials(QString("  berg  ")), "B");
    EXPECT_EQ(Referees::initials(std::nullopt), "U");
    EXPECT_EQ(Referees::initials(QString(" \t")), "U");
    EXPECT_EQ(Referees::initials(QString::fromUtf8("émile zola")), QString::fromUtf8("ÉZ"));

    EXPECT_EQ(Referees::timeText(QDateTime(QDate(2025, 3, 8), QTime(9, 5))), "09:05");

    const QDate day(2025, 3, 8);
    // The time needs exactly two numbers. One or three fall back to the start of the day, while an
    // empty piece is skipped, so 7::05 reads as 7:05. Without a readable day there is no result,
    // whatever the time says.
    EXPECT_EQ(Referees::startDate(QString("2025-03-08"), QString("15:00")), QDateTime(day, QTime(15, 0)));
    EXPECT_EQ(Referees::startDate(QString("2025-03-08"), QString("15")), day.startOfDay());
    EXPECT_EQ(Referees::startDate(QString("2025-03-08"), QString("15:00:30")), day.startOfDay());
    EXPECT_EQ(Referees::startDate(QString("2025-03-08"), QString("7::05")), QDateTime(day, QTime(7, 5)));
    EXPECT_EQ(Referees::startDate(QString("2025-03-08"), std::nullopt), day.startOfDay());
    EXPECT_FALSE(Referees::startDate(std::nullopt, QString("15:00")));
    EXPECT_FALSE(Referees::startDate(QString("no day"), QString("15:00")));
}
