#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace brevora::test {

// A PDF writer small enough to trust in tests: each page shows its lines top down in Helvetica
// (WinAnsi encoding, so Latin-1 letters such as German umlauts are text), with a real text layer.
struct TinyPdf
{
    QList<QStringList> pages;
    QString title;          // the metadata title; none when empty
    bool imageOnly = false; // the pages show an image and no text, as a scan does
    bool encrypted = false; // a standard security handler whose user password is not empty

    QByteArray bytes() const;
};

} // namespace brevora::test
