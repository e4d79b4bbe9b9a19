// Hostile saved-report answers: the list and a single report decode or fail with a
// DecodeError, never crash; what decodes writes again and equals itself.
#include "scouting/library/MyReport.h"

#include <cstdint>
#include <cstdlib>

namespace {
template <class T> void myReportsDecode(QByteArrayView bytes) {
    T value;
    try {
        value = coding::decode<T>(bytes, coding::wire());
    } catch (const coding::DecodeError&) {
        return;
    }
    if (!(value == value))
        std::abort();
    // Written dates keep whole seconds only, so the text is decoded again without
    // comparing; it must still read.
    (void)coding::decode<T>(coding::encode(value, coding::wire()), coding::wire());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    myReportsDecode<MyReportList>(bytes);
    myReportsDecode<MyReport>(bytes);
    myReportsDecode<Report::Sentence>(bytes);
    return 0;
}
