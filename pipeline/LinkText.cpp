#include "pipeline/LinkText.h"

#include "acquire/DocumentDownload.h"
#include "acquire/HeadlessBrowser.h"
#include "acquire/LinkService.h"
#include "pipeline/BackgroundWork.h"

#include <memory>

namespace brevora {

namespace {

// The browser may be the one whose signal resumed the read, so it goes once that call has returned.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

QCoro::Task<Result<WebViewResult, ReadError>> readDocument(QString address, DocumentType type,
                                                           std::function<void(ReadStep)> onStep)
{
    onStep(ReadStep::document);
    const Result<DownloadedDocument> downloaded =
        co_await DocumentDownload::download(address, DocumentDownload::maxBytes(type));
    if (!downloaded) {
        co_return ReadError{ReadStep::document, downloaded.error().description};
    }
    const Result<DocumentText> read = co_await documentTextInBackground(type, downloaded.value());
    if (!read) {
        co_return ReadError{ReadStep::document, read.error().description};
    }
    // A document names no language the way a page does; the summary finds it in the text.
    co_return WebViewResult{read.value().title, QString(), read.value().text};
}

} // namespace

QCoro::Task<Result<WebViewResult, ReadError>> readLinkText(QString address,
                                                           std::function<void(ReadStep)> onStep)
{
    // No answer to the HEAD request, or an error status, leaves the page to the engine, which says why it
    // cannot load it.
    const std::optional<LinkTarget> target = co_await LinkService::resolveLink(address);
    const DocumentType type =
        target && target->succeeded() ? documentTypeOf(target->contentType) : DocumentType::webPage;
    if (type != DocumentType::webPage) {
        co_return co_await readDocument(address, type, std::move(onStep));
    }

    std::unique_ptr<HeadlessBrowser, DeleteLater> browser(new HeadlessBrowser);
    const WebContentResult fetched = co_await browser->fetchWebContent(address);
    browser.reset();
    if (!fetched) {
        const WebContentError &error = fetched.error();
        if (error.kind == WebContentError::Kind::download) {
            if (const std::optional<DocumentType> downloaded =
                    downloadedDocumentType(error.downloadMimeType.toUtf8(), error.downloadUrl)) {
                co_return co_await readDocument(address, *downloaded, std::move(onStep));
            }
        }
        ReadError notRead{ReadStep::page, error.description};
        notRead.pageMayLoadLater = error.kind == WebContentError::Kind::timedOut ||
                                   error.kind == WebContentError::Kind::loadFailed ||
                                   error.kind == WebContentError::Kind::rendererEnded;
        co_return notRead;
    }
    const WebViewResult &page = fetched.value();
    const QString text = (co_await plainTextInBackground(page.content)).value_or(page.content);
    co_return WebViewResult{page.title, page.lang, text};
}

} // namespace brevora
