#pragma once

#include <QString>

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
    };

    Kind kind;
    QString description;

    friend bool operator==(const WebContentError &, const WebContentError &) = default;
};

} // namespace brevora
