#pragma once
// The bytes of a picture through the application's transport, as the design kit's picture
// loader takes them: a GET that follows redirects, waits 30 seconds at most and reads at
// most `maxBytes`; throws when the answer is anything but the bytes.
#include "api/HTTPTransport.h"

#include <QCoro/QCoroTask>
#include <QUrl>
#include <functional>
#include <memory>

std::function<QCoro::Task<QByteArray>(QUrl)> imageFetch(std::shared_ptr<HTTPTransport> transport, qint64 maxBytes);
