#pragma once
#include <QString>

// A time in seconds as the video surfaces show it: m:ss under an hour, h:mm:ss
// from then on. Negative and non-finite values read as 0; fractions are dropped.
QString videoDurationText(double seconds);
