#pragma once

#include <QString>

namespace brevora {

// What a page read gives: the article's title, its language code and its content.
// Off-screen the content is the article as HTML.
struct WebViewResult
{
    QString title;
    QString lang;
    QString content;

    friend bool operator==(const WebViewResult &, const WebViewResult &) = default;
};

} // namespace brevora
