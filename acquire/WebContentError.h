#pragma once

#include <QString>
#include <QUrl>

namespace brevora {

// Why an off-screen page read gave no article.
struct WebContentError
{
    enum class Kind
    {
        invalidURL,    // the address is not an absolute http or https URL
        loadFailed,    // the engine could not load the page
        timedOut,      // the page did not finish loading in time
        scriptFailed,  // the extraction script raised an error
        noArticle,     // the readability script found no readable article
        invalidAnswer, // the script's answer lacks a string title or content
        rendererEnded, // the page's renderer process ended during the read
        tooLarge,      // the page's document is larger than the limit for one page
        download,      // the engine began to download the address (a PDF, say) instead of showing it
    };

    Kind kind;
    QString description;
    // What the engine began to download: its MIME type and address (download only).
    QString downloadMimeType;
    QUrl downloadUrl;

    friend bool operator==(const WebContentError &, const WebContentError &) = default;
};

} // namespace brevora
