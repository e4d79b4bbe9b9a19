#pragma once
// The fields of a referee licence and of a refereed match as two administrators' saves
// merge them: what an editor opened with, read back the way its sheet writes it.
#include "base/FieldMerge.h"
#include "club/RefereeInputs.h"

namespace Referees {

// A licence as its sheet sends it unchanged: an account holder goes by identifier alone.
RefereeLicenceInput inputOf(const RefereeLicences::Licence& licence);
const QList<fieldmerge::Field<RefereeLicenceInput>>& licenceFields();
// A match as it goes on the wire: title and hall trimmed, a blank hall none, no scorer level.
RefereedMatchInput sentForm(const RefereedMatchInput& input);
const QList<fieldmerge::Field<RefereedMatchInput>>& matchFields();

} // namespace Referees
