#pragma once
#include <exception>

// Whether a failed request may pass if simply repeated later: a URL-loading failure of
// any code, or a server answer 408, 429 or 500 and above. Everything else is final,
// including decoding errors and the cancellation of the calling task.
bool isRetryableError(std::exception_ptr error);
bool isRetryableError(const std::exception& error);
