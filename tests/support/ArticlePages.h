#pragma once

#include <QByteArray>

namespace brevora::test {

// A short page that reads as an article: one title, two paragraphs of plain English.
inline const QByteArray owlsArticlePage =
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Owls at night</title></head><body>"
    "<article><h1>Owls at night</h1>"
    "<p>Owls see well at night because their eyes gather much more light than ours, and the rods of their "
    "retinas outnumber the cones many times over. This paragraph is long enough to count as an article.</p>"
    "<p>They also hear their prey: their ears sit at different heights, so a sound reaches one ear a little "
    "before the other, and the bird can place it in the dark without seeing it at all.</p></article>"
    "</body></html>";

} // namespace brevora::test
