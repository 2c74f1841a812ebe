#pragma once

#include "acquire/WebViewResult.h"
#include "base/Result.h"
#include "pipeline/ReadError.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace brevora {

// The first step of a read of a link that is no video: its title, language and plain text, whatever it
// serves. The Content-Type the final address names (a HEAD request) tells a PDF or plain text from a
// page; a page is read off screen by the engine, and when the engine begins to download it instead (a
// server that names the type only for a GET), the download is read as the document it is. A document
// is downloaded and its text worked out on the thread pool. Fails with the page step for a page and
// the document step for a document, and the reason; a page that timed out, could not be loaded or lost
// its renderer may load later. onStep hears of the document step as it begins. Main thread.
QCoro::Task<Result<WebViewResult, ReadError>> readLinkText(QString address,
                                                           std::function<void(ReadStep)> onStep);

} // namespace brevora
