#pragma once

#include "base/Result.h"
#include "library/Article.h"

#include <QByteArrayView>
#include <QIODevice>

namespace brevora {

// Writes an export one article at a time: begin, write each article, finish. A writer holds no article
// after writing it, so an export of any size takes the memory of one article.
class ExportWriter
{
public:
    virtual ~ExportWriter() = default;

    // What comes before the first article.
    virtual Status<> begin() = 0;
    virtual Status<> write(const Article &article) = 0;
    // What comes after the last one.
    virtual Status<> finish() = 0;

protected:
    // Writes all the bytes to the device, or says why it could not.
    static Status<> writeAll(QIODevice &device, QByteArrayView bytes);
};

} // namespace brevora
