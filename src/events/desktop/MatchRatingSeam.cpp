#include "events/desktop/MatchRatingSeam.h"

#include "design/BCButton.h"
#include "design/BCSheet.h"
#include "design/BCTextLabel.h"

#include <QDialog>

namespace desktopevents {

namespace {

RatingSheetBuilder& ratingSheetBuilder() {
    static RatingSheetBuilder builder;
    return builder;
}

QDialog* unavailableRatingSheet(QWidget* parent) {
    auto* sheet = new BCSheet(QStringLiteral("Rate match"), parent);
    sheet->setObjectName(QStringLiteral("matchRatingSheet"));
    auto* text = new BCTextLabel(QStringLiteral("This screen is not available yet."),
                                 [] { return BC::Typography::body(); }, BC::Colors::muted, sheet);
    text->setTextFormat(Qt::PlainText);
    sheet->setContent(text);
    sheet->cancelButton()->setText(QStringLiteral("Later"));
    return sheet;
}

} // namespace

void setRatingSheetBuilder(RatingSheetBuilder builder) { ratingSheetBuilder() = std::move(builder); }

QDialog* openRatingSheet(AppStore& store, const QString& eventID, QWidget* parent) {
    QDialog* sheet = ratingSheetBuilder() ? ratingSheetBuilder()(store, eventID, parent) : unavailableRatingSheet(parent);
    if (!sheet)
        return nullptr;
    sheet->setProperty("eventID", eventID);
    sheet->setMinimumSize(520, 600);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

} // namespace desktopevents
